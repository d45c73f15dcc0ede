/*
 * Checks the File Manager calls against real files in a temporary folder. Paths become FSRefs
 * through RefTo or MakeRefOf, the calls under test work on those references, and PathOf turns
 * results back into paths. The volume tests point the host at a made-up volumes folder, so
 * "/Volumes/..." paths map into the temporary folder and back. The fork tests open one small file
 * several times and follow its mark, its size and the rule of a single writer. Failures are
 * checked by their exact error numbers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "host/core_foundation.h"
#include "host/file_manager.h"
#include "host/folders.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"
#include "host/volumes.h"

namespace {

using host::testing::TempFolder;

// The name is a counted string, so its length is used and no ending zero is looked for.
std::u16string NameOf(const HFSUniStr255& name) { return std::u16string(name.unicode, name.length); }

// For paths that must exist. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failure the test goes on with whatever is in the reference.
FSRef RefTo(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr) << path;
    return ref;
}

std::string PathOf(const FSRef& ref) {
    UInt8 path[4096];
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof(path)), noErr);
    return reinterpret_cast<const char*>(path);
}

// Hands back the error instead of checking it, for the tests in which making the reference is
// meant to fail.
OSErr MakeRefOf(const std::string& path) {
    FSRef ref{};
    return static_cast<OSErr>(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
}

// Two further volumes, Archive and Work, inside a temporary volumes folder.
class VolumesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fTemp.MakeFolder("Volumes/Work/Jobs");
        fTemp.MakeFolder("Volumes/Archive");
        // A plain file among the folders, which must not be listed as a volume.
        fTemp.MakeFile("Volumes/not a volume.txt");
        fTemp.MakeLink("Volumes/Boot", "/");  // the platform's link to the boot volume
        // From here on "/Volumes" in a path means this folder. The folder has to be filled before
        // the tests ask for volumes, and both settings are kept by the host, outside the fixture.
        host::SetVolumesFolder(fTemp.Path("Volumes"));
        host::SetBootVolumeName(u"Disk");
    }
    TempFolder fTemp;
};

TEST_F(VolumesTest, ListsBootVolumeFirstThenFoldersByName) {
    const std::u16string expected[] = {u"Disk", u"Archive", u"Work"};
    // Volume indexes start at 1, hence expected[index - 1]. The boot volume comes first although
    // "Archive" sorts before "Disk".
    for (int16 index = 1; index <= 3; ++index) {
        HFSUniStr255 name{};
        FSRef root{};
        HVolumeParam param{index, 0, &name, &root};
        ASSERT_EQ(PBGetVolumeInfoSync(&param), noErr);
        EXPECT_EQ(NameOf(name), expected[index - 1]);
        FSCatalogInfo info{};
        ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
        EXPECT_EQ(info.nodeID, fsRtDirID);
    }
    // Index 4 is one past the three volumes. That it fails also shows that the text file and the
    // Boot link were not counted.
    HVolumeParam past{4, 0, nullptr, nullptr};
    EXPECT_EQ(PBGetVolumeInfoSync(&past), nsvErr);
}

TEST_F(VolumesTest, MapsPlatformVolumePathsToRealFolders) {
    // The volume name is matched without regard to case and comes back as it is spelled on disk.
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes/work/Jobs"), fTemp.Path("Volumes/Work/Jobs"));
    // The boot volume's name stands for the root folder, so "/Volumes/Disk/usr" becomes "/usr".
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes/Disk/usr"), "/usr");
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes"), fTemp.Path("Volumes"));
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes/not a volume.txt"),
              fTemp.Path("Volumes/not a volume.txt"));
    // The prefix has to end at a path separator; "/VolumesX" merely begins with the same letters
    // and is left alone.
    EXPECT_EQ(host::PlatformPathToRealPath("/VolumesX/a"), "/VolumesX/a");
    EXPECT_EQ(host::RealPathToPlatformPath(fTemp.Path("Volumes")), "/Volumes");
    EXPECT_EQ(host::RealPathToPlatformPath(fTemp.Path("Volumes/Work/Jobs")), "/Volumes/Work/Jobs");
    EXPECT_EQ(host::RealPathToPlatformPath("/usr/lib"), "/usr/lib");
    // The reference was made from a platform path and answers one again, not the path inside the
    // temporary folder.
    EXPECT_EQ(PathOf(RefTo("/Volumes/Work/Jobs")), "/Volumes/Work/Jobs");
}

TEST_F(VolumesTest, CatalogInfoNamesVolumeRootsAndItems) {
    fTemp.MakeFile("Volumes/Work/Jobs/a:b.txt", "12345");
    const FSRef jobs = RefTo("/Volumes/Work/Jobs");
    FSRef file{};
    // 7 is the length of "a/b.txt" in UTF-16 units. The slash in this name is a character, not a
    // separator, and finds the file stored as "a:b.txt".
    ASSERT_EQ(FSMakeFSRefUnicode(&jobs, 7, u"a/b.txt", kTextEncodingUnknown, &file), noErr);

    FSCatalogInfo info{};
    HFSUniStr255 name{};
    FSRef parent{};
    ASSERT_EQ(FSGetCatalogInfo(&file,
                               kFSCatInfoNodeFlags | kFSCatInfoNodeID | kFSCatInfoParentDirID |
                                   kFSCatInfoDataSizes | kFSCatInfoVolume | kFSCatInfoPermissions,
                               &info, &name, nullptr, &parent),
              noErr);
    EXPECT_EQ(NameOf(name), u"a/b.txt");  // ':' on disk is '/' in the name
    EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
    EXPECT_TRUE(S_ISREG(info.permissions.mode));
    EXPECT_NE(info.nodeID, fsRtDirID);
    EXPECT_EQ(info.dataLogicalSize, 5u);
    // Volume numbers are negative here: Work is third in the list after Disk and Archive, so it
    // answers -3.
    EXPECT_EQ(info.volume, -3);
    EXPECT_EQ(PathOf(parent), "/Volumes/Work/Jobs");

    ASSERT_EQ(
        FSGetCatalogInfo(&jobs, kFSCatInfoNodeFlags | kFSCatInfoParentDirID, &info, &name, nullptr, &parent),
        noErr);
    EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, kFSNodeIsDirectoryMask);
    // Jobs lies directly in the volume Work, so its parent is that volume's root and has the
    // root's fixed ID.
    EXPECT_EQ(info.parentDirID, fsRtDirID);
    // The mode tells the item's type beyond file or folder.
    ASSERT_EQ(::mkfifo(fTemp.Path("Volumes/Work/Jobs/pipe").c_str(), 0600), 0);
    const FSRef pipe = RefTo("/Volumes/Work/Jobs/pipe");
    ASSERT_EQ(FSGetCatalogInfo(&pipe, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_TRUE(S_ISFIFO(info.permissions.mode));
    FSRef root{};
    // The parent found for Jobs is the root of Work. Asking for the parent of that root succeeds,
    // but the reference it yields is unusable, as the last check shows.
    ASSERT_EQ(FSGetCatalogInfo(&parent, kFSCatInfoNodeID, &info, &name, nullptr, &root), noErr);
    EXPECT_EQ(NameOf(name), u"Work");  // a volume root answers the volume's name
    EXPECT_EQ(info.nodeID, fsRtDirID);
    EXPECT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr), paramErr);
}

// The volume table is kept between calls; whatever changes the volumes are is noticed: a
// volume made or removed, one whose linked folder goes or comes back, a new boot name.
TEST_F(VolumesTest, TheTableFollowsChangesToTheVolumesFolder) {
    fTemp.MakeFolder("Elsewhere/Outside");
    fTemp.MakeLink("Volumes/Linked", fTemp.Path("Elsewhere/Outside"));
    // Joins the names in list order with a space after each, so one comparison checks the members,
    // their order and their number.
    const auto names = [] {
        std::u16string joined;
        for (const host::Volume& volume : host::ListVolumes())
            joined += volume.name + u" ";
        return joined;
    };
    EXPECT_EQ(names(), u"Disk Archive Linked Work ");
    // A table read from a folder that changed just now is not kept; this one has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // This call comes after the wait, so its table can be kept, and the next change has a kept
    // table to make stale.
    EXPECT_EQ(names(), u"Disk Archive Linked Work ");
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes/Linked/a"), fTemp.Path("Elsewhere/Outside/a"));

    fTemp.MakeFolder("Volumes/New");
    EXPECT_EQ(names(), u"Disk Archive Linked New Work ");
    EXPECT_EQ(host::RealPathToPlatformPath(fTemp.Path("Volumes/New/x")), "/Volumes/New/x");
    ASSERT_EQ(::rmdir(fTemp.Path("Volumes/New").c_str()), 0);
    EXPECT_EQ(names(), u"Disk Archive Linked Work ");

    // Making and removing New changed the folder again, so the table needs a second wait before it
    // can be kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(names(), u"Disk Archive Linked Work ");
    // Renaming the link's target leaves the volumes folder itself untouched. The table must notice
    // that Linked now leads nowhere without any change in the folder that holds the link.
    ASSERT_EQ(::rename(fTemp.Path("Elsewhere/Outside").c_str(), fTemp.Path("Elsewhere/Moved").c_str()), 0);
    EXPECT_EQ(names(), u"Disk Archive Work ");
    // Linked is no volume any more, so the path is mapped as an ordinary item inside the volumes
    // folder and not through the link.
    EXPECT_EQ(host::PlatformPathToRealPath("/Volumes/Linked/a"), fTemp.Path("Volumes/Linked/a"));
    fTemp.MakeFolder("Elsewhere/Outside");
    EXPECT_EQ(names(), u"Disk Archive Linked Work ");
    // The real path lies under the link's target, and the way back goes through the volume's name,
    // Linked, not through "Elsewhere".
    EXPECT_EQ(host::RealPathToPlatformPath(fTemp.Path("Elsewhere/Outside/b")), "/Volumes/Linked/b");

    host::SetBootVolumeName(u"Main");
    EXPECT_EQ(names(), u"Main Archive Linked Work ");
    // Elsewhere holds Moved and the new Outside, so these two become the volumes after the boot
    // volume.
    host::SetVolumesFolder(fTemp.Path("Elsewhere"));
    EXPECT_EQ(names(), u"Main Moved Outside ");
}

TEST(FileManager, MakesReferencesAndAnswersErrorNumbers) {
    TempFolder temp;
    temp.MakeFile("folder/file.txt");
    temp.MakeLink("folder/link", temp.Path("folder/file.txt"));
    // The number depends on what is missing: fnfErr when the last name is absent from an existing
    // folder, dirNFErr when something before it is missing or is not a folder.
    EXPECT_EQ(MakeRefOf(temp.Path("folder/missing.txt")), fnfErr);
    EXPECT_EQ(MakeRefOf(temp.Path("missing/file.txt")), dirNFErr);
    EXPECT_EQ(MakeRefOf(temp.Path("folder/file.txt/x")), dirNFErr);
    // FSPathMakeRef follows a link; FSMakeFSRefUnicode names the link itself.
    EXPECT_EQ(PathOf(RefTo(temp.Path("folder/link"))), temp.Path("folder/file.txt"));
    const FSRef folder = RefTo(temp.Path("folder"));
    FSRef item{};
    ASSERT_EQ(FSMakeFSRefUnicode(&folder, 4, u"link", 0, &item), noErr);
    EXPECT_EQ(PathOf(item), temp.Path("folder/link"));

    struct Case {
        std::u16string name;
        OSErr expected;
    };
    // "." and ".." are looked up as plain names and not found, so a name cannot lead out of the
    // folder. A colon or a zero unit makes the name itself bad; the explicit length 3 keeps the
    // zero inside the string.
    const Case cases[] = {
        {u"file.txt", noErr},
        {u"missing", fnfErr},
        {u"", bdNamErr},
        {u"a:b", bdNamErr},
        {u"..", fnfErr},
        {u".", fnfErr},
        {std::u16string(u"a\0b", 3), bdNamErr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FSMakeFSRefUnicode(&folder, c.name.size(), c.name.data(), 0, &item), c.expected);
    const FSRef file = RefTo(temp.Path("folder/file.txt"));
    // The parent has to be a folder; a reference to a file answers dirNFErr, while the unset
    // reference below is a bad parameter.
    EXPECT_EQ(FSMakeFSRefUnicode(&file, 1, u"x", 0, &item), dirNFErr);
    const FSRef unset{};
    EXPECT_EQ(FSMakeFSRefUnicode(&unset, 1, u"x", 0, &item), paramErr);
    // Four bytes cannot hold the path and its ending zero. The call fails rather than cutting the
    // path short.
    UInt8 small[4];
    EXPECT_EQ(FSRefMakePath(&file, small, sizeof(small)), bdNamErr);
}

TEST(FileManager, MapsErrnoToFileManagerNumbers) {
    struct Case {
        int error;
        OSErr expected;
    };
    // Several system errors share one number, for example EACCES and EPERM both become permErr, so
    // the way back from a number to errno is not unique.
    const Case cases[] = {
        {ENOENT, fnfErr},         {ENOTDIR, dirNFErr}, {EACCES, permErr},   {EPERM, permErr},
        {EEXIST, dupFNErr},       {ENOSPC, dskFulErr}, {EDQUOT, dskFulErr}, {EROFS, wPrErr},
        {ENAMETOOLONG, bdNamErr}, {EBUSY, fBsyErr},    {ETXTBSY, fBsyErr},  {EMFILE, tmfoErr},
        {ENFILE, tmfoErr},        {EINVAL, paramErr},  {EIO, ioErr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::OSErrFromErrno(c.error), c.expected) << c.error;
}

TEST(FileManager, InjectedFailuresAnswerTheChosenNumber) {
    TempFolder temp;
    host::testing::FailFileOperation(host::testing::FileOperation::kMakeRef, permErr);
    EXPECT_EQ(MakeRefOf(temp.Root()), permErr);
    // The chosen failure stays in force until noErr is set for the same operation. The folder
    // existed throughout, so the first error came from the injection alone.
    host::testing::FailFileOperation(host::testing::FileOperation::kMakeRef, noErr);
    EXPECT_EQ(MakeRefOf(temp.Root()), noErr);
}

class ForksTest : public ::testing::Test {
protected:
    // Passes the expected result so that refused opens can use it too. The number starts at 0 and
    // an open that worked gives another value, which the last check of the first test relies on.
    FSIORefNum Open(int8 permissions, OSErr expected = noErr) {
        FSIORefNum fork = 0;
        EXPECT_EQ(FSOpenFork(&fFile, 0, nullptr, permissions, &fork), expected);
        return fork;
    }
    TempFolder fTemp;
    // Must stay below fTemp: members are initialized in order of declaration, and this initializer
    // makes its file in that folder.
    FSRef fFile = RefTo(fTemp.MakeFile("data.bin", "abcdef"));
};

TEST_F(ForksTest, ReadsToTheEndAndWritesAtPositions) {
    const FSIORefNum reader = Open(fsRdPerm);
    char buffer[8] = {};
    ByteCount count = 0;
    // Three bytes from offset 2 of "abcdef" are "cde", which leaves the mark at 5.
    EXPECT_EQ(FSReadFork(reader, fsFromStart, 2, 3, buffer, &count), noErr);
    EXPECT_EQ(std::string(buffer, count), "cde");
    // Eight bytes are asked for at mark 5 and one is left. The call answers eofErr yet still
    // delivers "f" with a count of 1, so callers must look at the count as well as the error.
    EXPECT_EQ(FSReadFork(reader, fsAtMark, 0, 8, buffer, &count), eofErr);
    EXPECT_EQ(std::string(buffer, count), "f");
    EXPECT_EQ(FSWriteFork(reader, fsAtMark, 0, 1, "x", &count), wrPermErr);

    const FSIORefNum writer = Open(fsRdWrPerm);
    Open(fsWrPerm, opWrErr);  // one writer per file in the process
    // Six bytes plus two written at the end make 8, which is then both the mark and the size.
    EXPECT_EQ(FSWriteFork(writer, fsFromLEOF, 0, 2, "gh", &count), noErr);
    int64 value = 0;
    EXPECT_EQ(FSGetForkPosition(writer, &value), noErr);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(FSGetForkSize(writer, &value), noErr);
    EXPECT_EQ(value, 8);
    // Neither move works: 9 lies past the size of 8, and 9 back from mark 8 would be -1. The two
    // ends have different error numbers.
    EXPECT_EQ(FSSetForkPosition(writer, fsFromStart, 9), eofErr);
    EXPECT_EQ(FSSetForkPosition(writer, fsFromMark, -9), posErr);
    // The file is cut to three bytes through the writer, and the reader that was already open sees
    // the new end at once.
    EXPECT_EQ(FSSetForkSize(writer, fsFromStart, 3), noErr);
    EXPECT_EQ(FSReadFork(reader, fsFromStart, 0, 8, buffer, &count), eofErr);
    EXPECT_EQ(std::string(buffer, count), "abc");

    EXPECT_EQ(FSCloseFork(writer), noErr);
    // A closed number is not accepted a second time.
    EXPECT_EQ(FSCloseFork(writer), rfNumErr);
    EXPECT_EQ(FSCloseFork(reader), noErr);
    EXPECT_NE(Open(fsWrPerm), 0);  // the writer is gone
}

TEST_F(ForksTest, ReadersSeeWhatAnotherForkWrote) {
    const FSIORefNum reader = Open(fsRdPerm);
    char buffer[8] = {};
    ByteCount count = 0;
    // This read comes before the write on purpose: if the reader held on to bytes it had fetched,
    // the later read would return old ones.
    EXPECT_EQ(FSReadFork(reader, fsFromStart, 0, 2, buffer, &count), noErr);
    const FSIORefNum writer = Open(fsRdWrPerm);
    // Two bytes written at offset 1 replace "bc", so "abcd" reads as "aXYd".
    EXPECT_EQ(FSWriteFork(writer, fsFromStart, 1, 2, "XY", &count), noErr);
    EXPECT_EQ(FSReadFork(reader, fsFromStart, 0, 4, buffer, &count), noErr);
    EXPECT_EQ(std::string(buffer, count), "aXYd");
    EXPECT_EQ(FSCloseFork(writer), noErr);
    EXPECT_EQ(FSCloseFork(reader), noErr);
}

TEST_F(ForksTest, RefusesFoldersAndMissingFiles) {
    FSIORefNum fork = 0;
    const FSRef folder = RefTo(fTemp.Root());
    EXPECT_EQ(FSOpenFork(&folder, 0, nullptr, fsRdPerm, &fork), paramErr);
    const std::string path = fTemp.Path("data.bin");
    std::remove(path.c_str());
    // The reference was made while the file existed. It still names the path afterwards, and the
    // missing file is found out when the fork is opened.
    EXPECT_EQ(FSOpenFork(&fFile, 0, nullptr, fsRdPerm, &fork), fnfErr);
    HFSUniStr255 name{};
    // Starts at a length that is not the answer, so the check fails if the call leaves the name
    // untouched.
    name.length = 9;
    EXPECT_EQ(FSGetDataForkName(&name), noErr);
    EXPECT_EQ(name.length, 0);
}

TEST(Folders, FindsFoldersFromTheTable) {
    TempFolder temp;
    // The folder "home" does not exist yet, which lets the next two calls show the difference that
    // the third argument makes.
    host::SetHomeFolder(temp.Path("home"));
    FSRef ref{};
    EXPECT_EQ(FSFindFolder(kUserDomain, kCurrentUserFolderType, 0, &ref), fnfErr);  // not made unless asked
    ASSERT_EQ(FSFindFolder(kUserDomain, kCurrentUserFolderType, 1, &ref), noErr);
    EXPECT_EQ(PathOf(ref), temp.Path("home"));
    ASSERT_EQ(FSFindFolder(kUserDomain, kDocumentsFolderType, 1, &ref), noErr);
    EXPECT_EQ(PathOf(ref), temp.Path("home/Documents"));
    // Being asked to make the folder does not help when the domain has no such folder at all.
    EXPECT_EQ(FSFindFolder(kNetworkDomain, kPreferencesFolderType, 1, &ref), fnfErr);

    NSString* home = NSHomeDirectory();
    std::u16string units(home->length(), u' ');
    home->getCharacters(units.data(), NSMakeRange(0, units.size()));
    // The path is widened one char at a time for the comparison, which works as long as it is
    // plain ASCII.
    const std::string expected = temp.Path("home");
    EXPECT_EQ(units, std::u16string(expected.begin(), expected.end()));
}

}  // namespace
