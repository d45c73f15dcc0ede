#pragma once
// The clipboard as the host's object model and Cocoa code read it: the session's clipboard
// controller (0x7514), which says what the clipboard holds and whether it can be read now, and
// the general pasteboard's string.

#include "host/ids.h"
#include "host/pasteboard.h"
#include "host/pm_unknown.h"

// A kind of clipboard data.
using PMFlavor = uint32;
constexpr PMFlavor kPMTextFlavor = 0x54455854;  // 'TEXT'

class IClipboardController : public IPMUnknown {
public:
    enum { kDefaultIID = 0x7514 };
    // The object that pastes data of `flavor` (a reference for the caller; null for a flavour
    // the host does not paste) and, through `held`, non-zero when the clipboard holds some.
    virtual IPMUnknown* QueryHandlerForFlavor(PMFlavor flavor, int32* held) const = 0;
    // 0 when the clipboard can be read now; another number while it cannot.
    virtual int32 GetState() const = 0;
};

using NSPasteboardType = CFStringRef;
// Plain text, as UTF-8 bytes.
extern const NSPasteboardType NSPasteboardTypeString;

class NSPasteboard {
public:
    static NSPasteboard* generalPasteboard();
    // The bytes the pasteboard holds of the type (the caller releases them with CFRelease);
    // null when it holds none.
    CFDataRef dataForType(NSPasteboardType type) const;
};

const UInt8* CFDataGetBytePtr(CFDataRef data);
CFIndex CFDataGetLength(CFDataRef data);
