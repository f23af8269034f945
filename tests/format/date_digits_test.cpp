// Date and time formats that also hold numeric codes read the digit string
// (a date-only format is formatted from the date fields alone, without it):
// the digits, sign, point and value text still show beside the date parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

using namespace qtx::test;

std::string formatted(Store &store, uint32_t id, double value) {
    return format(callIn1900(store, id, value)).utf8();
}

TEST(DateFormatDigits, NumericCodesBesideDatePartsShowTheDigitString) {
    Store store;
    struct Row {
        std::vector<Item> items;
        double value;
        const char *text;
    } rows[] = {
        // clang-format off
        {{code(FC_VALUE_TEXT), text(u" "), code(FC_DAY), code(FC_DATE_SEPARATOR), code(FC_MONTH)},
         45000.7512, "45000.7512 15/3"},
        {{code(FC_DAY), code(FC_DATE_SEPARATOR), code(FC_MONTH), text(u" "), code(FC_DIGIT_ZERO)},
         45000.7512, "15/3 45001"},
        // date parts and points only: the date fields alone
        {{code(FC_SECOND_2), code(FC_DECIMAL_POINT), text(u"x"), code(FC_MINUTE_2)},
         45000.7512, "44.x01"},
        {{code(FC_DAY), code(FC_DECIMAL_POINT), code(FC_MONTH), code(FC_DECIMAL_POINT),
          code(FC_YEAR_2)},
         -3.25, "27.12.99"},
        // clang-format on
    };
    for (const Row &r : rows) {
        const uint32_t id = store.addRun(r.items);
        EXPECT_EQ(formatted(store, id, r.value), r.text) << r.value;
    }
}

}  // namespace
