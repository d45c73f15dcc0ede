/*
 * Covers how files are named and how those names turn into other forms: AFile paths, bookmarks of
 * links, volume and folder names, file types by extension, and URIs. Most tests run a table of
 * inputs through one call and compare the text that comes out. Tests that need real files make
 * them in a TempFolder, and folders such as home or the volumes folder are set on the host before
 * the call that looks them up. CoreFoundation objects are released by hand, except strings given
 * to TextOf.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/core_foundation.h"
#include "host/file_type_registry.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/testing/temp_folder.h"
#include "host/uri.h"
#include "host/url_text.h"
#include "host/volumes.h"

namespace {

using adobe::afl::APath;
using adobe::afl::AString;
using host::testing::TempFolder;

// One unit per char, so the text must be ASCII; other characters are written as u"" literals in
// the tests.
std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

IDFile FileAt(std::string_view path) { return IDFile(APath(AString(Wide(path)))); }

std::u16string PathOf(const adobe::afl::AFile& file) {
    return std::u16string(file.GetPath().GetText().View());
}

// Takes over the caller's reference and releases it, so the result of a Copy call can be passed
// straight in. The string must not be used afterwards.
std::u16string TextOf(CFStringRef text) {
    std::u16string units(static_cast<std::size_t>(CFStringGetLength(text)), u' ');
    CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)), units.data());
    CFRelease(text);
    return units;
}

FSRef RefTo(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr) << path;
    return ref;
}

TEST(CFURL, BookmarksOfLinksResolveToTheirTargets) {
    TempFolder temp;
    temp.MakeFile("pictures/logo.tif");
    temp.MakeLink("alias to pictures", temp.Path("pictures"));
    temp.MakeLink("broken alias", temp.Path("gone"));
    const FSRef folder = RefTo(temp.Root());
    FSRef link{};
    // 17 is the length of the name. The reference is made from folder and name because
    // FSPathMakeRef, used by RefTo, would follow the link and name the pictures folder instead.
    ASSERT_EQ(FSMakeFSRefUnicode(&folder, 17, u"alias to pictures", 0, &link), noErr);

    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &link);
    ASSERT_NE(url, nullptr);
    CFBooleanRef isFolder = nullptr;
    ASSERT_TRUE(CFURLCopyResourcePropertyForKey(url, kCFURLIsDirectoryKey, &isFolder, nullptr));
    EXPECT_FALSE(CFBooleanGetValue(isFolder));  // the link itself is a file
    CFDataRef bookmark = CFURLCreateBookmarkDataFromFile(kCFAllocatorDefault, url, nullptr);
    ASSERT_NE(bookmark, nullptr);
    // Resolving is where the link is followed: the bookmark was made from the link, and the URL
    // that comes back names the pictures folder.
    CFURLRef target = CFURLCreateByResolvingBookmarkData(kCFAllocatorDefault, bookmark,
                                                         kCFURLBookmarkResolutionWithoutUIMask, nullptr,
                                                         nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(TextOf(CFURLCopyFileSystemPath(target, kCFURLPOSIXPathStyle)), Wide(temp.Path("pictures")));
    ASSERT_TRUE(CFURLCopyResourcePropertyForKey(target, kCFURLIsDirectoryKey, &isFolder, nullptr));
    EXPECT_TRUE(CFBooleanGetValue(isFolder));
    FSRef resolved{};
    ASSERT_TRUE(CFURLGetFSRef(target, &resolved));
    FSCatalogInfo info{};
    ASSERT_EQ(FSGetCatalogInfo(&resolved, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(info.nodeFlags, kFSNodeIsDirectoryMask);
    CFRelease(target);
    CFRelease(bookmark);

    CFStringRef leaf = CFStringCreateWithCharacters(kCFAllocatorDefault, u"a:b", 3);
    // The URL is still that of the link, so the new part is added to the link's own path. The
    // colon stays a colon in the POSIX path.
    CFURLRef appended = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, url, leaf, 0);
    EXPECT_EQ(TextOf(CFURLCopyFileSystemPath(appended, kCFURLPOSIXPathStyle)),
              Wide(temp.Path("alias to pictures/a:b")));
    CFRelease(appended);
    CFRelease(leaf);
    CFRelease(url);

    FSRef broken{};
    ASSERT_EQ(FSMakeFSRefUnicode(&folder, 12, u"broken alias", 0, &broken), noErr);
    url = CFURLCreateFromFSRef(kCFAllocatorDefault, &broken);
    bookmark = CFURLCreateBookmarkDataFromFile(kCFAllocatorDefault, url, nullptr);
    // A link that leads nowhere still gives a bookmark. The missing target shows when the bookmark
    // is resolved, which then answers null.
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(CFURLCreateByResolvingBookmarkData(kCFAllocatorDefault, bookmark, 0, nullptr, nullptr, nullptr,
                                                 nullptr),
              nullptr);
    CFRelease(bookmark);
    CFRelease(url);

    const FSRef plain = RefTo(temp.Path("pictures/logo.tif"));
    url = CFURLCreateFromFSRef(kCFAllocatorDefault, &plain);
    // A plain file is no link, so there is no bookmark data to take from it and nothing to release
    // but the URL.
    EXPECT_EQ(CFURLCreateBookmarkDataFromFile(kCFAllocatorDefault, url, nullptr), nullptr);
    CFRelease(url);
}

TEST(AFile, NormalisesPathsAndRefusesBadNames) {
    // The doubled slash, the "." and the last slash are dropped, and ".." takes "c" away, which
    // leaves a, b and d.
    EXPECT_EQ(PathOf(FileAt("/a//b/./c/../d/")), u"/a/b/d");
    // There is nothing above the root, so ".." stays there.
    EXPECT_EQ(PathOf(FileAt("/..")), u"/");
    EXPECT_FALSE(FileAt("relative/x").IsSet());
    EXPECT_EQ(FileAt("/a/b"), FileAt("/a/./b/"));

    IDFile file = FileAt("/a");
    // The limit is 255 bytes of UTF-8, not units: 128 times U+00E9 is 128 units but 256 bytes, and
    // is refused like 256 times "n". The name of 255 "n" below just fits.
    const std::u16string badNames[] = {
        u"", u".", u"..", u"x/y", std::u16string(256, u'n'), std::u16string(128, u'\u00E9')};
    for (const std::u16string& name : badNames)
        EXPECT_FALSE(file.AppendName(AString(name))) << name.size();
    EXPECT_TRUE(file.AppendName(AString(std::u16string(255, u'n'))));
    IDFile root = FileAt("/");
    // A colon is allowed in a name, and adding to the root gives one slash, not two.
    EXPECT_TRUE(root.AppendName(AString(u"x:y")));
    EXPECT_EQ(PathOf(root), u"/x:y");
    EXPECT_FALSE(IDFile().AppendName(AString(u"x")));
}

TEST(AFile, ExistsAndFolderAttributeFollowLinks) {
    TempFolder temp;
    temp.MakeFile("f.txt");
    temp.MakeLink("to folder", temp.Root());
    struct Case {
        std::string name;
        bool exists;
        bool folder;
    };
    const Case cases[] = {
        {"f.txt", true, false}, {"to folder", true, true}, {"", true, true}, {"none", false, false}};
    for (const auto& c : cases) {
        const IDFile file = FileAt(temp.Path(c.name));
        // Starts as the opposite of the expected answer, so a call that succeeds without setting
        // it is caught.
        bool isFolder = !c.folder;
        EXPECT_EQ(file.Exists(), c.exists) << c.name;
        EXPECT_EQ(file.GetAttribute(adobe::afl::kAFileIsFolder, isFolder), c.exists) << c.name;
        // For a missing file the call fails, and what it leaves in isFolder is not checked.
        if (c.exists) {
            EXPECT_EQ(isFolder, c.folder) << c.name;
        }
    }
}

// Renaming stays in the file's folder and replaces a file of the new name; folders, missing
// files and names AppendName refuses are not renamed.
TEST(AFile, RenamesAFileWithinItsFolder) {
    TempFolder temp;
    temp.MakeFile("box/new.tmp", "new");
    temp.MakeFile("box/old.json", "old");
    temp.MakeFolder("box/folder");
    // The target name is taken, and the file there is replaced: afterwards old.json holds "new".
    EXPECT_TRUE(FileAt(temp.Path("box/new.tmp")).Rename(AString(u"old.json")));
    EXPECT_FALSE(FileAt(temp.Path("box/new.tmp")).Exists());
    EXPECT_EQ(temp.MakeFile("box/check"), temp.Path("box/check"));
    std::FILE* file = FileUtils::OpenFile(FileAt(temp.Path("box/old.json")), "r");
    ASSERT_TRUE(file);
    // The zeros matter: three bytes are read into eight, and the rest ends the string for the
    // comparison below.
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof(bytes), file), 3u);
    std::fclose(file);
    EXPECT_STREQ(bytes, "new");

    EXPECT_FALSE(FileAt(temp.Path("box/none")).Rename(AString(u"x")));
    EXPECT_FALSE(FileAt(temp.Path("box/folder")).Rename(AString(u"x")));
    for (const std::u16string& name : {std::u16string(u""), std::u16string(u".."), std::u16string(u"a/b")})
        EXPECT_FALSE(FileAt(temp.Path("box/old.json")).Rename(AString(name)));
    // After the refused names the file is still where it was.
    EXPECT_TRUE(FileAt(temp.Path("box/old.json")).Exists());
}

// The roaming folder is the Folder Manager's, named whether it exists or not.
TEST(FileUtils, NamesTheUserRoamingFolder) {
    TempFolder temp;
    host::SetHomeFolder(temp.Root());
    IDFile folder;
    ASSERT_TRUE(FileUtils::GetUserRoamingFolder(folder));
    // Without a setting of its own the folder is derived from the home folder.
    EXPECT_EQ(PathOf(folder), Wide(temp.Path(".local/share")));
    EXPECT_FALSE(folder.Exists());
    // A folder set for the domain and type goes before the one derived from home, so the same call
    // now answers "roaming".
    host::SetFolder(kUserDomain, kApplicationSupportFolderType, temp.Path("roaming"));
    ASSERT_TRUE(FileUtils::GetUserRoamingFolder(folder));
    EXPECT_EQ(PathOf(folder), Wide(temp.Path("roaming")));
}

TEST(FileUtils, NamesVolumesFilesAndFolders) {
    TempFolder temp;
    temp.MakeFolder("Volumes/Work/Jobs");
    host::SetVolumesFolder(temp.Path("Volumes"));
    host::SetBootVolumeName(u"Boot");
    PMString name;
    // The file itself does not exist; its path is enough to find the volume.
    EXPECT_TRUE(FileUtils::GetVolumeName(FileAt("/Volumes/Work/Jobs/new.txt"), name));
    EXPECT_EQ(name.View(), u"Work");
    EXPECT_FALSE(name.GetTranslatable());
    // A path outside "/Volumes" belongs to the boot volume.
    EXPECT_TRUE(FileUtils::GetVolumeName(FileAt("/usr/x"), name));
    EXPECT_EQ(name.View(), u"Boot");
    EXPECT_TRUE(FileUtils::GetFileName(FileAt("/a/b.txt"), name));
    EXPECT_EQ(name.View(), u"b.txt");
    EXPECT_FALSE(FileUtils::GetFileName(IDFile(), name));

    IDFile file;
    ASSERT_TRUE(FileUtils::FSRefToIDFile(RefTo(temp.Path("Volumes/Work/Jobs")), file));
    EXPECT_EQ(PathOf(file), u"/Volumes/Work/Jobs");
    // A zeroed reference names nothing and is refused.
    EXPECT_FALSE(FileUtils::FSRefToIDFile(FSRef{}, file));

    EXPECT_TRUE(FileUtils::GetAppInstallationFolder(&file));  // the test program's folder
    EXPECT_TRUE(file.Exists());
    host::SetAppInstallationFolder(temp.Root());
    ASSERT_TRUE(FileUtils::GetAppInstallationFolder(&file));
    EXPECT_EQ(PathOf(file), Wide(temp.Root()));
    host::SetAppInstallationFolder("");
    EXPECT_FALSE(FileUtils::GetAppInstallationFolder(&file));
}

TEST(FileTypeRegistry, FindsTypesByExtension) {
    struct Case {
        std::string path;
        SysOSType type;
    };
    // The last dot decides, so "a.b.png" is a png file, and case does not matter. A leading dot is
    // part of the name, and a dot in a folder's name does not count; such paths have no known type
    // and answer 0.
    const Case cases[] = {
        {"/x/logo.TIF", 0x54494646},
        {"/x/data.csv", 0x54455854},
        {"/x/a.b.png", 0x504E4766},
        {"/x/.png", 0},
        {"/x/noext", 0},
        {"/x.png/y", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            FileTypeRegistry::GetCurrentFileType(FileTypeRegistry::GetFileTypeInfoIDForFile(FileAt(c.path))),
            c.type)
            << c.path;
}

TEST(URI, TakesTextsApartAndPutsThemTogether) {
    struct Case {
        std::string text, scheme, authority, path, query, whole;
    };
    const Case cases[] = {
        {"http://user:pw@host:8080/a/b?x=1&y#top", "http", "user:pw@host:8080", "/a/b", "x=1&y",
         "http://user:pw@host:8080/a/b?x=1&y#top"},
        {"file:///Volumes/Disk/a b.tif", "file", "", "/Volumes/Disk/a b.tif", "",
         "file:///Volumes/Disk/a%20b.tif"},
        {"urn:x/y", "urn", "", "x/y", "", "urn:x/y"},
        {"relative/p?q", "", "", "relative/p", "q", "relative/p?q"},
        {"1abc://x", "", "", "1abc://x", "", "1abc://x"},
        {"http://h/%e9%zz", "http", "h", "/\u00E9%zz", "", "http://h/%e9%25zz"},
    };
    for (const auto& c : cases) {
        URI uri;
        uri.SetURI(c.text);
        EXPECT_EQ(uri.GetComponent(URI::kScheme).GetUTF8String(), c.scheme) << c.text;
        EXPECT_EQ(uri.GetComponent(URI::kAuthority).GetUTF8String(), c.authority) << c.text;
        EXPECT_EQ(uri.GetComponent(URI::kPath).GetUTF8String(), c.path) << c.text;
        EXPECT_EQ(uri.GetComponent(URI::kQuery).GetUTF8String(), c.query) << c.text;
        EXPECT_EQ(uri.GetURI(), c.whole) << c.text;
    }
}

TEST(URI, EscapesComponentsAndDecodesUTF8) {
    URI uri;
    uri.SetComponent(URI::kScheme, WideString(u"file"));
    // An authority that is set but empty still counts as present, so the text has "//" before the
    // path.
    uri.SetComponent(URI::kAuthority, WideString());
    // Slashes stay as separators. "?" and "#" are escaped because they would otherwise end the
    // path, and U+00E9 becomes its two UTF-8 bytes, C3 and A9. The percent sign is a plain
    // character here and becomes "%25".
    uri.SetComponent(URI::kPath, WideString(u"/a+b/c d/\u00E9%/x?y#z"));
    EXPECT_EQ(uri.GetURI(), "file:///a%2Bb/c%20d/%C3%A9%25/x%3Fy%23z");
    EXPECT_EQ(uri.GetComponent(URI::kPath).View(), u"/a+b/c d/\u00E9%/x?y#z");
    EXPECT_FALSE(uri.HasComponent(URI::kQuery));
    // Through the wide text and back the parts must come out the same, which fails if something is
    // escaped twice.
    URI same(uri.GetURIW());
    EXPECT_EQ(same, uri);

    uri.SetURIW(WideString(u"http://h/\u65E5 %C3%A9%E9"));
    // U+65E5 is escaped as its three UTF-8 bytes and the space as "%20", while escapes already in
    // the text are left as they are.
    EXPECT_EQ(uri.GetURI(), "http://h/%E6%97%A5%20%C3%A9%E9");
    EXPECT_EQ(uri.GetComponent(URI::kPath).View(), u"/\u65E5 \u00E9\u00E9");  // a lone byte reads as Latin-1
    uri.Clear();
    EXPECT_EQ(uri.GetURI(), "");
}

// Everything but unreserved ASCII and the kept character is escaped, byte by byte.
TEST(FileUtils, EscapesUTF8ForAURLKeepingOneCharacter) {
    // The kept character replaces the slash rather than joining it: with ":" kept, the slash in
    // "a/b:c" becomes "%2F". A zero byte is escaped even when zero is the kept character, and the
    // text is a string_view so that it can hold one.
    const struct {
        std::string_view text;
        char kept;
        const char* escaped;
    } cases[] = {
        {"AZaz09-._~", '/', "AZaz09-._~"},
        {"a/b c", '/', "a/b%20c"},
        {"a/b:c", ':', "a%2Fb:c"},
        {"\xC3\xA9\n<>!,%+?&=#", '/', "%C3%A9%0A%3C%3E%21%2C%25%2B%3F%26%3D%23"},
        {std::string_view("a\0b", 3), '\0', "a%00b"},
        {"", '/', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtils::UTF8ToURL(c.text, c.kept), c.escaped) << c.text;
}

TEST(URI, VerifiesWellFormedURIsFromTheirTextAlone) {
    // The rules depend on the scheme: http needs a host, while mailto and urn need just some text
    // after the colon. Square brackets are accepted around an address in the host but not in a
    // path.
    const struct {
        const char* text;
        bool wellFormed;
    } cases[] = {
        {"http://example.com/a/b.jpg?x=1", true},
        {"HTTPS://user@example.com:8080/", true},
        {"http://[::1]:80/p", true},
        {"mailto:someone@example.com", true},
        {"file:///tmp/x", true},
        {"urn:isbn:0451450523", true},
        {"", false},
        {"example.com/a", false},           // no scheme
        {"http:/only/a/path", false},       // a network scheme needs its host
        {"http:///p", false},               // an empty host
        {"http://example.com:8o/", false},  // a port of digits
        {"http://exa[mple.com/", false},
        {"http://[::1/", false},
        {"http://h/a[1]", false},
        {"mailto:", false},  // nothing after the scheme
    };
    for (const auto& item : cases) {
        URI uri;
        uri.SetURI(item.text);
        // Comparing with 0 gives a plain bool to set against the expected one.
        EXPECT_EQ(uri.VerifyURI() != 0, item.wellFormed) << item.text;
    }
}

TEST(URIUtils, ConvertsFilesAndFileURIsBothWays) {
    TempFolder temp;
    temp.MakeFolder("a folder");
    const IURIUtils* utilities = host::QueryURIUtils();
    URI uri;
    ASSERT_TRUE(utilities->IDFileToURI(FileAt(temp.Path("a folder")), uri));
    // The folder exists on disk, so its URI ends in a slash. The way back drops that slash again.
    EXPECT_EQ(uri.GetURI(), "file://" + temp.Path("a%20folder/"));
    IDFile file;
    ASSERT_TRUE(utilities->URIToIDFile(uri, file));
    EXPECT_EQ(PathOf(file), Wide(temp.Path("a folder")));
    // Nothing exists at this path, so no slash is added. The plus sign is escaped.
    ASSERT_TRUE(utilities->IDFileToURI(FileAt("/x/new+1.txt"), uri));
    EXPECT_EQ(uri.GetURI(), "file:///x/new%2B1.txt");
    EXPECT_FALSE(utilities->IDFileToURI(IDFile(), uri));

    struct Case {
        std::string text;
        bool converts;
        std::u16string path;
    };
    // "localhost" and no authority at all both mean this machine; another host does not convert.
    // The path must be absolute, and it is normalised like other file paths, so "/a/../b" becomes
    // "/b".
    const Case cases[] = {
        {"file://localhost/a%20b", true, u"/a b"},
        {"file:/a/../b", true, u"/b"},
        {"file://server/a", false, u""},
        {"http://h/a", false, u""},
        {"file:relative", false, u""},
    };
    for (const auto& c : cases) {
        uri.SetURI(c.text);
        // A new file for each case, so a refused conversion is compared with an unset file and not
        // with the last result.
        IDFile result;
        EXPECT_EQ(utilities->URIToIDFile(uri, result) != 0, c.converts) << c.text;
        EXPECT_EQ(PathOf(result), c.path) << c.text;
    }
}

}  // namespace
