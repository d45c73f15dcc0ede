// The import end to end over delimited data in the stand-in: statuses, data sources, progress,
// the caller's agent and the run agent's bookkeeping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/import_run_agent.h"
#include "docmodel/document.h"
#include "engine/corvel_facade.h"
#include "engine_testing/import_harness.h"
#include "engine_testing/text_files.h"
#include "foundation/alert_handler.h"
#include "foundation/error_codes.h"
#include "foundation/zq_file.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/layout.h"
#include "host/pdf_place_prefs.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/clock.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/global_error_log.h"
#include "host/testing/recorders.h"
#include "host/testing/selection.h"
#include "host/testing/temp_folder.h"
#include "host/testing/utf8.h"
#include "host/testing/view_log.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/xdocument.h"
#include "language/xpage_item.h"
#include "language/xstory.h"

namespace {

using host::testing::PrintUTF8;

// Prototype text: the code in guillemets.
std::u16string P(std::u16string_view code) { return u"\u00AB" + std::u16string(code) + u"\u00BB"; }

// Plays the caller's side of an import. Tests set the plain values, such as chosenPath, canAsk and
// reply, to script its answers, and read the counters and vectors afterwards. Nothing is reset
// between imports, so a test that runs several must clear the vectors it compares or allow for
// what has piled up.
class RecordingAgent final : public IDataImportAgent {
public:
    // An empty chosenPath declines the choice, which the import answers with status 2. The
    // character set goes into the options passed in for the run, and a negative value leaves the
    // run's own setting alone.
    bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) override {
        ++chooseCalls;
        if (chosenPath.empty())
            return kFalse;
        *file = host::testing::FileAtPath(chosenPath);
        *isWorkbook = flagWorkbook;
        if (characterSet >= 0)
            runOptions->delimited.characterSet = characterSet;
        return kTrue;
    }
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions*) override { return kFalse; }
    bool16 CanAsk() override { return canAsk; }
    // The prompt is noted before the answer is decided, so a refused question leaves a trace too.
    bool16 Ask(const WideString& prompt, WideString* answer) override {
        prompts.emplace_back(prompt.View());
        if (!answers)
            return kFalse;
        *answer = WideString(std::u16string_view(reply));
        return kTrue;
    }
    void ShowError(const PMString& text) override { errors.push_back(PrintUTF8(text.View())); }
    // Hands out no progress object but counts the call. The import still pairs it with a close, as
    // the header test expects one of each.
    IHeadersUpdateProgress* OpenHeadersProgress() override {
        ++headerOpens;
        return nullptr;
    }
    void CloseHeadersProgress(IHeadersUpdateProgress*) override { ++headerCloses; }
    // The item, decoding, encoding and statistics reports share one vector, so comparing it checks
    // their order as well as their content.
    void ReportItemCounts(bool storyOverset, int32 frames, int32 cells) override {
        reports.push_back("items " + std::to_string(storyOverset) + " " + std::to_string(frames) + " " +
                          std::to_string(cells));
    }
    void ReportDecodingErrors(int32 count) override {
        reports.push_back("decoding " + std::to_string(count));
    }
    void ReportReadEncoding(int32 encoding, bool16 guessed) override {
        reports.push_back("read as " + std::to_string(encoding) + (guessed ? " guessed" : ""));
    }
    // The elapsed time is kept apart from the text, so tests that compare whole reports do not
    // depend on the clock.
    void ReportStatistics(int32 records, int64 elapsedNanoseconds, int32 loops) override {
        elapsed = elapsedNanoseconds;
        reports.push_back("statistics " + std::to_string(records) + " " + std::to_string(loops));
    }
    void ReportDataNotice(int32, int32, int32, const PMString& text) override {
        notices.push_back(PrintUTF8(text.View()));
    }

    std::string chosenPath;
    int16 flagWorkbook = 0;
    int32 characterSet = -1;
    bool16 canAsk = kTrue;
    bool answers = true;
    std::u16string reply = u"yes";
    int32 chooseCalls = 0;
    int32 headerOpens = 0;
    int32 headerCloses = 0;
    std::vector<std::u16string> prompts;
    std::vector<std::string> errors;
    std::vector<std::string> reports;
    std::vector<std::string> notices;
    // -1 means that no statistics have come in yet.
    int64 elapsed = -1;
};

// Turns each call into a short text, "2@8" for record 2 at position 8, so that a test can compare
// the whole course of an import with one list.
class RecordingProgress final : public IDataImportProgress {
public:
    void SetRecordRange(int32 first, int32 last) override {
        events.push_back("range " + std::to_string(first) + " " + std::to_string(last));
    }
    // A cancel takes effect through the next IsCancelled call, after the record has been noted.
    // With cancelAt at 2 the events therefore still show record 2, although it writes no output.
    void SetCurrentRecord(int32 record, int32 position) override {
        events.push_back(std::to_string(record) + "@" + std::to_string(position));
        if (cancelAt != 0 && record == cancelAt)
            cancelled = true;
        host::testing::AdvanceVirtualTime(ticksPerRecord);
    }
    void SetPhase(int32 phase) override { events.push_back("phase " + std::to_string(phase)); }
    bool16 IsCancelled() override { return cancelled ? kTrue : kFalse; }
    void SetSourceName(const PMString&) override {}
    PMString GetSourceName() override { return {}; }
    void SetSourceFile(const ZqFile&) override { ++sourceFiles; }

