// The default 56-colour palette and the eight colour names of format codes.
#include "notation/palette.h"

#include <array>

namespace qtx::notation {

namespace {

// One row serves lookups in both directions: a name is matched against lower, an index gives back
// shown, so the two spellings must name the same colour.
struct NamedColour {
    std::string_view lower;
    std::string_view shown;
    uint32_t index;
};

// The eight names format codes accept, with their palette index.
constexpr std::array<NamedColour, 8> kNames{{{"black", "Black", 1},
                                             {"white", "White", 2},
                                             {"red", "Red", 3},
                                             {"green", "Green", 4},
                                             {"blue", "Blue", 5},
                                             {"yellow", "Yellow", 6},
                                             {"magenta", "Magenta", 7},
                                             {"cyan", "Cyan", 8}}};

// The default palette, index 1 first; used to show colours on a terminal.
constexpr std::array<uint32_t, kPaletteSize> kRgb{
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

}  // namespace

// Compares byte for byte with the lower-case spellings, so the caller must fold case first: "red"
// gives 3, "Red" gives 0. Numbered names such as "color17" are not matched here either.
uint32_t paletteIndexOfName(std::string_view lowerName) {
    for (const auto &colour : kNames)
        if (colour.lower == lowerName) return colour.index;
    // 0 is free to mean no match because palette indexes start at 1.
    return 0;
}

uint32_t paletteRgb(uint32_t index) {
    // Must come before the subtraction below, where index 0 would wrap round. The 0 returned is
    // also black's value, so it does not by itself show a bad index.
    if (index < 1 || index > kPaletteSize) return 0;
    return kRgb[index - 1];
}

std::string paletteName(uint32_t index) {
    for (const auto &colour : kNames)
        if (colour.index == index) return std::string(colour.shown);
    // Indexes 1 to 8 have already returned their names, so 9 gives "Color9", while 0 and 57 give
    // an empty string.
    if (index < 1 || index > kPaletteSize) return {};
    return "Color" + std::to_string(index);
}

}  // namespace qtx::notation
