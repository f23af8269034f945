// FMTFormatNumber35: the layouts of every number display type, signs and
// currency, the scale nibble, booleans and dates, both ways of passing the
// value, and the room of FMTNUMBER35_ROOM characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "support/fixtures.h"

namespace {

constexpr FMTWCHAR kSentinel = 0xBEEF;
constexpr uint32_t kUntouchedAttribute = 0x1234;

// Descriptor field a: display type in the high half, places in the low half.
uint32_t typeAndPlaces(uint32_t displayType, uint32_t places) { return displayType << 16 | places; }

std::u16string ascii(const char *text) {
    std::u16string out;
    for (const char *p = text; *p != '\0'; ++p) out.push_back(static_cast<char16_t>(*p));
    return out;
}

using qtx::test::hostWord;

// A store for descriptors and stored values, an en-US option set, and a
// sentinel-filled output buffer longer than the documented room.
class Number35Test : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = CHStoreCreate();
        options_ = DAOptionsCreate();
        ASSERT_NE(store_, nullptr);
        ASSERT_NE(options_, nullptr);
        reset();
    }
    void TearDown() override {
        DAOptionsDestroy(options_);
        CHStoreDestroy(store_);
    }
    void reset() {
        out_.assign(FMTNUMBER35_ROOM + 32, kSentinel);
        attribute_ = kUntouchedAttribute;
    }

    uint32_t addDescriptor(uint32_t displayType, uint32_t places, uint32_t flags) {
        FMTItem item{0, typeAndPlaces(displayType, places), flags, 0};
        return CHStoreAddItem(store_, &item, FMT_NO_ITEM);
    }
    // A value item over 8 bytes of a little-endian double.
    uint32_t addStoredDouble(double value) {
        uint32_t dataId = CHStoreAddValueData(store_, &value, sizeof value);
        FMTItem item{FMTITEM_VALUE, dataId, 0, FMTVAL_DOUBLE};
        return CHStoreAddItem(store_, &item, FMT_NO_ITEM);
    }

    // The value passed as an argument, with the caller's work text.
    uint32_t formatArgument(uint32_t displayType, uint32_t places, uint32_t flags, double value,
                            DAHANDLE options) {
        uint32_t descriptor = addDescriptor(displayType, places, flags);
        return FMTFormatNumber35(nullptr, store_, out_.data(), 0, descriptor, value, 0, 0, 0, 0,
                                 &attribute_, work_, options);
    }
    std::u16string format(uint32_t displayType, uint32_t places, uint32_t flags, double value) {
        reset();
        uint32_t length = formatArgument(displayType, places, flags, value, options_);
        return checkedText(length);
    }
    // The text written, after checking that it is terminated at its length
    // and that nothing lies past it.
    std::u16string checkedText(uint32_t length) {
        EXPECT_LT(length, FMTNUMBER35_ROOM);
        if (length >= FMTNUMBER35_ROOM) return u"<too long>";
        EXPECT_EQ(out_[length], 0) << "terminator";
        for (std::size_t k = length + 1; k < out_.size(); ++k) {
            if (out_[k] != kSentinel) {
                ADD_FAILURE() << "written past the text at " << k;
                break;
            }
        }
        return std::u16string(out_.begin(), out_.begin() + length);
    }

    struct Row {
        uint32_t displayType;
        uint32_t places;
        uint32_t flags;
        double value;
        const char *expected;
    };
    void expectRows(const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(testing::Message()
                         << "type " << row.displayType << " places " << row.places << " flags "
                         << row.flags << " value " << row.value);
            EXPECT_EQ(format(row.displayType, row.places, row.flags, row.value),
                      ascii(row.expected));
        }
    }

    CHHANDLE store_ = nullptr;
    DAHANDLE options_ = nullptr;
    std::vector<FMTWCHAR> out_;
    uint32_t attribute_ = kUntouchedAttribute;
    unsigned char work_[512] = {};
};