    std::vector<std::string> events;
    int32 cancelAt = 0;
    bool cancelled = false;
    int64 ticksPerRecord = 0;  // how far the virtual clock moves on at each record
    int32 sourceFiles = 0;
};

// The fixture shared by most tests here. The harness must stay declared before builder, db and
// options: members are initialised in order of declaration, and those three are taken from it. The
// agent and progress objects last for a whole test, across all its imports.
struct ImportTest : ::testing::Test {
    static InterfacePtr<ICorvelFacade> Facade() { return UtilsBoss::QueryUtils<ICorvelFacade>(); }

    // A prototype story and an empty target story shown in a frame.
    void MakeStories(std::u16string_view prototypeText) {
        prototype = builder.AddStory(prototypeText);
        NewTarget();
    }
    // Every import writes at the start of its target: each gets an empty one.
    void NewTarget() {
        target = builder.AddStory(u"");
        builder.AddTextFrame(target, {0, 0, 400, 600});
    }

    // Empty ranges are passed for target and prototype, and 0 for the flags. The stream reads the
    // caller's data in place, so the data must stay alive during the call.
    int32 ImportData(std::string_view data, IDataImportAgent* withAgent, IDataImportProgress* withProgress) {
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
        return Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, stream.get(), options, 0,
                                withAgent, withProgress);
    }
    int32 ImportData(std::string_view data) { return ImportData(data, &agent, &progress); }

    std::u16string Text(UID story) const { return engine_testing::StoryText(db, story); }

    engine_testing::ImportHarness harness;
    host::testing::DocumentBuilder& builder = harness.builder;
    IDataBase* db = harness.GetDataBase();
    ImportOptions& options = harness.options;
    UID prototype = kInvalidUID;
    UID target = kInvalidUID;
    RecordingAgent agent;
    RecordingProgress progress;
};

TEST_F(ImportTest, RunsEachRecordIntoTheTarget) {
    prototype = harness.AddPrototype(P(u"put a") + u"-" + P(u"put b") + u"\r");
    const engine_testing::ImportResult result = harness.Import(prototype, "x,1\ry,2\r", &agent, &progress);
    EXPECT_EQ(result.status, 0) << (agent.errors.empty() ? "" : agent.errors[0]);
    EXPECT_EQ(result.text, u"x-1\ry-2\r");
    // The prototype is left as it was.
    EXPECT_EQ(Text(prototype), P(u"put a") + u"-" + P(u"put b") + u"\r");
    // Two records take three passes: the last pass finds that no data is left.
    EXPECT_EQ(agent.reports, (std::vector<std::string>{"statistics 2 3"}));
    // No header update is opened, because the prototype marks nothing.
    EXPECT_EQ(agent.headerOpens, 0);
    // Phases 0, 1, 5, the records by byte position, the final bar, 8.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"phase 0", "phase 1", "phase 5", "range 0 8",
                                                         "phase 7", "1@4", "2@8", "2@8", "phase 8"}));
    // The whole import is one command sequence.
    bool sequenceSeen = false;
    // The journal holds other commands too, so this looks for one sequence start with the import's
    // name key instead of comparing the whole journal.
    for (const host::testing::JournalEntry& entry : result.journal)
        sequenceSeen = sequenceSeen || (entry.kind == host::testing::JournalEntry::kSequenceBegin &&
                                        entry.nameKey == "A671cImp");
    EXPECT_TRUE(sequenceSeen);
}

TEST_F(ImportTest, StatusesBeforeTheRun) {
    MakeStories(P(u"put a"));
    // With neither a stream nor an agent there is nowhere to get data from. In the two calls after
    // that an agent is there to ask, but the missing target decides the status: a declined choice
    // would have given 2.
    const TextRange none{};
    // No data and no agent; a target without UID or database.
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), none, UIDRef(db, prototype), none, nullptr, options, 0,
                               nullptr, nullptr),
              kCorvelNoDataErrorCode);
    EXPECT_EQ(Facade()->Import(UIDRef(db, kInvalidUID), none, UIDRef(db, prototype), none, nullptr, options,
                               0, &agent, nullptr),
              kCorvelNoTargetErrorCode);
    EXPECT_EQ(Facade()->Import(UIDRef(nullptr, target), none, UIDRef(db, prototype), none, nullptr, options,
                               0, &agent, nullptr),
              kCorvelNoTargetErrorCode);
    // An empty prototype story.
    prototype = builder.AddStory(u"");
    EXPECT_EQ(ImportData("1\r"), kCorvelEmptyPrototypeErrorCode);
    // The earlier calls passed no progress object, so this one event comes from the empty
    // prototype, which stops the import before phase 1.
    EXPECT_TRUE(progress.events.size() == 1 && progress.events[0] == "phase 0");
}

