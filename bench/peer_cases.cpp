// What an engine would pick instead of our formatters, on the same inputs:
// the C library, std::to_chars, {fmt} and ICU. {fmt} and ICU are optional
// (QTXBENCH_HAVE_FMT, QTXBENCH_HAVE_ICU): a build without them skips their
// cases.
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include "cases.h"
#include "inputs.h"

#if QTXBENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if QTXBENCH_HAVE_ICU
#include <unicode/udat.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#endif

namespace qtx::bench {

namespace {

// Builds the cases that other libraries contribute to the comparisons. For each number set
// addPeerCases lets one helper per library append its cases, and the date cases follow once, as
// they have a single input set. A case joins a comparison through its group text and input label,
// so both must match those of our own cases exactly. Each case has its own output buffer, while
// the locale and the ICU formatters are opened during set-up and shared. An absent locale drops
// only the grouped case that needs it, with a message on stderr.
constexpr std::size_t kRoom = 256;
using CharBuffer = std::array<char, kRoom>;

// A peer that writes 8-bit text into a buffer of its own.
template <typename Write>
Case charCase(std::string group, std::string impl, const std::vector<double> &inputs, Write write) {
    // Owned jointly by the copies of the closure, which std::function must be able to copy; the
    // copies therefore share one buffer.
    auto buffer = std::make_shared<CharBuffer>();
    return Case{std::move(group), std::move(impl), [buffer, &inputs, write](std::size_t i) {
                    return write(buffer->data(), cycled(inputs, i));
                }};
}

// Turns a negative error return into 0, where a plain cast would give a huge count: 7 stays 7, -1
// becomes 0.
std::size_t printed(int n) { return n < 0 ? 0 : static_cast<std::size_t>(n); }

// The closure keeps the printfFormat pointer and not the text, so it must be a string literal or
// live as long as the case.
Case snprintfCase(std::string group, const char *printfFormat, const std::vector<double> &inputs) {
    return charCase(std::move(group), std::string("snprintf ") + printfFormat, inputs,
                    [printfFormat](char *out, double v) {
                        return printed(std::snprintf(out, kRoom, printfFormat, v));
                    });
}

Case toCharsCase(std::string group, std::string impl, const std::vector<double> &inputs,
                 std::chars_format form, int precision) {
    return charCase(std::move(group), std::move(impl), inputs,
                    [form, precision](char *out, double v) {
                        // to_chars writes no terminating null, so the length comes from the end
                        // pointer. If the text did not fit, that pointer would be the end of the
                        // buffer.
                        auto r = std::to_chars(out, out + kRoom, v, form, precision);
                        return static_cast<std::size_t>(r.ptr - out);
                    });
}

// Seconds since 1970 of a 1900-system serial, rounded to the second.
std::time_t unixSeconds(double serial) {
    // Most times of day have no exact binary fraction, so a truncating cast could lose a second.
    // Serial 25569.5 gives 43200; serial 1 gives -2209075200, which needs a time_t wider than 32
    // bits.
    return static_cast<std::time_t>(std::llround((serial - kUnixEpochSerial) * 86400.0));
}

Case strftimeCase(std::string group) {
    return charCase(std::move(group), "gmtime_r+strftime", dateInputs(), [](char *out, double v) {
        // The conversion from the serial is part of the measured call, as a caller holding serials
        // would have to make it too.
        std::time_t t = unixSeconds(v);
        std::tm parts{};
        // Breaks the time down as UTC, so the machine's time zone has no effect, and into the
        // caller's own tm.
        gmtime_r(&t, &parts);
        return std::strftime(out, kRoom, "%Y-%m-%d %H:%M:%S", &parts);
    });
}

// The locale of the grouping peers, whose thousands separator is ',' as in
// our en-US default: set for LC_NUMERIC only, once, when the cases are made.
constexpr const char *kGroupingLocale = "en_US.UTF-8";

bool haveGroupingLocale() {
    // The static makes later calls return the first outcome without touching the locale again. The
    // setting is process-wide and snprintf reads it at call time, so it also applies to cases made
    // earlier.
    static const bool set = std::setlocale(LC_NUMERIC, kGroupingLocale) != nullptr;
    return set;
}

void warnNoGroupingLocale(const char *peer) {
    // The peer's name goes through %s, so the percent sign in a name such as snprintf %'.2f is
    // printed as it stands.
    std::fprintf(stderr, "qtxfmt_bench: no %s locale (Debian locales, locale-gen), %s is skipped\n",
                 kGroupingLocale, peer);
}

void addCLibraryCases(std::vector<Case> &cases, const NumberInputSet &set) {
    const auto &numbers = *set.values;
    // The helpers leave the input label empty. Remembering the size on entry lets the loop at the
    // end label just the cases added here.
    const std::size_t first = cases.size();
    cases.push_back(snprintfCase("0.00", "%.2f", numbers));
    // The ' flag takes its separators from LC_NUMERIC: 1234567.891 becomes 1,234,567.89. In the C
    // locale it would group nothing and repeat the plain %.2f case.
    if (haveGroupingLocale())
        cases.push_back(snprintfCase("#,##0.00", "%'.2f", numbers));
    else
        warnNoGroupingLocale("snprintf %'.2f");
    // The same group without separators, so this case does less work than the format asks for.
    cases.push_back(snprintfCase("#,##0.00", "%.2f", numbers));
    cases.push_back(snprintfCase("0.00E+00", "%.2E", numbers));
    cases.push_back(snprintfCase("General", "%.15g", numbers));
    cases.push_back(snprintfCase("FMTFormatNumber35 fixed 2", "%.2f", numbers));
    // One digit before the point and 14 after it make the 15 significant digits of this group.
    cases.push_back(snprintfCase("ecvt 15 digits", "%.14e", numbers));
    cases.push_back(charCase("ecvt 15 digits", "ecvt_r", numbers, [](char *out, double v) {
        int decpt = 0;
        int sign = 0;
        ecvt_r(v, 15, &decpt, &sign, out, kRoom);
        // ecvt_r returns a status and no length, so the two outputs serve as the result. 123.45
        // gives decpt 3 and sign 0; for 0.05 decpt is -1, which wraps in the unsigned result.
        return static_cast<std::size_t>(decpt + sign);
    }));
    for (std::size_t i = first; i < cases.size(); ++i) cases[i].inputs = set.name;
}

void addDateCLibraryCases(std::vector<Case> &cases) {
    // The same call under both names, because our side formats this date in two ways and each has
    // its own comparison.
    cases.push_back(strftimeCase("yyyy-mm-dd hh:mm:ss"));
    cases.push_back(strftimeCase("FMTFormatDateTime date and time"));
}

void addToCharsCases(std::vector<Case> &cases, const NumberInputSet &set) {
    const auto &numbers = *set.values;
    const std::size_t first = cases.size();
    cases.push_back(toCharsCase("0.00", "to_chars fixed 2", numbers, std::chars_format::fixed, 2));
    // to_chars ignores the locale and cannot group, so this figure leaves out the cost of
    // separators.
    cases.push_back(
        toCharsCase("#,##0.00", "to_chars fixed 2", numbers, std::chars_format::fixed, 2));
    cases.push_back(toCharsCase("FMTFormatNumber35 fixed 2", "to_chars fixed 2", numbers,
                                std::chars_format::fixed, 2));
    cases.push_back(toCharsCase("0.00E+00", "to_chars scientific 2", numbers,
                                std::chars_format::scientific, 2));
    // In the general form the precision counts significant digits, as in %.15g; in the fixed form
    // above it counts decimals.
    cases.push_back(
        toCharsCase("General", "to_chars general 15", numbers, std::chars_format::general, 15));
    cases.push_back(toCharsCase("ecvt 15 digits", "to_chars scientific 14", numbers,
                                std::chars_format::scientific, 14));
    for (std::size_t i = first; i < cases.size(); ++i) cases[i].inputs = set.name;
}

#if QTXBENCH_HAVE_FMT
// The en-US locale {fmt} groups with ({:L}); null when the system has none.
const std::locale *groupingLocale() {
    // The constructor throws for an unknown locale name. The static keeps the outcome, null
    // included, so the lookup is made once, and the closures can hold the raw pointer.
    static const std::unique_ptr<std::locale> locale = []() -> std::unique_ptr<std::locale> {
        try {
            return std::make_unique<std::locale>(kGroupingLocale);
        } catch (const std::runtime_error &) {
            return nullptr;
        }
    }();
    return locale.get();
}

void addFmtCases(std::vector<Case> &cases, const NumberInputSet &set) {
    const auto &numbers = *set.values;
    const std::size_t first = cases.size();
    // size is the length of the full text even if it had been cut at kRoom. The lambda captures
    // nothing and serves two groups.
    auto fixed2 = [](char *out, double v) {
        return fmt::format_to_n(out, kRoom, "{:.2f}", v).size;
    };
    cases.push_back(charCase("0.00", "{fmt} {:.2f}", numbers, fixed2));
    if (const std::locale *locale = groupingLocale()) {
        cases.push_back(
            charCase("#,##0.00", "{fmt} {:.2Lf} en_US", numbers, [locale](char *out, double v) {
                // At most 20 characters below 1E+15: the buffer holds it.
                char *end = fmt::format_to(out, *locale, "{:.2Lf}", v);
                // format_to returns the position after the last character and adds no terminating
                // null, so the difference is the length.
                return static_cast<std::size_t>(end - out);
            }));
    } else {
        warnNoGroupingLocale("{fmt} {:.2Lf}");
    }
    cases.push_back(charCase("#,##0.00", "{fmt} {:.2f}", numbers, fixed2));
    cases.push_back(charCase("0.00E+00", "{fmt} {:.2E}", numbers, [](char *out, double v) {
        return fmt::format_to_n(out, kRoom, "{:.2E}", v).size;
    }));
    cases.push_back(charCase("General", "{fmt} {:.15g}", numbers, [](char *out, double v) {
        return fmt::format_to_n(out, kRoom, "{:.15g}", v).size;
    }));
    for (std::size_t i = first; i < cases.size(); ++i) cases[i].inputs = set.name;
}
#else
void addFmtCases(std::vector<Case> &, const NumberInputSet &) {}
#endif

#if QTXBENCH_HAVE_ICU
// ICU formatters are opened once and shared by the cases, as an engine would
// keep them; they live until the process ends.
UNumberFormat *openNumberFormat(UNumberFormatStyle style, const char16_t *pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat *f =
        unum_open(style, reinterpret_cast<const UChar *>(pattern), -1, "en_US", nullptr, &status);
    // ICU warnings are negative codes and pass this test; only real errors stop the program,
    // before any case could time a formatter that failed to open.
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "qtxfmt_bench: unum_open: %s\n", u_errorName(status));
        std::abort();
    }
    return f;
}

