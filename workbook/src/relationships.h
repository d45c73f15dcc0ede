#pragma once
// The relationships of a package part: which parts it names, and of what type. Only targets
// inside the package are followed: a target with a URI scheme, an external one, and one that
// climbs above the package's root are refused when the reader would follow them.

#include <string>
#include <string_view>
#include <vector>

class WorkbookPackage;

struct PartRelationship {
    std::string id;
    std::string type;  // the last segment of the type's URI ("worksheet", "theme")
    std::string target;
    bool external = false;
};

class PartRelationships {
public:
    // The relationships of the part ("/" for the package's own); none when it has no
    // relationship part.
    static PartRelationships Read(const WorkbookPackage& package, const std::string& sourcePart);

    // The absolute name of the part that the first relationship of the type names; empty when
    // there is none. Throws for a target outside the package.
    std::string FindTargetOfType(std::string_view type) const;
    // The same for the relationship with the id.
    std::string FindTargetOfId(std::string_view id) const;

private:
    std::string Resolve(const PartRelationship& relationship) const;

    std::string fSourcePart;
    std::vector<PartRelationship> fRelationships;
};

// The absolute part name that a relationship target names, seen from the source part (its
// folder is the base). Throws ZqWorkbookError for a target outside the package.
std::string ResolvePartName(const std::string& sourcePart, std::string_view target);
