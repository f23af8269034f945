// Our formatters as benchmark cases: FMTFormatNumber with cached compiled
// formats, the uncached compile, the date and time formatter, the counters
// and the digit conversion.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cases.h"
#include "inputs.h"

namespace qtx::bench {

namespace {

// Wraps each of our formatters in a closure that takes an index, picks the input for it and
// formats into buffers the closure owns. addOwnCases first compiles the formats into the shared
// store, then builds the cases for both number sets, and last those with a single input set. The
// closures keep references to the input tables and to the World, which therefore must outlive the
// cases. Compiling and storing happen only while cases are made, since the store is read-only once
// benchmarks run.
constexpr uint32_t kTextRoom = 256;
constexpr uint32_t kBase1900 = 2415020;  // serial 1 is 1 January 1900
constexpr uint32_t kDateFlags1900 = 1;

// The per-thread buffers of one FMTFormatNumber caller.
struct NumberBuffers {
    // Its size is the constant that formatNumber passes as the room for the text, so the two must
    // change together.
    FMTWCHAR text[kTextRoom];
    FMTWCHAR work[kTextRoom];
};

// One FMTFormatNumber call as an engine makes it: the shared store, cache
// and options, the caller's own text and work text.
std::size_t formatNumber(const World &w, NumberBuffers &b, uint32_t formatId, double value,
                         UTCACHE cache, uint32_t numberFlags = 0) {
    uint32_t attribute = 0;
    uint32_t userValue = 0;
    return FMTFormatNumber(nullptr, w.store, b.text, kTextRoom, formatId, value, kBase1900,
                           kDateFlags1900, numberFlags, &attribute, &userValue, cache, b.work, 0,
                           w.options);
}

Case numberCase(std::string group, uint32_t formatId, const std::vector<double> &inputs,
                bool cached = true) {
    // std::function needs a copyable closure, so the buffers sit behind a shared_ptr. Copies of a
    // Case write to the same buffers and must not run at the same time.
    auto buffers = std::make_shared<NumberBuffers>();
    const World *w = &world();
    UTCACHE cache = cached ? w->cache : nullptr;
    // Capturing the reference parameter by reference binds to the table itself, so the closure
    // stays valid after this function returns.
    return Case{std::move(group), "qtxfmt", [w, buffers, formatId, &inputs, cache](std::size_t i) {
                    return formatNumber(*w, *buffers, formatId, cycled(inputs, i), cache);
                }};
}

// The same format code under the display rules, as the front ends call it:
// a member of the code's comparison, so the rounds give the library's rules
// over the display rules' time.
Case displayCase(std::string group, const char *code, const std::vector<double> &inputs) {
    auto buffers = std::make_shared<NumberBuffers>();
    const World *w = &world();
    const World::Compiled f = w->compileForDisplay(code);
    return Case{std::move(group), "qtxfmt display rules", [w, buffers, f, &inputs](std::size_t i) {
                    return formatNumber(*w, *buffers, f.formatId, cycled(inputs, i), w->cache,
                                        f.numberFlags);
                }};
}

Case withInputs(Case c, const NumberInputSet &set) {
    // Changes the label only. The closure already holds its table, so the caller must pass the set
    // that table came from.
    c.inputs = set.name;
    return c;
}

// A format of 20 items (a colour, two texts, 16 codes and the end item),
// compiled afresh on every call.
constexpr const char *kTwentyItemFormat = "[Blue]\"Total: \"#,##0.0000000000\" kg\"";

Case dateTimeCase(std::string group, uint32_t displayType, uint32_t flags, uint32_t layout) {
    auto text = std::make_shared<std::array<FMTWCHAR, 80>>();
    return Case{std::move(group), "qtxfmt", [text, displayType, flags, layout](std::size_t i) {
                    // The call is not told the size of text, so 80 units must hold the longest
                    // text that the flags and layout can give.
                    FMTFormatDateTime(nullptr, text->data(), cycled(dateInputs(), i), displayType,
                                      flags, layout, kBase1900, kDateFlags1900, 1.0,
                                      world().options);
                    return static_cast<std::size_t>((*text)[0]);
                }};
}

// Positions 1..5 of FMTFormatDateTime's pieces (0: not shown).
constexpr uint32_t layoutOf(uint32_t weekday, uint32_t month, uint32_t day, uint32_t year,
                            uint32_t time) {
    // Three bits for each piece, so an argument above 7 would spill into the next one. layoutOf(0,
    // 2, 3, 1, 4) is 16 + 192 + 512 + 16384 = 17104.
    return weekday | month << 3 | day << 6 | year << 9 | time << 12;
}

// FMTFormatNumber35 with a fixed descriptor of 2 places, stored once.
Case number35Case(const std::vector<double> &inputs) {
    struct Buffers {
        FMTWCHAR text[FMTNUMBER35_ROOM];
        uint8_t work[512];
    };
    auto buffers = std::make_shared<Buffers>();
    const World *w = &world();
    // The shift binds tighter than the |, so the display kind lands above bit 15 and the 2 places
    // in the low bits.
    const FMTItem descriptor{0, FMTDISP_FIXED << 16 | 2u, 0, 0};
    // Writes to the shared store, once for each case made, and so belongs here and not in the
    // closure.
    const uint32_t id = CHStoreAddItem(w->store, &descriptor, FMT_NO_ITEM);
    return Case{"FMTFormatNumber35 fixed 2", "qtxfmt", [w, buffers, id, &inputs](std::size_t i) {
                    uint32_t attribute = 0;
                    return static_cast<std::size_t>(FMTFormatNumber35(
                        nullptr, w->store, buffers->text, 0, id, cycled(inputs, i), 0, kBase1900,
                        kDateFlags1900, 0, &attribute, buffers->work, w->options));
                }};
}

Case romanCase() {
    auto text = std::make_shared<std::array<FMTWCHAR, FMTCTR_ROOM>>();
    return Case{"counter Roman", "qtxfmt", [text](std::size_t i) {
                    // Zeroed on every call, so that nothing carries over from the previous
                    // counter.
                    FMTCounterInfo info{};
                    info.counterWord = FMTCTR_ROMAN;
                    return static_cast<std::size_t>(FMTGenerateCounterNumber(
                        &info, text->data(), cycled(counterInputs(), i), 0));
                }};
}

Case ecvtCase(const std::vector<double> &inputs) {
    auto digits = std::make_shared<std::array<char, 32>>();
    return Case{"ecvt 15 digits", "qtxfmt", [digits, &inputs](std::size_t i) {
                    int32_t decpt = 0;
                    int32_t sign = 0;
                    FMTecvt(digits->data(), 32, cycled(inputs, i), 15, &decpt, &sign);
                    // Uses both outputs so that they count as needed. This is no length, and a
                    // negative sum simply wraps in the unsigned result.
                    return static_cast<std::size_t>(decpt + sign);
                }};
}

}  // namespace

void addOwnCases(std::vector<Case> &cases) {
    World &w = world();
    const uint32_t fixed2 = w.compile("0.00");
    const uint32_t grouped2 = w.compile("#,##0.00");
    const uint32_t scientific2 = w.compile("0.00E+00");
    const uint32_t fraction = w.compile("# ?\?/?\?");
    const uint32_t twoSections = w.compile("#,##0.00;(#,##0.00)");
    const uint32_t twenty = w.compile(kTwentyItemFormat);
    for (const NumberInputSet &set : numberInputSets()) {
        const auto &numbers = *set.values;
        cases.push_back(withInputs(numberCase("0.00", fixed2, numbers), set));
        cases.push_back(withInputs(numberCase("#,##0.00", grouped2, numbers), set));
        cases.push_back(withInputs(numberCase("0.00E+00", scientific2, numbers), set));
        cases.push_back(withInputs(numberCase("General", FMT_NO_ITEM, numbers), set));
        cases.push_back(withInputs(numberCase("# ?\?/?\?", fraction, numbers), set));
        cases.push_back(withInputs(numberCase("#,##0.00;(#,##0.00)", twoSections, numbers), set));
        for (const char *code :
             {"0.00", "#,##0.00", "0.00E+00", "General", "# ?\?/?\?", "#,##0.00;(#,##0.00)"})
            cases.push_back(withInputs(displayCase(code, code, numbers), set));
        cases.push_back(withInputs(number35Case(numbers), set));
        cases.push_back(withInputs(ecvtCase(numbers), set));
    }
    cases.push_back(
        numberCase("yyyy-mm-dd hh:mm:ss", w.compile("yyyy-mm-dd hh:mm:ss"), dateInputs()));
    cases.push_back(displayCase("yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd hh:mm:ss", dateInputs()));
    // The goal cases with their formats built item by item through the C
    // interface (no section or condition items), as an engine that writes
    // its own items stores them: the goals are judged on these.
    const NumberInputSet full = numberInputSets().back();
    cases.push_back(
        withInputs(numberCase("#,##0.00 items", w.build("#,##0.00"), *full.values), full));
    cases.push_back(withInputs(numberCase("0.00 items", w.build("0.00"), *full.values), full));
    cases.push_back(withInputs(numberCase("# ?\?/?\? items", w.build("# /"), *full.values), full));
    cases.push_back(numberCase("yyyy-mm-dd hh:mm:ss items", w.build("y-m-d h:n:s"), dateInputs()));
    cases.push_back(numberCase("compile 20 items, uncached", twenty, numberInputs(), false));
    cases.push_back(dateTimeCase(
        "FMTFormatDateTime date and time", FMTDISP_DATETIME,
        FMTDT_DAY | FMTDT_MONTH_NUMBER | FMTDT_YEAR_4 | FMTDT_SEP_DASH | FMTDT_TIME_HMS,
        layoutOf(0, 2, 3, 1, 4)));
    cases.push_back(romanCase());
    // What the harness itself costs per call (the case's call through its
    // std::function and the input's index), included in every figure above.
    cases.push_back(Case{"harness: an empty call", "qtxfmt", [](std::size_t i) {
                             return static_cast<std::size_t>(cycled(numberInputs(), i) < 0);
                         }});
}

}  // namespace qtx::bench
