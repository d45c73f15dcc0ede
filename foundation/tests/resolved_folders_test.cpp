#include "foundation/resolved_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "file_fixture.h"
#include "foundation/file_uri.h"

namespace {

URI FileURI(const std::string& path) {
    URI uri;
    uri.SetURI("file://" + path);
    return uri;
}

class ResolvedFoldersTest : public FileFixture {
protected:
    // The URI and what it names, through the folders.
    std::pair<std::string, ZqResolvedItem> Resolved(const std::string& path) {
        URI uri = FileURI(path);
        const ZqResolvedItem item = folders.Resolve(uri);
        return {uri.GetURI(), item};
    }
    // The same, walked in full.
    static std::pair<std::string, ZqResolvedItem> Walked(const std::string& path) {
        URI uri = FileURI(path);
        ResolveFileURI(uri);
        return {uri.GetURI(), ClassifyFileURI(uri)};
    }

    ZqResolvedFolders folders;
};

TEST_F(ResolvedFoldersTest, ResolvesAsTheFullWalkDoes) {
    fTemp.MakeLink("pictures", Real("data"));
    fTemp.MakeLink("data alias", Real("Jobs/data.txt"));
    fTemp.MakeLink("broken", Real("nowhere"));
    fTemp.MakeLink("Jobs/up", Real("."));
    ASSERT_EQ(::mkfifo(Real("Jobs/pipe").c_str(), 0600), 0);
    const std::string cases[] = {
        Real("Jobs/data.txt"),      // a file
        Real("Jobs/new.txt"),       // nothing yet
        Real("Jobs"),               // a folder
        Real("Jobs/pipe"),          // neither
        Real("pictures/x.csv"),     // through a folder alias
        Real("pictures/none.csv"),  // nothing, through a folder alias
        Real("data%20alias"),       // an alias of a file
        Real("broken"),             // an alias of nothing
        Real("Jobs/up/data.txt"),   // an alias of a folder above
        Real("gone/x"),             // in a folder that does not exist
        Real("Jobs/../data.txt"),   // the way up
        Real("Jobs/./data.txt"),    // and the same folder
        Real("Jobs//data.txt"),     // an empty step
        Real("Jobs/data.txt/x"),    // a file as a folder
        "/dev/null",
        "/",
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second finds its folders kept
        for (const std::string& path : cases)
            EXPECT_EQ(Resolved(path), Walked(path)) << path << " pass " << pass;
    }
    EXPECT_EQ(Resolved(Real("Jobs/data.txt")).second, ZqResolvedItem::kFile);
    EXPECT_EQ(Resolved(Real("pictures/x.csv")).first, "file://" + Real("data/x.csv"));
    EXPECT_EQ(Resolved(Real("Jobs/pipe")).second, ZqResolvedItem::kOther);

    URI web;
    web.SetURI("https://example.com/a.png");
    EXPECT_EQ(folders.Resolve(web), ZqResolvedItem::kMissing);
    EXPECT_EQ(web.GetURI(), "https://example.com/a.png");
}

TEST_F(ResolvedFoldersTest, SeesEveryChangeToTheLeaf) {
    const std::string picture = Real("Jobs/pic.png");
    const std::string resolved = "file://" + picture;
    EXPECT_EQ(Resolved(picture), std::make_pair(resolved, ZqResolvedItem::kMissing));
    fTemp.MakeFile("Jobs/pic.png", "one");
    EXPECT_EQ(Resolved(picture), std::make_pair(resolved, ZqResolvedItem::kFile));
    // Replaced by another file, by a folder, by an alias of a file elsewhere, and gone.
    std::filesystem::remove(picture);
    fTemp.MakeFile("Jobs/pic.png", "two");
    EXPECT_EQ(Resolved(picture), std::make_pair(resolved, ZqResolvedItem::kFile));
    std::filesystem::remove(picture);
    fTemp.MakeFolder("Jobs/pic.png");
    EXPECT_EQ(Resolved(picture), std::make_pair(resolved, ZqResolvedItem::kFolder));
    std::filesystem::remove(picture);
    fTemp.MakeLink("Jobs/pic.png", Real("data/x.csv"));
    EXPECT_EQ(Resolved(picture), std::make_pair("file://" + Real("data/x.csv"), ZqResolvedItem::kFile));
    std::filesystem::remove(picture);
    EXPECT_EQ(Resolved(picture), std::make_pair(resolved, ZqResolvedItem::kMissing));
}

// A file found once is found again without a look at the file system; what was not a file is
// looked at every time.
TEST_F(ResolvedFoldersTest, AKnownFileIsLookedAtOnce) {
    fTemp.MakeLink("pictures", Real("data"));
    const std::string picture = Real("pictures/p.png");
    URI missing = FileURI(picture);
    EXPECT_EQ(folders.ResolveKnown(missing), ZqResolvedItem::kMissing);
    fTemp.MakeFile("data/p.png", "png");
    for (int pass = 0; pass < 2; ++pass) {
        URI uri = FileURI(picture);
        EXPECT_EQ(folders.ResolveKnown(uri), ZqResolvedItem::kFile) << pass;
        EXPECT_EQ(uri.GetURI(), "file://" + Real("data/p.png")) << pass;
        std::filesystem::remove(Real("data/p.png"));
    }
    EXPECT_EQ(Resolved(picture).second, ZqResolvedItem::kMissing);
    fTemp.MakeFolder("data/f.png");
    URI folder = FileURI(Real("data/f.png"));
    EXPECT_EQ(folders.ResolveKnown(folder), ZqResolvedItem::kFolder);
    std::filesystem::remove(Real("data/f.png"));
    EXPECT_EQ(folders.ResolveKnown(folder), ZqResolvedItem::kMissing);
}

TEST_F(ResolvedFoldersTest, AFolderThatGoesIsWalkedAgain) {
    fTemp.MakeFile("pics/a.png");
    EXPECT_EQ(Resolved(Real("pics/a.png")).second, ZqResolvedItem::kFile);
    std::filesystem::remove_all(Real("pics"));
    EXPECT_EQ(Resolved(Real("pics/a.png")), Walked(Real("pics/a.png")));
    EXPECT_EQ(Resolved(Real("pics/a.png")).second, ZqResolvedItem::kMissing);
    // A file in the folder's place is no folder.
    fTemp.MakeFile("pics", "x");
    EXPECT_EQ(Resolved(Real("pics/a.png")), Walked(Real("pics/a.png")));
    std::filesystem::remove(Real("pics"));
    fTemp.MakeFile("pics/a.png");
    EXPECT_EQ(Resolved(Real("pics/a.png")),
              std::make_pair("file://" + Real("pics/a.png"), ZqResolvedItem::kFile));
}

TEST_F(ResolvedFoldersTest, RelativeTextsFollowTheBase) {
    ZqFile document;
    const U16String documentPath = RealU16("Jobs/proto.indd");
    ASSERT_EQ(document.SetPath(documentPath.data(), static_cast<int32>(documentPath.size())), noErr);
    ZqFile folder;
    const U16String folderPath = RealU16("data");
    ASSERT_EQ(folder.SetPath(folderPath.data(), static_cast<int32>(folderPath.size())), noErr);
    const std::u16string texts[] = {u"pics/logo.tif", u"logo.tif", u":pics:logo.tif", u"/abs/x.png",
                                    u"http://h/x.png"};
    const ZqFile* const bases[] = {&document, &folder, &document, nullptr};
    for (const ZqFile* base : bases) {
        for (const std::u16string& text : texts) {
            URI kept;
            URI walked;
            folders.SetURIFromPath(kept, text.data(), static_cast<int32>(text.size()), base);
            SetURIFromPath(walked, text.data(), static_cast<int32>(text.size()), false, base);
            EXPECT_EQ(kept.GetURI(), walked.GetURI()) << ASCIIOf(text);
        }
    }
    URI uri;
    folders.SetURIFromPath(uri, u"logo.tif", 8, &document);
    EXPECT_EQ(uri.GetURI(), "file://" + Real("Jobs/logo.tif"));
    folders.SetURIFromPath(uri, u"logo.tif", 8, &folder);
    EXPECT_EQ(uri.GetURI(), "file://" + Real("data/logo.tif"));
}

}  // namespace
