// The functions that look at the output (its page, spread, master and frames) and at files and
// the data source.

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "docmodel/downloads.h"
#include "evaluation_fixture.h"
#include "foundation/delimited_text.h"
#include "foundation/file_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/folders.h"
#include "host/item_labels.h"
#include "host/masters.h"
#include "host/testing/faults.h"
#include "host/testing/http_server.h"
#include "host/testing/temp_folder.h"
#include "language/evaluation.h"
#include "language/output_context.h"
#include "language/xstory.h"

namespace {

// A story threaded through four frames: two on the last page of a three-page spread (which has
// its own master), one on that spread's first page and one on the first spread.
struct OutputFunctionsTest : EvaluationTest {
    // AddSpread(3) puts three pages behind the page the document starts with, so the page indexes
    // run from 0 to 3 and GetPage(3) is the last page of the new spread. The last argument of
    // AddTextFrame picks the spread, and within spread 1 the left edge picks the page: 1234 lies
    // on the third page and 10 on the first. The frames are added in thread order.
    OutputFunctionsTest() {
        builder.AddSpread(3);
        builder.SetAppliedMaster(builder.GetPage(3), builder.AddMasterSpread(u"B", u"Closing"));
        storyUID = builder.AddStory(u"story text");
        frames[0] = builder.AddTextFrame(storyUID, {1234, 10, 1400, 200}, 1);
        frames[1] = builder.AddTextFrame(storyUID, {1234, 300, 1400, 500}, 1);
        frames[2] = builder.AddTextFrame(storyUID, {10, 10, 200, 200}, 1);
        frames[3] = builder.AddTextFrame(storyUID, {10, 10, 200, 200}, 0);
        // The label goes on the first frame alone, so the text can come back only when the
        // insertion point is found to be in that frame.
        InterfacePtr<ILabelText>(db, frames[0], UseDefaultIID())->SetLabel(PMString("price tag"));
        // The position lies near the start of the story, which puts the output in frames[0]; the
        // tests below compare with that frame's page, UID and label.
        const TextRange start{2, 2};
        output = ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &start));
    }

    // Evaluates with the output in the run state.
    std::string EvalWithOutput(std::u16string_view code) {
        // Prepare has to come first, since it parses the code and leaves the run state as it is;
        // the output and the document are then set just before the evaluation.
        if (Prepare(code) != 0)
            return "parse error";
        OutputContext outputContext;
        outputContext.InitForRun(output.get(), 0);
        run.GetRunState().output = &outputContext;
        run.GetRunState().document = document.get();
        ExecValue value;
        const int32 result = execexprnode(Expression(), value, false);
        // The context lives on this function's stack, so the pointer must be cleared before
        // returning. The tests also rely on this: an Eval8 after an EvalWithOutput runs without an
        // output.
        run.GetRunState().output = nullptr;
        return result == 0 ? Utf8Of(value.View()) : "error " + Utf8Of(Warning());
    }

    // The UIDs in thread order, kept so that a test can compare a frame's UID with what the code
    // returns.
    UID frames[4] = {};
    ZqCounted<XStory> output;
};

// The first spread has one page and the second has three, so the frame at 1234 is on page 4 of 4
// and on spread 2 of 2.
TEST_F(OutputFunctionsTest, PageInfoDescribesThePageOfTheInsertionPoint) {
    EXPECT_EQ(EvalWithOutput(u"pageinfo(1)"), "4");
    EXPECT_EQ(EvalWithOutput(u"pageinfo(2)"), "2");
    EXPECT_EQ(EvalWithOutput(u"pageinfo(3)"), "4");
    EXPECT_EQ(EvalWithOutput(u"pageinfo(4)"), "2");  // the last page of its spread
    // The master's name is its prefix and its base name joined by a hyphen, here from "B" and
    // "Closing".
    EXPECT_EQ(EvalWithOutput(u"pageinfo(5)"), "B-Closing");
    // A selector that is no number is an error that quotes the text, not an empty result.
    EXPECT_EQ(EvalWithOutput(u"pageinfo(\"x\")"), "error E21(x)");
    // Without an output there is no page.
    EXPECT_EQ(Eval8(u"pageinfo(1) & pageinfo(5)"), "0");
}

