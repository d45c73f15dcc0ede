/*
 * Counts references to CF objects, copies UTF-16 text into and out of strings, and answers
 * questions about number separators. The create functions return an object with one reference,
 * which the caller gives back through CFRelease. Separators go from SetLocaleNumberSeparators into
 * a shared variable, from there into a formatter when it is created, and out again as new
 * one-character strings. A later change of the separators therefore does not reach formatters that
 * already exist.
 */
#include "host/core_foundation.h"

#include <cassert>
#include <cstring>

#include "cf_types.h"
#include "host/testing/faults.h"

struct __CFLocale : __CFType {};

struct __CFNumberFormatter : __CFType {
    explicit __CFNumberFormatter(host::NumberSeparators separators) : fSeparators(separators) {}
    host::NumberSeparators fSeparators;
};

namespace {

host::NumberSeparators gSeparators;
bool gFailNumberFormatterCreation = false;

const __CFType* AsType(CFTypeRef object) { return static_cast<const __CFType*>(object); }

// The keys are strings that live for the whole process.
const __CFString gDecimalSeparatorKey(u"kCFNumberFormatterDecimalSeparator", true);
const __CFString gGroupingSeparatorKey(u"kCFNumberFormatterGroupingSeparator", true);

}  // namespace

const CFStringRef kCFNumberFormatterDecimalSeparator = &gDecimalSeparatorKey;
const CFStringRef kCFNumberFormatterGroupingSeparator = &gGroupingSeparatorKey;

// Immortal objects are counted up here too; that does no harm, as CFRelease returns before it
// looks at their count.
CFTypeRef CFRetain(CFTypeRef object) {
    if (object)
        ++AsType(object)->fReferences;
    return object;
}

void CFRelease(CFTypeRef object) {
    const __CFType* type = AsType(object);
    if (!type || type->fImmortal)
        return;
    // The test uses the result of the atomic decrement itself, so when two threads release at once
    // only one of them sees 0 and deletes.
    if (--type->fReferences > 0)
        return;
    // The base has a virtual destructor, so the derived object's string or bytes go with it.
    delete type;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* units, CFIndex count) {
    // Null units are accepted with a count of 0 and give an empty string.
    if (count < 0 || (!units && count > 0))
        return nullptr;
    return new __CFString(std::u16string(units, units + count));
}

CFIndex CFStringGetLength(CFStringRef text) { return text ? static_cast<CFIndex>(text->fUnits.size()) : 0; }

// The caller must keep the range inside the text; the asserts check this only in builds that have
// them. No terminator is written.
void CFStringGetCharacters(CFStringRef text, CFRange range, UniChar* buffer) {
    assert(text && range.location >= 0 && range.length >= 0);
    assert(static_cast<std::size_t>(range.location + range.length) <= text->fUnits.size());
    std::memcpy(buffer, text->fUnits.data() + range.location,
                static_cast<std::size_t>(range.length) * sizeof(UniChar));
}

CFLocaleRef CFLocaleCopyCurrent() { return new __CFLocale(); }

// The locale and style are ignored; the separators come from the shared setting.
CFNumberFormatterRef CFNumberFormatterCreate(CFAllocatorRef, CFLocaleRef, CFNumberFormatterStyle) {
    if (gFailNumberFormatterCreation)
        return nullptr;
    return new __CFNumberFormatter(gSeparators);
}

// Keys are compared by address, so a string with equal text gets null. Each call makes a new
// string that the caller must release.
CFTypeRef CFNumberFormatterCopyProperty(CFNumberFormatterRef formatter, CFStringRef key) {
    if (!formatter)
        return nullptr;
    if (key == kCFNumberFormatterDecimalSeparator)
        return new __CFString(std::u16string(1, formatter->fSeparators.decimal));
    if (key == kCFNumberFormatterGroupingSeparator)
        return new __CFString(std::u16string(1, formatter->fSeparators.grouping));
    return nullptr;
}

void NSString::getCharacters(unichar* buffer, NSRange range) const {
    assert(range.location + range.length <= fUnits.size());
    std::memcpy(buffer, fUnits.data() + range.location, range.length * sizeof(unichar));
}

namespace host {

void SetLocaleNumberSeparators(NumberSeparators separators) { gSeparators = separators; }
NumberSeparators GetLocaleNumberSeparators() { return gSeparators; }

namespace testing {
void FailNumberFormatterCreation(bool fail) { gFailNumberFormatterCreation = fail; }
}  // namespace testing

}  // namespace host
