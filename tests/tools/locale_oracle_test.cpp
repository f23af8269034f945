// qtxfmt under many locales against ICU itself: #,##0.00 and a long date from
// the command equal ICU's DecimalFormat and SimpleDateFormat of the same
// value under the same locale, once the documented stand-ins are applied to
// ICU's text (Latin-1 separators, ASCII digits, '-' for the minus sign, no
// direction marks).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
        EXPECT_EQ(qtxfmtLines({"number", "--locale", tag, "dddd d mmmm yyyy",
                               std::to_string(static_cast<int>(kSerial))}),
                  std::vector<std::string>{withStandIns(text)})
            << tag;
    }
}

}  // namespace