Case icuNumberCase(std::string group, std::string impl, UNumberFormat *f,
                   const NumberInputSet &set) {
    auto text = std::make_shared<std::array<UChar, kRoom>>();
    // Copies the pointer out of set, which belongs to a temporary vector of the caller; a captured
    // reference to set would dangle.
    const std::vector<double> *inputs = set.values;
    Case c{std::move(group), std::move(impl), [text, f, inputs](std::size_t i) {
               // Reset on every call, because ICU functions return at once when the status passed
               // in already holds an error.
               UErrorCode status = U_ZERO_ERROR;
               return printed(
                   unum_formatDouble(f, cycled(*inputs, i), text->data(), kRoom, nullptr, &status));
           }};
    c.inputs = set.name;
    return c;
}

Case icuDateCase(std::string group, UDateFormat *f) {
    auto text = std::make_shared<std::array<UChar, kRoom>>();
    return Case{
        std::move(group), "ICU udat_format", [text, f](std::size_t i) {
            UErrorCode status = U_ZERO_ERROR;
            // udat_format expects milliseconds since 1970, so 43200 seconds are passed as
            // 43200000. Going through unixSeconds gives ICU the same rounded instants as strftime.
            const double seconds = static_cast<double>(unixSeconds(cycled(dateInputs(), i)));
            return printed(udat_format(f, seconds * 1000.0, text->data(), kRoom, nullptr, &status));
        }};
}