TEST_F(Number35Test, GeneralChoosesFixedOrScientificByMagnitude) {
    expectRows({
        {FMTDISP_GENERAL, 0, 0, 1234.5, "1234.5"},
        {FMTDISP_GENERAL, 0, 0, 123456789, "123456789"},
        {FMTDISP_GENERAL, 0, 0, 1234567890, "1.23E+09"},
        {FMTDISP_GENERAL, 0, 0, 0.5, "0.5"},
        {FMTDISP_GENERAL, 0, 0, 0.000012345, "0.000012345"},
        {FMTDISP_GENERAL, 0, 0, 0.0000012345, "1.23E-06"},
        {FMTDISP_GENERAL, 0, 0, 12345.678901, "12345.6789"},
        {FMTDISP_GENERAL, 0, 0, 1.23456789, "1.23457"},
        {FMTDISP_GENERAL, 0, 0, 100.0, "100"},
        {FMTDISP_GENERAL, 0, 0, 0.0, "0"},
        {FMTDISP_GENERAL, 0, 0, -2.5, "-2.5"},
        {FMTDISP_GENERAL, 7, 0, 2.5, "2.5"},  // places are not read
        {FMTDISP_GENERAL, 0, 0, 1e100, "1.00E+100"},
        {FMTDISP_GENERAL, 0, 0, 1.5e-120, "1.50E-120"},
    });
}

TEST_F(Number35Test, FixedRoundsHalfUpOnTheDigits) {
    expectRows({
        {FMTDISP_FIXED, 2, 0, 0.006, "0.01"},
        {FMTDISP_FIXED, 2, 0, 0.0004, "0.00"},
        {FMTDISP_FIXED, 2, 0, 0.996, "1.00"},
        {FMTDISP_FIXED, 2, 0, 0.096, "0.10"},
        {FMTDISP_FIXED, 2, 0, 99.995, "100.00"},
        {FMTDISP_FIXED, 0, 0, 0.5, "1"},
        {FMTDISP_FIXED, 0, 0, 0.4, "0"},
        {FMTDISP_FIXED, 0, 0, 999.5, "1000"},
        {FMTDISP_FIXED, 3, 0, -12.5, "-12.500"},
        {FMTDISP_FIXED, 2, FMTDESC_GROUPING, 1234567.891, "1,234,567.89"},
        {FMTDISP_FIXED, 0, FMTDESC_GROUPING, 999999.5, "1,000,000"},
        {FMTDISP_FIXED, 2, FMTDESC_GROUPING, 0.5, "0.50"},
    });
}

// The fixed text of `value` with `places` decimals, computed on its 15
// significant digits (from the C library) with integer arithmetic: the
// digits rounded half up at the last decimal shown.
std::string fixedByIntegerRounding(double value, int places) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    unsigned long long digits = 0;  // 15 digits; 64 bits also on 32-bit targets
    for (const char *p = scientific; *p != 'e'; ++p) {
        if (*p != '.') digits = digits * 10 + (*p - '0');
    }
    int decpt = std::atoi(std::strchr(scientific, 'e') + 1) + 1;
    int shift = decpt - 15 + places;  // digits x 10^shift is the value in units of the last decimal
    unsigned long long units = digits;  // shift is at most 4 here: below 10^19
    for (int k = 0; k < shift; ++k) units *= 10;
    if (shift < -15) {
        units = 0;  // the 15 digits are less than half a unit of the last decimal
    } else if (shift < 0) {
        unsigned long long divisor = 1;
        for (int k = 0; k < -shift; ++k) divisor *= 10;
        units = digits / divisor + (digits % divisor * 2 >= divisor ? 1 : 0);
    }
    unsigned long long scale = 1;
    for (int k = 0; k < places; ++k) scale *= 10;
    std::string whole = std::to_string(static_cast<long long>(units / scale));
    std::string fraction = std::to_string(static_cast<long long>(units % scale + scale));
    std::string text = std::signbit(value) ? "-" : "";
    text += whole;
    if (places > 0) text += "." + fraction.substr(1);
    return text;
}

