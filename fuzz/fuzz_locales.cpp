// The locale stand-ins on any tag text: the input is the tag (up to its first
// zero byte). The checks: a record, a short date code, a name and the words
// for every tag ICU takes, with fields in their documented ranges, the same record
// twice, a refused tag leaving the record and the words as they were, the
// code and the words within their room.
#include <cstring>
#include <string>

#include "qtxda_options.h"
#include "qtxut_host.h"
#include "support/guard.h"

using namespace qtx::fuzz;

namespace {

// Bytes past this length are dropped before the tag's end is looked for.
constexpr std::size_t kMaxTag = 160;

bool validDesignatorSize(uint32_t size) {
    return size == 0 || size == 1 || size == 2 || size == 4 || size == 6 || size == 8;
}

// Runs only on a record the library took. The caller filled it with 0x5A first, so many fields
// left unwritten fail here: 90 is no designator size, date order or digit count, and a reserved
// byte must be 0.
void checkRecord(const FMTLocaleInfo &r) {
    QTX_FUZZ_EXPECT(r.decimalSeparator != 0 && r.thousandsSeparator != 0, "separators are set");
    QTX_FUZZ_EXPECT(r.dateSeparator != 0 && r.timeSeparator != 0,
                    "date and time separators are set");
    QTX_FUZZ_EXPECT(validDesignatorSize(r.amSize) && validDesignatorSize(r.pmSize), "AM/PM sizes");
    QTX_FUZZ_EXPECT((r.amSize == 0) == (r.pmSize == 0), "both designators or neither");
    // A size of 0 passes this test too, so the last byte must be zero even when there is no
    // designator.
    if (r.pmSize <= 2) QTX_FUZZ_EXPECT(r.pmText[7] == 0, "8-bit PM text ends within its field");
    if (r.amSize <= 2) QTX_FUZZ_EXPECT(r.amText[7] == 0, "8-bit AM text ends within its field");
    QTX_FUZZ_EXPECT(r.currencyPlacement <= 3, "currency placement is two flags");
    QTX_FUZZ_EXPECT(r.dateOrder <= 2 && r.yearDigits == 4, "date order and year digits");
    QTX_FUZZ_EXPECT(
        (r.monthDigits == 1 || r.monthDigits == 2) && (r.dayDigits == 1 || r.dayDigits == 2),
        "month and day digits");
    QTX_FUZZ_EXPECT(r.reserved25 == 0 && r.reserved2e == 0, "reserved bytes stay zero");
}

void checkShortDate(const char *tag, bool taken, std::size_t room) {
    Guarded<char> code(room);
    const int32_t result = DALocaleShortDateCode(tag, code.data(), static_cast<uint32_t>(room));
    QTX_FUZZ_EXPECT(code.guardIntact(), "the short date code stays within its room");
    if (!taken) QTX_FUZZ_EXPECT(result != 0, "a refused tag has no short date code");
    if (result == 0) {
        QTX_FUZZ_EXPECT(code.terminator() < room, "the code is terminated within its room");
        QTX_FUZZ_EXPECT(std::strchr(code.data(), '/') != nullptr, "the code has its separators");
    }
    // A taken tag may still fail in a smaller room. An input of 9 bytes gives a room of 10, where
    // failure is accepted; one of 10 bytes gives 11, where the code must fit.
    if (taken && room >= 11) QTX_FUZZ_EXPECT(result == 0, "11 bytes always hold the code");
}

// Unlike the short date code, a taken tag may fail here at any room, so success is not demanded.
void checkDisplayName(const char *tag, bool taken, std::size_t room) {
    Guarded<char> name(room);
    const int32_t result = DALocaleDisplayName(tag, name.data(), static_cast<uint32_t>(room));
    QTX_FUZZ_EXPECT(name.guardIntact(), "the name stays within its room");
    if (!taken) QTX_FUZZ_EXPECT(result != 0, "a refused tag has no name");
    if (result == 0) QTX_FUZZ_EXPECT(name.terminator() < room, "the name is terminated");
}

// The language is shared state, set without a handle, so it outlives this call and must be put
// back before the next input.
void checkWords(const char *tag, bool taken) {
    // Zeroed like the later copy, so that comparing all 31 characters does not trip over whatever
    // lies behind the word.
    FMTWCHAR before[31] = {};
    UTGetWordString(FMTWORD_MONTH + 3, before, 31, 0);
    const int32_t result = UTSetLanguage(tag);
    QTX_FUZZ_EXPECT((result == 0) == taken, "the words take exactly the tags the records take");
    if (result != 0) {
        FMTWCHAR after[31] = {};
        UTGetWordString(FMTWORD_MONTH + 3, after, 31, 0);
        QTX_FUZZ_EXPECT(std::memcmp(before, after, sizeof before) == 0,
                        "a refused tag keeps the words");
        // No reset is needed on this path, since the words have just been shown unchanged.
        return;
    }
    for (uint32_t id = FMTWORD_WEEKDAY; id <= FMTWORD_FALSE; ++id) {
        Guarded<FMTWCHAR> word(30);
        const int32_t length = UTGetWordString(id, word.data(), 30, 0);
        QTX_FUZZ_EXPECT(word.guardIntact() && length >= 0 && length < 30, "a word stays within 30");
        QTX_FUZZ_EXPECT(word[static_cast<std::size_t>(length)] == 0, "a word is terminated");
    }
    UTSetLanguage("en");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    std::string tag(reinterpret_cast<const char *>(data), size < kMaxTag ? size : kMaxTag);
    // Cuts at the first zero byte: "de", a zero and "x" become "de". An empty input gives an empty
    // tag, which is tested as well.
    tag.resize(std::strlen(tag.c_str()));

    FMTLocaleInfo record;
    std::memset(&record, 0x5A, sizeof record);
    const FMTLocaleInfo untouched = record;
    const bool taken = DALocaleRecord(tag.c_str(), &record) == 0;
    if (taken) {
        checkRecord(record);
        // Starts from zeros where the first record started from 0x5A, so any byte the call leaves
        // unwritten differs between the two and fails the comparison.
        FMTLocaleInfo again{};
        QTX_FUZZ_EXPECT(DALocaleRecord(tag.c_str(), &again) == 0,
                        "a tag taken once is taken again");
        QTX_FUZZ_EXPECT(std::memcmp(&record, &again, sizeof record) == 0, "the same record twice");
    } else {
        QTX_FUZZ_EXPECT(std::memcmp(&record, &untouched, sizeof record) == 0,
                        "a refused tag leaves the record as it was");
    }
    // The room follows the whole input's size, not the tag's length, so bytes after the first zero
    // vary the room for the same tag. Sizes 0 to 15 give rooms 1 to 16, never 0.
    checkShortDate(tag.c_str(), taken, 1 + size % 16);
    checkDisplayName(tag.c_str(), taken, 1 + size % 64);
    checkWords(tag.c_str(), taken);
    return 0;
}