void addIcuNumberCases(std::vector<Case> &cases, const NumberInputSet &set) {
    // Static, so the second input set reuses the formatters opened for the first.
    static UNumberFormat *grouped = openNumberFormat(UNUM_PATTERN_DECIMAL, u"#,##0.00");
    static UNumberFormat *twoSections =
        openNumberFormat(UNUM_PATTERN_DECIMAL, u"#,##0.00;(#,##0.00)");
    static UNumberFormat *general = [] {
        UNumberFormat *f = openNumberFormat(UNUM_DECIMAL, nullptr);
        // The en_US decimal style stops at three decimals by default, which would turn 3.14159
        // into 3.142.
        unum_setAttribute(f, UNUM_MAX_FRACTION_DIGITS, 15);
        return f;
    }();
    cases.push_back(icuNumberCase("#,##0.00", "ICU unum #,##0.00", grouped, set));
    cases.push_back(
        icuNumberCase("#,##0.00;(#,##0.00)", "ICU unum #,##0.00;(#,##0.00)", twoSections, set));
    cases.push_back(icuNumberCase("General", "ICU unum decimal", general, set));
}

void addIcuDateCases(std::vector<Case> &cases) {
    UErrorCode status = U_ZERO_ERROR;
    // Case matters in ICU patterns: MM is the month and mm the minutes, and HH counts hours from 0
    // to 23.
    const char16_t *pattern = u"yyyy-MM-dd HH:mm:ss";
    // UDAT_PATTERN in both style arguments makes ICU use the pattern, -1 marks null-terminated
    // strings, and UTC matches gmtime_r. Each call opens a new formatter, so this function is
    // called once, outside the loop over the sets.
    UDateFormat *date =
        udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US", reinterpret_cast<const UChar *>(u"UTC"), -1,
                  reinterpret_cast<const UChar *>(pattern), -1, &status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "qtxfmt_bench: udat_open: %s\n", u_errorName(status));
        std::abort();
    }
    cases.push_back(icuDateCase("yyyy-mm-dd hh:mm:ss", date));
    cases.push_back(icuDateCase("FMTFormatDateTime date and time", date));
}
#else
void addIcuNumberCases(std::vector<Case> &, const NumberInputSet &) {}
void addIcuDateCases(std::vector<Case> &) {}
#endif

}  // namespace

void addPeerCases(std::vector<Case> &cases) {
    for (const NumberInputSet &set : numberInputSets()) {
        addCLibraryCases(cases, set);
        addToCharsCases(cases, set);
        addFmtCases(cases, set);
        addIcuNumberCases(cases, set);
    }
    addDateCLibraryCases(cases);
    addIcuDateCases(cases);
}

}  // namespace qtx::bench