// Two of the thread's frames share the page of the insertion point and a third is on the same
// spread, hence 2 and 3; the frame on the first spread is left out of both counts. The names
// boxinfo and frameinfo are used interchangeably.
TEST_F(OutputFunctionsTest, BoxInfoCountsTheThreadOnThePageAndSpreadAndNamesTheFrame) {
    EXPECT_EQ(EvalWithOutput(u"boxinfo(2)"), "2");
    EXPECT_EQ(EvalWithOutput(u"frameinfo(3)"), "3");
    EXPECT_EQ(EvalWithOutput(u"boxinfo(4)"), "price tag");
    EXPECT_EQ(EvalWithOutput(u"frameinfo(1)"), std::to_string(frames[0]));
    // Without an output both calls give "0", and joining them gives "00". That differs from the
    // master name of pageinfo(5), which is empty in that state.
    EXPECT_EQ(Eval8(u"boxinfo(2) & boxinfo(1)"), "00");
}

struct FileFunctionsTest : EvaluationTest {
    // The prototype file is created in the temporary folder so that its path can serve as the base
    // file: a bare name such as "win.txt" is then found beside it.
    FileFunctionsTest() {
        const std::string base = temp.MakeFile("prototype.indd");
        basePath = U16FromUTF8(base.data(), static_cast<int32>(base.size()));
    }

    // Reads basePath and folders anew on each call, so a test can change folders between two
    // evaluations. The document and the record source are left alone: a test sets them in the run
    // state beforehand, and they last through later calls.
    std::string EvalWithFiles(std::u16string_view code) {
        if (Prepare(code) != 0)
            return "parse error";
        run.GetRunState().baseFile.SetPath(basePath.data(), static_cast<int32>(basePath.size()));
        run.GetInterpreter().pictureFolders = folders;
        ExecValue value;
        if (execexprnode(Expression(), value, false) != 0)
            return "error " + Utf8Of(Warning());
        return Utf8Of(value.View());
    }

    host::testing::TempFolder temp;
    U16String basePath;
    // A list separated by commas. With nothing but empty items, files beside the prototype are
    // still found, while those in subfolders are not.
    U16String folders = u",";
};

TEST_F(FileFunctionsTest, FileContentsReadsTextInItsEncodingOrBytesAsBase64) {
    temp.MakeFile("win.txt", "caf\xE9\r\nnext\nlast");
    // The three bytes in front are the UTF-8 byte order mark, which must not show up in the value.
    temp.MakeFile("utf8.txt",
                  "\xEF\xBB\xBF"
                  "caf\xC3\xA9");
    // Character 1 and U+FDD0 (the bytes EF B7 90) are dropped, while character 7 is kept. The
    // literal is split because a hex escape takes in any hex digits that follow: "\x01b" would be
    // one character.
    temp.MakeFile("controls.txt",
                  "a\x01"
                  "b\x07"
                  "c\xEF\xB7\x90"
                  "d");
    // The length is given because the first byte is zero and would end a C string. The bits of 00
    // FF 10 in groups of six are 0, 15, 60 and 16, which Base64 writes as "AP8Q".
    temp.MakeFile("bytes.bin", std::string("\x00\xFF\x10", 3));
    temp.MakeFile("empty.txt");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"win.txt\", \"w\")"), "caf\\u233\rnext\rlast");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"win.txt\", \"Windows\")"), "caf\\u233\rnext\rlast");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"utf8.txt\", \"u\")"), "caf\\u233");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"controls.txt\", \"utf-8\")"),
              "ab\x07"
              "cd");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"bytes.bin\", \"b\")"), "AP8Q");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"bytes.bin\", \"Raw\")"), "AP8Q");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"empty.txt\")"), "");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"empty.txt\", \"b\")"), "");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"win.txt\", \"q\")"), "error E51(q)");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"missing.txt\")"), "error E47(missing.txt).");
}