TEST_F(ImportTest, NullPrototypeMakesTheTargetThePrototype) {
    // The target's own text serves as the prototype and is replaced by the output: "«put a»;" run
    // over the records 1 and 2 gives "1;2;".
    target = builder.AddStory(P(u"put a") + u";");
    builder.AddTextFrame(target, {0, 0, 400, 600});
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("1\r2\r", 4);
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(nullptr, kInvalidUID), {}, stream.get(),
                               options, 0, &agent, nullptr),
              0);
    EXPECT_EQ(Text(target), u"1;2;");
    // The document's prototype: the target itself while the document names none.
    target = builder.AddStory(P(u"put a") + u".");
    builder.AddTextFrame(target, {0, 0, 400, 600});
    stream = StreamUtil::CreatePointerStreamRead("3\r", 2);
    EXPECT_EQ(Facade()->ImportWithDocumentPrototype(UIDRef(db, target), {}, stream.get(), options, 0, &agent,
                                                    nullptr),
              0);
    EXPECT_EQ(Text(target), u"3.");
    // The target's database is checked here too, so a null one gives the same status as in Import.
    EXPECT_EQ(Facade()->ImportWithDocumentPrototype(UIDRef(nullptr, target), {}, stream.get(), options, 0,
                                                    &agent, nullptr),
              kCorvelNoTargetErrorCode);
}

TEST_F(ImportTest, FailuresReachTheAgentAndTheCustomErrorText) {
    // A syntax error, and a run-time message posted during the records.
    MakeStories(P(u"put (a"));
    // The prototype does not parse, so no record runs. The agent gets one message and no reports.
    EXPECT_EQ(ImportData("1\r"), kCorvelCustomErrorCode);
    EXPECT_EQ(agent.errors.size(), 1u);
    EXPECT_TRUE(agent.reports.empty());
    // The agent is used again below, and the syntax error must not count towards the run-time
    // failure.
    agent.errors.clear();
    MakeStories(P(u"put a") + P(u"put 1 / 0"));
    // This prototype parses, and the failure comes while record 7 is being run, after "put a" has
    // already written its output.
    EXPECT_EQ(ImportData("7\r"), kCorvelCustomErrorCode);
    EXPECT_FALSE(agent.errors.empty());
    // The output so far stays, and the reports still come.
    EXPECT_EQ(Text(target).substr(0, 1), u"7");
    EXPECT_FALSE(agent.reports.empty());
}

TEST_F(ImportTest, WithoutAnAgentTheMessageIsKeptForTheCaller) {
    MakeStories(P(u"put (a"));
    // With no agent to show the message, it must be found under the custom error code once the
    // import has returned.
    EXPECT_EQ(ImportData("1\r", nullptr, nullptr), kCorvelCustomErrorCode);
    const std::string text = ErrorUtils::PMGetErrorString(kCorvelCustomErrorCode).GetUTF8String();
    EXPECT_FALSE(text.empty());
    // A generic failure text here would mean that the specific message was lost on the way to the
    // caller.
    EXPECT_EQ(text.find("The operation failed"), std::string::npos) << text;
}

TEST_F(ImportTest, AgentCancelAndMissingFiles) {
    // The agent's chosenPath is still empty, so it declines the first choice. The later call gets
    // a path to a file that was never made.
    MakeStories(P(u"put a"));
    // No stream: the agent chooses; declining cancels.
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options, 0, &agent,
                               &progress),
              2);
    EXPECT_EQ(agent.chooseCalls, 1);
    EXPECT_EQ(progress.events.back(), "phase 3");
    // A chosen file that does not exist: a packed file-system error.
    host::testing::TempFolder folder;
    agent.chosenPath = folder.Path("missing.txt");
    const int32 missing = Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr,
                                           options, 0, &agent, &progress);
    // Masking off the low byte leaves the prefix, and the low byte itself carries the packed
    // error. The check after this rules out the custom code, as the failure must arrive as a
    // status and not as a message.
    EXPECT_EQ(missing & ~0xFF, static_cast<int32>(kCorvelPrefix)) << missing;
    EXPECT_NE(missing, kCorvelCustomErrorCode);
}

// The data file is opened and read through the host's file services only: a failing open or
// read there fails the import with that error, before any record runs, for text and workbooks.
TEST_F(ImportTest, FailingFileOperationsOfTheDataFileFailTheImport) {
    using host::testing::FileOperation;
    MakeStories(P(u"put a"));
    host::testing::TempFolder folder;
    // Each case pairs one file operation with the error it is made to return. The third starts
    // with the signature of a ZIP archive, the container of .xlsx files; the rest need not be
    // valid, because the read fails first.
    const struct {
        const char* name;
        std::string bytes;
        FileOperation operation;
        OSErr error;
    } cases[] = {
        {"data.txt", "1\r2\r", FileOperation::kOpenFork, permErr},
        {"data.txt", "1\r2\r", FileOperation::kReadFork, ioErr},
        {"data.xlsx", std::string("PK\x03\x04", 4) + "rest of an archive", FileOperation::kReadFork, ioErr},
    };
    for (const auto& each : cases) {
        // The file is made before the failure is switched on, so making it is not affected.
        agent.chosenPath = folder.MakeFile(each.name, each.bytes);
        NewTarget();
        host::testing::FailFileOperation(each.operation, each.error);
        const int32 status = Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr,
                                              options, 0, &agent, &progress);
        // Switched off directly after the import, so the next round can make its file normally.
        host::testing::ClearFileOperationFailures();
        // The injected error must come back packed under the import's prefix. With permErr and
        // ioErr giving different statuses, a fixed error code would not pass all cases.
        EXPECT_EQ(status, PackErrorCode(each.error, kCorvelPrefix + 0x01)) << each.name;
        EXPECT_EQ(Text(target), u"") << each.name;
    }
    // These failures are told through the status alone and do not reach ShowError.
    EXPECT_TRUE(agent.errors.empty());
}

