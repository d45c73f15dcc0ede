/*
 * Loads the plug-in and looks up its messages by list number and index, taking a positive result
 * from GetResourceString as a message that exists. The tests pair Load with Unload and walk a list
 * from index 1 to a fixed bound, so a message added or dropped within it must change the gaps
 * named here.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "foundation/resource_strings.h"
#include "host/plug_in.h"

namespace {

TEST(CorvelPlugIn, BringsTheLexicalMessages) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    UTF16TextChar text[kResourceStringCapacity];
    for (int32 index = 1; index <= 10; ++index)
        EXPECT_GT(GetResourceString(text, kResourceStringCapacity, 21012, index), 0) << index;
    // The buffer still holds index 10, the last one the loop read.
    EXPECT_EQ(text[0], u' ');  // the suffixes follow a message
    plugIn->Unload();
}

TEST(CorvelPlugIn, BringsTheParseMessages) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    UTF16TextChar text[kResourceStringCapacity];
    for (int32 index = 1; index <= 34; ++index) {
        // A gap must give no text: index 8 has to return 0 or less, index 9 more than 0.
        const bool unused = index == 8 || index == 12 || index == 22 || index == 24;
        EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21011, index) > 0, !unused) << index;
    }
    plugIn->Unload();
}

TEST(CorvelPlugIn, BringsTheRunTimeMessages) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    UTF16TextChar text[kResourceStringCapacity];
    for (int32 index = 1; index <= 70; ++index) {
        // Eight gaps, so 62 of the 70 indexes must give text.
        const bool unused = index == 2 || index == 3 || index == 4 || index == 14 || index == 24 ||
                            index == 26 || index == 39 || index == 45;
        EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21008, index) > 0, !unused) << index;
    }
    // The messages of bad separators are in the import's list.
    for (int32 index = 21; index <= 24; ++index)
        EXPECT_GT(GetResourceString(text, kResourceStringCapacity, 21000, index), 0) << index;
    // The offending text of a number error goes in quotes.
    GetResourceString(text, kResourceStringCapacity, 21008, 21);
    // Only the first three characters are compared, so the wording after the quoted placeholder
    // may change freely.
    EXPECT_EQ(std::u16string_view(text).substr(0, 3), u"\"%\"");
    plugIn->Unload();
}

}  // namespace
