#pragma once
// The few CoreFoundation and Foundation pieces Corvel calls: strings with their length and
// characters, the number formatter's separators, and file URLs with bookmarks. Objects are
// reference counted as in CoreFoundation: a Create or Copy call hands out one reference,
// CFRelease gives it back.

#include <string>

#include "host/file_manager.h"
#include "host/ids.h"

using UniChar = UTF16TextChar;
using unichar = UTF16TextChar;
using CFIndex = long;
using NSUInteger = unsigned long;

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return {location, length}; }

struct NSRange {
    NSUInteger location;
    NSUInteger length;
};
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }

struct __CFType;
struct __CFString;
struct __CFLocale;
struct __CFNumberFormatter;
struct __CFURL;
struct __CFData;
struct __CFBoolean;
struct __CFError;
struct __CFArray;
using CFTypeRef = const void*;
using CFAllocatorRef = const void*;
using CFStringRef = const __CFString*;
using CFLocaleRef = const __CFLocale*;
using CFNumberFormatterRef = __CFNumberFormatter*;
using CFURLRef = const __CFURL*;
using CFDataRef = const __CFData*;
using CFBooleanRef = const __CFBoolean*;
using CFErrorRef = __CFError*;
using CFArrayRef = const __CFArray*;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* units, CFIndex count);
CFIndex CFStringGetLength(CFStringRef text);
// Copies the units of the range; the range must lie within the string.
void CFStringGetCharacters(CFStringRef text, CFRange range, UniChar* buffer);

enum CFNumberFormatterStyle { kCFNumberFormatterNoStyle = 0, kCFNumberFormatterDecimalStyle = 1 };
extern const CFStringRef kCFNumberFormatterDecimalSeparator;
extern const CFStringRef kCFNumberFormatterGroupingSeparator;

CFLocaleRef CFLocaleCopyCurrent();
// Null when no formatter can be made.
CFNumberFormatterRef CFNumberFormatterCreate(CFAllocatorRef allocator, CFLocaleRef locale,
                                             CFNumberFormatterStyle style);
// A CFString for the two separator keys, null for any other key.
CFTypeRef CFNumberFormatterCopyProperty(CFNumberFormatterRef formatter, CFStringRef key);

extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
Boolean CFBooleanGetValue(CFBooleanRef boolean);

// File URLs. Symbolic links stand for the platform's alias files: bookmark data can be made
// from a link, and resolving it gives the link's final target.
enum CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };
using CFURLBookmarkResolutionOptions = unsigned long;
constexpr CFURLBookmarkResolutionOptions kCFURLBookmarkResolutionWithoutUIMask = 1UL << 8;
extern const CFStringRef kCFURLIsDirectoryKey;

// Null when the reference names no existing item.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* ref);
// The URL with one more path component (a name in the POSIX form).
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory);
// The path without a trailing '/' (except for the root itself).
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);
// Whether the URL names an existing item; *ref then refers to it.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);
// kCFURLIsDirectoryKey gives a CFBoolean (the item itself, a link is not followed); false
// for other keys or a missing item.
Boolean CFURLCopyResourcePropertyForKey(CFURLRef url, CFStringRef key, void* propertyValueTypeRefPtr,
                                        CFErrorRef* error);
// Bookmark data of an alias file (a symbolic link); null for any other item.
CFDataRef CFURLCreateBookmarkDataFromFile(CFAllocatorRef allocator, CFURLRef fileURL, CFErrorRef* errorRef);
// The URL of the bookmark's final target; null when the target does not exist.
CFURLRef CFURLCreateByResolvingBookmarkData(CFAllocatorRef allocator, CFDataRef bookmark,
                                            CFURLBookmarkResolutionOptions options, CFURLRef relativeToURL,
                                            CFArrayRef resourcePropertiesToInclude, Boolean* isStale,
                                            CFErrorRef* error);

// Strings from 8-bit text and URLs from strings.
using CFStringEncoding = uint32;
constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
// Null for null text, another encoding or text that is not in the encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// Null when the text is not a URL: empty, or holding a character that a URL may not (a space,
// a control, a non-ASCII character, one of " < > \ ^ ` { | }) or a '%' without two hex digits.
// The base is not used.
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef text, CFURLRef base);
// Opens the URL with the user's default handler: the stand-in notes it in the URL log
// (host::testing::OpenedURLs); 0, or -50 for a null URL.
int32 LSOpenCFURLRef(CFURLRef url, CFURLRef* launchedURL);

// An immutable Foundation string of UTF-16 units.
class NSString {
public:
    explicit NSString(std::u16string units) : fUnits(std::move(units)) {}
    NSUInteger length() const { return fUnits.size(); }
    // Copies the units of the range; the range must lie within the string.
    void getCharacters(unichar* buffer, NSRange range) const;

private:
    std::u16string fUnits;
};

namespace host {

// The stand-in's locale: the separators that number formatters report (default '.' decimal,
// ',' grouping).
struct NumberSeparators {
    UTF16TextChar decimal = u'.';
    UTF16TextChar grouping = u',';
};
void SetLocaleNumberSeparators(NumberSeparators separators);
NumberSeparators GetLocaleNumberSeparators();

}  // namespace host