TEST_F(ImportTest, ChosenFileIsReadInTheRunCharacterSet) {
    MakeStories(P(u"put a"));
    host::testing::TempFolder folder;
    // The byte E9 is é in Windows-1252, but alone before a carriage return it is not valid UTF-8.
    // The right text therefore shows that the agent's character set was used.
    agent.chosenPath = folder.MakeFile("data.txt", "caf\xE9\r");
    agent.characterSet = kZqCharacterSetWindows1252;
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options, 0, &agent,
                               &progress),
              0);
    // The carriage return ends the record and is not part of the field, and the prototype adds
    // none, so the output is just the word.
    EXPECT_EQ(Text(target), u"caf\u00E9");
    EXPECT_EQ(progress.sourceFiles, 1);
    // Flagged as a workbook, a text file fails with a warning naming it.
    agent.flagWorkbook = 1;
    // The first import has left its text in the old target. A fresh one lets the check below show
    // that the failed import wrote nothing.
    NewTarget();
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options, 0, &agent,
                               &progress),
              kCorvelCustomErrorCode);
    // An ASSERT, because the next line takes the first message and must not do so on an empty
    // vector.
    ASSERT_EQ(agent.errors.size(), 1u);
    EXPECT_NE(agent.errors[0].find("data.txt"), std::string::npos) << agent.errors[0];
    EXPECT_EQ(Text(target), u"");
}

TEST_F(ImportTest, OpenStatementNamesTheFileButTheStreamWins) {
    host::testing::TempFolder folder;
    const std::string path = folder.MakeFile("open.txt", "from file\r");
    // Widens the path unit by unit, which is right for ASCII paths, where each byte is one
    // character.
    const std::u16string path16(path.begin(), path.end());
    MakeStories(P(u"open \"" + path16 + u"\"") + P(u"put a"));
    // A stream is passed, so the file named by the open statement is not used. The second import
    // passes none and gets its data from that file.
    EXPECT_EQ(ImportData("from stream\r"), 0);
    EXPECT_EQ(Text(target), u"from stream");
    NewTarget();
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options, 0, &agent,
                               &progress),
              0);
    EXPECT_EQ(Text(target), u"from file");
    // The open statement already names the data, so the agent is not asked to choose a file.
    EXPECT_EQ(agent.chooseCalls, 0);
}

TEST_F(ImportTest, RecordRangeProgressAndCancel) {
    MakeStories(P(u"put a"));
    options.firstRecord = 3;
    // A last record of 0 means no upper bound, so records 3 and 4 are run.
    options.lastRecord = 0;
    EXPECT_EQ(ImportData("1\r2\r3\r4\r"), 0);
    EXPECT_EQ(Text(target), u"34");
    // The two skipped records get a phase and a range of their own, with record numbers as
    // positions. The range then turns to bytes: each record takes 2, so record 3 ends at 6 and
    // record 4 at 8. The second "4@8" is the final bar.
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"phase 0", "phase 1", "phase 5", "range 1 2", "phase 6", "1@1", "2@2",
                                        "range 0 8", "phase 7", "3@6", "4@8", "4@8", "phase 8"}));
    // Two records were run, but all four were read, and one more pass met the end of the data,
    // which makes 5.
    EXPECT_EQ(agent.reports.back(), "statistics 2 5");
    // Bounded by a last record: record numbers as positions; a cancel ends the loop but not
    // the import.
    progress = RecordingProgress();
    progress.cancelAt = 2;
    NewTarget();
    options.firstRecord = 1;
    options.lastRecord = 4;
    EXPECT_EQ(ImportData("1\r2\r3\r4\r"), 0);
    // Record 2 is reported and then cancelled before it is run, so the output stops after record 1
    // while the status stays 0.
    EXPECT_EQ(Text(target), u"1");
    EXPECT_EQ(progress.events, (std::vector<std::string>{"phase 0", "phase 1", "phase 5", "range 1 4",
                                                         "phase 7", "1@1", "2@2", "phase 8"}));
}

TEST_F(ImportTest, TheRecordLoopIsTimedByTheHostsClock) {
    MakeStories(P(u"put a"));
    progress.ticksPerRecord = 7;
    EXPECT_EQ(ImportData("1\r2\r3\r"), 0);
    // Each record's report moves the virtual clock on by 7 ticks of 100 ns; the final report
    // after the loop does not count.
    EXPECT_EQ(agent.elapsed, 3 * 7 * 100);
}

