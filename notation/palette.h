/*
 * The colours of format codes. [Red], [Blue] ... and [Color1] .. [Color56]
 * compile to an attribute item whose value (field b) is the colour's index in
 * the 56-entry default spreadsheet palette: Black 1, White 2, Red 3, Green 4,
 * Blue 5, Yellow 6, Magenta 7, Cyan 8, Color9 .. Color56 as numbered.
 * FMTFormatNumber hands that index back through attributeOut.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qtx::notation {

constexpr uint32_t kPaletteSize = 56;

// Index 1..56 of a colour name ("red", any case), 0 when it is not one.
uint32_t paletteIndexOfName(std::string_view lowerName);

// 0xRRGGBB of a palette index 1..56; 0 for any other index.
uint32_t paletteRgb(uint32_t index);

// "Red" for the eight named colours, "Color17" for the others, "" outside 1..56.
std::string paletteName(uint32_t index);

}  // namespace qtx::notation
