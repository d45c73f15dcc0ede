// Hyperlink destinations of a document (URL, page and text-anchor destinations, found by name),
// hyperlinks made from a spec, and reading a hyperlink back into a spec.

#include "docmodel/document.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/resource_bindings.h"
#include "docmodel/story.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/utils_boss.h"

namespace {

// Chosen by the user, in the host's calls that name a destination.
constexpr bool16 kNamedByUser = kTrue;

}  // namespace

// The spec decides the kind in a fixed order: a destinationKind of 0 or more is a page index, a
// named destination that is not automatic becomes a text anchor in the story, and anything else
// becomes a URL destination. Failure in any of them gives kInvalidUID.
UID ZqDocument::CreateDestination(const HyperlinkSpec& spec, ZqStory* story) {
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!fDataBase || !utils)
        return kInvalidUID;
    const bool automatic = spec.automaticDestinationName != 0;
    UID made = kInvalidUID;
    if (spec.destinationKind >= 0) {
        InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        if (pages && pages->GetPageCount() > spec.destinationKind) {
            const UID page = pages->GetNthPageUID(spec.destinationKind);
            const ErrorCode status =
                automatic ? utils->NewAutomaticPageDestination(fDataBase, page, &made, PMString(),
                                                               spec.zoomSetting, spec.zoom, PMRect{}, 0)
                          : utils->NewPageDestination(fDataBase, page, &made, spec.destinationName,
                                                      kNamedByUser, spec.zoom, PMRect{}, 0, spec.zoomSetting);
            return status == kSuccess ? made : kInvalidUID;
        }
        if (!story)
            return kInvalidUID;
        // For now the page showing the insertion point; the page asked for once it exists.
        HyperlinkSpec current(spec);
        // The copy is needed because the caller's spec must keep the page it asked for. The call
        // below passes no story, so a page index that is again past the end gives kInvalidUID and
        // does not start another round.
        current.SetPageDestination(story->GetFrameAt(-1, nullptr).GetPageIndex());
        current.url = PMString();
        made = CreateDestination(current, nullptr);
        // The queue keeps the destination's UID with the wanted page index.
        // ApplyPendingDestinations later changes the page of this same destination, so hyperlinks
        // already made to it stay valid.
        if (made != kInvalidUID)
            QueuePendingDestination({static_cast<int32>(made), spec.destinationKind});
        return made;
    }
    // A text anchor has to be placed in text, so without a story there is nothing to create.
    if (spec.IsNamedDestination() && !automatic) {
        if (!story)
            return kInvalidUID;
        TextAnchorSpec anchor;
        anchor.name = spec.destinationName;
        return story->PlaceTextAnchor(anchor, nullptr, nullptr);
    }
    const ErrorCode status = utils->NewURLDestination(fDataBase, spec.url, &made, spec.destinationName,
                                                      automatic ? kFalse : kNamedByUser, 0);
    return status == kSuccess ? made : kInvalidUID;
}

// Searches the destinations in table order and answers the first one whose name matches; no
// database or no table gives kInvalidUID.
UID ZqDocument::FindDestinationByName(const PMString& name) const {
    InterfacePtr<IHyperlinkTable> table(fDataBase, fDataBase ? fDataBase->GetRootUID() : kInvalidUID,
                                        UseDefaultIID());
    if (!table)
        return kInvalidUID;
    for (const UID* at = table->DestinationsBegin(); at != table->DestinationsEnd(); ++at) {
        if (InterfacePtr<IHyperlinkDestination> destination(fDataBase, *at, UseDefaultIID());
            destination && destination->GetName() == name)
            return *at;
    }
    return kInvalidUID;
}

// A destination with the spec's name is reused as it is: its URL or page is not compared with the
// spec. Automatic names are not looked up, so such a spec gets a new destination each time.
UID ZqDocument::FindOrCreateDestination(const HyperlinkSpec& spec, ZqStory* story) {
    if (spec.automaticDestinationName == 0) {
        if (const UID found = FindDestinationByName(spec.destinationName); found != kInvalidUID)
            return found;
    }
    return CreateDestination(spec, story);
}

// The destination is taken to lie in the same database as the source, since the source's database
// is passed for both.
int32 ZqDocument::CreateHyperlink(const UIDRef& source, UID destination, const HyperlinkSpec& spec,
                                  int32 extra) {
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!utils)
        return kFailure;
    // The spec holds a colour index while the host call wants a UID; UIColorRef converts between
    // them, and ReadHyperlink uses it the other way round.
    UIColorRef color(this, kInvalidUID);
    color.SetIndex(spec.uiColorIndex);
    return utils->CreateHyperlink(source.GetDataBase(), source.GetUID(), source.GetDataBase(), destination,
                                  extra, spec.name, spec.hidden == 0 ? kTrue : kFalse, 0,
                                  spec.visible ? kTrue : kFalse, spec.width, color.GetUID(), spec.highlight,
                                  spec.borderStyle, PMString());
}

