/*
 * Checks how paths in colon or slash style become file URIs and come back as paths and files, and
 * how URIs are taken apart. FileURITest works on files in a temporary folder and on volumes named
 * Disk and Work, while the URIText and URIParts tests need only text. FromText supplies the URIs
 * that are given as text, and PathFromText runs a path through SetURIFromPath and returns the path
 * component. Output variables often start with an old value, so that a result which should be
 * cleared or overwritten is really seen to change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fixture.h"
#include "foundation/file_uri.h"
#include "foundation/uri_parts.h"

namespace {

URI FromText(std::string_view text) {
    URI uri;
    uri.SetURI(std::string(text));
    return uri;
}

class FileURITest : public FileFixture {
protected:
    // A path that is refused fails the test but does not stop it, and the file is returned all the
    // same.
    ZqFile FileAt(const U16String& path) {
        ZqFile file;
        EXPECT_EQ(file.SetPath(path.data(), static_cast<int32>(path.size())), noErr) << ASCIIOf(path);
        return file;
    }

    // Returns the path part of the URI made from text, or the marker (cleared) when the URI ends
    // up empty. The marker keeps a cleared URI apart from one whose path is merely empty.
    std::u16string PathFromText(std::u16string_view text, bool trailingSlash = false,
                                const ZqFile* base = nullptr) {
        // The URI starts filled, so an empty result shows that SetURIFromPath cleared it.
        URI uri(WideString(u"http://old/"));
        SetURIFromPath(uri, text.data(), static_cast<int32>(text.size()), trailingSlash, base);
        if (uri.GetURI().empty())
            return u"(cleared)";
        EXPECT_TRUE(IsFileURI(uri)) << uri.GetURI();
        EXPECT_TRUE(uri.HasComponent(URI::kAuthority)) << uri.GetURI();
        return std::u16string(uri.GetComponent(URI::kPath).View());
    }
};

TEST_F(FileURITest, PathsOfEveryStyleBecomeFileURIs) {
    const ZqFile baseFile = FileAt(RealU16("Jobs/proto.indd"));
    const ZqFile baseFolder = FileAt(RealU16("Jobs"));
    const std::u16string jobs(std::u16string_view(RealU16("Jobs")));
    const std::u16string home(std::u16string_view(RealU16("home")));
    struct Case {
        std::u16string text;
        bool trailingSlash;
        const ZqFile* base;
        std::u16string path;
    };
    // In colon style the first name is the volume, an empty name between two colons means the
    // parent folder, and a slash inside a name turns into a colon: Disk:a::b:x/y gives
    // /Volumes/Disk/a/../b/x:y. A relative path starts from the folder of a base file or from the
    // base folder itself, and without a base it stays relative. The trailing slash is not doubled
    // when the path already ends in a separator.
    const Case cases[] = {
        {u"Disk:Pictures:logo.tif", false, nullptr, u"/Volumes/Disk/Pictures/logo.tif"},
        {u"Disk:Pictures", true, nullptr, u"/Volumes/Disk/Pictures/"},
        {u"Disk:Pictures:", true, nullptr, u"/Volumes/Disk/Pictures/"},
        {u"Disk:a::b:x/y", false, nullptr, u"/Volumes/Disk/a/../b/x:y"},
        {u"logo.tif", false, &baseFile, jobs + u"/logo.tif"},
        {u"logo.tif", false, &baseFolder, jobs + u"/logo.tif"},
        {u":pics:logo.tif", false, &baseFile, jobs + u"/pics/logo.tif"},
        {u"::logo.tif", false, &baseFile, jobs + u"/../logo.tif"},
        {u"pics/logo.tif \t", false, &baseFile, jobs + u"/pics/logo.tif"},
        {u"/Users/me/x.png", false, &baseFile, u"/Users/me/x.png"},
        {u"pics/logo.tif", false, nullptr, u"pics/logo.tif"},
        {u"~/x.png", false, nullptr, home + u"/x.png"},
        {u"logo.tif", true, nullptr, u"logo.tif/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathFromText(c.text, c.trailingSlash, c.base), c.path) << ASCIIOf(c.text);

    URI uri;
    // The length is passed separately: 15 units cover the whole of the text.
    SetURIFromPath(uri, u"http://host/a b", 15, false, nullptr);
    EXPECT_EQ(uri.GetURI(), "http://host/a%20b");  // URL text stands as it is
    EXPECT_EQ(PathFromText(u" \t "), u"(cleared)");
    EXPECT_EQ(PathFromText(u""), u"(cleared)");
}

TEST_F(FileURITest, AHomeThatDoesNotFitClearsTheURI) {
    // This home has 1101 characters and is refused, while the next one has 1024 and is still
    // accepted. Too long a home clears the URI instead of leaving a shortened path.
    host::SetHomeFolder("/" + std::string(1100, 'h'));
    EXPECT_EQ(PathFromText(u"~/x.png"), u"(cleared)");
    host::SetHomeFolder("/" + std::string(1023, 'h'));
    EXPECT_EQ(PathFromText(u"~/x.png"), u"/" + std::u16string(1023, u'h') + u"/x.png");
}

TEST_F(FileURITest, FileURIPathsInColonStyle) {
    fTemp.MakeFolder("Volumes/Disk");  // a further volume named like the boot volume shadows it
    struct Case {
        std::string text;
        std::u16string colon;
    };
    // A parent step becomes an empty name, so a/../b.tif is written a::b.tif, and a final ..
    // leaves a colon at the end. Names such as a..b and ..c merely contain dots and stay whole. A
    // path outside /Volumes gets the name of the boot volume in front.
    const Case cases[] = {
        {"file:///Volumes/Disk/a/../b.tif", u"Disk:a::b.tif"},
        {"file:///Volumes/Work/x/y:z", u"Work:x:y/z"},
        {"file:///usr/a..b/..c/..", u"Disk:usr:a..b:..c:"},
    };
    for (const auto& c : cases) {
        adobe::afl::AString path;
        GetURIFilePath(path, FromText(c.text), true);
        EXPECT_EQ(path.View(), c.colon) << c.text;
    }
    adobe::afl::AString path;
    // With false the path keeps its slashes, and escapes are decoded in this style too.
    GetURIFilePath(path, FromText("file:///a%20b/c"), false);
    EXPECT_EQ(path.View(), u"/a b/c");

    U16String text;
    EXPECT_TRUE(GetURIPath(FromText("file:///Volumes/Work/x"), text, true));
    EXPECT_EQ(text, u"Work:x");
    // The result tells whether the text is a file path. For another scheme it is false, yet text
    // still receives the whole decoded URI.
    EXPECT_FALSE(GetURIPath(FromText("http://h/%C3%A9%20x"), text, true));
    EXPECT_EQ(text, u"http://h/\u00E9 x");
}

TEST_F(FileURITest, FileURIsComeBackAsFiles) {
    for (const U16String& path : {U16String(u"Work:Jobs:proto.indd"), Colon("Jobs")}) {
        URI uri;
        SetURIFromPath(uri, path.data(), static_cast<int32>(path.size()), false, nullptr);
        ZqFile file;
        // A failed conversion ends the test here, since the check below needs a file that was
        // filled in.
        ASSERT_EQ(GetFileFromURI(uri, file), noErr) << uri.GetURI();
        EXPECT_TRUE(file.GetSpec().Exists()) << uri.GetURI();
    }
    // The file is set first, so that the refused http URI can be seen to empty it.
    ZqFile file = FileAt(RealU16("Jobs"));
    EXPECT_EQ(GetFileFromURI(FromText("http://h/x"), file), permErr);
    EXPECT_FALSE(file.GetSpec().IsSet());
    // A missing file has its own error, so callers can tell it from a URI of the wrong scheme.
    EXPECT_EQ(GetFileFromURI(FromText("file:///Volumes/Work/Jobs/new.txt"), file), fnfErr);

    // Starts as true, so the false below must have been written by the call.
    bool isFolder = true;
    EXPECT_TRUE(URIFileExists(FromText("file://" + Real("Jobs/data.txt")), &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_TRUE(URIFileExists(FromText("file:///Volumes/Work/Jobs"), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(URIFileExists(FromText("file:///Volumes/Work/none"), &isFolder));
    // The folder flag is optional and may be null.
    EXPECT_FALSE(URIFileExists(FromText("http://h/x"), nullptr));

    URI uri;
    IDFile idFile;
    ASSERT_TRUE(FileAt(RealU16("Jobs")).GetIDFile(idFile));
    ASSERT_TRUE(SetURIFromIDFile(uri, idFile));
    // A folder gets a slash at its end, and the URI with that slash must lead back to an equal
    // IDFile.
    EXPECT_EQ(uri.GetURI(), "file://" + Real("Jobs") + "/");
    IDFile back;
    ASSERT_TRUE(GetIDFileFromURI(uri, back));
    EXPECT_EQ(back, idFile);
}

TEST_F(FileURITest, ResolvesAliasesInFileURIs) {
    fTemp.MakeLink("pictures", Real("data"));
    fTemp.MakeLink("data alias", Real("Jobs/data.txt"));
    struct Case {
        std::string text;
        std::string resolved;
    };
    // A link is followed both as a folder in the middle of the path and as the last name. A path
    // that leads through no link keeps its text, and so does a URI of another scheme.
    const Case cases[] = {
        {"file://" + Real("pictures/x.csv"), "file://" + Real("data/x.csv")},
        {"file://" + Real("data%20alias"), "file://" + Real("Jobs/data.txt")},
        {"file://" + Real("pictures/new.csv"), "file://" + Real("data/new.csv")},
        {"file://" + Real("gone/x"), "file://" + Real("gone/x")},
        {"http://h/pictures", "http://h/pictures"},
    };
    for (const auto& c : cases) {
        URI uri = FromText(c.text);
        ResolveFileURI(uri);
        EXPECT_EQ(uri.GetURI(), c.resolved) << c.text;
    }
}

TEST(URIText, DecodesTheWholeTextOfURIsWithAScheme) {
    U16String text = u"old";
    // The pair %C3%A9 decodes as UTF-8. A lone %e9 is not valid UTF-8 and is taken as the single
    // character U+00E9, while the line feed %0A leaves nothing behind.
    GetURIText(FromText("http://h/caf%C3%A9?q=%e9%0A"), text);
    EXPECT_EQ(text, u"http://h/caf\u00E9?q=\u00E9");
    GetURIText(FromText("relative/x"), text);
    EXPECT_TRUE(text.empty());
}

TEST(URIParts, TakesRemoteURIsApartForTheCache) {
    struct Case {
        std::string text;
        std::u16string host;
        std::string local;
    };
    const Case cases[] = {
        {"http://user:pw@www.example.com:8080/pics/a.png", u"www.example.com",
         "file:/www.example.com/pics/a.png"},
        {"https://a@b@host.org/x/", u"host.org", "file:/host.org/x"},
        {"http://john.doe@host/x", u"host", "file:/host/x"},
        {"http://[::1]:8080/x", u"[::1]", "file:/%5B::1%5D/x"},
        {"http://10.0.0.1:80/x", u"10.0.0.1", "file:/10.0.0.1/x"},
        {"http://host/a%3Fb", u"host", "file:/host/a%3Fb"},
        {"file:///a/b", u"", "file:///a/b"},
    };
    for (const auto& c : cases) {
        const URI uri = FromText(c.text);
        adobe::afl::AString host;
        GetURIHost(host, uri);
        EXPECT_EQ(host.View(), c.host) << c.text;
        URI local;
        MakeLocalFileURI(local, uri);
        EXPECT_EQ(local.GetURI(), c.local) << c.text;
    }
}

TEST(URIParts, SegmentsQueriesSlashesAndPlusSigns) {
    std::vector<adobe::afl::AString> segments;
    GetURIPathSegments(segments, FromText("http://h/a//b/?q=1"));
    // Empty segments count, both between two slashes and after the last one: a, empty, b, empty.
    // The query is no part of the path.
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0].View(), u"a");
    EXPECT_EQ(segments[1].View(), u"");
    EXPECT_EQ(segments[2].View(), u"b");
    EXPECT_EQ(segments[3].View(), u"");
    GetURIPathSegments(segments, FromText("urn:a/b"));
    // The same vector now holds two segments, so earlier contents are replaced. A path without a
    // leading slash begins directly with its first segment.
    ASSERT_EQ(segments.size(), 2u);

    adobe::afl::AString query;
    GetURIQuery(query, FromText("http://h/x?a=1&b=%C3%A9"));
    // The query comes without its question mark and with its escapes decoded.
    EXPECT_EQ(query.View(), u"a=1&b=\u00E9");
    EXPECT_TRUE(URIEndsWithSlash(FromText("http://h/x/")));
    EXPECT_FALSE(URIEndsWithSlash(FromText("http://h/x")));
    EXPECT_FALSE(URIEndsWithSlash(FromText("http://h")));

    URI uri;
    uri.SetComponent(URI::kScheme, WideString(u"http"));
    uri.SetComponent(URI::kAuthority, WideString(u"h"));
    uri.SetComponent(URI::kPath, WideString(u"/a+b c"));
    std::string text;
    GetURIString(text, uri);
    // A plus sign in a component is written as it is, while a space is escaped.
    EXPECT_EQ(text, "http://h/a+b%20c");
    GetURIString(text, FromText("http://h/%2b%2B"));
    // Only the upper-case escape %2B is turned into a plus sign; %2b passes unchanged.
    EXPECT_EQ(text, "http://h/%2b+");
}

}  // namespace