// The file exists throughout, so the errors come from the injected results alone. An open that
// fails with -43 is reported like a missing file (E47); the open failing with -54 and the failed
// read give E48.
TEST_F(FileFunctionsTest, AFileThatCannotBeOpenedOrReadIsAnError) {
    temp.MakeFile("notes.txt", "text");
    host::testing::FailFileOperation(host::testing::FileOperation::kOpenFork, -54);
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"notes.txt\")"), "error E48(notes.txt).");
    host::testing::FailFileOperation(host::testing::FileOperation::kOpenFork, -43);
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"notes.txt\")"), "error E47(notes.txt).");
    // Zero lifts the fault on opening; otherwise the next call would fail there and never get as
    // far as the read.
    host::testing::FailFileOperation(host::testing::FileOperation::kOpenFork, 0);
    host::testing::FailFileOperation(host::testing::FileOperation::kReadFork, -36);
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"notes.txt\", \"b\")"), "error E48(notes.txt).");
}

TEST_F(FileFunctionsTest, FilesAreFoundByPathInThePictureFoldersOrNotAtAll) {
    temp.MakeFile("pictures/in folder.txt", "found");
    temp.MakeFolder("a folder");
    const std::string absolute = temp.MakeFile("absolute.txt", "here");
    // Widens byte by byte, which gives the right text only while the path is ASCII.
    const std::u16string absolute16(absolute.begin(), absolute.end());
    // The same name is looked up before and after the folder is added to the list, which shows
    // that the folder makes the difference.
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"in folder.txt\")"), "false");
    folders = u",pictures";
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"in folder.txt\")"), "true");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"in folder.txt\")"), "found");
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"" + absolute16 + u"\")"), "true");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"" + absolute16 + u"\")"), "here");
    // A folder does not count as a file, even though something with that name exists.
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"a folder\")"), "false");
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"\")"), "false");
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"nothing.txt\")"), "false");
}

// Opening a pipe for reading waits until someone writes to it, and /dev/zero never ends, so either
// could hang the evaluation if it were read like a file. A link is judged by what it leads to.
TEST_F(FileFunctionsTest, PipesAndDevicesCountAsMissing) {
    const std::string pipe = temp.Path("pipe");
    // Asserted because without the pipe the checks below would pass merely for want of a file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"pipe\")"), "false");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"pipe\")"), "error E47(pipe).");
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"/dev/zero\")"), "error E47(/dev/zero).");
    temp.MakeLink("link to pipe", pipe);
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"link to pipe\")"), "false");
}

TEST_F(FileFunctionsTest, AFileLargerThanAValueIsAnError) {
    temp.MakeFile("large.txt", std::string(kLargestValue + 1, 'x'));
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"large.txt\")"), "error E44(filecontents)");
    // Base64 makes four characters of three bytes, so this file is itself smaller than the largest
    // value, but its encoded text is longer. The limit therefore has to hold for the result and
    // not just for the file's size.
    temp.MakeFile("large.bin", std::string(kLargestValue * 3 / 4 + 3, 'x'));
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"large.bin\", \"b\")"), "error E44(filecontents)");
}