// Accepts the UID of a hyperlink or of its source. With a null spec it only tells whether there is
// a hyperlink.
bool ZqDocument::ReadHyperlink(UID source, HyperlinkSpec* spec) const {
    if (!fDataBase)
        return false;
    UID uid = source;
    // Only a source has this interface; a UID without it is taken to be the hyperlink itself.
    if (InterfacePtr<IHyperlinkOfSource> owner(fDataBase, uid, UseDefaultIID()); owner)
        uid = owner->GetHyperlinkUID();
    InterfacePtr<IHyperlink> link(fDataBase, uid, UseDefaultIID());
    if (!link)
        return false;
    if (!spec)
        return true;
    // Reset comes first because several fields below are filled only under a condition; those
    // skipped must not keep values from an earlier read.
    spec->Reset();
    spec->name = link->GetName();
    spec->hidden = link->IsHidden() ? 1 : 0;
    if (InterfacePtr<IHyperlinkAppearance> appearance(link.get(), UseDefaultIID()); appearance) {
        spec->visible = appearance->IsVisible() ? 1 : 0;
        spec->highlight = appearance->GetHighlight();
        spec->width = appearance->GetWidth();
        spec->borderStyle = appearance->GetBorderStyle();
        spec->uiColorIndex = UIColorRef(const_cast<ZqDocument*>(this), appearance->GetColorUID()).GetIndex();
    }
    const UIDRef target = link->GetDestinationRef();
    InterfacePtr<IHyperlinkDestination> destination(target, UseDefaultIID());
    // A hyperlink whose destination cannot be opened still counts as read; the spec then has the
    // name, hidden state and appearance, but nothing about the target.
    if (!destination)
        return true;
    // An automatic name is not copied, so the spec keeps what Reset left in the two fields.
    if (!destination->IsNameAutomatic()) {
        spec->destinationName = destination->GetName();
        spec->automaticDestinationName = 0;
    }
    switch (destination->GetKind()) {
    case IHyperlinkDestination::kURL: {
        InterfacePtr<IStringData> url(target, UseDefaultIID());
        const std::u16string_view text = url ? url->Get().View() : std::u16string_view();
        spec->SetURL(text.data(), static_cast<int32>(text.size()));
        break;
    }
    case IHyperlinkDestination::kPage: {
        InterfacePtr<IPageDestination> page(target, UseDefaultIID());
        // A page that cannot be read is given as -1, and zoom values are then left alone.
        spec->SetPageDestination(page ? GetPageIndexOfPage(page->GetPageUID()) : -1);
        spec->url = PMString();
        if (page) {
            spec->zoom = page->GetZoom();
            spec->zoomSetting = page->GetZoomSetting();
        }
        break;
    }
    case IHyperlinkDestination::kTextAnchor:
        spec->SetTextAnchorDestination(destination->GetName());
        // Runs after the anchor has been set, so that a destinationKind of kSharedDestination
        // written there is the one that remains.
        ReadAnchorDocument(link->GetSourceUID(), spec);
        break;
    default:
        break;
    }
    return true;
}

// A cross-reference names its format; any other source the document its anchor lies in, a
// shared destination when that is another document.
void ZqDocument::ReadAnchorDocument(UID source, HyperlinkSpec* spec) const {
    // For a cross-reference the destinationDocument field carries the format's name instead of a
    // document title, and the kind is kSharedDestination wherever the anchor lies.
    InterfacePtr<ICrossReferenceInfo> crossReference(fDataBase, source, UseDefaultIID());
    if (crossReference && crossReference->IsCrossReference()) {
        InterfacePtr<ICrossReferenceFormat> format(fDataBase, crossReference->GetFormatUID(),
                                                   UseDefaultIID());
        spec->destinationKind = HyperlinkSpec::kSharedDestination;
        spec->destinationDocument = format ? format->GetName() : PMString();
        return;
    }
    // Without a text source the reference is invalid, no title is found, and the spec stays as it
    // was.
    InterfacePtr<IHyperlinkTextSource> textSource(fDataBase, source, UseDefaultIID());
    const UIDRef document = textSource ? textSource->GetDestinationDocumentRef() : kInvalidUIDRef;
    InterfacePtr<IDocumentTitle> title(document, UseDefaultIID());
    if (!title)
        return;
    spec->destinationDocument = title->GetTitle();
    // An anchor in this same document gets its title recorded too, but keeps its kind.
    if (document.GetDataBase() != fDataBase)
        spec->destinationKind = HyperlinkSpec::kSharedDestination;
}
