// qtxfmt under many locales against ICU itself: #,##0.00 and a long date from
// the command equal ICU's DecimalFormat and SimpleDateFormat of the same
// value under the same locale, once the documented stand-ins are applied to
// ICU's text (Latin-1 separators, ASCII digits, '-' for the minus sign, no
// direction marks).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qtxda_options.h"

#ifndef QTXFMT_CLI_PATH
#error "QTXFMT_CLI_PATH names the built qtxfmt command"
#endif

namespace {

// At least one locale of every script family CLDR covers widely.
const char *const kLocales[] = {
    // Latin
    "en-US",
    "en-GB",
    "de-DE",
    "de-CH",
    "fr-FR",
    "fr-CA",
    "es-ES",
    "es-MX",
    "it-IT",
    "pt-BR",
    "nl-NL",
    "sv-SE",
    "da-DK",
    "nb-NO",
    "fi-FI",
    "pl-PL",
    "cs-CZ",
    "hu-HU",
    "tr-TR",
    "vi-VN",
    "id-ID",
    "sw-KE",
    // Cyrillic, Greek, Armenian, Georgian
    "ru-RU",
    "uk-UA",
    "bg-BG",
    "sr-Cyrl-RS",
    "kk-KZ",
    "el-GR",
    "hy-AM",
    "ka-GE",
    // Hebrew, Arabic
    "he-IL",
    "ar-EG",
    "ar-SA",
    "fa-IR",
    "ur-PK",
    // Indic
    "hi-IN",
    "mr-IN",
    "bn-BD",
    "ta-IN",
    "te-IN",
    "gu-IN",
    // South-east Asian
    "th-TH",
    "km-KH",
    "lo-LA",
    "my-MM",
    // Han, kana, Hangul; Ethiopic
    "zh-Hans-CN",
    "zh-Hant-TW",
    "ja-JP",
    "ko-KR",
    "am-ET",
};

constexpr double kNumbers[] = {1234567.891, -0.5};
constexpr double kSerial = 45352;  // 2024-03-01 in the 1900 date system, a Friday
constexpr double kSerialMillis = (45352.0 - 25569.0) * 86400000.0;  // the same day in ICU's time

std::string shellQuoted(const std::string &arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The lines qtxfmt prints for args, or one line naming its failure.
std::vector<std::string> qtxfmtLines(const std::vector<std::string> &args) {
    std::string command = shellQuoted(QTXFMT_CLI_PATH);
    for (const auto &arg : args) command += " " + shellQuoted(arg);
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {"popen failed"};
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        lines.push_back("exit status " + std::to_string(status));
    return lines;
}

// ICU's text with the stand-ins the README lists: each written out here
// rather than taken from the stand-in library, so the test checks the table.
std::string withStandIns(const icu::UnicodeString &text) {
    icu::UnicodeString shown;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (c == 0x200E || c == 0x200F || c == 0x061C) continue;  // direction marks
        if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
            shown.append(static_cast<UChar>(u'0' + u_charDigitValue(c)));
            continue;
        }
        switch (c) {
            case 0x2212:
                shown.append(u'-');
                break;  // minus sign
            case 0x202F:
                shown.append(UChar(0xA0));
                break;  // narrow no-break space
            case 0x2019:
                shown.append(u'\'');
                break;
            case 0x066B:
                shown.append(u'.');
                break;
            case 0x066C:
                shown.append(u',');
                break;
            case 0x2E41:
                shown.append(u',');
                break;
            case 0x2009:
                shown.append(u' ');
                break;
            default:
                shown.append(c);
        }
    }
    std::string utf8;
    shown.toUTF8String(utf8);
    return utf8;
}

icu::Locale gregorianLocale(const char *tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    locale.setKeywordValue("calendar", "gregorian", status);
    EXPECT_TRUE(U_SUCCESS(status)) << tag;
    return locale;
}

TEST(LocaleOracle, NumbersEqualIcusDecimalFormat) {
    ASSERT_GE(std::size(kLocales), 30u);
    for (const char *tag : kLocales) {
        const icu::Locale locale = gregorianLocale(tag);
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormat icuFormat(u"#,##0.00", new icu::DecimalFormatSymbols(locale, status),
                                     status);
        ASSERT_TRUE(U_SUCCESS(status)) << tag;
        std::vector<std::string> expected;
        for (double value : kNumbers) {
            icu::UnicodeString text;
            icuFormat.format(value, text);
            expected.push_back(withStandIns(text));
        }
        EXPECT_EQ(qtxfmtLines({"number", "--locale", tag, "#,##0.00", "1234567.891", "-0.5"}),
                  expected)
            << tag;
    }
}

