#pragma once
// The few CoreFoundation and Foundation pieces Corvel calls: strings with their length and
// characters, and the number formatter's separators. Objects are reference counted as in
// CoreFoundation: a Create or Copy call hands out one reference, CFRelease gives it back.

#include <string>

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
using CFTypeRef = const void*;
using CFAllocatorRef = const void*;
using CFStringRef = const __CFString*;
using CFLocaleRef = const __CFLocale*;
using CFNumberFormatterRef = __CFNumberFormatter*;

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
