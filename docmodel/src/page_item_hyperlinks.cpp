// Hyperlinks whose source is a page item: reading one into a spec and making one from a spec.

#include "docmodel/hyperlink_record.h"
#include "docmodel/page_item.h"
#include "host/hyperlinks.h"
#include "host/utils_boss.h"

// Reads a page item's hyperlink into a spec and makes one from a spec, leaving the link records
// themselves to the document.
bool ZqPageItem::GetHyperlink(HyperlinkSpec& spec) const {
    InterfacePtr<IPageItemHyperlinkSource> source(GetRef(), UseDefaultIID());
    if (!source || !GetDocument())
        return false;
    return GetDocument()->ReadHyperlink(source->GetSourceUID(), &spec);
}

bool ZqPageItem::SetHyperlink(const HyperlinkSpec& spec, UID destination) const {
    ZqDocument* document = GetDocument();
    if (!document)
        return false;
    // A destination passed in is used as it is; kInvalidUID asks the document for one that matches
    // the spec.
    if (destination == kInvalidUID)
        destination = document->FindOrCreateDestination(spec, nullptr);
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!utils || destination == kInvalidUID)
        return false;
    UIDRef source;
    // The source has to exist before the link, because CreateHyperlink joins a finished source and
    // destination.
    if (utils->NewPageItemSource(GetDataBase(), GetUID(), &source, PMString(), kFalse) != kSuccess)
        return false;
    return document->CreateHyperlink(source, destination, spec, 0) == 0;
}