TEST_F(ImportTest, AskGoesToTheAgent) {
    // The answer is put through "it", and "no" is the default that the statement supplies.
    MakeStories(P(u"ask \"Go?\" with \"no\"") + P(u"put it"));
    EXPECT_EQ(ImportData("1\r"), 0);
    EXPECT_EQ(Text(target), u"yes");
    EXPECT_EQ(agent.prompts, (std::vector<std::u16string>{u"Go?"}));
    // An agent that cannot ask makes the statement fall back on its default, and so does having no
    // agent at all further down.
    agent.canAsk = kFalse;
    NewTarget();
    EXPECT_EQ(ImportData("1\r"), 0);
    EXPECT_EQ(Text(target), u"no");
    NewTarget();
    EXPECT_EQ(ImportData("1\r", nullptr, nullptr), 0);
    EXPECT_EQ(Text(target), u"no");
}

TEST_F(ImportTest, DecodingErrorsAreReported) {
    MakeStories(P(u"put a"));
    // The byte FF cannot occur in UTF-8. It counts as one decoding error and does not fail the
    // import.
    EXPECT_EQ(ImportData("a\xFF\r"), 0);
    EXPECT_EQ(agent.reports.front(), "decoding 1");
}

// What could not be decoded is told with the encoding it was read in: UTF-16 that a mark named
// or that zero bytes made guessed, which the notice says.
TEST_F(ImportTest, DecodingErrorsNameTheEncodingReadAndAGuess) {
    struct Case {
        std::string data;
        std::string encoding;
        std::string named;
    };
    // Both texts hold the unit DC00, a low surrogate with no high one before it, which is the one
    // error counted. The first has no mark and the second starts with FE FF. The lengths are given
    // because the zero bytes would otherwise end the strings. The second expected text goes on
    // with "and" right after the encoding, so a remark about guessing would make it fail.
    const Case cases[] = {
        {std::string("a\0\x00\xDC\r\0", 6), "read as 5 guessed",
         "could not be decoded as UTF-16 little-endian (guessed from the data's zero bytes, as it has no "
         "byte-order mark)"},
        {std::string("\xFE\xFF\0a\xDC\x00\0\r", 8), "read as 6",
         "could not be decoded as UTF-16 big-endian and"},
    };
    MakeStories(P(u"put a"));
    for (const Case& c : cases) {
        // Reports and notices pile up in the agent, and the checks below index them from the
        // start.
        agent.reports.clear();
        agent.notices.clear();
        NewTarget();
        EXPECT_EQ(ImportData(c.data), 0);
        ASSERT_GE(agent.reports.size(), 2u);
        EXPECT_EQ(agent.reports[0], "decoding 1");
        EXPECT_EQ(agent.reports[1], c.encoding);
        ASSERT_EQ(agent.notices.size(), 1u);
        EXPECT_NE(agent.notices[0].find(c.named), std::string::npos) << agent.notices[0];
    }
}

TEST_F(ImportTest, MarkedOutputUpdatesTheHeadersUnlessSkipped) {
    MakeStories(P(u"put a marked 1"));
    EXPECT_EQ(ImportData("A\rB\r"), 0);
    EXPECT_EQ(Text(target), u"AB");
    // Two marked records lead to one header update for the whole import, not one for each.
    EXPECT_EQ(agent.headerOpens, 1);
    EXPECT_EQ(agent.headerCloses, 1);
    NewTarget();
    options.skipHeaderUpdate = 1;
    EXPECT_EQ(ImportData("A\r"), 0);
    // The counts stay at 1 from the first import, so the second opened and closed nothing.
    EXPECT_EQ(agent.headerOpens, 1);
    EXPECT_EQ(agent.headerCloses, 1);
}

TEST_F(ImportTest, OversetStoryIsReportedBeforeTheStatistics) {
    prototype = builder.AddStory(P(u"put a") + u"\r");
    target = builder.AddStory(u"");
    // A frame of 30 by 20 cannot show six lines, so the target story is overset at the end.
    builder.AddTextFrame(target, {0, 0, 30, 20});
    EXPECT_EQ(ImportData("one\rtwo\rthree\rfour\rfive\rsix\r"), 0);
    // The 1 stands for the overset story, and the zeros say that no filled frame or cell is
    // overset. Six records take seven passes, the last one meeting the end of the data.
    EXPECT_EQ(agent.reports, (std::vector<std::string>{"items 1 0 0", "statistics 6 7"}));
}

TEST_F(ImportTest, FileStreamIsClosedAndItsFileRead) {
    MakeStories(P(u"put a"));
    host::testing::TempFolder folder;
    const std::string path = folder.MakeFile("stream.txt", "p\rq\r");
    const IDFile file = host::testing::FileAtPath(path);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateFileStreamRead(file);
    ASSERT_TRUE(stream);
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, stream.get(), options, 0,
                               &agent, &progress),
              0);
    EXPECT_EQ(Text(target), u"pq");
    // The file behind the stream is passed to the progress object, just as a file chosen by the
    // agent is.
    EXPECT_EQ(progress.sourceFiles, 1);
}

