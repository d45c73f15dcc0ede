/*
 * Runs path texts in colon, POSIX and converted Windows form through ZqFileSpec and ZqFile against
 * the real folder tree of the fixture. A text is walked item by item from a volume, the home
 * folder or a base, and the tests check both the result code and the place where the walk stopped.
 * A spec can name an item that does not exist yet, so fnfErr still leaves a usable path. The
 * ZqFile tests then carry such specs to and from host files and strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "file_fixture.h"
#include "foundation/file_identity.h"
#include "foundation/path_text.h"
#include "foundation/zq_file.h"
#include "host/testing/faults.h"

namespace {

// Hands back the result code unchecked, as many cases expect a failure. The length goes along with
// the text, so a null unit inside it is not taken for its end.
OSErr SetSpec(ZqFileSpec& spec, std::u16string_view text, const ZqFileSpec* base = nullptr,
              bool posixOnly = false) {
    return spec.SetFromPath(text.data(), static_cast<int32>(text.size()), base, posixOnly);
}

U16String PathOf(const ZqFileSpec& spec) {
    U16String path;
    EXPECT_TRUE(spec.GetPath(path, true));
    return path;
}

U16String NameOf(const ZqFileSpec& spec) {
    U16String name;
    spec.GetName(name);
    return name;
}

class FileSpecTest : public FileFixture {
protected:
    // Only for items that exist: a missing last item gives fnfErr and fails the test, though the
    // spec is still returned.
    ZqFileSpec SpecOf(std::u16string_view text) {
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, text), noErr) << ASCIIOf(text);
        return spec;
    }
};

TEST_F(FileSpecTest, ColonPathsStartAtTheVolumeNamedFirst) {
    struct Case {
        U16String text;
        OSErr result;
        U16String path;
    };
    // Volume names match in either case: "disk" replaces the four units of "Disk" and is still
    // found. A doubled colon goes up one folder, so Work:Jobs::Jobs: enters Jobs, returns to the
    // volume and enters Jobs again. On dirNFErr the spec keeps the item where the walk stopped,
    // either the missing folder or the file that was used as a folder.
    const Case cases[] = {
        {Colon("Jobs:data.txt"), noErr, RealU16("Jobs/data.txt")},
        {u"disk" + Colon("Jobs:data.txt").substr(4), noErr, RealU16("Jobs/data.txt")},
        {u"WORK:Jobs:proto.indd", noErr, u"/Volumes/Work/Jobs/proto.indd"},
        {u"Work:", noErr, u"/Volumes/Work"},
        {u"Work:Jobs:", noErr, u"/Volumes/Work/Jobs"},
        {u"Work:Jobs::Jobs:proto.indd", noErr, u"/Volumes/Work/Jobs/proto.indd"},
        {u"Work:Jobs:new.txt", fnfErr, u"/Volumes/Work/Jobs/new.txt"},
        {u"Work:Missing:new.txt", dirNFErr, u"/Volumes/Work/Missing"},
        {u"Work:Jobs:proto.indd:x", dirNFErr, u"/Volumes/Work/Jobs/proto.indd"},
    };
    for (const auto& c : cases) {
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, c.text), c.result) << ASCIIOf(c.text);
        EXPECT_EQ(PathOf(spec), c.path) << ASCIIOf(c.text);
    }
}

TEST_F(FileSpecTest, VolumeNamesMustMatchWhole) {
    struct Case {
        std::u16string text;
        OSErr result;
    };
    // Neither a shorter nor a longer name may match "Disk" or "Work". A name of 256 units is
    // refused as a bad name before it can count as an unknown volume.
    const Case cases[] = {
        {u"Dis:tmp", nsvErr},
        {u"Disks:tmp", nsvErr},
        {u"Wor:Jobs", nsvErr},
        {u"Nowhere:x", nsvErr},
        {std::u16string(256, u'v') + u":x", bdNamErr},
    };
    for (const auto& c : cases) {
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, c.text), c.result) << ASCIIOf(c.text);
    }
}

TEST_F(FileSpecTest, WindowsPathsFindTheirDriveOrShareAsAVolume) {
    fTemp.MakeFile("Volumes/C/Data/x.txt");
    fTemp.MakeFile("Volumes/share/dir/y.txt");
    // The drive letter and the share each become a volume name, and the server name is dropped.
    // The fixture has already set the Volumes folder, so the two folders made above count as
    // volumes.
    for (const U16String& text :
         {U16String(u"C:\\Data\\x.txt"), U16String(u"\\\\server\\share\\dir\\y.txt")}) {
        U16String path = text;
        ASSERT_TRUE(ConvertWindowsPath(path)) << ASCIIOf(text);
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, path), noErr) << ASCIIOf(path);
        EXPECT_TRUE(spec.Exists()) << ASCIIOf(path);
        EXPECT_EQ(PathOf(spec), path);
    }
}

TEST_F(FileSpecTest, RelativePathsWalkFromTheBase) {
    const ZqFileSpec baseFile = SpecOf(Colon("Jobs:proto.indd"));
    const ZqFileSpec baseFolder = SpecOf(RealU16("Jobs"));
    struct Case {
        std::u16string text;
        const ZqFileSpec* base;
        OSErr result;
        U16String path;
    };
    // A base that is a file stands for its folder, so "data.txt" beside Jobs/proto.indd is
    // Jobs/data.txt, and "::" goes one folder above Jobs. The steps are walked and not shortened
    // as text: "a//b/../../data.txt" would shorten to the existing Jobs/data.txt, but the walk
    // stops at the missing "a". Without a base, a relative text has no volume to start from.
    const Case cases[] = {
        {u":data.txt", &baseFile, noErr, RealU16("Jobs/data.txt")},
        {u"data.txt", &baseFile, noErr, RealU16("Jobs/data.txt")},
        {u"::data.txt", &baseFile, noErr, RealU16("data.txt")},
        {u"::data:x.csv", &baseFile, noErr, RealU16("data/x.csv")},
        {u"../data/x.csv", &baseFolder, noErr, RealU16("data/x.csv")},
        {u"./data.txt", &baseFolder, noErr, RealU16("Jobs/data.txt")},
        {u"../Jobs/./data.txt", &baseFile, noErr, RealU16("Jobs/data.txt")},
        {u"a//b/../../data.txt", &baseFolder, dirNFErr, RealU16("Jobs/a")},
        {u"", &baseFile, noErr, RealU16("Jobs")},
        {u"data.txt", nullptr, nsvErr, u""},
        {u"sub/x.txt", nullptr, nsvErr, u""},
    };
    for (const auto& c : cases) {
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, c.text, c.base), c.result) << ASCIIOf(c.text);
        if (!c.path.empty()) {
            EXPECT_EQ(PathOf(spec), c.path) << ASCIIOf(c.text);
        }
    }
    ZqFileSpec missingBase;
    EXPECT_EQ(SetSpec(missingBase, RealU16("Jobs/gone.indd")), fnfErr);
    ZqFileSpec spec;
    // The base must exist itself: data.txt does lie in Jobs, yet the error of the missing base
    // comes back.
    EXPECT_EQ(SetSpec(spec, u"data.txt", &missingBase), fnfErr);
}

TEST_F(FileSpecTest, MissingItemsAndBadNames) {
    ZqFileSpec spec;
    EXPECT_EQ(SetSpec(spec, RealU16("Jobs/new.txt")), fnfErr);
    EXPECT_EQ(PathOf(spec), RealU16("Jobs/new.txt"));  // named, to be created
    EXPECT_EQ(NameOf(spec), u"new.txt");
    EXPECT_TRUE(spec.IsSet());
    EXPECT_FALSE(spec.Exists());
    FSRef ref{};
    EXPECT_EQ(spec.GetFSRef(ref), fnfErr);

    EXPECT_EQ(SetSpec(spec, RealU16("missing/new.txt")), dirNFErr);
    EXPECT_EQ(SetSpec(spec, RealU16("Jobs/") + U16String(256, u'n')), bdNamErr);
    EXPECT_EQ(SetSpec(spec, u"", nullptr, true), nsvErr);
    // The explicit length 3 keeps the null unit in the text; without it the literal would end at
    // once and the path would be just Jobs.
    EXPECT_EQ(SetSpec(spec, RealU16("Jobs") + U16String(u"\0/x", 3)), bdNamErr);

    const ZqFileSpec unset;
    EXPECT_FALSE(unset.IsSet());
    // A spec that was never set gives paramErr, which tells it from one that names a missing item
    // and gives fnfErr.
    EXPECT_EQ(unset.GetFSRef(ref), paramErr);
}

TEST_F(FileSpecTest, HomeRootAndVolumeRoots) {
    ZqFileSpec spec = SpecOf(u"~/Documents");
    EXPECT_EQ(PathOf(spec), RealU16("home/Documents"));
    EXPECT_TRUE(spec.IsFolder());
    EXPECT_EQ(SetSpec(spec, u"~/Documents/a.txt"), fnfErr);
    EXPECT_EQ(PathOf(spec), RealU16("home/Documents/a.txt"));

    spec = SpecOf(u"/");
    // The root of a volume has no leaf name of its own, so GetName answers with the name of the
    // volume.
    EXPECT_EQ(spec.GetLeafLength(), 0);
    EXPECT_EQ(NameOf(spec), u"Disk");
    EXPECT_EQ(PathOf(spec), u"/");
    spec = SpecOf(u"Work:");
    EXPECT_EQ(NameOf(spec), u"Work");

    ASSERT_EQ(spec.SetToFolder(kUserDomain, kCurrentUserFolderType, false), noErr);
    EXPECT_EQ(PathOf(spec), RealU16("home"));
    EXPECT_EQ(NameOf(spec), u"home");
}

TEST_F(FileSpecTest, FollowsAliasesOfFolders) {
    fTemp.MakeLink("Jobs/pictures", Real("data"));
    fTemp.MakeLink("Jobs/data alias", Real("Jobs/data.txt"));
    fTemp.MakeLink("Jobs/broken", Real("gone"));
    const ZqFileSpec base = SpecOf(RealU16("Jobs"));
    struct Case {
        std::u16string text;
        OSErr result;
        U16String path;
    };
    // An alias in the middle of a path is followed, and the path reported is that of its target:
    // Jobs/pictures/x.csv becomes data/x.csv. A broken one ends the walk, and the spec stays on
    // the alias itself.
    const Case cases[] = {
        {u"pictures/x.csv", noErr, RealU16("data/x.csv")},
        {u":pictures:x.csv", noErr, RealU16("data/x.csv")},
        {u"broken/x", dirNFErr, RealU16("Jobs/broken")},
    };
    for (const auto& c : cases) {
        ZqFileSpec spec;
        EXPECT_EQ(SetSpec(spec, c.text, &base), c.result) << ASCIIOf(c.text);
        EXPECT_EQ(PathOf(spec), c.path) << ASCIIOf(c.text);
    }

    ZqFileSpec spec;
    // As the last item an alias is not replaced; the spec names the alias until ResolveAlias moves
    // it to the target.
    ASSERT_EQ(SetSpec(spec, u":data alias", &base), noErr);
    EXPECT_TRUE(spec.Exists());
    EXPECT_FALSE(spec.IsFolder());
    FSIORefNum fork = 0;
    ASSERT_EQ(spec.OpenDataFork(fsRdPerm, &fork), noErr);  // reads the alias's target
    char bytes[8] = {};
    ByteCount count = 0;
    // Asking for 8 bytes of a 4-byte file gives eofErr together with the 4 bytes read, so the
    // count matters even on this error.
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 0, sizeof(bytes), bytes, &count), eofErr);
    EXPECT_EQ(std::string(bytes, count), "data");
    FSCloseFork(fork);
    // Both flags start with the opposite of what is expected, so the checks fail if the call
    // leaves them unwritten.
    bool isFolder = true;
    bool wasAlias = false;
    ASSERT_EQ(spec.ResolveAlias(&isFolder, &wasAlias), noErr);
    EXPECT_TRUE(wasAlias);
    EXPECT_FALSE(isFolder);
    EXPECT_EQ(PathOf(spec), RealU16("Jobs/data.txt"));

    ASSERT_EQ(SetSpec(spec, u":pictures", &base), noErr);
    EXPECT_TRUE(spec.IsFolder());
    // Setting a spec to a broken alias succeeds because the alias itself is there; only Exists and
    // ResolveAlias look at the target.
    ASSERT_EQ(SetSpec(spec, u":broken", &base), noErr);
    EXPECT_FALSE(spec.Exists());
    EXPECT_EQ(spec.ResolveAlias(&isFolder, &wasAlias), fnfErr);
}

TEST_F(FileSpecTest, NamesKeepSlashesAndColonsApart) {
    fTemp.MakeFile("Jobs/a:b.txt");  // shown as a/b.txt in the file system's names
    const ZqFileSpec base = SpecOf(RealU16("Jobs"));
    ZqFileSpec spec;
    ASSERT_EQ(SetSpec(spec, u"a/b.txt", &base), noErr);  // one name in the base folder
    EXPECT_EQ(NameOf(spec), u"a/b.txt");
    EXPECT_EQ(PathOf(spec), RealU16("Jobs/a:b.txt"));
    // A colon in a POSIX name and a slash in the name shown are the same character of one file, so
    // the name differs from the end of the path.
    ASSERT_EQ(SetSpec(spec, RealU16("Jobs/a:b.txt")), noErr);
    EXPECT_EQ(NameOf(spec), u"a/b.txt");
    ASSERT_EQ(SetSpec(spec, u":a/b.txt", &base), noErr);
    EXPECT_TRUE(spec.Exists());
}

TEST_F(FileSpecTest, LongPathsDoNotFitAHostString) {
    std::string folder;
    // Each name stays below the limit of 255 units, so only the total can be too long: four
    // folders of 201 units with their slashes and a leaf of 200 make 1004, besides the temporary
    // folder's own path.
    for (int i = 0; i < 4; ++i)
        folder += std::string(200, static_cast<char>('a' + i)) + "/";
    fTemp.MakeFolder(folder);
    ZqFileSpec spec;
    ASSERT_EQ(SetSpec(spec, RealU16(folder) + U16String(200, u'x')), fnfErr);
    adobe::afl::AString path;
    EXPECT_FALSE(spec.GetPathAString(path));
    ASSERT_EQ(SetSpec(spec, RealU16("Jobs/data.txt")), noErr);
    ASSERT_TRUE(spec.GetPathAString(path));
    EXPECT_EQ(path.View(), RealU16("Jobs/data.txt"));
}

TEST_F(FileSpecTest, InjectedErrorsComeBackUnchanged) {
    host::testing::FailFileOperation(host::testing::FileOperation::kVolumeInfo, ioErr);
    ZqFileSpec spec;
    // The host's error must not turn into nsvErr, which would tell the caller that there is no
    // such volume.
    EXPECT_EQ(SetSpec(spec, Colon("Jobs:data.txt")), ioErr);
    host::testing::FailFileOperation(host::testing::FileOperation::kFindFolder, permErr);
    EXPECT_EQ(SetSpec(spec, u"~/x"), permErr);
}

using ZqFileTest = FileFixture;

TEST_F(ZqFileTest, SetsFromTextsHostFilesAndOtherFiles) {
    ZqFile file;
    const U16String proto = Colon("Jobs:proto.indd");
    ASSERT_EQ(file.SetPath(proto.data(), static_cast<int32>(proto.size())), noErr);
    ASSERT_EQ(file.SetRelativePath(u"::data.txt", file), noErr);  // the base may be the file itself
    PMString text;
    ASSERT_TRUE(file.GetPathPMString(text, true));
    EXPECT_EQ(text.View(), RealU16("data.txt"));
    EXPECT_FALSE(text.GetTranslatable());
    file.GetNamePMString(text);
    EXPECT_EQ(text.View(), u"data.txt");
    EXPECT_FALSE(text.GetTranslatable());

    IDFile idFile;
    ASSERT_TRUE(file.GetIDFile(idFile));
    EXPECT_EQ(idFile.GetPath().GetText().View(), RealU16("data.txt"));
    ZqFile copy;
    ASSERT_EQ(copy.SetFromAFile(idFile), noErr);
    EXPECT_TRUE(copy.GetPathPMString(text, true));
    EXPECT_EQ(text.View(), RealU16("data.txt"));
    // A failed set does not keep the former file: copy named data.txt until here and is unset
    // afterwards.
    EXPECT_EQ(copy.SetFromAPath(adobe::afl::APath()), paramErr);
    EXPECT_FALSE(copy.GetSpec().IsSet());

    ZqFile folder;
    ASSERT_EQ(folder.AssignResolved(file), noErr);  // a file yields its folder
    ASSERT_TRUE(folder.GetPathPMString(text, true));
    EXPECT_EQ(text.View(), RealU16());
    EXPECT_EQ(folder.AppendPath(u":Jobs:new.txt", 13), noErr);  // a missing last item is fine
    ASSERT_TRUE(folder.GetPathPMString(text, true));
    EXPECT_EQ(text.View(), RealU16("Jobs/new.txt"));
    // The file now names the missing Jobs/new.txt, which cannot serve as a folder for a further
    // item.
    EXPECT_EQ(folder.AppendPath(u":x", 2), dirNFErr);
    ZqFile empty;
    EXPECT_EQ(copy.AssignResolved(empty), paramErr);
}

TEST_F(ZqFileTest, LeafNamesWithSlashesBecomeColonsInHostFiles) {
    fTemp.MakeFile("Jobs/a:b.txt");
    ZqFile file;
    const U16String path = RealU16("Jobs/a:b.txt");
    ASSERT_EQ(file.SetPath(path.data(), static_cast<int32>(path.size())), noErr);
    IDFile idFile;
    ASSERT_TRUE(file.GetIDFile(idFile));
    // The leaf is held as "a/b.txt". If its slash went into the host path as it is, the path would
    // point to a file b.txt in a folder "a".
    EXPECT_EQ(idFile.GetPath().GetText().View(), path);
    EXPECT_TRUE(idFile.Exists());
}

TEST_F(ZqFileTest, AppFolderComesFromTheHost) {
    host::SetAppInstallationFolder(Real("Jobs"));
    ZqFile file;
    ASSERT_EQ(file.SetToAppFolder(), noErr);
    PMString text;
    ASSERT_TRUE(file.GetPathPMString(text, true));
    EXPECT_EQ(text.View(), RealU16("Jobs"));
    // The folder is asked for at each call, so clearing it makes the next SetToAppFolder fail. It
    // is state of the host and not of the fixture.
    host::SetAppInstallationFolder("");
    EXPECT_EQ(file.SetToAppFolder(), fnfErr);
}

}  // namespace
