/*
 * Reads the relationships that belong to one part of a package and turns their targets into
 * absolute part names. Read works out which part holds the relationships and collects its entries
 * through RelationshipsReader, keeping the source part's name because relative targets start from
 * its folder. The two Find functions pick an entry and pass it to Resolve, which leaves the path
 * work to ResolvePartName. A target that leads out of the package throws, and it does so when it
 * is resolved, not when it is read.
 */
#include "relationships.h"

#include "foundation/ascii.h"
#include "package.h"
#include "workbook/workbook_error.h"
#include "xml_part.h"

namespace {

// Relationship types of both the transitional and the strict vocabulary end in the same name.
std::string_view LastSegment(std::string_view uri) {
    const std::size_t slash = uri.rfind('/');
    return slash == std::string_view::npos ? uri : uri.substr(slash + 1);
}

// "scheme:" at the start of a URI reference: a letter, then letters, digits, "+", "-" or ".".
bool HasScheme(std::string_view target) {
    // The first byte that cannot belong to a scheme settles it: "a/b:c" has none, because the '/'
    // comes before the colon, and neither has ":x", where nothing stands before it.
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':')
            return i > 0;
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return false;
}

[[noreturn]] void RefuseTarget(std::string_view target) {
    throw ZqWorkbookError("the workbook names a part outside itself (" + std::string(target) + ")");
}

// One segment with its percent escapes decoded; an escape that would make a separator or a
// zero byte is refused.
std::string DecodeSegment(std::string_view segment, std::string_view target) {
    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        // A '%' without two hex digits after it stays as it is. Decoding is done once, so "%2541"
        // becomes "%41" and not "A".
        if (segment[i] == '%' && i + 2 < segment.size() && HexDigitValue(segment[i + 1]) >= 0 &&
            HexDigitValue(segment[i + 2]) >= 0) {
            const char c =
                static_cast<char>(HexDigitValue(segment[i + 1]) * 16 + HexDigitValue(segment[i + 2]));
            if (c == '/' || c == '\\' || c == '\0')
                RefuseTarget(target);
            decoded += c;
            i += 2;
            continue;
        }
        decoded += segment[i];
    }
    return decoded;
}

class RelationshipsReader final : public XmlPartHandler {
public:
    explicit RelationshipsReader(std::vector<PartRelationship>& relationships)
        : fRelationships(relationships) {}

    // Depth 2 means a direct child of the root element. An entry that lacks attributes is still
    // added, with those fields left as they were.
    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override {
        ++fDepth;
        if (fDepth != 2 || space != XmlSpace::kPackage || local != "Relationship")
            return;
        PartRelationship relationship;
        if (const char* id = attributes.Find("Id"))
            relationship.id = id;
        if (const char* type = attributes.Find("Type"))
            relationship.type = LastSegment(type);
        if (const char* target = attributes.Find("Target"))
            relationship.target = target;
        if (const char* mode = attributes.Find("TargetMode"))
            relationship.external = std::string_view(mode) == "External";
        fRelationships.push_back(std::move(relationship));
    }
    void EndElement(XmlSpace, std::string_view) override { --fDepth; }
    void Characters(std::string_view) override {}

private:
    std::vector<PartRelationship>& fRelationships;
    int fDepth = 0;
};

// "/xl/_rels/workbook.xml.rels" for "/xl/workbook.xml"; "/_rels/.rels" for the package.
std::string RelationshipPartOf(const std::string& sourcePart) {
    const std::size_t slash = sourcePart.rfind('/');
    return sourcePart.substr(0, slash + 1) + "_rels/" + sourcePart.substr(slash + 1) + ".rels";
}

}  // namespace

std::string ResolvePartName(const std::string& sourcePart, std::string_view target) {
    if (HasScheme(target) || target.starts_with("//") || target.starts_with("\\\\"))
        RefuseTarget(target);
    std::vector<std::string> segments;
    if (!target.starts_with('/')) {
        // The source part's folder.
        std::string_view base(sourcePart);
        // Keeps the slash at the end, so the find below succeeds for each folder:
        // "/xl/worksheets/sheet1.xml" gives the segments "xl" and "worksheets".
        base = base.substr(0, base.rfind('/') + 1);
        for (std::size_t start = 1; start < base.size();) {
            const std::size_t end = base.find('/', start);
            segments.emplace_back(base.substr(start, end - start));
            start = end + 1;
        }
    }
    std::string_view rest = target;
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        // Decoded before the comparisons below, so "%2e%2e" counts as ".." too. With "xl" and
        // "worksheets" as the start, "../drawings/d.xml" drops "worksheets" and gives
        // "/xl/drawings/d.xml".
        const std::string segment = DecodeSegment(rest.substr(0, end), target);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            // Going up from the package root would leave the package.
            if (segments.empty())
                RefuseTarget(target);
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string name;
    for (const std::string& segment : segments)
        name += "/" + segment;
    return name.empty() ? "/" : name;
}

PartRelationships PartRelationships::Read(const WorkbookPackage& package, const std::string& sourcePart) {
    PartRelationships relationships;
    relationships.fSourcePart = sourcePart;
    const std::string partName = sourcePart == "/" ? "/_rels/.rels" : RelationshipPartOf(sourcePart);
    // A part need not have relationships; without a part for them the result is empty and no
    // error.
    if (!package.HasPart(partName))
        return relationships;
    RelationshipsReader reader(relationships.fRelationships);
    ParseWholePart(package, partName, reader);
    return relationships;
}

std::string PartRelationships::Resolve(const PartRelationship& relationship) const {
    if (relationship.external)
        RefuseTarget(relationship.target);
    return ResolvePartName(fSourcePart, relationship.target);
}

// The first entry of the type decides: if it is external, Resolve throws and later entries are not
// tried. An empty result means there is none, since a resolved name holds at least "/".
std::string PartRelationships::FindTargetOfType(std::string_view type) const {
    for (const PartRelationship& relationship : fRelationships) {
        if (relationship.type == type)
            return Resolve(relationship);
    }
    return {};
}

// Should an id be given twice, the first entry in the part's order is taken.
std::string PartRelationships::FindTargetOfId(std::string_view id) const {
    for (const PartRelationship& relationship : fRelationships) {
        if (relationship.id == id)
            return Resolve(relationship);
    }
    return {};
}