TEST_F(ImportTest, RelativeOpenFileWithoutDocumentFileFails) {
    MakeStories(P(u"open \"data/none.txt\"") + P(u"put a"));
    const int32 status = Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options,
                                          0, &agent, &progress);
    // The path in the open statement is relative and there is no document file to start from. The
    // failure is a packed status, not a message.
    EXPECT_EQ(status & ~0xFF, static_cast<int32>(kCorvelPrefix)) << status;
    EXPECT_NE(status, kCorvelCustomErrorCode);
    // The failed open statement does not fall back on asking the agent, although no stream was
    // given.
    EXPECT_EQ(agent.chooseCalls, 0);
    EXPECT_EQ(Text(target), u"");
}

TEST_F(ImportTest, DumpFlagDumpsBeforeTheDataIsOpened) {
    MakeStories(P(u"put a"));
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("1\r", 2);
    EXPECT_EQ(Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, stream.get(), options,
                               kImportDumpParseTree, &agent, &progress),
              0);
    // Without the flag phase 5 follows phase 1 directly, so phase 2 is the dump. Just the first
    // four events are compared, as the rest does not bear on the order tested.
    EXPECT_EQ(std::vector<std::string>(progress.events.begin(), progress.events.begin() + 4),
              (std::vector<std::string>{"phase 0", "phase 1", "phase 2", "phase 5"}));
}

// Records the calls of a header update in order. Setting cancel makes each IsCancelled call answer
// yes from the start.
struct HeadersProgress final : IHeadersUpdateProgress {
    void SetRange(int32 first, int32 last) override {
        events.push_back("range " + std::to_string(first) + " " + std::to_string(last));
    }
    void SetCurrent(int32 current) override { events.push_back("at " + std::to_string(current)); }
    void SetPhase(int32 phase) override { events.push_back("phase " + std::to_string(phase)); }
    bool16 IsCancelled() override { return cancel ? kTrue : kFalse; }
    std::vector<std::string> events;
    bool cancel = false;
};

TEST_F(ImportTest, UpdateStatuses) {
    MakeStories(u"text");
    HeadersProgress headers;
    // Status 1 stands for a missing database or story. It is returned before the progress object
    // hears anything, as the empty event list below confirms.
    EXPECT_EQ(Facade()->Update(UIDRef(nullptr, target), &headers), 1);
    EXPECT_EQ(Facade()->Update(UIDRef(db, kInvalidUID), &headers), 1);
    EXPECT_TRUE(headers.events.empty());
    EXPECT_EQ(Facade()->Update(UIDRef(db, prototype), &headers), 0);
    EXPECT_EQ(headers.events.front(), "phase 0");
    EXPECT_EQ(headers.events.back(), "phase 2");
    // A new object clears the events, so the checks on the last event see the cancelled update
    // alone.
    headers = HeadersProgress();
    headers.cancel = true;
    // A cancelled update returns 2 and does not end with phase 2, the last event of a complete
    // one.
    EXPECT_EQ(Facade()->Update(UIDRef(db, target), &headers), 2);
    EXPECT_NE(headers.events.back(), "phase 2");
    // The progress object is optional, and without one the update still succeeds.
    EXPECT_EQ(Facade()->Update(UIDRef(db, target), nullptr), 0);
}

TEST_F(ImportTest, PlaceOptionsHolderCarriesThePdfSettingsAroundAPicture) {
    MakeStories(u"x");
    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(db));
    ZqCounted<XStory> story = ZqCounted<XStory>::Adopt(new XStory(document.get(), target, nullptr));
    ImportExecAgent run(0, 1, 0, 0, story.get(), nullptr, nullptr);
    // Neither a page nor a crop: the holder is made but left alone.
    run.BeginPlacePicture(0, 7);
    ASSERT_NE(run.GetPlaceOptions(), nullptr);
    EXPECT_FALSE(run.IsPlaceOptionsAttached());
    run.EndPlacePicture();
    run.BeginPlacePicture(3, 2);
    EXPECT_TRUE(run.IsPlaceOptionsAttached());
    // These two interfaces are kept across the later BeginPlacePicture call. The last checks read
    // new values through them, so the holder must be reused and not made anew for each picture.
    InterfacePtr<IPDFPlacePrefs> prefs(run.GetPlaceOptions(), UseDefaultIID());
    InterfacePtr<IBoolListData> flags(run.GetPlaceOptions(), UseDefaultIID());
    EXPECT_EQ(prefs->GetPageNumber(), 3);
    EXPECT_EQ(prefs->GetCrop(), IPDFPlacePrefs::kCropToPDF);
    // The first flag forces the page and the second the crop. Here both were asked for, and in the
    // last case the page flag is off.
    EXPECT_EQ(flags->Get(), (std::vector<bool16>{kTrue, kTrue}));
    run.EndPlacePicture();
    EXPECT_FALSE(run.IsPlaceOptionsAttached());
    // A crop alone forces only the crop.
    run.BeginPlacePicture(0, 3);
    EXPECT_EQ(prefs->GetCrop(), IPDFPlacePrefs::kCropToArt);
    EXPECT_EQ(flags->Get(), (std::vector<bool16>{kFalse, kTrue}));
    run.EndPlacePicture();
}

