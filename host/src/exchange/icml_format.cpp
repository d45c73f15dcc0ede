// Names shared by the host's ICML writer and reader.

#include "icml_format.h"

#include <cstdio>
#include <vector>

#include "host/document.h"
#include "model/utf_text.h"

namespace host::icml {
namespace {

// Indexed by StyleKind's value, so the order here must follow that enum.
constexpr std::string_view kStyleKindPrefix[] = {"ParagraphStyle/", "CharacterStyle/", "ObjectStyle/"};

std::string_view PrefixOf(StyleKind kind) { return kStyleKindPrefix[static_cast<int>(kind)]; }

// A colon separates the names of a reference, so one inside a name is escaped, and so is the
// percent sign that starts an escape: "A:50%" becomes "A%3a50%25".
std::string EscapedName(const PMString& name) {
    std::string escaped;
    for (char c : name.GetUTF8String()) {
        if (c == '%')
            escaped += "%25";
        else if (c == ':')
            escaped += "%3a";
        else
            escaped += c;
    }
    return escaped;
}

std::string UnescapedName(std::string_view name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only the two sequences EscapedName writes are undone; any other percent sign stays. Near
        // the end substr gives a shorter piece, which matches neither.
        if (name.substr(i, 3) == "%25" || name.substr(i, 3) == "%3a") {
            plain += name[i + 1] == '2' ? '%' : ':';
            i += 2;
        } else {
            plain += name[i];
        }
    }
    return plain;
}

}  // namespace

std::string SelfOf(UID uid) {
    char digits[16];
    // Lower-case hexadecimal: 255 gives "uff".
    const int length = std::snprintf(digits, sizeof digits, "u%x", uid);
    return std::string(digits, static_cast<std::size_t>(length));
}

// Climbs from the style to the root group, collecting names innermost first, then joins them in
// reverse: paragraph style S in group G gives "ParagraphStyle/G:S". The answer is empty when a
// node is missing or the starting node is not a style.
std::string StyleReference(IDataBase* db, StyleKind kind, UID style) {
    std::vector<std::string> names;
    for (UID node = style; node != kInvalidUID;) {
        InterfacePtr<IStyleTreeNode> tree(db, node, UseDefaultIID());
        if (!tree || (node == style && tree->GetKind() != IStyleTreeNode::kStyle))
            return {};
        if (tree->GetKind() == IStyleTreeNode::kRootGroup)
            break;
        names.push_back(EscapedName(tree->GetNodeName()));
        node = tree->GetParentUID();
        if (names.size() > std::size_t{kMaxStyleGroupDepth} + 1)
            return {};  // a parent chain that loops
    }
    std::string reference(PrefixOf(kind));
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        reference += (name == names.rbegin() ? "" : ":") + *name;
    return names.empty() ? std::string() : reference;
}

UID FindOrMakeStyle(IDataBase* db, StyleKind kind, std::string_view reference) {
    if (!reference.starts_with(PrefixOf(kind)) || reference.size() == PrefixOf(kind).size())
        return kInvalidUID;
    reference.remove_prefix(PrefixOf(kind).size());
    std::vector<std::u16string> names;
    for (std::size_t start = 0;;) {
        const std::size_t colon = reference.find(':', start);
        const bool last = colon == std::string_view::npos;
        // Splitting comes before unescaping, so "G:A%3aB" gives the two names "G" and "A:B". For
        // the last name the length is npos, which takes the rest.
        names.push_back(UTF16FromUTF8(UnescapedName(reference.substr(start, last ? colon : colon - start))));
        if (last)
            break;
        start = colon + 1;
    }
    return host::FindOrMakeStyle(db, kind, names);
}

}  // namespace host::icml
