// The context's scratch block (FMTContext::scratch): where the number
// formatters find their work area in it.
#pragma once

#include <cstdint>

namespace qtx::format {

// Bytes 0xC48..0xE47 of the scratch block are the number work area: the
// digit string of FMTFormatNumber, the two work areas of FMTFormatNumber35.
constexpr uint32_t kScratchNumberWorkArea = 0xC48;
constexpr uint32_t kScratchNumberWorkAreaSize = 0x200;

}  // namespace qtx::format
