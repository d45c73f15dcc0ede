/*
 * Checks how a URL becomes a file path below the downloads folder. The first tests feed single
 * names to SanitizeFileName and look at both the text and the changed flag. The fixture's tests
 * then pass whole URLs to MakeDownloadTargetPath, which mirrors host and folders to a given depth
 * and puts a hash into names that were altered or that carry a query. Expected hashes are written
 * out literally, so a different hash or a different input to it fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "docmodel/downloads.h"
#include "foundation/zq_file.h"
#include "host/testing/temp_folder.h"

namespace {

using adobe::afl::AString;

std::u16string Sanitised(std::u16string_view name, uint8* changed = nullptr) {
    // SanitizeFileName edits its argument in place, so it works on a copy. The flag pointer may be
    // null.
    AString text(name);
    SanitizeFileName(text, changed);
    return std::u16string(text.View());
}

TEST(SanitizeFileName, MakesNamesSafe) {
    struct Case {
        std::u16string_view name;
        std::u16string_view safe;
    };
    // Forbidden characters are replaced one for one: the ten after the 'a' in the fourth case give
    // ten '#'. Device names lose their third letter in either case and with any extension shown,
    // but COM0, LPT10 and console are not device names. Trailing dots and spaces go, which leaves
    // nothing of "..".
    const Case cases[] = {
        {u"photo.jpg", u"photo.jpg"},
        {u"  \tphoto.jpg", u"photo.jpg"},
        {u"a:b.png", u"a#b.png"},
        {u"a\"*/<>?\\|\x01\x1F.png", u"a##########.png"},
        {u"con.txt", u"co#.txt"},
        {u"CON", u"CO#"},
        {u"nul", u"nu#"},
        {u"aux.x.y", u"au#.x.y"},
        {u"console.txt", u"console.txt"},
        {u"LPT1", u"LP#1"},
        {u"com9.x", u"co#9.x"},
        {u"COM0", u"COM0"},
        {u"LPT10", u"LPT10"},
        {u"name. . ", u"name"},
        {u"..", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        // Starts at a value that is neither 0 nor 1, so the test fails if the function leaves the
        // flag unset.
        uint8 changed = 2;
        EXPECT_EQ(Sanitised(c.name, &changed), c.safe) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(changed, c.safe == c.name ? 0 : 1);
    }
}

// An unchanged name may take 255 bytes. A changed one stops at 247, which leaves 8 for a dot and a
// hash of up to seven characters. "?" with 248 letters is only 249 bytes, yet it is cut because
// its first character changed. 128 two-byte characters make 256 bytes and are cut to 123, or 246
// bytes, as one more would make 248.
TEST(SanitizeFileName, CutsLongNamesInUTF8BytesAtCharacterBoundaries) {
    uint8 changed = 0;
    const std::u16string longest(255, u'a');
    EXPECT_EQ(Sanitised(longest, &changed), longest);
    EXPECT_EQ(changed, 0);
    // One byte over: cut with room for the hash.
    EXPECT_EQ(Sanitised(std::u16string(256, u'a'), &changed), std::u16string(247, u'a'));
    EXPECT_EQ(changed, 1);
    // A changed name has room for the hash left already.
    EXPECT_EQ(Sanitised(u"?" + std::u16string(248, u'a')), u"#" + std::u16string(246, u'a'));
    // Two-byte and four-byte characters are never split.
    EXPECT_EQ(Sanitised(std::u16string(128, u'\u00e9')), std::u16string(123, u'\u00e9'));
    std::u16string smileys;
    for (int i = 0; i < 64; ++i)
        smileys += u"\U0001F600";
    // 64 four-byte characters are 256 bytes; 61 of them take 244, and a 62nd would pass 247. Each
    // is two UTF-16 units, hence the factor.
    EXPECT_EQ(Sanitised(smileys), smileys.substr(0, 61 * 2));
}

class DownloadTargetPath : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = temp.MakeFolder("Downloads");
        ASSERT_EQ(
            folder.SetFromAFile(IDFile(adobe::afl::APath(AString(std::u16string(root.begin(), root.end()))))),
            noErr);
    }

    // The target's path below the folder, or the status.
    std::string Target(const std::string& url, int32 depth, bool ignoreQuery = false) {
        URI uri;
        uri.SetURI(url);
        IDFile target;
        const int32 status = MakeDownloadTargetPath(target, uri, ignoreQuery, &folder, depth);
        if (status != 0)
            return "status " + std::to_string(status);
        const std::u16string_view path = target.GetPath().GetText().View();
        const std::string root = temp.Path("Downloads/");
        EXPECT_EQ(std::string(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(root.size())), root);
        std::string relative;
        // Units outside ASCII become '?', which cannot be mistaken for part of a sanitised name
        // because '?' itself is replaced there.
        for (const UTF16TextChar unit : path.substr(root.size()))
            relative += unit < 0x80 ? static_cast<char>(unit) : '?';
        return relative;
    }

    host::testing::TempFolder temp;
    ZqFile folder;
};