TEST_F(Number35Test, FixedMatchesIntegerRoundingOfFifteenDigits) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-9, 12);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int round = 0; round < 20000; ++round) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (round % 2 != 0) value = -value;
        int places = decimals(random);
        std::string expected = fixedByIntegerRounding(value, places);
        std::u16string text = format(FMTDISP_FIXED, static_cast<uint32_t>(places), 0, value);
        ASSERT_EQ(text, ascii(expected.c_str())) << value << " with " << places << " places";
    }
}

TEST_F(Number35Test, ScientificShowsOneDigitAndTheExponent) {
    expectRows({
        {FMTDISP_SCIENTIFIC, 2, 0, 12345, "1.23E+04"},
        {FMTDISP_SCIENTIFIC, 2, 0, 0.00012345, "1.23E-04"},
        {FMTDISP_SCIENTIFIC, 2, 0, 9.999, "1.00E+01"},
        {FMTDISP_SCIENTIFIC, 0, 0, 5, "5E+00"},
        {FMTDISP_SCIENTIFIC, 2, 0, 0.0, "0.00E+00"},
        {FMTDISP_SCIENTIFIC, 1, 0, -0.5, "-5.0E-01"},
    });
}

TEST_F(Number35Test, PercentScaleAndSigns) {
    expectRows({
        {FMTDISP_PERCENT, 1, 0, 0.256, "25.6%"},
        {FMTDISP_PERCENT, 0, FMTDESC_PARENS, -0.5, "(50%)"},
        {FMTDISP_FIXED, 2, 0x10, 12345, "123.45"},
        {FMTDISP_FIXED, 0, 0x20, 3, "15000"},
        {FMTDISP_FIXED, 4, 0x80, 1, "0.0625"},
        {FMTDISP_FIXED, 2, 0xB0, 60000, "1.00"},
        {FMTDISP_FIXED, 0, 0xE0, 7, "7"},
        {FMTDISP_PERCENT, 0, 0x10, 50, "50%"},  // 0.01, then times 100
        {FMTDISP_FIXED, 0, FMTDESC_PARENS_MARK, -5, "(5)"},
        {FMTDISP_FIXED, 0, FMTDESC_MARK, -5, "-5"},
    });
}

TEST_F(Number35Test, EveryScaleNibbleHasItsFactor) {
    // 1 times the factor, in the scientific layout with four decimals.
    expectRows({
        {FMTDISP_SCIENTIFIC, 4, 0x00, 1, "1.0000E+00"},
        {FMTDISP_SCIENTIFIC, 4, 0x10, 1, "1.0000E-02"},
        {FMTDISP_SCIENTIFIC, 4, 0x20, 1, "5.0000E+03"},
        {FMTDISP_SCIENTIFIC, 4, 0x30, 1, "5.0000E+02"},
        {FMTDISP_SCIENTIFIC, 4, 0x40, 1, "5.0000E-02"},
        {FMTDISP_SCIENTIFIC, 4, 0x50, 1, "5.0000E-03"},
        {FMTDISP_SCIENTIFIC, 4, 0x60, 1, "5.0000E-04"},
        {FMTDISP_SCIENTIFIC, 4, 0x70, 1, "5.0000E-05"},
        {FMTDISP_SCIENTIFIC, 4, 0x80, 1, "6.2500E-02"},
        {FMTDISP_SCIENTIFIC, 4, 0x90, 1, "1.5625E-02"},
        {FMTDISP_SCIENTIFIC, 4, 0xA0, 1, "1.0000E-04"},
        {FMTDISP_SCIENTIFIC, 4, 0xB0, 1, "1.6667E-05"},
        {FMTDISP_SCIENTIFIC, 4, 0xC0, 1, "1.6667E-03"},
        {FMTDISP_SCIENTIFIC, 4, 0xD0, 1, "1.1574E-12"},
        {FMTDISP_SCIENTIFIC, 4, 0xE0, 1, "1.0000E+00"},
        {FMTDISP_SCIENTIFIC, 4, 0xF0 | FMTDESC_GROUPING, 1, "1.0000E+00"},
    });
}

