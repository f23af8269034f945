// Words that the number formatter fetches into its text (the boolean words,
// the undefined-number word) get the room of the call that fetches them,
// their terminator included: a longer word is cut to one character less.
#include <gtest/gtest.h>

#include <string>

#include "format_notation.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;

// Replaces a word for the length of a test and restores it afterwards.
class LongWord {
  public:
    LongWord(uint32_t id, const std::string &word) : id_(id) { UTSetWord(id, word.c_str()); }
    ~LongWord() { UTSetWord(id_, nullptr); }
    LongWord(const LongWord &) = delete;
    LongWord &operator=(const LongWord &) = delete;

  private:
    uint32_t id_;
};

struct WordRow {
    const char *what;
    uint32_t wordId;
    const char *format;  // nullptr: the format id FMT_NO_ITEM
    double value;
    size_t shown;        // characters of the 300-character word that are shown
    const char *before;  // what the format writes before the word
};

const double kInfinity = 1.0 / 0.0;

// Rows read: with word `wordId` 300 characters long, `format` shows `value`
// as `before` and the first `shown` characters of the word.
const WordRow kRows[] = {
    {"TRUE is fetched with room 30", FMTWORD_TRUE, "B", 1, 29, ""},
    {"FALSE is fetched with room 30", FMTWORD_FALSE, "'ab'B", 0, 29, "ab"},
    {"the undefined word gets room 255", FMTWORD_UNDEFINED, "0.00", kInfinity, 254, ""},
    {"also without a format", FMTWORD_UNDEFINED, nullptr, -kInfinity, 254, ""},
};

TEST(WordRoom, LongWordsAreCutToTheirRoomLessTheTerminator) {
    const std::string word(300, 'w');
    for (const WordRow &row : kRows) {
        LongWord longWord(row.wordId, word);
        Store store;
        NumberCall call;
        call.chunks = store;
        call.formatId = row.format == nullptr ? FMT_NO_ITEM : store.addRun(itemsOf(row.format));
        call.value = row.value;
        const Formatted out = format(call);
        EXPECT_EQ(out.utf8(), row.before + word.substr(0, row.shown)) << row.what;
        EXPECT_EQ(out.buffer[out.result], 0) << row.what;
    }
}

}  // namespace