// Depth 0 keeps the bare name, 1 adds the host, and higher values add folders from the host's
// side, so depth 2 keeps a and drops b. User, password and port never reach the path. Escapes are
// decoded before sanitising, so %3A turns into ':' and then '#'.
TEST_F(DownloadTargetPath, MirrorsTheURLToTheDepth) {
    EXPECT_EQ(Target("http://h/a/b/c.png", 0), "c.png");
    EXPECT_EQ(Target("http://h/a/b/c.png", 1), "h/c.png");
    EXPECT_EQ(Target("http://h/a/b/c.png", 2), "h/a/c.png");
    EXPECT_EQ(Target("http://h/a/b/c.png", 32767), "h/a/b/c.png");
    EXPECT_EQ(Target("https://user:secret@h:8080/c.png", 1), "h/c.png");
    EXPECT_EQ(Target("http://h/a%3Ab/c.png", 2), "h/a#b/c.png");
}

TEST_F(DownloadTargetPath, ChangedNamesAndQueriesGetAHash) {
    EXPECT_EQ(Target("http://h/photo.jpg", 0), "photo.jpg");
    EXPECT_EQ(Target("http://h/con.txt", 0), "co#.5U4JTE.txt");
    EXPECT_EQ(Target("http://h/LPT1", 0), "LP#1.42E5HN");
    EXPECT_EQ(Target("http://h/a:b.png", 0), "a#b.1QBAV62.png");
    // Decoding an escape does not count as a change, so this name gets no hash.
    EXPECT_EQ(Target("http://h/a%20b.png", 0), "a b.png");
    EXPECT_EQ(Target("http://h/img.jpg?v=2", 0), "img.35WJRN.jpg");
    EXPECT_EQ(Target("http://h/img.jpg?v=2", 0, true), "img.jpg");
    // The query is hashed as it reads decoded.
    EXPECT_EQ(Target("http://h/q.png?q=%41", 0), "q.18OGYIV.png");
    // A name that begins with its only dot, and one that sanitises to nothing.
    EXPECT_EQ(Target("http://h/.htaccess", 0), "OLT5SG.htaccess");
    // The three dots are stripped, and the hash alone serves as the name.
    EXPECT_EQ(Target("http://h/...", 0), "1H0PLS6");
}

TEST_F(DownloadTargetPath, AHashedNameStaysWithin255Bytes) {
    const std::string name = std::string(250, 'n') + ".png";  // 254 bytes: fits unchanged
    EXPECT_EQ(Target("http://h/" + name, 0), name);
    const std::string hashed = Target("http://h/" + name + "?v=1", 0);
    // Cut to 247 bytes (its extension with it), then '.' and the hash.
    EXPECT_LE(hashed.size(), 255u);
    // The dot at index 247 introduces the hash. No further dot from 248 on means that ".png" was
    // lost in the cut.
    EXPECT_EQ(hashed.find('.', 248), std::string::npos) << hashed;
    EXPECT_TRUE(hashed.starts_with(std::string(247, 'n') + ".")) << hashed;
}

TEST_F(DownloadTargetPath, RefusesWhatCannotBeAPath) {
    URI uri;
    uri.SetURI("http://h/c.png");
    IDFile target;
    EXPECT_EQ(MakeDownloadTargetPath(target, uri, false, nullptr, 0), 2);
    EXPECT_EQ(Target("http://h/a/", 0), "status 21");
    EXPECT_EQ(Target("http://h", 0), "status 22");
    // Folders that sanitise to nothing never become a parent folder.
    EXPECT_EQ(Target("http://h/../c.png", 2), "status 22");
    EXPECT_EQ(Target("http://h/./c.png", 2), "status 22");
    EXPECT_EQ(Target("http://h//c.png", 2), "status 22");
    EXPECT_EQ(Target("http://../c.png", 1), "status 22");
    // At depth 0 the folders are not used, so the ".." does no harm here.
    EXPECT_EQ(Target("http://h/../c.png", 0), "c.png");
    // An overlong folder name is cut to the same 247 bytes but gets no hash.
    EXPECT_EQ(Target("http://h/" + std::string(300, 'f') + "/c.png", 2),
              "h/" + std::string(247, 'f') + "/c.png");
    ZqFile none;
    EXPECT_EQ(MakeDownloadTargetPath(target, uri, false, &none, 0), 22);
}

}  // namespace
