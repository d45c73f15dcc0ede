// The lookup in use by default reads the document's own style lists and styles. The host's
// styles carry no attributes and its languages no quote characters, so those answers are empty.

#include "docmodel/catalogue_lookup.h"
#include "docmodel/document.h"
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

void ZqCatalogueLookup::AddResolvedAttributes(IDataBase*, UID, AttributeBossList*) const {}

bool ZqCatalogueLookup::DescribeStyle(IDataBase* db, UID style, ZqStyleRecord* record) const {
    InterfacePtr<IStyleTreeNode> node(db, style, UseDefaultIID());
    if (!node || node->GetKind() != IStyleTreeNode::kStyle)
        return false;
    record->name = node->GetName(0);
    record->basedOn = node->GetBasedOnUID();
    record->nextStyle = kInvalidUID;
    record->ownAttributes = AttributeBossList();
    return true;
}

UTF32TextChar ZqCatalogueLookup::GetLanguageQuote(IDataBase*, UID, bool, bool) const { return 0; }

const ZqCatalogueLookup& ZqGetCatalogueLookup() { return *gLookup; }
void ZqSetCatalogueLookup(const ZqCatalogueLookup* lookup) {
    gLookup = lookup ? lookup : &gDocumentCatalogues;
}
