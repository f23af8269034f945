// Package relationships (_rels/*.rels): how a workbook names its parts.
// Parts are found through these, never by guessed names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/archive.h"

namespace qtx::sheet {

struct Relationship {
    std::string id;
    std::string type;    // the full type URI
    std::string target;  // the part name it points to, resolved ("xl/worksheets/sheet1.xml")
};

// The relationships part of a source part: "" -> "_rels/.rels",
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string relationshipsPartOf(const std::string &sourcePart);

// The part a target names, relative to the source part's folder or absolute
// ("/xl/styles.xml"); empty when it climbs out of the package.
std::string resolveTarget(const std::string &sourcePart, std::string_view target);

// True when the type URI ends in "/kind" (transitional and strict URIs alike).
bool typeIs(const std::string &type, std::string_view kind);

// The internal relationships of a source part; none when it has no
// relationships part. Throws WorkbookError on a malformed one.
std::vector<Relationship> readRelationships(const Archive &archive, const std::string &sourcePart,
                                            const Limits &limits);

}  // namespace qtx::sheet
