// ISO 8601 dates of cells of type "d" as serial values of the workbook's
// date system (1900 with its leap day, or 1904).
#pragma once

#include <cstdint>
#include <string_view>

namespace qtx::sheet {

struct DateBase {
    uint32_t base = 2415020;  // Julian day number of serial 0
    uint32_t flags = 1;       // 1: the 1900 system's 29 February 1900
};

constexpr DateBase kDates1900{2415020, 1};
constexpr DateBase kDates1904{2416481, 0};

// "2024-03-01", "2024-03-01T13:30:00.5", "13:30:00" (an optional trailing
// "Z"); false for anything else.
bool serialOfIsoText(std::string_view text, const DateBase &dates, double &serial);

}  // namespace qtx::sheet
