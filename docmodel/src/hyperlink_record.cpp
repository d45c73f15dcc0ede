/*
 * Sets a hyperlink record to its defaults and stores where the link leads. destinationKind does
 * double duty, holding either a page index or a kind constant, and every destination setter also
 * fills or empties the url to match.
 */
#include "docmodel/hyperlink_record.h"

#include "foundation/pm_string_helpers.h"

namespace {
// The host's UI colour index of a new hyperlink's border.
constexpr int32 kDefaultUIColorIndex = 8;
}  // namespace

void HyperlinkSpec::Reset() {
    name.clear();
    destinationName.clear();
    url.clear();
    destinationDocument.clear();
    destinationKind = kURL;
    zoom = 1.0;
    zoomSetting = 0;
    hidden = 0;
    automaticDestinationName = 1;
    visible = 1;
    highlight = 0;
    width = 1;
    uiColorIndex = kDefaultUIColorIndex;
    borderStyle = 0;
}

// A negative index means no page: the kind falls back to kURL with an empty url.
void HyperlinkSpec::SetPageDestination(int32 pageIndex) {
    destinationKind = pageIndex < 0 ? kURL : pageIndex;
    url.clear();
}

void HyperlinkSpec::SetURL(const UTF16TextChar* units, int32 count) {
    destinationKind = kURL;
    url = MakePMStringFromUTF16(units, count);
}

void HyperlinkSpec::SetNamedDestination(int32 kind, const PMString& destination) {
    destinationKind = kind;
    destinationName = destination;
    // A name given by the caller replaces the automatic one.
    automaticDestinationName = 0;
    url.clear();
}

void HyperlinkSpec::SetTextAnchorDestination(const PMString& destination) {
    SetNamedDestination(kTextAnchor, destination);
}

void HyperlinkSpec::SetSharedDestination(const PMString& destination) {
    SetNamedDestination(kSharedDestination, destination);
}