// Only shown items count: a frame anchored in overset text does not, however full it is; a
// cell counts when its text overflows its row's fixed height; an item filled twice counts once.
TEST_F(ImportTest, OversetCountsTakeShownFramesAndCellsOnce) {
    MakeStories(u"x");
    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(db));
    ZqCounted<XStory> story = ZqCounted<XStory>::Adopt(new XStory(document.get(), target, nullptr));
    ImportExecAgent run(0, 1, 0, 0, story.get(), nullptr, nullptr);
    // 40 wide letters overflow each of the small frames they are put in here.
    const std::u16string longText(40, u'w');
    // Overset and on the spread.
    const UID full = builder.AddTextFrame(builder.AddStory(longText), {0, 0, 60, 20});
    // Overset, but anchored past what its 60 x 20 frame shows of the holding story.
    const UID holding = builder.AddStory(u"0123456789abcdefghij");
    builder.AddTextFrame(holding, {0, 100, 60, 120});
    const UID hidden = builder.AddInlineFrame(holding, 15, 30, 20);
    host::NewTextFrame(db, hidden, {0, 0, 30, 20}, builder.AddStory(longText));
    // Not overset.
    const UID roomy = builder.AddTextFrame(builder.AddStory(u"w"), {0, 200, 60, 220});
    // A table of two rows of 20 pt at most, in a frame with room for both.
    const UID tableStory = builder.AddStory(u"");
    builder.AddTextFrame(tableStory, {100, 0, 300, 200});
    const UID table = builder.AddTable(tableStory, 0, 2, 1);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    // The rows get a fixed height, so a long text overflows its cell instead of stretching the
    // row.
    for (int32 row = 0; row < 2; ++row) {
        RowAttributeList attributes = model->GetRowAttributeList(row);
        ApplyRowAttribute(attributes, {host::kRowFixedHeightAttrBoss, 20});
        model->SetRowAttributeList(row, attributes);
    }
    builder.SetCellText(table, 0, 0, longText + u" " + longText);
    builder.SetCellText(table, 1, 0, u"w");
    // The second pass reports the same items again, which must not raise the counts.
    for (int32 pass = 0; pass < 2; ++pass) {
        for (UID frame : {full, hidden, roomy})
            run.ItemProcessed(XPageItem(document.get(), frame));
        for (int32 row = 0; row < 2; ++row)
            run.ItemProcessed(XPageItem(document.get(), table, model->GetGridID({row, 0})));
    }
    // The hidden and the roomy frame are counted as processed, so this is 3 while the overset
    // count below is 1.
    EXPECT_EQ(run.GetFrameCount(), 3u);
    EXPECT_EQ(run.GetCellCount(), 2u);
    EXPECT_TRUE(run.HasOversetItems());
    EXPECT_EQ(run.GetOversetFrames(), 1);
    // Of the two cells just the one in row 0 holds more text than its 20 pt row can show.
    EXPECT_EQ(run.GetOversetCells(), 1);
}

// With the stand-in's recorders off, as the host program and the benchmarks run it, an import
// leaves its logs as they were and does the same.
TEST_F(ImportTest, RecordersOffLeaveTheLogsAlone) {
    MakeStories(P(u"put a") + u"\r");
    // Sizes are noted instead of clearing the logs, since making the stories may already have
    // logged something.
    const std::size_t views = host::testing::ViewLog().size();
    const std::size_t selections = host::testing::SelectionLog().size();
    const std::size_t errors = host::testing::GlobalErrorLog().size();
    const std::size_t broadcasts = host::testing::BroadcastLog().size();
    host::testing::SetRecording(false);
    EXPECT_EQ(ImportData("x\ry\r"), 0);
    // Switched on again before the first check, because the setting lies outside the fixture and
    // the second import needs it.
    host::testing::SetRecording(true);
    EXPECT_EQ(Text(target), u"x\ry\r");
    EXPECT_EQ(agent.reports, (std::vector<std::string>{"statistics 2 3"}));
    EXPECT_EQ(host::testing::ViewLog().size(), views);
    EXPECT_EQ(host::testing::SelectionLog().size(), selections);
    EXPECT_EQ(host::testing::GlobalErrorLog().size(), errors);
    EXPECT_EQ(host::testing::BroadcastLog().size(), broadcasts);
    // Recorded, the same import logs its views and selections.
    NewTarget();
    // The counterpart to the import above: it shows that this import does produce entries, so the
    // unchanged sizes were due to the switch.
    EXPECT_EQ(ImportData("x\ry\r"), 0);
    EXPECT_GT(host::testing::ViewLog().size(), views);
    EXPECT_GT(host::testing::SelectionLog().size(), selections);
}

// Counts what reaches the handler the caller had before the import.
struct OuterHandler final : CZqAlertHandler {
    // Installs itself on construction and keeps the handler it replaces; the destructor puts that
    // one back, also when a failed ASSERT leaves the test early.
    OuterHandler() : previous(SetAlertHandler(this)) {}
    ~OuterHandler() override { SetAlertHandler(previous); }
    int32 ShowError(const AlertText&) override { return ++shown; }
    CZqAlertHandler* previous;
    int32 shown = 0;
};