TEST_F(Number35Test, NegativeNumbersMarkTheAttributeOnlyWhenAsked) {
    EXPECT_EQ(format(FMTDISP_FIXED, 0, FMTDESC_MARK, -5), u"-5");
    EXPECT_EQ(attribute_, 0xFFu);
    EXPECT_EQ(format(FMTDISP_FIXED, 0, FMTDESC_PARENS_MARK, -5), u"(5)");
    EXPECT_EQ(attribute_, 0xFFu);
    EXPECT_EQ(format(FMTDISP_FIXED, 0, 0, -5), u"-5");
    EXPECT_EQ(attribute_, kUntouchedAttribute);
    EXPECT_EQ(format(FMTDISP_FIXED, 0, FMTDESC_MARK, 5), u"5");
    EXPECT_EQ(attribute_, kUntouchedAttribute);
}

TEST_F(Number35Test, CurrencyTextIsPlacedByTheLocale) {
    FMTLocaleInfo locale;
    ASSERT_EQ(DALocaleRecord("en-US", &locale), 0);
    struct Placement {
        uint8_t placement;
        const char *currency;
        const char *expected;
    } rows[] = {
        {0x1, "$", "($1,234.50)"},
        {0x3, "$", "($ 1,234.50)"},
        {0x2, "$", "(1,234.50) $"},
        {0x0, "EUR", "(1,234.50)EUR"},
        {0x3, "12345678", "(12345678 1,234.50)"},  // all 8 bytes, no terminator
    };
    for (const Placement &row : rows) {
        SCOPED_TRACE(row.expected);
        locale.currencyPlacement = row.placement;
        std::memset(locale.currencyText, 0, sizeof locale.currencyText);
        std::memcpy(locale.currencyText, row.currency, std::strlen(row.currency));
        ASSERT_EQ(DAOptionsSet(options_, FMTOPT_LOCALE, &locale, sizeof locale), 0);
        EXPECT_EQ(format(FMTDISP_CURRENCY, 2, 0x9, -1234.5), ascii(row.expected));
    }
}

TEST_F(Number35Test, NumbersThatCannotBeShownGiveAnEmptyText) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e300,  // beyond the 126 digit positions
                             1e-130};
    for (double value : values) {
        SCOPED_TRACE(value);
        reset();
        EXPECT_EQ(formatArgument(FMTDISP_GENERAL, 0, 0, value, options_), 0u);
        EXPECT_EQ(checkedText(0), u"");
    }
    // A finite value that the scale factor carries past the double range.
    reset();
    EXPECT_EQ(formatArgument(FMTDISP_FIXED, 0, 0x20, 1e305, options_), 0u);
    EXPECT_EQ(checkedText(0), u"");
}

TEST_F(Number35Test, UnknownDisplayTypeLeavesTheTextAlone) {
    reset();
    EXPECT_EQ(formatArgument(12, 0, 0, 1.0, options_), 0u);
    for (FMTWCHAR ch : out_) ASSERT_EQ(ch, kSentinel);
}

TEST_F(Number35Test, UnreadableDescriptorIsGeneral) {
    reset();
    uint32_t length = FMTFormatNumber35(nullptr, store_, out_.data(), 0, 0xDEAD, 1234.5, 0, 0, 0, 0,
                                        nullptr, work_, options_);
    EXPECT_EQ(checkedText(length), u"1234.5");
}

TEST_F(Number35Test, WithoutLocaleTheSeparatorsAreMissing) {
    // The cleared locale has a decimal separator of 0, which ends the text
    // where it is inserted; the whole digits stay.
    struct {
        uint32_t displayType, places, flags;
        double value;
        const char *expected;
    } rows[] = {
        {FMTDISP_GENERAL, 0, 0, 100.5, "100"},
        {FMTDISP_FIXED, 2, 0, 1234.5, "1234"},
        {FMTDISP_FIXED, 0, FMTDESC_GROUPING, 1234567, "1234567"},
        {FMTDISP_CURRENCY, 0, 0, 5, "5"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expected);
        reset();
        uint32_t length =
            formatArgument(row.displayType, row.places, row.flags, row.value, nullptr);
        EXPECT_EQ(checkedText(length), ascii(row.expected));
    }
}

