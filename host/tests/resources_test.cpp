/*
 * Follows resources from their text form to their use. ReadResourceFile turns a text file into
 * typed byte blocks, string lists apart from the others, and the matching readers take those bytes
 * back into texts, views, panels and actions. Other tests give such blocks to test plug-ins and
 * check which one a lookup finds, which depends on what is installed, what is loaded and which
 * plug-in is current. The readers are also given blocks cut short at every length, which they must
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dialog_views.h"
#include "host/pm_stream.h"
#include "host/pm_string.h"
#include "host/resources.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/resources.h"
#include "host/testing/temp_folder.h"
#include "host/testing/test_plug_in.h"
#include "host/testing/translations.h"
#include "resource_file.h"

namespace {

// Takes ints so that a list can mix characters with values above 127 without a cast at each call;
// each value is cut to its low byte.
std::vector<uint8> Bytes(std::initializer_list<int> values) {
    std::vector<uint8> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<uint8>(value));
    return bytes;
}

// Looks a resource up under the search order in force at the call and copies it out. A handle
// points to the pointer to the data, hence the double step through *resource, and the copy has to
// be made before the release. A missing resource comes back as an empty vector.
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
    // The first two bytes are the count, high byte first; each text follows as a length byte and
    // its characters. The empty text is just a 0. The last one shrinks from five UTF-8 bytes to
    // two Mac Roman ones, so its length is 2.
    EXPECT_EQ(bytes, Bytes({0, 3, 2, 'A', 'b', 0, 2, 0x8E, 0xDB}));  // é and the euro sign

    std::vector<std::string> many(300, "x");
    ASSERT_TRUE(host::MakeStringListBytes(many, bytes, error));
    // 300 is 1 * 256 + 44. The vector still held the list above, so a first byte of 1 also shows
    // that the output is replaced, not added to.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 44);
}

TEST(MakeStringListBytes, RefusesWhatAListCannotHold) {
    // A text's length is stored in one byte, so 255 is the longest that fits. The other two cases
    // fail in conversion: one is valid UTF-8 without a Mac Roman equivalent, the other cannot be
    // decoded at all.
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
    // The limit itself is accepted: 255 bytes still fit the length byte.
    EXPECT_TRUE(host::MakeStringListBytes({std::string(255, 'a')}, bytes, error));
}

using host::testing::TestPlugIn;

// String lists in their stored form: a count of 1, a length of 5 or 6, then the text. Both
// plug-ins below have a list 128, so its content tells which one answered; only the second has a
// 129.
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
    // Making the plug-in objects is not enough: their resources can be found only after Load.
    EXPECT_EQ(Get1Resource(kStringListResourceType, 128), nullptr);
    ASSERT_TRUE(first.Load(nullptr));
    ASSERT_TRUE(second.Load(nullptr));
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128),
              std::vector<uint8>(std::begin(kFirstList), std::end(kFirstList)));
    // The first plug-in has no 129, so the search goes on to the second.
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 129),
              std::vector<uint8>(std::begin(kSecondList), std::end(kSecondList)));
    // The type must match as well as the ID.
    EXPECT_EQ(Get1Resource(MakeResType("PNGA"), 128), nullptr);

    // An installed resource hides those of the loaded plug-ins with the same type and ID until it
    // is cleared.
    host::testing::InstallResource(kStringListResourceType, 128, Bytes({0, 0}));
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), Bytes({0, 0}));

    // With both the installed list and the first plug-in gone, the second plug-in's own 128 comes
    // into view.
    first.Unload();
    host::testing::ClearInstalledResources();
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128),
              std::vector<uint8>(std::begin(kSecondList), std::end(kSecondList)));
}

// A plug-in that makes its resources current finds its own first; contexts nest.
TEST(MResourceAccess, PutsThePlugInsResourcesFirstWhileItLives) {
    TestPlugIn first(PluginID{0x100}, {.resources = kFirstResources});
    TestPlugIn second(PluginID{0x200}, {.resources = kSecondResources});
    ASSERT_TRUE(first.Load(nullptr));
    ASSERT_TRUE(second.Load(nullptr));
    const std::vector<uint8> firsts(std::begin(kFirstList), std::end(kFirstList));
    const std::vector<uint8> seconds(std::begin(kSecondList), std::end(kSecondList));
    {
        // Without this object the first plug-in would answer for 128, as it was loaded first.
        MResourceAccess outer(PluginID{0x200});
        EXPECT_EQ(host::CurrentResourcePlugIn(), PluginID{0x200});
        EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), seconds);
        {
            // The inner object takes over only until its block ends; the outer plug-in is then
            // current again.
            MResourceAccess inner(PluginID{0x100});
            EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), firsts);
            EXPECT_EQ(ResourceBytes(kStringListResourceType, 129), seconds);  // only the other has it
        }
        EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), seconds);
    }
    // An empty ID means that no plug-in is current, and the search is back to load order.
    EXPECT_EQ(host::CurrentResourcePlugIn(), PluginID{});
    EXPECT_EQ(ResourceBytes(kStringListResourceType, 128), firsts);
}

TEST(PlugIn, RefusesASecondPlugInOfTheSameID) {
    TestPlugIn first(PluginID{0x100}, {.resources = kFirstResources});
    TestPlugIn twin(PluginID{0x100}, {.resources = kSecondResources});
    ASSERT_TRUE(first.Load(nullptr));
    EXPECT_FALSE(twin.Load(nullptr));
    // The ID is free again once its holder is unloaded, so the same twin that was refused can now
    // load.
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
    // Two entries: the first is 9 bytes long, as each escape such as \" or \r counts as one
    // character; the second is 3 bytes, with a single backslash. Indentation, the comment and the
    // blank line leave no trace.
    EXPECT_EQ(file.stringLists[0].bytes,
              Bytes({0, 2, 9, 'S', 'a', 'y', ' ', '"', 'h', 'i', '"', '\r', 3, 'a', '\\', 'b'}));
    EXPECT_EQ(file.stringLists[1].id, -5);
    // A list without entries is allowed and is just a count of zero.
    EXPECT_EQ(file.stringLists[1].bytes, Bytes({0, 0}));
    const std::string table = host::rsrc::WriteResourceTable(file, "kTestResources");
    // A C++ name cannot contain a minus sign, so the ID -5 becomes M5 in the array's name, while
    // the ID column keeps the number.
    EXPECT_NE(table.find("{kStringListResourceType, -5, kStringListM5, sizeof kStringListM5}"),
              std::string::npos);
}

TEST(ReadResourceFile, RefusesMalformedFilesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Several cases turn on values rather than spelling: 5 and 0x5 are the same error code, 0x10
    // and 16 the same panel, and 0x1FFFFFFFF needs 33 bits. Entries of a list must count up from
    // 1, so a list that opens with 2 is refused. WIDGET is known only inside a VIEW block, and the
    // STR# line in the fourth case has already ended that block. STR# texts must fit Mac Roman,
    // while ERRORS texts only have to be UTF-8.
    const Case cases[] = {
        {"STR# 1\n1 \"a\"\nGRID 1\n", "line 3: unknown keyword GRID"},
        {"VIEW 1 \"A\"\nVIEW 1 \"B\"\n", "line 2: duplicate VIEW 1"},
        {"WIDGET 0x1 button \"x\"\n", "line 1: unknown keyword WIDGET"},
        {"VIEW 1 \"A\"\nSTR# 2\nWIDGET 0x1 button \"x\"\n", "line 3: unknown keyword WIDGET"},
        {"VIEW 1 \"A\"\nWIDGET 0x1 pop-up \"L\" 0\n",
         "line 2: WIDGET 0x1: a pop-up takes the chosen index (-1 for none) and quoted items"},
        {"KEY x y\n", "line 1: KEY needs a quoted key that is not empty and a quoted text"},
        {"KEY \"a\"\n", "line 1: KEY needs a quoted key that is not empty and a quoted text"},
        {"KEY \"\" \"b\"\n", "line 1: KEY needs a quoted key that is not empty and a quoted text"},
        {"KEY \"a\" \"b\"\nKEY \"a\" \"c\"\n", "line 2: key listed twice: a"},
        {"STR# 1\nSTR# 1\n", "line 2: duplicate STR# 1"},
        {"STR# 40000\n", "line 1: STR# needs one ID from -32768 to 32767"},
        {"STR# 1\n2 \"a\"\n", "line 2: entry 2 should be number 1"},
        {"1 \"a\"\n", "line 1: an entry outside a STR# list"},
        {"STR# 1\n1 a\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"a\"b\"\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"\\q\"\n", "line 2: an entry's text must be one quoted string"},
        {"STR# 1\n1 \"\xE4\xB8\xAD\"\n", "line 2: not Mac Roman text: \xE4\xB8\xAD"},
        {"ERRORS 1\n5 \"a\"\n0x5 \"b\"\n", "line 3: error code 5 listed twice"},
        {"ERRORS 1\nERRORS 1\n", "line 2: duplicate ERRORS 1"},
        {"ERRORS 1\n1 \"\xFF\"\n", "line 2: not UTF-8 text: \xFF"},
        {"ERRORS 1\n0x1FFFFFFFF \"a\"\n", "line 2: an error code takes 32 bits"},
        {"ERRORS\n", "line 1: ERRORS needs one ID from -32768 to 32767"},
        {"PNGA 1\n", "line 1: PNGA needs an ID from -32768 to 32767 and a file"},
        {"PNGA 1 missing.png\n", "line 1: cannot read missing.png"},
        {"PLUGIN 0x10 \"A\"\n", "line 1: PLUGIN needs an ID, a quoted name, VERSION and a quoted text"},
        {"PLUGIN 0x10 \"A\" \"1\"\n", "line 1: PLUGIN needs an ID, a quoted name, VERSION and a quoted text"},
        {"PLUGIN x \"A\" VERSION \"1\"\n",
         "line 1: PLUGIN needs an ID, a quoted name, VERSION and a quoted text"},
        {"PLUGIN 1 \"A\" VERSION \"1\"\nPLUGIN 1 \"A\" VERSION \"1\"\n", "line 2: a second PLUGIN line"},
        {"ACTION 0x10 open \"Open\"\n",
         "line 1: ACTION needs an ID, a name, a quoted menu text key and decides or host"},
        {"ACTION 0x10 \"Open\" decides\n",
         "line 1: ACTION needs an ID, a name, a quoted menu text key and decides or host"},
        {"ACTION 0x10 open Open decides\n",
         "line 1: ACTION needs an ID, a name, a quoted menu text key and decides or host"},
        {"ACTION 1 a \"A\" host\nACTION 1 b \"B\" host\n", "line 2: action 1 listed twice"},
        {"ACTION 1 a \"A\" host\nACTION 2 a \"B\" host\n", "line 2: action name listed twice: a"},
        {"PANELS 1\n", "line 1: PANELS needs an ID from -32768 to 32767 and the IDs of its panels"},
        {"PANELS 1 0x10 x\n", "line 1: PANELS needs an ID from -32768 to 32767 and the IDs of its panels"},
        {"PANELS 1 0x10 16\n", "line 1: panel 16 listed twice"},
        {"PANELS 1 0x10\nPANELS 1 0x20\n", "line 2: duplicate PANELS 1"},
    };
    for (const Case& c : cases) {
        host::rsrc::ResourceFile file;
        std::string error;
        EXPECT_FALSE(host::rsrc::ReadResourceFile(c.text, file, error)) << c.text;
        // The whole message is compared, line number included, so a change of wording in the
        // reader has to be made in the table too.
        EXPECT_EQ(error, c.error);
    }
}

// A view's block runs to the next keyword of the file; its lines are kept as they were written,
// and the dialog manager reads them back.
TEST(ReadResourceFile, KeepsAViewsLinesForTheDialogManager) {
    host::rsrc::ResourceFile file;
    std::string error;
    ASSERT_TRUE(
        host::rsrc::ReadResourceFile("VIEW 7 \"Ask\" modeless\n  # a comment\n  DATA 4103\n"
                                     "  WIDGET 0x10 check-box \"Keep\" on\nKEY \"a\" \"b\"\n",
                                     file, error))
        << error;
    // The view and the key table; the KEY line ends the view's block and is not part of it.
    ASSERT_EQ(file.others.size(), 2u);
    EXPECT_EQ(file.others[0].type, kViewResourceType);
    EXPECT_EQ(file.others[0].id, 7);
    const std::string text(file.others[0].bytes.begin(), file.others[0].bytes.end());
    // The stored block is text again, without the comment line and the indentation, each line
    // ended by a newline.
    EXPECT_EQ(text, "VIEW 7 \"Ask\" modeless\nDATA 4103\nWIDGET 0x10 check-box \"Keep\" on\n");
    host::ViewRecord view;
    ASSERT_TRUE(host::ReadViewBytes(text, view, error)) << error;
    EXPECT_TRUE(view.modeless);
    ASSERT_EQ(view.widgets.size(), 1u);
    // The word on after the check box's text is read as state 2.
    EXPECT_EQ(view.widgets[0].state, 2);
}

// A dialog's panel list and a panel's view, as a dialog with switchable panels reads them.
TEST(ReadResourceFile, ReadsPanelListsAndPanelViews) {
    host::rsrc::ResourceFile file;
    std::string error;
    ASSERT_TRUE(host::rsrc::ReadResourceFile(
        "VIEW 15201 \"Data\" panel 0x157909\nPANELS 15200 0x157909 0x15791E\n", file, error))
        << error;
    ASSERT_EQ(file.others.size(), 2u);
    EXPECT_EQ(file.others[1].type, kPanelListResourceType);
    EXPECT_EQ(file.others[1].id, 15200);
    // A two-byte count, then four bytes for each widget ID, high byte first: 0x157909 becomes 0,
    // 0x15, 0x79, 0x09.
    EXPECT_EQ(file.others[1].bytes, Bytes({0, 2, 0, 0x15, 0x79, 0x09, 0, 0x15, 0x79, 0x1E}));
    std::vector<WidgetID> panels;
    ASSERT_TRUE(host::ReadPanelList(file.others[1].bytes, panels));
    EXPECT_EQ(panels, (std::vector<WidgetID>{WidgetID{0x157909}, WidgetID{0x15791E}}));
    // The count promises two IDs, or eight bytes, but only four follow.
    EXPECT_FALSE(host::ReadPanelList(Bytes({0, 2, 0, 0x15, 0x79, 0x09}), panels)) << "ends early";
    host::ViewRecord view;
    const std::string text(file.others[0].bytes.begin(), file.others[0].bytes.end());
    ASSERT_TRUE(host::ReadViewBytes(text, view, error)) << error;
    EXPECT_EQ(view.panel, WidgetID{0x157909});
}

TEST(ReadResourceFile, ReadsErrorTablesAndPictures) {
    host::testing::TempFolder folder;
    const std::vector<uint8> png = host::testing::PNGBytes(2, 3);
    folder.MakeFile("pictures/p.png", std::string(png.begin(), png.end()));
    folder.MakeFile("text.png", "not a picture");
    const std::string text =
        "ERRORS 20020\n"
        "0xA6700 \"Failed.\"\n"
        "-43 \"Caf\xC3\xA9 missing\"\n"
        "PNGA 15600 pictures/p.png\n"
        "1 \"after a picture\"\n";
    host::rsrc::ResourceFile file;
    std::string error;
    // The PNGA line ended the error table, so the numbered entry after it belongs to no list. The
    // picture's path is taken relative to the folder passed last.
    EXPECT_FALSE(host::rsrc::ReadResourceFile(text, file, error, folder.Root()));
    EXPECT_EQ(error, "line 5: an entry outside a STR# list");
    // Cuts the text before its last line, where the final 1 and quote stand, and reads the rest
    // into the same objects. Two blocks afterwards show that nothing from the refused reading was
    // added to them.
    ASSERT_TRUE(host::rsrc::ReadResourceFile(text.substr(0, text.rfind("1 \"")), file, error, folder.Root()))
        << error;
    ASSERT_EQ(file.others.size(), 2u);
    EXPECT_EQ(file.others[0].type, kErrorTableResourceType);
    EXPECT_EQ(file.others[0].id, 20020);
    std::string found;
    // Codes are compared as 32-bit numbers, so a negative decimal code and a hexadecimal one can
    // share a table. The text keeps its UTF-8 bytes, unlike a string list's.
    ASSERT_TRUE(host::FindErrorTableText(file.others[0].bytes, -43, found));
    EXPECT_EQ(found, "Caf\xC3\xA9 missing");
    ASSERT_TRUE(host::FindErrorTableText(file.others[0].bytes, 0xA6700, found));
    EXPECT_EQ(found, "Failed.");
    EXPECT_FALSE(host::FindErrorTableText(file.others[0].bytes, 1, found));
    EXPECT_EQ(file.others[1].type, kPictureResourceType);
    EXPECT_EQ(file.others[1].bytes, png);
    const std::string table = host::rsrc::WriteResourceTable(file, "kTestResources");
    // The type is written as a number: the characters P, N, G and A are 0x50, 0x4E, 0x47 and 0x41,
    // which make 0x504E4741, or 1347307329.
    EXPECT_NE(table.find("{static_cast<ResType>(1347307329u), 15600, kPNGA15600, sizeof kPNGA15600}"),
              std::string::npos);

    // The file exists and its name ends in .png; its content is what gets it refused.
    EXPECT_FALSE(host::rsrc::ReadResourceFile("PNGA 1 text.png\n", file, error, folder.Root()));
    EXPECT_EQ(error, "line 1: not a PNG file: text.png");
    EXPECT_FALSE(
        host::rsrc::ReadResourceFile("PNGA 1 text.png\nPNGA 1 pictures/p.png\n", file, error, folder.Root()));
    // Both lines name a readable picture, so only the repeated ID can be at fault.
    EXPECT_FALSE(host::rsrc::ReadResourceFile("PNGA 1 pictures/p.png\nPNGA 1 pictures/p.png\n", file, error,
                                              folder.Root()));
    EXPECT_EQ(error, "line 2: duplicate PNGA 1");
}

// The plug-in's record carries the build's version; the actions make one list in file order.
TEST(ReadResourceFile, ReadsThePlugInRecordAndTheActionList) {
    const std::string text =
        "PLUGIN 0x157901 \"Corvel UI\" VERSION \"v@VERSION@\"\n"
        "ACTION 0x157905 prototype \"1579mnProto\" decides\n"
        "ACTION 0x157908 find-story \"Find \\\"it\\\"\" host\n";
    host::rsrc::ResourceFile file;
    std::string error;
    // The last argument replaces @VERSION@ inside the quoted text, so v@VERSION@ becomes v2.3.4.
    ASSERT_TRUE(host::rsrc::ReadResourceFile(text, file, error, ".", "2.3.4")) << error;
    // One plug-in record and one action list: the two ACTION lines share a block.
    ASSERT_EQ(file.others.size(), 2u);
    EXPECT_EQ(file.others[0].type, kPlugInResourceType);
    host::PlugInRecord record;
    ASSERT_TRUE(host::ReadPlugInRecord(file.others[0].bytes, record));
    EXPECT_EQ(record.id, PluginID{0x157901});
    EXPECT_EQ(record.name, "Corvel UI");
    EXPECT_EQ(record.version, "v2.3.4");
    // Tries every shorter length, from none to one byte short. The bytes past the cut are still in
    // the vector, so only a check against the span's length can make the reader refuse.
    for (std::size_t cut = 0; cut < file.others[0].bytes.size(); ++cut)
        EXPECT_FALSE(host::ReadPlugInRecord(std::span(file.others[0].bytes.data(), cut), record)) << cut;

    EXPECT_EQ(file.others[1].type, kActionListResourceType);
    std::vector<host::ActionRecord> actions;
    ASSERT_TRUE(host::ReadActionList(file.others[1].bytes, actions));
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].id, ActionID{0x157905});
    EXPECT_EQ(actions[0].name, "prototype");
    EXPECT_EQ(actions[0].key, "1579mnProto");
    // The last word of an ACTION line sets this flag: decides makes it true, host false.
    EXPECT_TRUE(actions[0].decides);
    EXPECT_EQ(actions[1].name, "find-story");
    EXPECT_EQ(actions[1].key, "Find \"it\"");
    EXPECT_FALSE(actions[1].decides);
    for (std::size_t cut = 0; cut < file.others[1].bytes.size(); ++cut)
        EXPECT_FALSE(host::ReadActionList(std::span(file.others[1].bytes.data(), cut), actions)) << cut;
}

TEST(FindErrorTableText, StopsAtTheTablesEnd) {
    std::vector<uint8> bytes;
    std::string error;
    ASSERT_TRUE(host::MakeErrorTableBytes({{7, "seven"}, {8, "eight"}}, bytes, error));
    std::string found;
    // Looks for 8, the last entry, so that each cut takes away something the search needs.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(host::FindErrorTableText(std::span(bytes.data(), cut), 8, found)) << cut;
    EXPECT_TRUE(host::FindErrorTableText(bytes, 8, found));
}

TEST(ReadResourceFile, KeysMakeOneTableThatTranslatesThroughTheLoadedPlugIn) {
    // The literal is split after \xA9 because a hexadecimal escape takes in all the hex digits
    // that follow, and the c of chargement is one.
    const std::string text =
        "KEY \"Downloading\" \"T\xC3\xA9l\xC3\xA9"
        "chargement\"\n"
        "STR# 1\n"
        "1 \"a\"\n"
        "KEY \"Say \\\"^1\\\"\" \"Dis \\\"^1\\\"\"\n";
    host::rsrc::ResourceFile file;
    std::string error;
    ASSERT_TRUE(host::rsrc::ReadResourceFile(text, file, error)) << error;
    ASSERT_EQ(file.stringLists.size(), 1u);
    // The two KEY lines make one table although a string list stands between them; it gets the ID
    // 0, as a KEY line names none.
    ASSERT_EQ(file.others.size(), 1u);
    EXPECT_EQ(file.others[0].type, kKeyTableResourceType);
    EXPECT_EQ(file.others[0].id, 0);
    std::string found;
    ASSERT_TRUE(host::FindKeyTableText(file.others[0].bytes, "Say \"^1\"", found));
    EXPECT_EQ(found, "Dis \"^1\"");
    // The key looked up is the file's last one, so a table cut at any length must fail to give it.
    for (std::size_t cut = 0; cut < file.others[0].bytes.size(); ++cut)
        EXPECT_FALSE(
            host::FindKeyTableText(std::span(file.others[0].bytes.data(), cut), "Say \"^1\"", found));

    // The entry points into file's bytes, so file must stay unchanged and outlive the plug-in.
    const CompiledResource resources[] = {
        {kKeyTableResourceType, 0, file.others[0].bytes.data(), file.others[0].bytes.size()}};
    TestPlugIn plugIn(PluginID{0x400}, {.resources = resources});
    // Before the load there is no table to search, and the key itself comes back as the text.
    EXPECT_EQ(PMString("Downloading", kTranslateDuringCall).GetUTF8String(), "Downloading");
    ASSERT_TRUE(plugIn.Load(nullptr));
    EXPECT_EQ(PMString("Downloading", kTranslateDuringCall).GetUTF8String(),
              "T\xC3\xA9l\xC3\xA9"
              "chargement");
    // A key missing from the loaded table also comes back unchanged.
    EXPECT_EQ(PMString("Unknown", kTranslateDuringCall).GetUTF8String(), "Unknown");
    // A translation a test installs comes first.
    host::testing::InstallTranslation(u"Downloading", u"Loading");
    EXPECT_EQ(PMString("Downloading", kTranslateDuringCall).GetUTF8String(), "Loading");
    plugIn.Unload();
}

// Not a real picture: the stream hands out the bytes without looking at what they hold.
const uint8 kPicture[] = {1, 2, 3, 4};
const CompiledResource kPictureResources[] = {{kPictureResourceType, 7, kPicture, sizeof kPicture}};

TEST(CreateResourceStreamRead, ReadsACopyOfALoadedPlugInsOwnResource) {
    TestPlugIn plugIn(PluginID{0x300}, {.resources = kPictureResources});
    EXPECT_EQ(StreamUtil::CreateResourceStreamRead(PluginID{0x300}, kPictureResourceType, 7), nullptr);
    ASSERT_TRUE(plugIn.Load(nullptr));
    // Taken while the plug-in is loaded, but read only after Unload below, so the stream must work
    // without it.
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreateResourceStreamRead(PluginID{0x300}, kPictureResourceType, 7);
    // Neither another ID in the same plug-in nor the right ID under a plug-in that is not loaded
    // gives a stream; the search does not go on elsewhere.
    EXPECT_EQ(StreamUtil::CreateResourceStreamRead(PluginID{0x300}, kPictureResourceType, 8), nullptr);
    EXPECT_EQ(StreamUtil::CreateResourceStreamRead(PluginID{0x301}, kPictureResourceType, 7), nullptr);
    plugIn.Unload();
    ASSERT_TRUE(stream);
    std::vector<uint8> bytes;
    host::ReadStreamToEnd(stream.get(), bytes);
    EXPECT_EQ(bytes, std::vector<uint8>(std::begin(kPicture), std::end(kPicture)));
}

}  // namespace
