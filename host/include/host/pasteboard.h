#pragma once
// The pasteboard: the session's clipboard as the platform's pasteboard calls reach it. A
// pasteboard reference is a CF object (CFRelease gives it back). Putting data needs the
// reference to own the clipboard, which clearing through it gives.

#include "host/core_foundation.h"
#include "host/file_manager.h"

struct __Pasteboard;
using PasteboardRef = __Pasteboard*;
using PasteboardItemID = const void*;
using PasteboardFlavorFlags = uint32;

constexpr PasteboardFlavorFlags kPasteboardFlavorNoFlags = 0;
// Putting data through a reference that has not cleared the clipboard.
constexpr OSStatus kNotPasteboardOwnerError = -25135;
// A pasteboard name other than the clipboard's.
constexpr OSStatus kBadPasteboardNameError = -25134;

// The general clipboard's name.
extern const CFStringRef kPasteboardClipboard;
// Plain-text flavors: Mac Roman bytes, and UTF-8 bytes.
extern const CFStringRef kUTTypeTraditionalMacPlainText;
extern const CFStringRef kUTTypeUTF8PlainText;

CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);

// A reference to the named pasteboard (only the clipboard is known).
OSStatus PasteboardCreate(CFStringRef name, PasteboardRef* pasteboard);
// Empties the clipboard and makes the reference its owner.
OSStatus PasteboardClear(PasteboardRef pasteboard);
// Puts the data of a flavor: a plain-text flavor becomes the clipboard's text; other flavors are
// accepted and not kept. The item ID is accepted and not used.
OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID item, CFStringRef flavor,
                                 CFDataRef data, PasteboardFlavorFlags flags);
