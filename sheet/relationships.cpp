// Relationship parts read and their targets resolved; see relationships.h.
#include "sheet/relationships.h"

#include "sheet/xml.h"

namespace qtx::sheet {

namespace {

// Reads the relationships of a package part. readRelationships derives the name of the
// relationships part, and the handler fills the caller's vector while that part is parsed, passing
// each target through resolveTarget. The handler holds references only, so its arguments must
// outlive the parse.
class RelationshipsHandler : public XmlHandler {
  public:
    RelationshipsHandler(const std::string &sourcePart, const Limits &limits,
                         std::vector<Relationship> &out)
        : sourcePart_(sourcePart), limits_(limits), out_(out) {}

    void start(std::string_view name, const char **attributes) override {
        if (name != "Relationship") return;
        const char *mode = attribute(attributes, "TargetMode");
        // External targets don't name parts of the package, so they are skipped before their other
        // attributes are checked.
        if (mode && std::string_view(mode) == "External") return;
        const char *id = attribute(attributes, "Id");
        const char *type = attribute(attributes, "Type");
        const char *target = attribute(attributes, "Target");
        if (!id || !type || !target) return fail("a relationship without Id, Type or Target");
        if (out_.size() >= limits_.maxMembers) return fail("more relationships than ZIP members");
        // A target that climbs out of the package is still listed, with an empty target.
        out_.push_back({id, type, resolveTarget(sourcePart_, target)});
    }
    void end(std::string_view) override {}

  private:
    const std::string &sourcePart_;
    const Limits &limits_;
    std::vector<Relationship> &out_;
};

}  // namespace

std::string relationshipsPartOf(const std::string &sourcePart) {
    const std::size_t slash = sourcePart.rfind('/');
    if (slash == std::string::npos) return "_rels/" + sourcePart + ".rels";
    return sourcePart.substr(0, slash + 1) + "_rels/" + sourcePart.substr(slash + 1) + ".rels";
}

// Walks the target segment by segment, starting from the source part's folder, or from the package
// root after a leading slash. From "xl/workbook.xml", "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml", and "../docProps/app.xml" first drops "xl" and gives
// "docProps/app.xml".
std::string resolveTarget(const std::string &sourcePart, std::string_view target) {
    std::string path;
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string::npos) path = sourcePart.substr(0, slash);
    }
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view segment = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (path.empty()) return {};
            const std::size_t up = path.rfind('/');
            // A path without a slash is a single folder, so going up empties it.
            path.erase(up == std::string::npos ? 0 : up);
            continue;
        }
        if (!path.empty()) path += '/';
        path += segment;
    }
    return path;
}

bool typeIs(const std::string &type, std::string_view kind) {
    // The size test comes first because the index of the slash would wrap for a shorter type. The
    // slash makes the whole last segment count: ".../worksheet" is not of kind "sheet".
    return type.size() > kind.size() && type[type.size() - kind.size() - 1] == '/' &&
           std::string_view(type).substr(type.size() - kind.size()) == kind;
}

std::vector<Relationship> readRelationships(const Archive &archive, const std::string &sourcePart,
                                            const Limits &limits) {
    std::vector<Relationship> relationships;
    const std::string part = relationshipsPartOf(sourcePart);
    // A part without relationships is normal, so this gives an empty list and no error.
    if (!archive.has(part)) return relationships;
    RelationshipsHandler handler(sourcePart, limits, relationships);
    parseMember(archive, part, limits.maxTablePartSize, handler);
    return relationships;
}

}  // namespace qtx::sheet
