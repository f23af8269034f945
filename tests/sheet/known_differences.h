// Why the reader's text differs from LibreOffice's on lines of the test
// workbooks, for a reason README names: the references test and the kinds
// test share them (1-based line numbers of a sheet).
#pragma once

#include <map>

namespace {

// Why lines differ (1-based line numbers of the reference).
[[maybe_unused]] constexpr const char *kEarlyDates =
    "serials before 1 March 1900: the 1900 system counts its 29 February 1900, LibreOffice "
    "counts serial 0 as 30 December 1899";
// The header gives each test file that includes it its own copy of these constants, and the
// attribute keeps the compiler quiet where a file uses only some of them.
[[maybe_unused]] constexpr const char *kFractions =
    "fractions: LibreOffice pads '?' places with spaces and writes ?/? without a whole part as "
    "an improper fraction";
[[maybe_unused]] constexpr const char *kNegativeTime =
    "elapsed time of a negative value: shown as its magnitude";
[[maybe_unused]] constexpr const char *kNegativeDate =
    "a negative date or time shows ###### as in Excel, LibreOffice shows the date before 1900";
[[maybe_unused]] constexpr const char *kConditionSign =
    "a section chosen by a condition that positive numbers meet too keeps the minus sign, as in "
    "Excel; LibreOffice drops it";
// For example, 12.6 seconds reads 13 when rounded and 12 when cut.
[[maybe_unused]] constexpr const char *kSeconds =
    "seconds rounded to the nearest, LibreOffice cuts them";
[[maybe_unused]] constexpr const char *kRefused =
    "codes the compiler refuses (fractional seconds, [ss]) shown as General";
[[maybe_unused]] constexpr const char *kGeneralLiteral =
    "General beside literals: the sign before the number";
// Stands in neither map below; the kinds test applies it to single cells instead of whole lines.
[[maybe_unused]] constexpr const char *kGeneral =
    "General text: 1.0E+20 and five decimals, LibreOffice 1E+020 "
    "and fifteen digits";
[[maybe_unused]] constexpr const char *kEmptySheet =
    "an empty sheet: no line, LibreOffice writes one empty line";
[[maybe_unused]] constexpr const char *kNoCachedValue =
    "formulas without a cached value (openpyxl writes none): nothing to show, LibreOffice "
    "recalculates";

// Sheet line to reason. The early dates concern serials up to 60: serial 1 is 1 January 1900 in
// the 1900 system and 31 December 1899 in LibreOffice, and from 61, 1 March 1900, the two agree.
[[maybe_unused]] const std::map<int, const char *> kBuiltinDifferences = {
    {14, kFractions},    {15, kFractions},    {16, kEarlyDates},   {17, kEarlyDates},
    {18, kEarlyDates},   {19, kNegativeDate}, {20, kNegativeDate}, {21, kNegativeDate},
    {22, kNegativeDate}, {23, kNegativeDate}, {24, kEarlyDates},   {33, kNegativeDate},
    {34, kNegativeTime}, {35, kRefused}};
// The kinds test applies this map to every file of the formats book and skips a listed line in all
// its columns, so one more entry here takes a whole row of checks away from each of them.
[[maybe_unused]] const std::map<int, const char *> kFormatDifferences = {
    {11, kFractions},    {12, kFractions},      {13, kFractions},     {14, kFractions},
    {23, kEarlyDates},   {30, kGeneralLiteral}, {37, kConditionSign}, {40, kEarlyDates},
    {41, kEarlyDates},   {42, kEarlyDates},     {43, kNegativeDate},  {44, kEarlyDates},
    {45, kNegativeDate}, {46, kSeconds},        {47, kNegativeTime},  {48, kNegativeTime},
    {49, kSeconds},      {50, kEarlyDates},     {51, kEarlyDates},    {52, kRefused},
    {53, kRefused}};

}  // namespace
