// The code table against what the code writers do: every date and time code
// the table says writes output writes something, and every other one writes
// nothing, on the generic pass and the date parts pass alike.
#include "format/code_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datetime/codes.h"
#include "datetime/fields.h"
#include "qtxfmt.h"
#include "support/fixtures.h"

namespace {

using qtx::datetime::CodeInputs;
using qtx::datetime::DateTimeFields;
using qtx::format::TextWriter;

FMTLocaleInfo fullLocale() {
    FMTLocaleInfo loc{};
    loc.decimalSeparator = '.';
    loc.thousandsSeparator = ',';
    loc.dateSeparator = '/';
    loc.timeSeparator = ':';
    std::memcpy(loc.amText, "AM", 3);
    std::memcpy(loc.pmText, "PM", 3);
    loc.amSize = 2;
    loc.pmSize = 2;
    return loc;
}

// 7 June 1982, 13:45:30: every field has digits to show.
DateTimeFields someDay() {
    DateTimeFields f;
    f.year = 1982;
    f.month = 6;
    f.day = 7;
    f.weekday = 0;
    f.hour = 13;
    f.minute = 45;
    f.second = 30;
    return f;
}

TEST(CodeTable, DateAndTimeCodesWriteExactlyWhenTheTableSaysSo) {
    const FMTLocaleInfo locale = fullLocale();
    for (uint32_t code = qtx::datetime::kFirstDateTimeCode;
         code <= qtx::datetime::kLastDateTimeCode; ++code) {
        FMTWCHAR text[64];
        TextWriter out(text, 64);
        DateTimeFields fields = someDay();
        CodeInputs in{locale, qtx::format::flagsOfCode(code), nullptr};
        qtx::datetime::writeCode(code, fields, in, out);
        // The notation compiler's codes write nothing unless the call allows them.
        const bool notation = qtx::format::isNotationCode(code);
        EXPECT_EQ(out.length() != 0, qtx::format::codeWritesOutput(code) && !notation)
            << std::hex << code;
        const bool marked = fields.dateShown || fields.timeShown;
        EXPECT_EQ(marked, qtx::format::markOfCode(code) != qtx::format::CodeMark::kNone)
            << std::hex << code;
        if (!notation) continue;
        // Allowed, the fields' codes write (their modifiers only change the next code).
        TextWriter allowed(text, 64);
        in.notationCodes = true;
        qtx::datetime::writeCode(code, fields, in, allowed);
        EXPECT_EQ(allowed.length() != 0, code == FCX_ELAPSED_SECONDS || code == FCX_SECOND_DIGIT)
            << std::hex << code;
    }
}

TEST(CodeTable, CodesThatSetNothingTakeASlotAndWriteNothing) {
    qtx::test::Store store;
    for (const qtx::format::CodeInfo &row : qtx::format::kCodeTable) {
        if (row.compiledFlags != 0 || (row.writesOutput && !qtx::format::isNotationCode(row.code)))
            continue;
        const uint32_t id = store.addRun({qtx::test::text(u"<"), qtx::test::code(row.code),
                                          qtx::test::code(FC_DIGIT_ZERO), qtx::test::text(u">")});
        EXPECT_EQ(qtx::test::formatNumberUtf8(store, id, 7), "<7>") << std::hex << row.code;
    }
}

}  // namespace
