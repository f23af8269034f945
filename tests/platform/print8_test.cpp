// The 8-bit integer prints against the C library's printf, and their capacity.
#include "platform/print8.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace qtx::platform;

using Print = size_t (*)(char *, size_t, int32_t);

// Pairs a print function with the printf format whose text it must reproduce.
struct Form {
    const char *format;
    Print print;
};

// "%.2i" and "%2.2i" share printInt2 because a width of 2 adds nothing once two digits are forced.
// The plus in "E+%2.2i" is literal, so -5 must give "E+-05" there but "E-05" from printExponent.
const Form kForms[] = {
    {"%i", printInt},
    {"%.2i", printInt2},
    {"%2.2i", printInt2},
    {"%4.4i", printInt4},
    {"E+%2.2i", printExponentPlus},
    {"E%2.2i", printExponent},
};

std::string printed(Print print, int32_t value, size_t capacity = 64) {
    // One byte more than the print is told about: the 0x7F at index capacity must survive, which
    // shows that nothing was written past the end.
    std::string buffer(capacity + 1, '\x7F');
    const size_t length = print(buffer.data(), capacity, value);
    EXPECT_EQ(buffer[capacity], '\x7F') << "wrote past the capacity";
    // With no capacity there is no room even for a terminator, so only the returned length can be
    // checked.
    if (capacity == 0) {
        EXPECT_EQ(length, 0u);
        return std::string();
    }
    EXPECT_EQ(buffer[length], '\0');
    return buffer.substr(0, length);
}

std::string reference(const char *format, int32_t value) {
    // The longest text is "E+" before INT32_MIN, 13 characters, so 64 bytes do not cut the
    // reference.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(Print8, EachFormMatchesPrintf) {
    const int32_t values[] = {0,   1,    -1,   5,     -5,     9,         10,       99,
                              100, -100, 1999, 12345, -12345, INT32_MAX, INT32_MIN};
    for (const Form &form : kForms)
        for (int32_t value : values)
            EXPECT_EQ(printed(form.print, value), reference(form.format, value))
                << form.format << " of " << value;
}

TEST(Print8, EachFormMatchesPrintfOnRandomValues) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    // Draws from the full range nearly all have many digits; the small range adds values short
    // enough to need padding with zeros.
    std::uniform_int_distribution<int32_t> small(-20000, 20000);
    for (int i = 0; i < 4000; ++i) {
        const int32_t value = i % 2 ? any(random) : small(random);
        for (const Form &form : kForms)
            ASSERT_EQ(printed(form.print, value), reference(form.format, value))
                << form.format << " of " << value;
    }
}

TEST(Print8, ShownExamples) {
    struct Row {
        Print print;
        int32_t value;
        const char *expected;
    };
    const Row rows[] = {
        {printInt2, 5, "05"},
        {printInt4, 987, "0987"},
        {printInt4, -5, "-0005"},
        {printExponentPlus, 5, "E+05"},
        {printExponent, -5, "E-05"},
        {printExponent, 0, "E00"},
        {printExponentPlus, 308, "E+308"},
    };
    for (const Row &row : rows) EXPECT_EQ(printed(row.print, row.value), row.expected);
}

TEST(Print8, TextIsCutToTheCapacity) {
    // The capacity counts the terminator: 4 keeps three characters of "-12345", and 7 is the least
    // that holds all six. The length returned is that of the cut text, not of the full one.
    EXPECT_EQ(printed(printInt, -12345, 0), "");
    EXPECT_EQ(printed(printInt, -12345, 1), "");
    EXPECT_EQ(printed(printInt, -12345, 4), "-12");
    EXPECT_EQ(printed(printInt, -12345, 7), "-12345");
    EXPECT_EQ(printed(printExponentPlus, 7, 3), "E+");
    EXPECT_EQ(printInt(nullptr, 10, 5), 0u);
}

TEST(Print8, CharacterForm) {
    // Filled with 'x' so that the terminators checked below must have been written by printChar.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(printChar(buffer, sizeof buffer, ':'), 1u);
    EXPECT_STREQ(buffer, ":");
    EXPECT_EQ(printChar(buffer, 1, ':'), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(Print8, LargePrecisionsAreCutNotOverrun) {
    char buffer[64];
    // The requested 1000 digits are cut to 16 even though the buffer has room for more, so the
    // limit here is not the capacity.
    EXPECT_EQ(printIntDigits(buffer, sizeof buffer, -7, 1000), 17u);  // '-' and 16 digits
    EXPECT_EQ(printIntDigits(buffer, sizeof buffer, 7, 0), 1u);
}

}  // namespace
