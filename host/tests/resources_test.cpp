#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/resources.h"
#include "host/testing/resources.h"
#include "host/testing/test_plug_in.h"
#include "resource_file.h"

namespace {

std::vector<uint8> Bytes(std::initializer_list<int> values) {
    std::vector<uint8> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<uint8>(value));
    return bytes;
}

std::vector<uint8> ResourceBytes(ResType type, int16 id) {
    Handle resource = Get1Resource(type, id);
    if (!resource)
        return {};
    std::vector<uint8> bytes(*resource, *resource + GetHandleSize(resource));
    ReleaseResource(resource);
    return bytes;
}

TEST(MakeStringListBytes, ConvertsToMacRomanWithABigEndianCount) {
    std::vector<uint8> bytes;
    std::string error;
    ASSERT_TRUE(host::MakeStringListBytes({"Ab", "", "\xC3\xA9\xE2\x82\xAC"}, bytes, error)) << error;
    EXPECT_EQ(bytes, Bytes({0, 3, 2, 'A', 'b', 0, 2, 0x8E, 0xDB}));  // é and the euro sign

    std::vector<std::string> many(300, "x");
    ASSERT_TRUE(host::MakeStringListBytes(many, bytes, error));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 44);
}

TEST(MakeStringListBytes, RefusesWhatAListCannotHold) {
    const std::string cases[] = {
        std::string(256, 'a'),  // one byte too long
        "\xE4\xB8\xAD",         // U+4E2D has no Mac Roman byte
        "\xFF",                 // not UTF-8
    };
    for (const std::string& text : cases) {
        std::vector<uint8> bytes;
        std::string error;
        EXPECT_FALSE(host::MakeStringListBytes({text}, bytes, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8> bytes;
    std::string error;
    EXPECT_TRUE(host::MakeStringListBytes({std::string(255, 'a')}, bytes, error));
}

using host::testing::TestPlugIn;

const uint8 kFirstList[] = {0, 1, 5, 'f', 'i', 'r', 's', 't'};
const uint8 kSecondList[] = {0, 1, 6, 's', 'e', 'c', 'o', 'n', 'd'};
const CompiledResource kFirstResources[] = {{kStringListResourceType, 128, kFirstList, sizeof kFirstList}};
const CompiledResource kSecondResources[] = {
    {kStringListResourceType, 128, kSecondList, sizeof kSecondList},
    {kStringListResourceType, 129, kSecondList, sizeof kSecondList},
};

TEST(Get1Resource, SearchesInstalledResourcesThenPlugInsInLoadOrder) {
    TestPlugIn first(PluginID{0x100}, {.resources = kFirstResources});
    TestPlugIn second(PluginID{0x200}, {.resources = kSecondResources});
    EXPECT_EQ(Get1Resource(kStringListResourceType, 128), nullptr);
    ASSERT_TRUE(first.Load(nullptr));
    ASSERT_TRUE(second.Load(nullptr));
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128),
              std::vector<uint8>(std::begin(kFirstList), std::end(kFirstList)));
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 129),
              std::vector<uint8>(std::begin(kSecondList), std::end(kSecondList)));
    EXPECT_EQ(Get1Resource(MakeResType("PNGA"), 128), nullptr);

    host::testing::InstallResource(kStringListResourceType, 128, Bytes({0, 0}));
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), Bytes({0, 0}));

    first.Unload();
    host::testing::ClearInstalledResources();
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128),
              std::vector<uint8>(std::begin(kSecondList), std::end(kSecondList)));
}

TEST(PlugIn, RefusesASecondPlugInOfTheSameID) {
    TestPlugIn first(PluginID{0x100}, {.resources = kFirstResources});
    TestPlugIn twin(PluginID{0x100}, {.resources = kSecondResources});
    ASSERT_TRUE(first.Load(nullptr));
    EXPECT_FALSE(twin.Load(nullptr));
    first.Unload();
    EXPECT_TRUE(twin.Load(nullptr));
}

TEST(ReadResourceFile, ReadsNumberedEntriesWithEscapes) {
    const std::string text =
        "# comment\n"
        "STR# 21000\n"
        "  1 \"Say \\\"hi\\\"\\r\"\n"
        "2 \"a\\\\b\"\n"
        "\n"
        "STR# -5\n";
    host::rsrc::ResourceFile file;
    std::string error;
    ASSERT_TRUE(host::rsrc::ReadResourceFile(text, file, error)) << error;
    ASSERT_EQ(file.stringLists.size(), 2u);
    EXPECT_EQ(file.stringLists[0].id, 21000);
    EXPECT_EQ(file.stringLists[0].bytes,
              Bytes({0, 2, 9, 'S', 'a', 'y', ' ', '"', 'h', 'i', '"', '\r', 3, 'a', '\\', 'b'}));
    EXPECT_EQ(file.stringLists[1].id, -5);
    EXPECT_EQ(file.stringLists[1].bytes, Bytes({0, 0}));
    const std::string table = host::rsrc::WriteResourceTable(file, "kTestResources");
    EXPECT_NE(table.find("{kStringListResourceType, -5, kStringListM5, sizeof kStringListM5}"),
              std::string::npos);
}

TEST(ReadResourceFile, RefusesMalformedFilesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"STR# 1\n1 \"a\"\nKEY x y\n", "line 3: unknown keyword KEY"},
        {"STR# 1\nSTR# 1\n", "line 2: duplicate STR# 1"},
        {"STR# 40000\n", "line 1: STR# needs one ID from -32768 to 32767"},
        {"STR# 1\n2 \"a\"\n", "line 2: entry 2 should be number 1"},
        {"1 \"a\"\n", "line 1: an entry outside a STR# list"},
        {"STR# 1\n1 a\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"a\"b\"\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"\\q\"\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"\xE4\xB8\xAD\"\n", "line 2: not Mac Roman text: \xE4\xB8\xAD"},
    };
    for (const Case& c : cases) {
        host::rsrc::ResourceFile file;
        std::string error;
        EXPECT_FALSE(host::rsrc::ReadResourceFile(c.text, file, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
