#include <sys/stat.h>

#include <filesystem>

#include "foundation/file_uri.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"
#include "scanner_fixture.h"

namespace {

std::string Utf16LE(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Resolves relative names in its folder and absolute names as they are; with no folder it
// resolves nothing. Names of missing files are resolved too, as a URL-minded agent might.
class ResolvingAgent : public RecordingTagsAgent {
public:
    std::string folder;

    int32 ResolveFile(URI* uri, const UTF16TextChar* path) override {
        std::u16string name(path);
        if (folder.empty() || name.empty())
            return kFileNotFound;
        if (name[0] != u'/')
            name = std::u16string(folder.begin(), folder.end()) + u"/" + name;
        SetURIFromPath(*uri, name.data(), static_cast<int32>(name.size()), false, nullptr);
        return 0;
    }
};

// The application's folder and the domain folders point into a temporary folder; files go into
// the application's "Bramo" folder unless a test puts them elsewhere.
struct TranslationFilesTest : ScannerFixture {
    host::testing::TempFolder temp;
    std::string resolveIn;  // the agent resolves names here when set

    TranslationFilesTest() {
        host::SetAppInstallationFolder(temp.MakeFolder("app"));
        host::SetHomeFolder(temp.MakeFolder("home"));
        host::SetFolder(kUserDomain, kPreferencesFolderType, temp.MakeFolder("home/prefs"));
        host::SetFolder(kUserDomain, kDocumentsFolderType, temp.MakeFolder("home/docs"));
        host::SetFolder(kLocalDomain, kPreferencesFolderType, temp.MakeFolder("local"));
    }
    ~TranslationFilesTest() override {
        host::ResetAppInstallationFolder();
        host::ResetFolders();
    }

    void Write(const std::string& name, const std::string& bytes) {
        temp.MakeFile("app/Bramo/" + name, bytes);
    }

    // Scans UTF-16 text, or bytes in an 8-bit encoding, with the same scanner as before.
    std::string Run(const std::u16string& text) {
        return RunOn(text.data(), text.data() + text.size(), kZqEncodingUTF16Native);
    }
    std::string RunBytes(const std::string& bytes, ZqTextEncoding encoding) {
        return RunOn(bytes.data(), bytes.data() + bytes.size(), encoding);
    }
    template <class Unit>
    std::string RunOn(const Unit* begin, const Unit* end, ZqTextEncoding encoding) {
        ResolvingAgent agent;
        agent.folder = resolveIn;
        ZqMemoryStreamAgent source(begin, end, encoding);
        ZqTextStream stream(&source, encoding, 0);
        scanner->Reset();
        scanner->SetFlags(1);
        EXPECT_EQ(scanner->Scan(&stream, &agent), 0);
        return TextAndStatuses(agent.calls);
    }
    std::string RunNew(const std::u16string& text) {
        scanner = std::make_unique<BramoScanner>(document.get());
        return Run(text);
    }
};

TEST_F(TranslationFilesTest, FileFormat) {
    struct Case {
        std::string file;
        std::u16string tag;
        std::u16string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Line 1 names the comment character and, as "?e<digit>", the encoding of the rest.
        {";e1\rae\t\x80\r;q\tx\r", u"&tt", u"aeq", "U+20ACq"},
        {"#\rae\t\x80", u"&tt", u"ae", "U+0080"},
        {"#e0\nae\t\x80\n", u"&tt", u"ae", "U+00C4"},
        {"#\te1\nae\t\x80\n", u"&tt", u"ae", "U+0080"},
        {"#e\nae\t\x80\n", u"&tt", u"ae", "U+0080"},
        // Line 1 is never an entry; without a first character there is no comment character.
        {"a\tx\n", u"&tt", u"a", "a"},
        {"\n#\tx\na\tb#c\n", u"&tt", u"#a", "xb#c"},
        // The longest source wins; among equal ones the earlier line. CR, LF and CRLF end lines.
        {"#\r\na\t1\r\nab\t2\ra\t3\n", u"&tt", u"abc-ac", "2c-1c"},
        // An empty replacement deletes; a line without a TAB, or without a source, is no entry.
        {"#\nq\t\nr\n\tz\n", u"&tt", u"qrz", "rz"},
        // A replacement is not matched again.
        {"#\na\tab\nb\tc\n", u"&tt", u"ab", "abc"},
        // TABs before the replacement are one separator; a TAB after it ends it.
        {"#\na\t\t\tx\ty\tz\n", u"&tt", u"a", "x"},
        // The comment character ends a line's content wherever it stands.
        {"#\na\tx#y\nb#\tz\n", u"&tt", u"ab", "xb"},
        // Noncharacters are skipped.
        {"#\na\xEF\xB7\x90"
         "b\tX\xEF\xBF\xBEY\n",
         u"&tt", u"ab", "XY"},
        // "&tt2": backslash escapes in sources only; any other letter drops both.
        {"#\n\\t\tT\n\\\\\tB\\t\na\\qb\tQ\n", u"&tt2", u"\t\\ab", "TB\\tQ"},
        {"#\n\\t\tT\n", u"&tt", u"\\t\t", "TU+0009"},
        {"#\n\\t\tT\n", u"&tt2w", u"\\t\t", "\\tT"},
        // A byte-order mark fixes the encoding: the header cannot change it.
        {"\xEF\xBB\xBF#e1\n\xC3\xA4\tX\n\x80\tY\n", u"&tt", u"\u00E4\u20AC", "XU+20AC"},
        {Utf16LE(u"\uFEFF#e1\n\u0100\tX\n"), u"&tt", u"\u0100", "X"},
        // 8-bit text takes UTF-8 sequences met in it.
        {"#\n\xC3\xA4\tX\n", u"&tt", u"\u00E4", "X"},
        // An empty file is an empty table.
        {"", u"&tt", u"a", "a"},
    };
    for (const Case& c : cases) {
        Write("t.txt", c.file);
        EXPECT_EQ(RunNew(u"<" + c.tag + u"\"t.txt\">" + c.input), c.expected)
            << RecordingTagsAgent::Show(c.input.data(), static_cast<int32>(c.input.size())) << " / "
            << c.file;
    }
}

// A UTF-8 file with a byte that does not decode goes on in the encoding of the text being
// scanned; when that is not an 8-bit table the byte reads as U+FFFD.
TEST_F(TranslationFilesTest, UndecodableBytesFollowTheScannedText) {
    Write("t.txt", "#e9\n\xC3\xA4\tu\n\x80\tv\n\x9A\tw\n");
    EXPECT_EQ(RunBytes("<e0>\r<&tt\"t.txt\">\x80\x9A\x8A", kZqEncodingMacRoman), "vwu");
    scanner = std::make_unique<BramoScanner>(document.get());
    EXPECT_EQ(RunBytes("<e1>\r<&tt\"t.txt\">\x80\x9A\xE4", kZqEncodingWindows1252), "vwu");
    EXPECT_EQ(RunNew(u"<&tt\"t.txt\">\u00E4\uFFFD"), "uv");
}

TEST_F(TranslationFilesTest, Statuses) {
    temp.MakeFolder("app/Bramo/folder");
    ASSERT_EQ(::mkfifo(temp.Path("app/Bramo/pipe").c_str(), 0600), 0);
    temp.MakeLink("app/Bramo/link", temp.Path("app/Bramo/pipe"));
    Write("long.txt", "#\nb\tB\n" + std::string(4097, 'a') + "\tx\nc\tC\n");
    Write("long2.txt", "#\nb\tB\nd\t" + std::string(16385, 'r') + "\nc\tC\n");
    Write("fits.txt", "#\n" + std::string(4097, 'a') + "\n" + std::string(4096, 'a') + "\t" +
                          std::string(16384, 'r') + "\nb\tB\n");
    struct Case {
        std::u16string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // No file, a folder, a pipe (also through an alias), a device: status 16, unless quiet.
        {u"<&tt\"missing\">x", "{16}x"},
        {u"<&ttw\"missing\">x", "x"},
        {u"<&tt2w\"missing\">x", "x"},
        {u"<&tt$>x", "{16}x"},
        {u"<&tt\"folder\">x", "{16}x"},
        {u"<&tt\"pipe\">x", "{16}x"},
        {u"<&tt\"link\">x", "{16}x"},
        {u"<&ttw\"pipe\">x", "x"},
        {u"<&tt\"/dev/zero\">x", "{16}x"},
        // A source or replacement too long stops the loading; the entries before it stay.
        {u"<&tt\"long.txt\">bc", "{17}Bc"},
        {u"<&tt\"long2.txt\">bc", "{18}Bc"},
        // Quiet forms report the rest.
        {u"<&ttw\"long.txt\">bc", "{17}Bc"},
        // A long line without a TAB is no entry; the longest source and replacement fit.
        {u"<&tt\"fits.txt\">b", "B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunNew(c.text), c.expected)
            << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
    // The agent's devices are not read either.
    resolveIn = temp.Root();
    EXPECT_EQ(RunNew(u"<&tt\"/dev/zero\">x"), "{16}x");
    EXPECT_EQ(RunNew(u"<&tt\"/dev/null\">x"), "{16}x");
    EXPECT_EQ(RunNew(u"<&tt\"app/Bramo/pipe\">x"), "{16}x");
}

TEST_F(TranslationFilesTest, EachTagReplacesTheTableWhichOutlivesTheScan) {
    Write("t.txt", "#\na\tA\n");
    Write("u.txt", "#\nb\tB\n");
    EXPECT_EQ(RunNew(u"<&tte(b,y)><&tt\"t.txt\">ab"), "Ab");
    EXPECT_EQ(Run(u"ab"), "Ab");
    EXPECT_EQ(Run(u"<&tt\"u.txt\">ab"), "aB");
    EXPECT_EQ(Run(u"<&tte(a,z)>ab"), "zB");
    EXPECT_EQ(Run(u"<&ttw\"missing\">ab"), "ab");
    // The text read ahead of the tag is translated by the new table.
    EXPECT_EQ(RunNew(u"<&tt\"t.txt\">" + std::u16string(5000, u'a')), std::string(5000, 'A'));
}

TEST_F(TranslationFilesTest, SearchOrder) {
    const std::vector<std::string> places = {"agent", "app/Bramo", "home/prefs/Bramo", "local/Bramo"};
    for (const std::string& place : places)
        temp.MakeFile(place + "/t.txt", "#\na\t" + place + "\n");
    resolveIn = temp.Path("agent");
    for (const std::string& place : places) {
        EXPECT_EQ(RunNew(u"<&tt\"t.txt\">a"), place);
        std::filesystem::remove(temp.Path(place + "/t.txt"));
    }
    EXPECT_EQ(RunNew(u"<&tt\"t.txt\">a"), "{16}a");
    // Without a Preferences folder the user's Documents folder is looked in.
    temp.MakeFile("home/docs/Bramo/t.txt", "#\na\tdocs\n");
    EXPECT_EQ(RunNew(u"<&tt\"t.txt\">a"), "{16}a");
    host::SetFolder(kUserDomain, kPreferencesFolderType, temp.Path("nowhere"));
    EXPECT_EQ(RunNew(u"<&tt\"t.txt\">a"), "docs");
    // Absolute names are the agent's alone.
    resolveIn.clear();
    const std::string absolute = temp.Path("home/docs/Bramo/t.txt");
    EXPECT_EQ(RunNew(u"<&tt\"" + std::u16string(absolute.begin(), absolute.end()) + u"\">a"), "{16}a");
    resolveIn = temp.Path("agent");
    EXPECT_EQ(RunNew(u"<&tt\"" + std::u16string(absolute.begin(), absolute.end()) + u"\">a"), "docs");
}

TEST_F(TranslationFilesTest, FindInBramoFolder) {
    const std::string app = temp.Path("app");
    temp.MakeFile("app/Bramo/t.txt", "x");
    temp.MakeFile("app/Bramo/sub/t.txt", "x");
    temp.MakeFile("app/t.txt", "x");
    temp.MakeFile("elsewhere/u.txt", "x");
    temp.MakeLink("app/Bramo/alias", temp.Path("elsewhere/u.txt"));
    temp.MakeLink("app/Bramo/gone", temp.Path("elsewhere/none.txt"));
    struct Case {
        std::u16string name;
        OSErr expected;
        std::string found;  // the file's path when found
    };
    const std::vector<Case> cases = {
        {u"t.txt", 0, app + "/Bramo/t.txt"},
        {u"sub/t.txt", 0, app + "/Bramo/sub/t.txt"},
        {u":sub:t.txt", 0, app + "/Bramo/sub/t.txt"},
        {u"sub\\t.txt", 0, app + "/Bramo/sub/t.txt"},
        {u"./sub/./t.txt", 0, app + "/Bramo/sub/t.txt"},
        {u"alias", 0, temp.Path("elsewhere/u.txt")},
        {u"sub", -1302, ""},
        {u"missing", -43, ""},
        {u"gone", -43, ""},
        // Nothing outside the folder is reached.
        {u"../t.txt", -37, ""},
        {u"sub/../../t.txt", -37, ""},
        {u"sub/..", -37, ""},
        {u"::t.txt", -37, ""},
        {u":sub::t.txt", -37, ""},
        {u"..\\t.txt", -37, ""},
        {u"/" + std::u16string(app.begin() + 1, app.end()) + u"/Bramo/t.txt", -37, ""},
        {u"C:\\t.txt", -37, ""},
        {u"", -37, ""},
    };
    for (const Case& c : cases) {
        ZqFile folder;
        ASSERT_EQ(folder.SetToAppFolder(), 0);
        EXPECT_EQ(BramoScanner::FindInBramoFolder(folder, U16String(c.name.data(), c.name.size())),
                  c.expected)
            << RecordingTagsAgent::Show(c.name.data(), static_cast<int32>(c.name.size()));
        if (c.expected == 0) {
            PMString path;
            ASSERT_TRUE(folder.GetPathPMString(path, true));
            EXPECT_EQ(path.GetUTF8String(), c.found);
        }
    }
    // A folder without a "Bramo" folder.
    ZqFile home;
    ASSERT_EQ(home.GetSpec().SetToFolder(kUserDomain, kDocumentsFolderType, false), 0);
    EXPECT_EQ(BramoScanner::FindInBramoFolder(home, U16String(u"t.txt")), -120);
}

// Memory runs out anywhere while a file loads: status 15, and the entries added before stay.
TEST_F(TranslationFilesTest, MemoryRunningOutKeepsWhatWasAdded) {
    Write("t.txt", "#\na\t1\nb\t2\nc\t3\n");
    bool sawNoTable = false;
    bool sawPartial = false;
    for (int64 after = 0;; ++after) {
        scanner = std::make_unique<BramoScanner>(document.get());
        host::testing::FailAllocation(after);
        scanner->LoadTranslationFile(U16String(u"t.txt"), false, false);
        host::testing::ClearAllocationFailure();
        const TagScanStatus status = scanner->GetStatus();
        const std::string outcome = Run(u"abc");
        if (status == 0) {
            EXPECT_EQ(outcome, "123") << after;
            break;
        }
        EXPECT_EQ(status, 15) << after;
        ASSERT_TRUE(outcome == "abc" || outcome == "1bc" || outcome == "12c") << after << " " << outcome;
        sawNoTable = sawNoTable || after == 0;
        sawPartial = sawPartial || outcome == "1bc" || outcome == "12c";
    }
    EXPECT_TRUE(sawNoTable);
    EXPECT_TRUE(sawPartial);
}

// The entries of one table take at most 16 MiB: past that status 15, nothing more is added.
TEST_F(TranslationFilesTest, TableStopsAtItsLimit) {
    std::string file = "#\n";
    const std::string replacement(16384, 'r');
    for (int32 i = 0; i < 300; ++i)
        file += "\xC4\x80" +
                std::string(i < 10    ? "00"
                            : i < 100 ? "0"
                                      : "") +
                std::to_string(i) + "\t" + replacement + "\n";
    Write("big.txt", file + "b\tB\n");
    scanner->LoadTranslationFile(U16String(u"big.txt"), false, false);
    EXPECT_EQ(scanner->GetStatus(), 15);
    EXPECT_EQ(Run(u"\u0100000b"), std::string(16384, 'r') + "b");
    EXPECT_EQ(Run(u"\u0100299b"), "U+0100299b");
}

}  // namespace