TEST_F(Number35Test, PlacesBeyondTheDigitStringDropTheDecimals) {
    expectRows({
        {FMTDISP_FIXED, 65535, 0, 1.5, "2"},
        {FMTDISP_FIXED, 200, 0, 0.25, "0"},
        {FMTDISP_FIXED, 200, 0, 0.75, "1"},
        {FMTDISP_SCIENTIFIC, 127, 0, 12345, "1E+04"},
        {FMTDISP_CURRENCY, 65535, 0, 2.5, "$3"},
    });
    // The longest decimals still shown: 126 after the point, all digits.
    std::u16string text = format(FMTDISP_FIXED, 126, 0, 1.5);
    ASSERT_EQ(text.size(), 128u);
    EXPECT_EQ(text.substr(0, 4), u"1.50");
}

TEST_F(Number35Test, LongestTextFillsTheRoomExactly) {
    // A negative number in parentheses, eight characters of currency text and
    // a space before it, and 255 characters of number text: '0', the
    // separator, 126 zeros and 127 digits.
    FMTLocaleInfo locale;
    ASSERT_EQ(DALocaleRecord("en-US", &locale), 0);
    std::memcpy(locale.currencyText, "ABCDEFGH", 8);
    locale.currencyPlacement = 0x3;
    ASSERT_EQ(DAOptionsSet(options_, FMTOPT_LOCALE, &locale, sizeof locale), 0);
    reset();
    uint32_t length =
        formatArgument(FMTDISP_CURRENCY, 253, FMTDESC_PARENS | FMTDESC_GROUPING, -5e-127, options_);
    ASSERT_EQ(length, FMTNUMBER35_ROOM - 1);
    std::u16string text = checkedText(length);
    EXPECT_EQ(text.substr(0, 13), u"(ABCDEFGH 0.0");
    EXPECT_EQ(text.substr(text.size() - 3), u"00)");
    EXPECT_EQ(text[1 + 8 + 1 + 2 + 126], u'5');
}

TEST_F(Number35Test, BooleansAreWords) {
    struct {
        double value;
        uint32_t word;
    } rows[] = {{0.9, FMTWORD_FALSE}, {-1.0, FMTWORD_TRUE},
                {2.0, FMTWORD_TRUE},  {0.0, FMTWORD_FALSE},
                {1e12, FMTWORD_TRUE}, {std::numeric_limits<double>::quiet_NaN(), FMTWORD_FALSE}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        reset();
        uint32_t length = formatArgument(FMTDISP_BOOLEAN, 0, 0x10, row.value, options_);
        EXPECT_EQ(checkedText(length), hostWord(row.word));
    }
}

TEST_F(Number35Test, DatesAndTimesGoToTheDateTimeFormatter) {
    // Places carry the layout: the time piece at position 1.
    const uint32_t timeFirst = 1u << 12;
    reset();
    uint32_t length = formatArgument(FMTDISP_TIME, timeFirst, FMTDT_TIME_HM, 3600, options_);
    EXPECT_EQ(checkedText(length), u"1:00 ");
    // Day 1, short month 2, year 3: 7 June 1982 is day number 2445128.
    const uint32_t dayMonthYear = 1u << 6 | 2u << 3 | 3u << 9;
    reset();
    length = formatArgument(FMTDISP_DATE, dayMonthYear,
                            FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_YEAR_4 | FMTDT_SEP_DASH, 2445128,
                            options_);
    EXPECT_EQ(checkedText(length), u"7-" + hostWord(FMTWORD_MONTH_SHORT + 6) + u"-1982 ");
    // The scale nibble reaches the date/time formatter: 1 x 5000 is 5000 seconds.
    reset();
    length = formatArgument(FMTDISP_TIME, timeFirst, FMTDT_TIME_HM | 0x20, 1, options_);
    EXPECT_EQ(checkedText(length), u"1:23 ");
}