TEST(LocaleOracle, LongDatesEqualIcusSimpleDateFormat) {
    for (const char *tag : kLocales) {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat icuFormat(u"EEEE d MMMM y", gregorianLocale(tag), status);
        ASSERT_TRUE(U_SUCCESS(status)) << tag;
        icuFormat.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
        icu::UnicodeString text;
        icuFormat.format(kSerialMillis, text);
        EXPECT_EQ(qtxfmtLines({"number", "--locale", tag, "--tz", "+00:00", "dddd d mmmm yyyy",
                               std::to_string(static_cast<int>(kSerial))}),
                  std::vector<std::string>{withStandIns(text)})
            << tag;
    }
}

// True when a day period fits the record's field: Latin-1 text of at most 7
// characters, or at most 4 UTF-16 characters (direction marks dropped).
bool designatorFits(const icu::UnicodeString &text) {
    int32_t units = 0;
    bool latin1 = true;
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = text[i];
        if (c == 0x200E || c == 0x200F || c == 0x061C) continue;
        ++units;
        latin1 = latin1 && c <= 0xFF;
    }
    return units > 0 && (latin1 ? units <= 7 : units <= 4);
}

// True when a time pattern has an hour field of the 12-hour clock (h or K)
// outside its quoted literals ("HH 'h' mm" has none).
bool hasTwelveHourField(const icu::UnicodeString &pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        if (pattern[i] == u'\'') quoted = !quoted;
        if (!quoted && (pattern[i] == u'h' || pattern[i] == u'K')) return true;
    }
    return false;
}

// h:mm AM/PM shows the locale's own day periods where its clock has 12 hours
// and they fit; "AM" and "PM" where they do not; no day period and the
// 24-hour clock where the locale's clock has 24 hours.
TEST(LocaleOracle, DayPeriodsEqualIcusOnTheTwelveHourClock) {
    const double oneThirtyPm = kSerialMillis + 13.5 * 3600000.0;
    for (const char *tag : kLocales) {
        const icu::Locale locale = gregorianLocale(tag);
        std::unique_ptr<icu::DateFormat> shortTime(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
        icu::UnicodeString pattern;
        dynamic_cast<icu::SimpleDateFormat &>(*shortTime).toPattern(pattern);
        const bool twelveHours = hasTwelveHourField(pattern);
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(locale, status);
        int32_t count = 0;
        const icu::UnicodeString *periods = symbols.getAmPmStrings(count);
        ASSERT_TRUE(U_SUCCESS(status) && count == 2) << tag;
        // The 24-hour clock: the hour, the record's time separator, no day period.
        FMTLocaleInfo record{};
        ASSERT_EQ(DALocaleRecord(tag, &record), 0) << tag;
        std::string expected =
            "13" + std::string(1, static_cast<char>(record.timeSeparator)) + "30 ";
        // The display rules show the day periods whatever the locale's clock.
        std::string shown = "1:30 PM";
        if (designatorFits(periods[0]) && designatorFits(periods[1])) {
            icu::SimpleDateFormat icuFormat(u"h:mm a", locale, status);
            icuFormat.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
            icu::UnicodeString text;
            icuFormat.format(oneThirtyPm, text);
            shown = withStandIns(text);
        }
        if (twelveHours) expected = shown;
        // ':' in a code is the locale's time separator (fr-CA's 'h', da-DK's '.').
        std::replace(shown.begin(), shown.end(), ':', static_cast<char>(record.timeSeparator));
        EXPECT_EQ(qtxfmtLines({"number", "--rules", "library", "--locale", tag, "--tz", "+00:00",
                               "h:mm AM/PM", "2024-03-01T13:30"}),
                  std::vector<std::string>{expected})
            << tag;
        EXPECT_EQ(qtxfmtLines({"number", "--locale", tag, "--tz", "+00:00", "h:mm AM/PM",
                               "2024-03-01T13:30"}),
                  std::vector<std::string>{shown})
            << tag;
    }
}

}  // namespace
