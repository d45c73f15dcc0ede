/*
 * Keeps one process-wide linked list that maps tag names to IDs and searches it from the newest
 * entry. The build step enters the built-in names first and the attribute classes' names after
 * them. Both go through Enter, which drops empty and already listed names, so the first ID entered
 * for a name stays. The build has to come before the lookups, which see just what the list holds.
 * Freeing deletes the nodes and clears the built flag, so a later build starts again from an empty
 * list.
 */
#include "host_tag_names.h"

#include <string>

#include "docmodel/host_tag_scanner.h"
#include "host/attribute_tags.h"
#include "host/session.h"

namespace host_tags {
namespace {

struct TagNameNode {
    TagNameNode* next;
    int32 id;
    std::u16string name;
};

// Newest first.
TagNameNode* gFirst = nullptr;
bool gBuilt = false;

// Both names of each built-in tag share its ID; an empty short name enters nothing.
struct BuiltInTag {
    int32 id;
    const char16_t* longName;
    const char16_t* shortName;
};
constexpr BuiltInTag kBuiltInTags[] = {
    {1, u"ASCII-WIN", u"ASCII-MAC"},
    {2, u"ANSI-WIN", u"ANSI-MAC"},
    {3, u"UNICODE-WIN", u"UNICODE-MAC"},
    {4, u"BIG5-WIN", u"BIG5-MAC"},
    {5, u"SJIS-WIN", u"SJIS-MAC"},
    {6, u"Version", u"vsn"},
    {7, u"FeatureSet", u"fset"},
    {8, u"ColorTable", u"ctable"},
    {9, u"DefineParaStyle", u"dps"},
    {10, u"DefineCharStyle", u"dcs"},
    {11, u"StrokeStyleTable", u"sstable"},
    {12, u"BasedOn", u""},
    {13, u"Nextstyle", u""},
    {14, u"ParaStyle", u"pstyle"},
    {15, u"CharStyle", u"cstyle"},
    {16, u"DefineTableStyle", u"dtbls"},
    {17, u"TableStyle", u"tstyle"},
    {18, u"DefineCellStyle", u"des"},
    {19, u"CellStyle", u"estyle"},
    {20, u"DefineListStyle", u""},
    {21, u"DefineTextVariable", u"dtv"},
    {22, u"TextVarName", u"tvn"},
    {23, u"DefineCondition", u""},
    {24, u"XRefFormatDefn", u""},
    {25, u"XRefFormat", u""},
    {26, u"TableStart", u"tStart"},
    {27, u"TableEnd", u"tEnd"},
    {28, u"RowStart", u"rStart"},
    {29, u"RowEnd", u"rEnd"},
    {30, u"CellStart", u"clStart"},
    {31, u"CellEnd", u"clEnd"},
    {32, u"ColStart", u"coStart"},
};

// Attribute tag names this long or longer are not entered.
constexpr std::size_t kMaxAttributeTagName = 64;

// The match is exact and case-sensitive, so "pstyle" is found and "PStyle" is not.
const TagNameNode* Find(std::u16string_view name) {
    for (const TagNameNode* node = gFirst; node; node = node->next) {
        if (node->name.size() == name.size() && node->name == name)
            return node;
    }
    return nullptr;
}

void Enter(std::u16string_view name, int32 id) {
    if (!name.empty() && !Find(name))
        gFirst = new TagNameNode{gFirst, id, std::u16string(name)};
}

void EnterAttributeTags() {
    InterfacePtr<IPMUnknown> holder(GetExecutionContextSession()->QueryAttributeList());
    InterfacePtr<ITextAttributeList> list(holder.get(), UseDefaultIID());
    // Without a list the index starts at -1 and the loop is skipped.
    for (int32 index = list ? list->GetClassCount() - 1 : -1; index >= 0; --index) {
        InterfacePtr<IAttrImportExport> tags(list->QueryNthTagInterface(index));
        if (!tags)
            continue;
        const int32 id = static_cast<int32>(tags->GetAttributeClass());
        // The braced list holds both strings until the loop ends, so the views stay valid while
        // Enter copies their text.
        for (const PMString& name : {tags->GetLongTagName(), tags->GetShortTagName()}) {
            if (name.View().size() < kMaxAttributeTagName)
                Enter(name.View(), id);
        }
    }
}

}  // namespace

void BuildTagNamesOnce() {
    if (gBuilt)
        return;
    gBuilt = true;
    for (const BuiltInTag& tag : kBuiltInTags) {
        Enter(tag.longName, tag.id);
        Enter(tag.shortName, tag.id);
    }
    EnterAttributeTags();
}

int32 FindTagName(std::u16string_view name) {
    const TagNameNode* node = Find(name);
    return node ? node->id : -1;
}

// A name entered here has ID 0 from then on, so FindTagName answers 0 for it and no longer -1. An
// empty name also gives 0 but leaves no entry.
int32 FindOrAddTagName(std::u16string_view name) {
    if (const TagNameNode* node = Find(name))
        return node->id;
    Enter(name, kUnrecognized);
    return kUnrecognized;
}

void FreeTagNames() {
    while (gFirst) {
        // The link is read before the node that holds it is deleted.
        TagNameNode* next = gFirst->next;
        delete gFirst;
        gFirst = next;
    }
    gBuilt = false;
}

}  // namespace host_tags

void FreeHostTagNames() { host_tags::FreeTagNames(); }
