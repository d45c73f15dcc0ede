// The lookup in use by default reads the document's own style lists and styles, with the
// attributes each style holds of its own (539 on the style). The host's languages carry no
// quote characters, so that answer is empty.

#include "docmodel/catalogue_lookup.h"

#include <algorithm>
#include <vector>

#include "docmodel/document.h"
#include "host/attribute_tags.h"
#include "host/styles.h"

namespace {
const ZqCatalogueLookup gDocumentCatalogues;
const ZqCatalogueLookup* gLookup = &gDocumentCatalogues;
}  // namespace

UID ZqCatalogueLookup::GetDefaultStyle(IDataBase* db, ZqStyleKind kind) const {
    const ZqDocument document(db);
    return kind == ZqStyleKind::kParagraph ? document.GetDefaultParagraphStyle()
                                           : document.GetDefaultCharacterStyle();
}

UID ZqCatalogueLookup::FindStyle(IDataBase* db, ZqStyleKind kind, const PMString& name) const {
    const ZqDocument document(db);
    return kind == ZqStyleKind::kParagraph
               ? document.FindParagraphStyle(name.GetUTF16Buffer(), name.NumUTF16TextChars())
               : document.FindCharacterStyle(name.GetUTF16Buffer(), name.NumUTF16TextChars());
}

bool ZqCatalogueLookup::IsStyleNameUnambiguous(IDataBase* db, ZqStyleKind kind, const PMString& name) const {
    const ZqDocument document(db);
    return kind == ZqStyleKind::kParagraph
               ? document.IsParagraphStyleNameUnambiguous(name.GetUTF16Buffer(), name.NumUTF16TextChars())
               : document.IsCharacterStyleNameUnambiguous(name.GetUTF16Buffer(), name.NumUTF16TextChars());
}

// The styles of the based-on chain, the style itself first; a chain that comes back to a style
// it passed ends there.
void ZqCatalogueLookup::AddResolvedAttributes(IDataBase* db, UID style, AttributeBossList* list) const {
    std::vector<UID> chain;
    for (UID at = style; at != kInvalidUID && std::ranges::find(chain, at) == chain.end();) {
        InterfacePtr<IStyleTreeNode> node(db, at, UseDefaultIID());
        if (!node || node->GetKind() != IStyleTreeNode::kStyle)
            break;
        chain.push_back(at);
        at = node->GetBasedOnUID();
    }
    // The base's attributes first, so that each style's own replace them.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        InterfacePtr<ITextAttributeList> own(db, *at, UseDefaultIID());
        if (own && own->GetAttributeList())
            list->ApplyAttributes(own->GetAttributeList());
    }
}

// The same chain, walked from the style towards its base until a style holds the class, without
// copying any list; the styles passed are kept on the stack unless the chain is unusually long.
IPMUnknown* ZqCatalogueLookup::QueryResolvedAttribute(IDataBase* db, UID style, ClassID cls,
                                                      PMIID iid) const {
    constexpr std::size_t kShortChain = 16;
    UID passed[kShortChain];
    std::size_t count = 0;
    std::vector<UID> longChain;
    for (UID at = style; at != kInvalidUID;) {
        const UID* end = passed + std::min(count, kShortChain);
        if (std::find(static_cast<const UID*>(passed), end, at) != end ||
            std::ranges::find(longChain, at) != longChain.end())
            break;
        InterfacePtr<IStyleTreeNode> node(db, at, UseDefaultIID());
        if (!node || node->GetKind() != IStyleTreeNode::kStyle)
            break;
        InterfacePtr<ITextAttributeList> own(node.get(), UseDefaultIID());
        const AttributeBossList* list = own ? own->GetAttributeList() : nullptr;
        if (list && list->ContainsClass(cls))
            return list->QueryByClassID(cls, iid);
        if (count < kShortChain)
            passed[count] = at;
        else
            longChain.push_back(at);
        ++count;
        at = node->GetBasedOnUID();
    }
    return nullptr;
}

bool ZqCatalogueLookup::DescribeStyle(IDataBase* db, UID style, ZqStyleRecord* record) const {
    InterfacePtr<IStyleTreeNode> node(db, style, UseDefaultIID());
    if (!node || node->GetKind() != IStyleTreeNode::kStyle)
        return false;
    record->name = node->GetName(0);
    record->basedOn = node->GetBasedOnUID();
    record->nextStyle = kInvalidUID;
    InterfacePtr<ITextAttributeList> own(db, style, UseDefaultIID());
    record->ownAttributes = own && own->GetAttributeList() ? *own->GetAttributeList() : AttributeBossList();
    return true;
}

UTF32TextChar ZqCatalogueLookup::GetLanguageQuote(IDataBase*, UID, bool, bool) const { return 0; }

const ZqCatalogueLookup& ZqGetCatalogueLookup() { return *gLookup; }
void ZqSetCatalogueLookup(const ZqCatalogueLookup* lookup) {
    gLookup = lookup ? lookup : &gDocumentCatalogues;
}
