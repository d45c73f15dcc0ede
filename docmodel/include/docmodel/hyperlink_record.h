#pragma once
// One hyperlink described by value: its name, where it leads (a URL, a page, a text anchor or a
// shared destination) and how its border looks.

#include "host/pm_string.h"

struct HyperlinkSpec {
    // Where the hyperlink leads: these kinds, or 0 and above the index of a page (the document's
    // pages first, then the master pages).
    enum Destination : int32 { kURL = -1, kTextAnchor = -2, kSharedDestination = -3 };

    HyperlinkSpec() { Reset(); }
    void Copy(const HyperlinkSpec& other) { *this = other; }

    void Reset();
    bool IsURLDestination() const { return destinationKind == kURL && !url.IsEmpty(); }
    bool IsNamedDestination() const {
        return destinationKind == kTextAnchor || destinationKind == kSharedDestination;
    }
    bool IsSharedDestination() const { return destinationKind == kSharedDestination; }

    // A negative index makes it a URL destination (without a URL).
    void SetPageDestination(int32 pageIndex);
    void SetURL(const UTF16TextChar* units, int32 count);
    void SetTextAnchorDestination(const PMString& destination);
    void SetSharedDestination(const PMString& destination);

    PMString name;
    // Names the destination when automaticDestinationName is 0.
    PMString destinationName;
    PMString url;  // not translatable
    // The document holding a text-anchor or shared destination.
    PMString destinationDocument;
    int32 destinationKind;
    double zoom;
    int32 zoomSetting;
    uint8 hidden;
    uint8 automaticDestinationName;
    uint8 visible;
    int32 highlight;
    int32 width;
    int32 uiColorIndex;
    int32 borderStyle;

private:
    void SetNamedDestination(int32 kind, const PMString& destination);
};
