/*
 * Checks three low-level services: memory delegates, Unicode character classes and Core Foundation
 * strings and number formatters. Failures are set up before the call they are meant to hit, so the
 * order of the calls in these tests is part of what they test.
 */
#include <gtest/gtest.h>

#include <new>

#include "host/core_foundation.h"
#include "host/memory.h"
#include "host/testing/faults.h"
#include "host/unicode_class.h"

// The argument is the number of allocations that succeed before the failure. With 1, the malloc
// passes, the realloc fails and the new after it passes again.
TEST(K2Memory, FailsExactlyTheChosenAllocation) {
    host::testing::FailAllocation(1);
    void* first = K2Memory::RTLCompatibleMallocDelegate(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(K2Memory::RTLCompatibleReallocDelegate(first, 64), nullptr);
    void* second = K2Memory::RTLCompatibleNewDelegate(8);  // only one failure was asked for
    EXPECT_NE(second, nullptr);
    K2Memory::RTLCompatibleDeleteDelegate(second);
    // A failed realloc leaves the old block in place, so it still has to be freed here.
    K2Memory::RTLCompatibleFreeDelegate(first);
}

// With 0 the very next allocation fails. The new delegate reports that by throwing, where the
// realloc delegate returns null.
TEST(K2Memory, NewDelegateThrowsWhenTheAllocationFails) {
    host::testing::FailAllocation(0);
    EXPECT_THROW(K2Memory::RTLCompatibleNewDelegate(8), std::bad_alloc);
    void* block = K2Memory::RTLCompatibleNewDelegate(8);
    EXPECT_NE(block, nullptr);
    K2Memory::RTLCompatibleDeleteDelegate(block);
}

TEST(UnicodeClass, ClassifiesAndMapsCase) {
    EXPECT_TRUE(UnicodeClass::IsLetter(U'\u00E9'));
    EXPECT_FALSE(UnicodeClass::IsLetter(U'1'));
    EXPECT_TRUE(UnicodeClass::IsWhiteSpace(U'\u00A0'));
    EXPECT_TRUE(UnicodeClass::IsPunctuation(U'\u00BF'));
    EXPECT_EQ(UnicodeClass::ToLower(U'\u00C9'), U'\u00E9');
    // These code points lie above U+FFFF, so case mapping has to work on whole code points and not
    // on UTF-16 units.
    EXPECT_EQ(UnicodeClass::ToUpper(U'\U00010428'), U'\U00010400');
}

TEST(UnicodeClass, IgnoresDefaultIgnorablesAndFormatControls) {
    const auto details = kIgnoreDefaultIgnorablesAndFormatControls;
    EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\u00AD', details));  // soft hyphen
    EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\u200B', details));  // zero width space
    EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\u0600', details));  // format control only
    EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\uFE0F', details));  // variation selector
    EXPECT_FALSE(UnicodeClass::IsIgnoredCharacter(U'a', details));
    // The no-break space counts as white space but is not ignored.
    EXPECT_FALSE(UnicodeClass::IsIgnoredCharacter(U'\u00A0', details));
}

TEST(CoreFoundation, StringsAndNumberFormatterSeparators) {
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, u"abc", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CFStringGetLength(text), 3);
    UniChar middle[2] = {};
    // The range is a start and a length, so (1, 2) copies the units at 1 and 2, "bc".
    CFStringGetCharacters(text, CFRangeMake(1, 2), middle);
    EXPECT_EQ(middle[0], u'b');
    EXPECT_EQ(middle[1], u'c');
    CFRelease(text);

    // The first value is the decimal separator. It is set before the formatter is created.
    host::SetLocaleNumberSeparators({u',', u'.'});
    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFNumberFormatterRef formatter =
        CFNumberFormatterCreate(kCFAllocatorDefault, locale, kCFNumberFormatterDecimalStyle);
    ASSERT_NE(formatter, nullptr);
    // Core Foundation functions with Copy in their name hand over a reference, hence the release
    // below.
    auto decimal = static_cast<CFStringRef>(
        CFNumberFormatterCopyProperty(formatter, kCFNumberFormatterDecimalSeparator));
    ASSERT_NE(decimal, nullptr);
    UniChar unit = 0;
    CFStringGetCharacters(decimal, CFRangeMake(0, 1), &unit);
    EXPECT_EQ(unit, u',');
    CFRelease(decimal);
    CFRelease(formatter);
    CFRelease(locale);

    host::testing::FailNumberFormatterCreation(true);
    EXPECT_EQ(CFNumberFormatterCreate(kCFAllocatorDefault, nullptr, kCFNumberFormatterDecimalStyle), nullptr);
}