TEST_F(Number35Test, DosDateTimesAreConvertedFirst) {
    // 7 June 1982 09:05:06 packed the DOS way; the date base turns the DOS day
    // count (1 January 1980 is day 1) into a day number.
    const uint32_t date = (1982u - 1980u) << 9 | 6u << 5 | 7u;
    const uint32_t time = 9u << 11 | 5u << 5 | 3u;
    const double packed = static_cast<double>(date << 16 | time);
    const uint32_t dosDayZero = 2444239;  // 31 December 1979
    const uint32_t layout = 1u << 6 | 2u << 3 | 3u << 9 | 4u << 12;
    uint32_t descriptor = addDescriptor(
        FMTDISP_DOSDATETIME, layout,
        FMTDT_DAY | FMTDT_MONTH_NUMBER | FMTDT_YEAR_4 | FMTDT_SEP_SLASH | FMTDT_TIME_HMS);
    reset();
    uint32_t length = FMTFormatNumber35(nullptr, store_, out_.data(), 0, descriptor, packed, 0,
                                        dosDayZero, 0, 0, nullptr, work_, options_);
    EXPECT_EQ(checkedText(length), u"6/7/1982 9:05:06 ");
}

// The context path: the store, the option callback and the work areas come
// from the context record, and the value from a stored value item.
class Number35ContextTest : public Number35Test {
  protected:
    static int32_t getOption(FMTContext *, uint32_t optionId, uint32_t size, void *buffer) {
        if (optionId != FMTOPT_LOCALE || size < sizeof(FMTLocaleInfo)) return 1;
        return DALocaleRecord("en-US", static_cast<FMTLocaleInfo *>(buffer));
    }
    void SetUp() override {
        Number35Test::SetUp();
        scratch_.assign(0xE48 + 64, 0xA5);
        context_.chunks = store_;
        context_.getOption = &Number35ContextTest::getOption;
        context_.scratch = scratch_.data();
    }
    uint32_t formatStored(uint32_t displayType, uint32_t places, uint32_t flags, uint32_t valueId) {
        reset();
        uint32_t descriptor = addDescriptor(displayType, places, flags);
        // The value argument, the chunks argument and the options are not used.
        return FMTFormatNumber35(&context_, nullptr, out_.data(), 0, descriptor, 99.0, valueId, 0,
                                 0, 0, &attribute_, nullptr, nullptr);
    }
    // Only bytes 0xC48 to 0xE47 of the scratch block are work area.
    bool scratchOutsideWorkAreaUntouched() const {
        for (std::size_t k = 0; k < scratch_.size(); ++k) {
            if ((k < 0xC48 || k >= 0xE48) && scratch_[k] != 0xA5) return false;
        }
        return true;
    }

    FMTContext context_{};
    std::vector<uint8_t> scratch_;
};

TEST_F(Number35ContextTest, StoredValueIsFormatted) {
    uint32_t value = addStoredDouble(-1234.5);
    uint32_t length = formatStored(FMTDISP_CURRENCY, 2, 0x9, value);
    EXPECT_EQ(checkedText(length), u"($1,234.50)");
    EXPECT_TRUE(scratchOutsideWorkAreaUntouched());

    length = formatStored(FMTDISP_GENERAL, 0, 0, addStoredDouble(1234567890));
    EXPECT_EQ(checkedText(length), u"1.23E+09");
    EXPECT_TRUE(scratchOutsideWorkAreaUntouched());
}

TEST_F(Number35ContextTest, UnreadableValueDataIsZero) {
    FMTItem item{FMTITEM_VALUE, 0xDEAD, 0, FMTVAL_DOUBLE};
    uint32_t value = CHStoreAddItem(store_, &item, FMT_NO_ITEM);
    EXPECT_EQ(checkedText(formatStored(FMTDISP_FIXED, 2, 0, value)), u"0.00");
    // A missing value item reads as 0.0 too.
    EXPECT_EQ(checkedText(formatStored(FMTDISP_FIXED, 2, 0, 0xBEEF)), u"0.00");
}

}  // namespace
