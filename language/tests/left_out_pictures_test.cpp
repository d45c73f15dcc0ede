// A picture frame duplicated for a record whose level places a file into it is made without the
// prototype's picture, which placing would delete again. Whatever happens after (the file placed,
// the placeholder of a missing file, content bytes, a resize, a failed place, a run that stops,
// an item that cannot be inserted, an aborted import), the document, the commands and the
// messages are exactly those of a duplicate made with its picture.

#include <gtest/gtest.h>

#include <sodium.h>

#include <sstream>

#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/inline_items.h"
#include "host/testing/command_journal.h"
#include "host/testing/faults.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "run_driver.h"

namespace {

std::u16string P(std::u16string_view code) { return Code(code); }

std::string Base64Picture() {
    const std::vector<uint8> png = host::testing::PNGBytes(8, 8);
    std::string text(sodium_base64_encoded_len(png.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), png.data(), png.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

struct Case {
    const char* name;
    // '@' marks where the prototype's picture frame is anchored.
    std::u16string prototype;
    // "{pic}" stands for the path of an existing picture file, "{bad}" for a file that cannot be placed.
    std::string data;
    // The run posts a message and fails.
    bool fails = false;
    bool ignoreMissing = false;
    // A fault switched on for the run.
    enum Fault { kNone, kInsertingFails } fault = kNone;
    // The whole import runs inside an abortable sequence that is then aborted.
    bool aborted = false;
};

struct Outcome {
    int32 status = 0;
    std::string warnings;
    std::string journal;
    std::size_t frames = 0;
    std::vector<uint8> document;
};

std::string Describe(const host::testing::JournalEntry& entry) {
    std::ostringstream text;
    text << entry.kind << ' ' << static_cast<uint32>(entry.cls) << ' ' << entry.nameKey << ' '
         << entry.description << " [" << entry.depth << "] " << entry.result
         << (entry.refused ? " refused" : "") << " :";
    for (UID item : entry.items)
        text << ' ' << item;
    return text.str();
}

std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A run of its own, in a document of its own, so that two runs can be compared byte for byte.
struct OneRun final : RunDriver {
    void TestBody() override {}
};

Outcome RunCase(const Case& test, const host::testing::TempFolder& folder, bool copyPictures) {
    host::testing::CopyLeftOutPictures(copyPictures);
    Outcome outcome;
    {
        OneRun run;
        std::u16string prototype = test.prototype;
        const auto frameAt = static_cast<int32>(prototype.find(u'@'));
        prototype.erase(static_cast<std::size_t>(frameAt), 1);
        run.beforeParse = [&run, frameAt] {
            run.builder.AddPicture(host::NewInlineFrame(run.db, run.storyUID, frameAt, 40, 30), 5, 5);
        };
        run.options.ignoreMissingPictures = test.ignoreMissing ? 1 : 0;
        if (test.fault == Case::kInsertingFails)
            host::testing::FailCommand(host::kMakeInlineCmdBoss, kFailure);
        host::testing::CommandJournal().Clear();
        ICommandSequence* sequence = test.aborted ? CmdUtils::BeginAbortableCmdSeq() : nullptr;
        outcome.status =
            run.Import(prototype, ReplaceAll(ReplaceAll(test.data, "{pic}", folder.Path("one.png")), "{bad}",
                                             folder.Path("bad.png")));
        if (sequence)
            CmdUtils::AbortCommandSequence(sequence);
        host::testing::ClearFaults();
        outcome.warnings = run.Warnings();
        for (const host::testing::JournalEntry& entry : host::testing::CommandJournal().Entries())
            outcome.journal += Describe(entry) + "\n";
        if (!test.aborted)
            outcome.frames = run.InlineFrames().size();
        outcome.document = host::WriteDocumentBytes(run.db);
    }
    host::testing::CopyLeftOutPictures(false);
    return outcome;
}

TEST(LeftOutPictures, DocumentsAreThoseOfDuplicatesMadeWithTheirPictures) {
    const std::u16string setA = P(u"set filename of picture 1 to a");
    const std::u16string setB = P(u"set filename of picture 1 to b");
    const Case cases[] = {
        {.name = "file placed", .prototype = u"x" + setA + u"@\r", .data = "{pic}\r{pic}\r"},
        {.name = "file set after the frame", .prototype = u"@x" + setA + u"\r", .data = "{pic}\r"},
        {.name = "file placed in each pass of a repeat",
         .prototype = P(u"repeat with cnt = 1 to 2") + setA + u"@" + P(u"end repeat"),
         .data = "{pic}\r"},
        {.name = "file set at an outer level is never placed",
         .prototype = setA + P(u"repeat with cnt = 1 to 2") + u"@" + P(u"end repeat"),
         .data = "{pic}\r"},
        {.name = "a record that exits still places",
         .prototype = setA + u"@" + P(u"exit"),
         .data = "{pic}\r"},
        {.name = "a missing file set after the frame gets the placeholder",
         .prototype = setA + u"@" + setB,
         .data = "{pic},/no/such.png\r{pic},{pic}\r",
         .ignoreMissing = true},
        {.name = "a file that names nothing gets the placeholder",
         .prototype = setA + u"@",
         .data = "{pic}\r\r{pic}\r",
         .ignoreMissing = true},
        {.name = "content bytes set after the frame",
         .prototype = setA + u"@" + P(u"set contents of picture 1 to b"),
         .data = "{pic}," + Base64Picture() + "\r"},
        {.name = "a frame resized before placing",
         .prototype = setA + u"@" + P(u"set width of picture 1 to \"50mm\""),
         .data = "{pic}\r"},
        {.name = "a run stopped by a missing file",
         .prototype = setA + u"@" + setB,
         .data = "{pic},{pic}\r{pic},/no/such.png\r",
         .fails = true},
        {.name = "a file that is no picture",
         .prototype = setA + u"@",
         .data = "{pic}\r{bad}\r",
         .fails = true},
        // A repeat goes on after a failed place.
        {.name = "a file that is no picture, in each pass of a repeat",
         .prototype = P(u"repeat with cnt = 1 to 2") + setA + u"@" + P(u"end repeat"),
         .data = "{bad}\r",
         .fails = true},
        {.name = "a frame that cannot be inserted",
         .prototype = setA + u"@",
         .data = "{pic}\r",
         .fails = true,
         .fault = Case::kInsertingFails},
        {.name = "an aborted import",
         .prototype = setA + u"@" + P(u"set width of picture 1 to \"50mm\""),
         .data = "{pic}\r{pic}\r",
         .aborted = true},
        {.name = "an aborted import whose run stopped",
         .prototype = setA + u"@" + setB,
         .data = "{pic},{pic}\r{pic},/no/such.png\r",
         .fails = true,
         .aborted = true},
    };
    host::testing::TempFolder folder;
    const std::vector<uint8> png = host::testing::PNGBytes(20, 10);
    folder.MakeFile("bad.png", std::string_view("\0\1\2\3\xFF\xFE\0\0", 8));
    folder.MakeFile("one.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Outcome before = RunCase(test, folder, true);
        const Outcome now = RunCase(test, folder, false);
        EXPECT_EQ(before.status, test.fails ? kImportFailed : 0) << before.warnings;
        EXPECT_EQ(now.status, before.status);
        EXPECT_EQ(now.warnings, before.warnings);
        EXPECT_EQ(now.frames, before.frames);
        EXPECT_EQ(now.journal, before.journal);
        EXPECT_TRUE(now.document == before.document);
    }
}

}  // namespace
