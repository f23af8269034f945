/*
 * The workbook globals of a binary workbook: the substream from the first
 * BOF to its EOF, read once when the workbook opens. BOUNDSHEET gives the
 * sheets (their names and where their substreams start; chart, macro and
 * module sheets and hidden ones are left out), FORMAT the workbook's own
 * codes, XF the number format of each cell style, DATEMODE the 1904 flag,
 * CODEPAGE how BIFF5 text is encoded, SST with its CONTINUE records the
 * shared strings. A FILEPASS (an encrypted workbook) is refused.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/shared_strings.h"
#include "sheet/styles.h"
#include "sheet/xls/biff_records.h"

namespace qtx::sheet::xls {

struct SheetEntry {
    std::string name;
    uint32_t offset = 0;  // of its BOF in the stream
};

struct Globals {
    bool biff8 = true;
    bool uses1904 = false;
    std::vector<SheetEntry> sheets;
    Styles styles;
    SharedStrings strings;
    TextDecoder decoder;
};

// Throws WorkbookError naming the stream and the record.
void readGlobals(RecordStream &records, const Limits &limits, bool isBook, Globals &out);

}  // namespace qtx::sheet::xls
