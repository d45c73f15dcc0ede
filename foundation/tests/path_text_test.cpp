/*
 * Checks the handling of path and URL text: telling path styles apart, joining, turning Windows
 * paths into volume paths, recognising URLs, decoding escapes and finding a file type. Each test
 * walks a table and names a failing row by its text. Outputs that are separate from the input
 * start with a wrong or old value, so one left unwritten or merely appended to shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "file_fixture.h"
#include "foundation/path_text.h"
#include "foundation/url_text.h"

namespace {

int32 Length(std::u16string_view text) { return static_cast<int32>(text.size()); }

}  // namespace

TEST(IsPOSIXStylePath, TellsPOSIXFromColonPaths) {
    struct Case {
        std::u16string text;
        bool posix;
        bool hasColon;
    };
    // The separator that comes first decides: a/b:c is POSIX and Disk:Folder/x is not, though both
    // have a colon. Text without a slash, such as ~x or data.txt, is not POSIX either.
    const Case cases[] = {
        {u"/Users/me", true, false},     {u"~/a.txt", true, false},     {u"a/b:c", true, true},
        {u"Disk:Folder/x", false, true}, {u"Disk:Folder", false, true}, {u"data.txt", false, false},
        {u"http://h/x", false, true},    {u"~x", false, false},         {u"", false, false},
        {u"/a:b", true, true},
    };
    for (const auto& c : cases) {
        bool hasColon = !c.hasColon;
        EXPECT_EQ(IsPOSIXStylePath(c.text.data(), Length(c.text), &hasColon), c.posix) << ASCIIOf(c.text);
        EXPECT_EQ(hasColon, c.hasColon) << ASCIIOf(c.text);
    }
    EXPECT_FALSE(IsPOSIXStylePath(nullptr, 3, nullptr));
}

TEST(IsRelativePath, FollowsTheStyleOfThePath) {
    struct Case {
        std::u16string text;
        bool relative;
    };
    // A leading colon makes a colon path relative, whereas a leading slash makes a POSIX path
    // absolute. ~/a counts as relative, as does text without a separator.
    const Case cases[] = {
        {u"/a/b", false}, {u"a/b", true},      {u"~/a", true}, {u"Disk:a", false},
        {u":a:b", true},  {u"data.txt", true}, {u"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRelativePath(c.text.data(), Length(c.text)), c.relative) << ASCIIOf(c.text);
    EXPECT_TRUE(IsRelativePath(nullptr, 0));
}

TEST(JoinPaths, JoinsWithOneSeparatorOfTheBasesStyle) {
    struct Case {
        std::u16string base, relative, joined;
    };
    // The joint gets one separator whether neither, one or both sides bring it, and an empty side
    // adds none. The style also rewrites the relative part: sub/x under Disk:Folder: becomes
    // sub:x.
    const Case cases[] = {
        {u"Disk:Folder:", u"sub/x", u"Disk:Folder:sub:x"},
        {u"/a/b", u"c", u"/a/b/c"},
        {u"/a/b/", u"/c", u"/a/b/c"},
        {u"Disk:Folder", u":x", u"Disk:Folder:x"},
        {u"/a", u":x:y", u"/a:x:y"},  // a colon-style relative text with colons decides
        {u"", u"x", u"x"},
        {u"/a", u"", u"/a"},
        {u"folder", u"sub:x", u"folder:sub:x"},
    };
    for (const auto& c : cases) {
        U16String joined = u"old";
        JoinPaths(joined, c.base.data(), Length(c.base), c.relative.data(), Length(c.relative));
        EXPECT_EQ(std::u16string_view(joined), c.joined) << ASCIIOf(c.base) << " + " << ASCIIOf(c.relative);
    }
}

TEST(ConvertWindowsPath, TurnsDrivesAndSharesIntoVolumes) {
    struct Case {
        std::u16string text;
        bool converted;
        std::u16string result;
    };
    // A drive letter or share name becomes the folder under /Volumes, and the server name is
    // dropped: \\server\share\dir gives /Volumes/share/dir. Refused are a drive without a
    // separator after it, a drive that is not a letter, a second colon, a | and a name ending in a
    // space, as well as text that already starts like a POSIX or colon path.
    const Case cases[] = {
        {u"C:\\Data\\x.txt", true, u"/Volumes/C/Data/x.txt"},
        {u"c:/Data/x.txt", true, u"/Volumes/c//Data/x.txt"},  // the walk skips the empty component
        {u"\\\\server\\share\\dir\\x.txt", true, u"/Volumes/share/dir/x.txt"},
        {u"\\\\?\\UNC\\server\\share\\x", true, u"/Volumes/share/x"},
        {u"\\\\?\\unc\\server\\share\\x", true, u"/Volumes/share/x"},
        {u"\\\\?\\D:\\x\\y", true, u"/Volumes/D/x/y"},
        {u"\\dir\\x.txt", true, u"/dir/x.txt"},
        {u"dir\\x.txt", true, u"dir/x.txt"},
        {u"dir\\\\x.txt", true, u"dir/x.txt"},
        {u"C:x", false, u"C:x"},
        {u"a|b\\c", false, u"a|b\\c"},
        {u"x.txt.", false, u"x.txt."},
        {u"dir\\x ", false, u"dir\\x "},
        {u"x.txt", false, u"x.txt"},
        {u"C:\\a:b", false, u"C:\\a:b"},
        {u"1:\\a", false, u"1:\\a"},
        {u"/a\\b", false, u"/a\\b"},
        {u":a\\b", false, u":a\\b"},
        {u"~/a\\b", false, u"~/a\\b"},
        {u"", false, u""},
    };
    for (const auto& c : cases) {
        // The conversion works in place, and when it answers false the text must be unchanged.
        U16String path(c.text);
        EXPECT_EQ(ConvertWindowsPath(path), c.converted) << ASCIIOf(c.text);
        EXPECT_EQ(std::u16string_view(path), c.result) << ASCIIOf(c.text);
    }
}

TEST(IsURLText, NeedsASchemeAndAURLShape) {
    struct Case {
        std::u16string text;
        bool url;
    };
    // After the scheme's colon the rest must be empty or have a slash, ? or # before another
    // colon: urn:x/y passes, mailto:name and x:a:b/c do not. Dots, plus and minus may stand in a
    // scheme but digits may not, so file2 fails. One letter is enough, so C:/x passes while
    // C:\Data does not.
    const Case cases[] = {
        {u"abc://host/x", true},
        {u"urn:x/y", true},
        {u"abc:?q", true},
        {u"ab:", true},
        {u"a.b+c-d:#f", true},
        {u"C:/x", true},
        {u"mailto:name", false},
        {u"ab", false},
        {u"1abc://x", false},
        {u"file2://x", false},
        {u"Disk:Folder:File", false},
        {u"C:\\Data", false},
        {u"abc", false},
        {u"x:a:b/c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsURLText(c.text.data(), Length(c.text)), c.url) << ASCIIOf(c.text);
    EXPECT_FALSE(IsURLText(nullptr, 10));
}

TEST(DecodePercentEscapes, DecodesUTF8RunsElseLatin1AndDropsIgnorables) {
    struct Case {
        std::u16string text, decoded;
    };
    // Escaped bytes are tried as UTF-8 first. In %c3%a9%e9 the first two form U+00E9; E9 would
    // open a longer sequence, has nothing after it and is taken as Latin-1, giving U+00E9 again.
    // Escapes without two hex digits, such as %zz and %4, stay as written.
    const Case cases[] = {
        {u"a%20b", u"a b"},
        {u"a%0Ab", u"ab"},
        {u"%e9|%E9", u"\u00E9|\u00E9"},
        {u"%C3%A9", u"\u00E9"},
        {u"%c3%a9%e9", u"\u00E9\u00E9"},
        {u"%F0%9F%98%80", u"\U0001F600"},
        {u"%E2%82", u"\u00E2\u0082"},  // a cut-off sequence: byte by byte
        {u"%C2%AD-%E2%80%8B", u"-"},   // soft hyphen and zero width space are ignorable
        {u"100%", u"100%"},
        {u"%zz%4", u"%zz%4"},
        {u"\u00E9%41\n", u"\u00E9A\n"},  // only decoded characters are filtered
    };
    for (const auto& c : cases) {
        adobe::afl::AString decoded(u"old");
        DecodePercentEscapes(decoded, c.text.data(), Length(c.text));
        EXPECT_EQ(decoded.View(), c.decoded) << ASCIIOf(c.text);
    }
}

TEST(GetFileTypeOfPath, ReadsTheTypeFromTheExtension) {
    struct Case {
        std::u16string text;
        uint32 type;
    };
    // The extension is found whether slashes, colons or backslashes separate the path; without one
    // the type is 0.
    const Case cases[] = {
        {u"/Users/me/logo.tif", 0x54494646},
        {u"Disk:Pictures:logo.PNG", 0x504E4766},
        {u"C:\\x\\y.jpg", 0x4A504547},
        {u"noext", 0},
        {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileTypeOfPath(c.text.data(), Length(c.text)), c.type) << ASCIIOf(c.text);
}