TEST_F(ImportTest, EveryFailureRestoresTheHandlerAndClosesTheSequence) {
    using host::testing::JournalEntry;
    // Must be installed before the first import, so that it is the handler each import has to
    // restore.
    OuterHandler outer;
    host::testing::TempFolder folder;
    const struct {
        std::u16string prototypeText;
        bool withStream;
        bool failed;
    } cases[] = {
        {P(u"put (a"), true, true},                              // parse error
        {P(u"put a") + P(u"put 1 / 0"), true, true},             // run-time warning
        {P(u"put a"), false, true},                              // the agent declines the file
        {P(u"open \"none/x.txt\"") + P(u"put a"), false, true},  // unreadable open file
        {P(u"put a"), true, false},
    };
    for (const auto& each : cases) {
        // Emptied for each case, so the counts below belong to one import.
        host::testing::CommandJournal().Clear();
        MakeStories(each.prototypeText);
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("1\r", 2);
        const int32 status =
            Facade()->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {},
                             each.withStream ? stream.get() : nullptr, options, 0, &agent, nullptr);
        EXPECT_EQ(status != 0, each.failed) << PrintUTF8(each.prototypeText);
        int32 begun = 0;
        int32 ended = 0;
        for (const JournalEntry& entry : host::testing::CommandJournal().Entries()) {
            if (entry.nameKey != "A671cImp")
                continue;
            begun += entry.kind == JournalEntry::kSequenceBegin;
            // An abort closes the sequence as well as a normal end does, so a failed import may
            // use either, but must do so once.
            ended += entry.kind == JournalEntry::kSequenceEnd || entry.kind == JournalEntry::kSequenceAbort;
        }
        EXPECT_EQ(begun, 1) << PrintUTF8(each.prototypeText);
        EXPECT_EQ(ended, 1) << PrintUTF8(each.prototypeText);
        // The caller's handler is current again.
        const int32 before = outer.shown;
        // If the import had left its own handler installed, this message would go there and the
        // count would not move.
        PostError(AlertText{u"x", 1});
        EXPECT_EQ(outer.shown, before + 1) << PrintUTF8(each.prototypeText);
    }
}

TEST_F(ImportTest, RecomposesEveryNRecordsFromTheFirstRecordOn) {
    MakeStories(P(u"put a"));
    options.viewMode = 2;
    // Records 4 to 8 run, in the pairs 4-5 and 6-7, with 8 left over. That makes two refreshes and
    // one at the end. Counting from record 1 instead would refresh at 4, 6 and 8 and give four in
    // all.
    options.viewFrequency = 2;
    options.firstRecord = 4;
    host::testing::ResetViews();
    EXPECT_EQ(ImportData("1\r2\r3\r4\r5\r6\r7\r8\r"), 0);
    int32 refreshes = 0;
    // Searching with rfind from position 0 is a test for the prefix, so lines that merely contain
    // the words do not count.
    for (const std::string& line : host::testing::ViewLog())
        refreshes += line.rfind("view refresh", 0) == 0;
    // Records 5 and 7 end a pair counted from record 4; the end of the import refreshes once.
    EXPECT_EQ(refreshes, 3);
}

TEST(ImportAlertInterceptor, InternalErrorIsOneTextAndFails) {
    // This test does not use the fixture and its harness, so it loads the plug-in itself and has
    // to unload it at the end.
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    // Keeps the shown texts and answers everything else with nothing. It leaves out
    // ReportReadEncoding, which works because the interface does not make that method pure. The
    // agent is declared outside the inner block and so outlives the interceptor that points to it.
    struct Agent final : IDataImportAgent {
        bool16 ChooseDataFile(IDFile*, int16*, ImportOptions*) override { return kFalse; }
        bool16 ChooseWorkbookOptions(ICorvelExcelOptions*) override { return kFalse; }
        bool16 CanAsk() override { return kFalse; }
        bool16 Ask(const WideString&, WideString*) override { return kFalse; }
        void ShowError(const PMString& text) override { shown.push_back(PrintUTF8(text.View())); }
        IHeadersUpdateProgress* OpenHeadersProgress() override { return nullptr; }
        void CloseHeadersProgress(IHeadersUpdateProgress*) override {}
        void ReportItemCounts(bool, int32, int32) override {}
        void ReportDecodingErrors(int32) override {}
        void ReportStatistics(int32, int64, int32) override {}
        void ReportDataNotice(int32, int32, int32, const PMString&) override {}
        std::vector<std::string> shown;
    } agent;
    {
        const ImportAlertInterceptor interceptor(&agent);
        // The count starts at 0 while the interceptor is in place, so the rise checked below comes
        // from the one error posted here.
        EXPECT_EQ(GetWarningCount(), 0);
        PostInternalError("execprep");
        EXPECT_GT(GetWarningCount(), 0);
    }
    // The agent gets a single finished sentence with the posted name in it, and not several
    // pieces.
    EXPECT_EQ(agent.shown, (std::vector<std::string>{"Internal error in execprep."}));
    GetPlugIn()->Unload();
}

TEST(ImportExecAgent, ProgressValuesAreClampedToInt32) {
    // 2^40 does not fit in 32 bits and becomes the largest int32. The lower bound is 0 and not the
    // smallest int32, so -5 becomes 0.
    EXPECT_EQ(ClampToInt32(int64{1} << 40), 0x7FFFFFFF);
    EXPECT_EQ(ClampToInt32(-5), 0);
}

}  // namespace