TEST_F(FileFunctionsTest, URLsAreFetchedIntoTheDocumentsCache) {
    // Points the temporary folder into the test's own folder, so that downloads do not end up in
    // the user's.
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.MakeFolder("temporary"));
    SetDownloadLimits({.connectSeconds = 1, .lowSpeedSeconds = 1});
    host::testing::LoopbackHTTPServer server;
    host::testing::HTTPAnswer answer;
    answer.body = "caf\xC3\xA9";
    server.Answer("/notes.txt", answer);
    const std::string found = server.URL("/notes.txt");
    const std::string missing = server.URL("/missing.txt");
    const auto quoted = [](const std::string& url) {
        return u"\"" + std::u16string(url.begin(), url.end()) + u"\"";
    };

    // Without a document nothing is fetched.
    EXPECT_EQ(EvalWithFiles(u"fileexists(" + quoted(found) + u")"), "false");
    // The run state has no document yet, so the URL counts as a missing file although the server
    // would answer it.
    EXPECT_EQ(EvalWithFiles(u"filecontents(" + quoted(found) + u")"), "error E47(" + found + ").");
    run.GetRunState().document = document.get();
    EXPECT_EQ(EvalWithFiles(u"fileexists(" + quoted(found) + u")"), "true");
    EXPECT_EQ(EvalWithFiles(u"filecontents(" + quoted(found) + u", \"u\")"), "caf\\u233");
    EXPECT_EQ(EvalWithFiles(u"fileexists(" + quoted(missing) + u")"), "false");
    const std::string error = EvalWithFiles(u"filecontents(" + quoted(missing) + u")");
    // Only the beginning is compared, because a quoted explanation of the failure follows the URL.
    EXPECT_TRUE(error.starts_with("error E47(" + missing + "): \"")) << error;
    EXPECT_EQ(EvalWithFiles(u"fileexists(\"http:///notes.txt\")"), "false");
    // One request serves both fileexists and filecontents: the second call takes the download from
    // the cache, and the calls made without a document never reached the server.
    EXPECT_EQ(server.RequestCount("/notes.txt"), 1);
    // The limits are not part of the fixture, so they are put back by hand. The checks above are
    // EXPECTs, which go on after a failure, so this line is still reached.
    SetDownloadLimits({});
}

TEST_F(FileFunctionsTest, AnEndlessURLStopsAtTheLargestResult) {
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.MakeFolder("temporary"));
    SetDownloadLimits({.connectSeconds = 1, .lowSpeedSeconds = 1});
    host::testing::LoopbackHTTPServer server;
    host::testing::HTTPAnswer endless;
    endless.body = std::string(4096, 'z');
    endless.endless = true;
    server.Answer("/endless.txt", endless);
    const std::string url = server.URL("/endless.txt");
    run.GetRunState().document = document.get();
    EXPECT_EQ(EvalWithFiles(u"filecontents(\"" + std::u16string(url.begin(), url.end()) + u"\")"),
              "error E44(filecontents)");
    // The server would go on sending for ever, so a bound of 32 MiB on what it sent shows that the
    // transfer was broken off.
    EXPECT_LT(server.BodyBytesSent(), std::size_t{32} << 20);
    // A download that was broken off must not stay in the cache, where a later call could take it
    // for the whole file.
    EXPECT_TRUE(document->DownloadCache().empty());
    SetDownloadLimits({});
}

// The first argument picks the file, 0 for the document and 1 for the data source; the second
// picks the name (1) or the full path (2). A first argument of 3 gives an empty text.
TEST_F(FileFunctionsTest, FileInfoNamesTheDocumentAndTheDataSource) {
    const std::string data = temp.MakeFile("records.csv", "a,b\r");
    ZqFile file;
    const U16String path = U16FromUTF8(data.data(), static_cast<int32>(data.size()));
    ASSERT_EQ(file.SetPath(path.data(), static_cast<int32>(path.size())), noErr);
    auto agent = std::make_unique<ZqFileStreamAgent>(kZqEncodingUTF8);
    ASSERT_EQ(agent->Open(file, ZqFileAgentBase::kRead, 0), noErr);
    // The text stream gets a bare pointer to the agent. The agent is declared first and is
    // therefore destroyed after the stream.
    ZqDelimitedTextStream records(std::make_unique<ZqTextStream>(agent.get(), 1), ZqDelimitedTextOptions());
    run.GetRunState().recordSource = &records;
    EXPECT_EQ(EvalWithFiles(u"fileinfo(1, 1)"), "records.csv");
    EXPECT_EQ(EvalWithFiles(u"fileinfo(1, 2)"), data);
    EXPECT_EQ(EvalWithFiles(u"fileinfo(3, 1)"), "");
    // The document has no file.
    run.GetRunState().document = document.get();
    EXPECT_EQ(EvalWithFiles(u"fileinfo(0, 1) & fileinfo(0, 2)"), "");
    // The record source is a local of this test, so the pointer is taken out of the run state
    // before the object goes away; the call after it shows that no source gives an empty name.
    run.GetRunState().recordSource = nullptr;
    EXPECT_EQ(EvalWithFiles(u"fileinfo(1, 1)"), "");
}

}  // namespace
