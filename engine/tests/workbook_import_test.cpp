// Workbooks as import data: the sheet converted to comma-separated text, the agent's choices,
// the reset delimited block, and every way a workbook import fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/workbook_data_source.h"
#include "docmodel/document.h"
#include "engine/corvel_errors.h"
#include "engine/corvel_facade.h"
#include "engine_testing/text_files.h"
#include "foundation/alert_handler.h"
#include "foundation/file_stream_agent.h"
#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "host/document.h"
#include "host/files.h"
#include "host/fonts.h"
#include "host/plug_in.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"
#include "host/testing/utf8.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host/workspace.h"
#include "workbook/workbook_error.h"
#include "workbook_testing/package_builder.h"

namespace {

using workbook_testing::PackageParts;
using workbook_testing::SheetsParts;

// The parts with the workbook's own font replaced by one the stand-in host knows.
PackageParts InCourier(PackageParts parts) {
    std::string& styles = parts["xl/styles.xml"];
    for (std::size_t at = styles.find("Calibri"); at != std::string::npos; at = styles.find("Calibri"))
        styles.replace(at, 7, "Courier");
    return parts;
}

std::unique_ptr<ZqWorkbook> Open(const PackageParts& parts) {
    return ZqWorkbook::OpenBytes(workbook_testing::ZipParts(parts));
}

std::string Inline(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
}

TEST(WorkbookConversion, QuotingAndTheArea) {
    struct Case {
        std::string rows;
        std::string expected;
    };
    const Case cases[] = {
        {"<row r=\"1\">" + Inline("A1", "a,b") + Inline("B1", "say &quot;hi&quot;") +
             Inline("C1", "two\nlines") + Inline("D1", "bare") + "</row>",
         "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",bare\n"},
        // Each field is trimmed and loses its zero characters within its own bytes, never into the
        // comma or the field ahead of it, before it is quoted.
        {"<row r=\"1\">" + Inline("A1", "a ") + Inline("B1", "   ") + Inline("C1", " x,y ") +
             Inline("D1", "_x0000_ ") + Inline("E1", "q") + "</row><row r=\"2\">" + Inline("A2", " \t") +
             Inline("B2", " b_x0000_c") + Inline("C2", "c&#13;r") + Inline("D2", "cr&#13;") + "</row>",
         "a,,\"x,y\",,q\n,bc,\"c\rr\",cr,\n"},
        // A gap between two cells, an empty row, and a shorter row padded to the area.
        {"<row r=\"1\">" + Inline("A1", "a") + Inline("C1", "c") + "</row><row r=\"3\">" + Inline("B3", "b") +
             "</row>",
         "a,,c\n,,\n,b,\n"},
        // Data from C3: two lines of commas, two empty fields ahead of every later line.
        {"<row r=\"3\">" + Inline("C3", "x") + Inline("D3", "y") +
             "</row><row r=\"4\"><c r=\"D4\"><v>2</v></c></row>",
         ",,,\n,,,\n,,x,y\n,,,2\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto workbook = Open(SheetsParts({c.rows}));
        EXPECT_EQ(ConvertActiveSheet(*workbook, kCellTextPlain, nullptr), c.expected) << c.rows;
    }
}

TEST(WorkbookConversion, TheAgentsSheetChoiceAndOptions) {
    const auto workbook = Open(SheetsParts({"<row r=\"1\">" + Inline("A1", "one") + "</row>",
                                            "<row r=\"1\">" + Inline("A1", "two") + "</row>"}));
    ImportOptions run{};
    SetImportOptionsDefaults(&run);
    WorkbookExcelOptions choices(*workbook, run);
    EXPECT_EQ(choices.GetSheetCount(), 2u);
    EXPECT_EQ(choices.GetSheetName(1), "Second");
    EXPECT_EQ(choices.GetSheetName(2), "");
    EXPECT_EQ(choices.GetSelectedSheet(), 0u);
    choices.SelectSheet(2);
    EXPECT_EQ(choices.GetSelectedSheet(), 0u);
    choices.SelectSheet(1);
    EXPECT_EQ(choices.GetSelectedSheet(), 1u);
    EXPECT_EQ(ConvertActiveSheet(*workbook, kCellTextPlain, nullptr), "two\n");
    choices.SetWorkbookFlag(1);
    choices.SetRecordRange(2, 9);
    choices.SetKeepCellFormatting(3);
    EXPECT_TRUE(choices.GetWorkbookFlag());
    EXPECT_EQ(run.workbookFirstRecord, 2);
    EXPECT_EQ(choices.GetLastRecord(), 9);
    EXPECT_EQ(run.keepCellFormatting, 3);
    EXPECT_TRUE(choices.GetKeepCellFormatting());
}

TEST(WorkbookConversion, TheDelimitedBlockIsResetForTheText) {
    ImportOptions run{};
    SetImportOptionsDefaults(&run);
    run.delimited.fieldSeparator = '\t';
    run.delimited.quote = '\'';
    run.delimited.characterSet = kZqCharacterSetMacRoman;
    run.delimited.flags = 0x10001;
    EXPECT_EQ(CellTextModeOf(run), kCellTextPlain);
    ResetDelimitedForWorkbook(run);
    EXPECT_EQ(run.delimited.fieldSeparator, ',');
    EXPECT_EQ(run.delimited.subfieldSeparator, 29);
    EXPECT_EQ(run.delimited.recordSeparator, '\r');
    EXPECT_EQ(run.delimited.quote, '"');
    EXPECT_EQ(run.delimited.characterSet, 2);
    EXPECT_EQ(run.delimited.flags, 1);
    EXPECT_EQ(run.defaultIsStyled, 0);
    run.keepCellFormatting = 1;
    run.defaultIsXPressTagged = 1;
    EXPECT_EQ(CellTextModeOf(run), kCellTextXPressTags);
    run.defaultIsXPressTagged = 0;
    EXPECT_EQ(CellTextModeOf(run), kCellTextTagged);
    run.delimited.flags = 0x10000;
    ResetDelimitedForWorkbook(run);
    EXPECT_EQ(run.delimited.flags, 0);
    run.delimited.flags = 0;
    ResetDelimitedForWorkbook(run);
    EXPECT_EQ(run.delimited.flags, 0);
    EXPECT_EQ(run.defaultIsStyled, 1);
}

// Rows far longer than a block, and gaps of empty rows, read through the agent: the same text
// as the sheet converted whole, and a reader can step back over what it took at any block's end.
TEST(WorkbookConversion, TheRowsAgentStreamsTheSameText) {
    std::string rows;
    for (int row = 1; row <= 600; row += row % 7 == 0 ? 5 : 1) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\">" +
                Inline("A" + r, std::string(static_cast<std::size_t>(row * 37 % 2000), 'x')) +
                (row % 3 == 0 ? Inline("C" + r, "a,\"b\"") : "") + "<c r=\"D" + r + "\"><v>" + r +
                "</v></c></row>";
    }
    const PackageParts parts = SheetsParts({rows});
    const std::string expected = ConvertActiveSheet(*Open(parts), kCellTextPlain, nullptr);
    ASSERT_GT(expected.size(), 3u * 64 * 1024);

    WorkbookRowsStreamAgent agent(Open(parts), "book.xlsx", kCellTextPlain, nullptr);
    EXPECT_EQ(agent.GetDefaultEncoding(), kZqEncodingUTF8);
    EXPECT_TRUE(agent.AcceptsEncoding(kZqEncodingWindows1252, false));
    EXPECT_FALSE(agent.AcceptsEncoding(kZqEncodingUTF16Native, true));
    // The sheet was read whole when the agent was made: the length is known from the start.
    EXPECT_EQ(agent.GetLength(), static_cast<int64>(expected.size()));
    std::string read;
    for (;;) {
        const int32 byte = agent.TakeByte();
        if (byte == -1)
            break;
        read += static_cast<char>(byte);
        if (agent.GetBufferedCount() == 0) {
            // The last bytes of a block stay readable after the next is made.
            if (agent.PeekByte() == -1)
                break;
            ASSERT_TRUE(agent.StepBack(2));
            read.resize(read.size() - 2);
        }
    }
    EXPECT_TRUE(read == expected) << read.size() << " of " << expected.size();
    EXPECT_EQ(agent.GetLength(), static_cast<int64>(expected.size()));
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, ZqStreamAgent::kGetPosition),
              static_cast<int64>(expected.size()));
    // Positions before the block at hand are gone.
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromStart, ZqStreamAgent::kGetPosition), -1);
}

// A workbook file is read on its fork where the package asks, never held whole: the sheet reads
// as from the file's bytes, and a read that fails once the workbook is open fails the sheet with
// a message, as damage does.
TEST(WorkbookConversion, TheFileIsReadWhereThePackageAsks) {
    std::string rows;
    for (int row = 1; row <= 3000; ++row) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\">" + Inline("A" + r, "text " + r) + "<c r=\"B" + r + "\"><v>" + r +
                ".5</v></c></row>";
    }
    const std::string bytes = workbook_testing::ZipParts(SheetsParts({rows}));
    const std::string expected = ConvertActiveSheet(*ZqWorkbook::OpenBytes(bytes), kCellTextPlain, nullptr);
    host::testing::TempFolder folder;
    const std::string path = folder.MakeFile("book.xlsx", bytes);
    ZqFile named;
    const U16String text = U16FromUTF8(path.data(), static_cast<int32>(path.size()));
    ASSERT_EQ(named.SetPath(text.data(), static_cast<int32>(text.size())), noErr);
    for (const bool failing : {false, true}) {
        ZqFileStreamAgent file(kZqEncodingUTF8);
        ASSERT_EQ(file.Open(named, ZqFileAgentBase::kRead, 0), noErr);
        WorkbookTrial trial = TryOpenWorkbook(file);
        ASSERT_TRUE(trial.workbook) << trial.reason;
        EXPECT_EQ(trial.readError, noErr);
        if (!failing) {
            EXPECT_EQ(ConvertActiveSheet(*trial.workbook, kCellTextPlain, nullptr), expected);
            continue;
        }
        host::testing::FailFileOperation(host::testing::FileOperation::kReadFork, ioErr);
        try {
            ConvertActiveSheet(*trial.workbook, kCellTextPlain, nullptr);
            ADD_FAILURE() << "the sheet read without its file";
        } catch (const ZqWorkbookError& error) {
            EXPECT_NE(std::string(error.what()).find("the part /xl/worksheets/"), std::string::npos)
                << error.what();
        }
        host::testing::ClearFileOperationFailures();
    }
}

TEST(WorkbookConversion, FontFamiliesAddedWhileConvertingAreTakenBack) {
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(db));
    InterfacePtr<IWorkspace> workspace(document->QueryWorkspace());
    InterfacePtr<IDocumentFontList> fonts(workspace.get(), UseDefaultIID());
    const int32 families = fonts->GetFamilyCount();
    PackageParts parts = SheetsParts(
        {R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/><rFont val="Helvetica"/></rPr><t>x</t></r></is></c></row>)"});
    ImportOptions run{};
    SetImportOptionsDefaults(&run);
    run.keepCellFormatting = 1;
    std::unique_ptr<ZqStreamAgent> source;
    EXPECT_EQ(ImportWorkbookData(Open(parts), "book.xlsx", run, document.get(), nullptr, source), 0);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetLength(),
              0 + static_cast<int64>(std::string("<cf:Helvetica><ct:Bold><cc:Black>x\n").size()));
    EXPECT_EQ(fonts->GetFamilyCount(), families);
    GetPlugIn()->Unload();
}

// Imports through the facade of files the agent chooses.
class WorkbookImport : public ::testing::Test, public IDataImportAgent {
protected:
    WorkbookImport() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        SetImportOptionsDefaults(&options);
        options.viewMode = 0;
    }
    ~WorkbookImport() override { GetPlugIn()->Unload(); }

    // The prototype's output for the file's records, or the status when the import fails. The
    // prototype's code stands in braces.
    std::string Import(const std::string& prototypeText, const std::string& name, const std::string& bytes) {
        std::u16string text;
        for (char c : prototypeText)
            text += c == '{' ? u'\u00AB' : c == '}' ? u'\u00BB' : static_cast<char16_t>(c);
        const UID prototype = builder.AddStory(text);
        const UID target = builder.AddStory(u"");
        builder.AddTextFrame(target, {0, 0, 400, 600});
        chosen = folder.MakeFile(name, bytes);
        status = UtilsBoss::QueryUtils<ICorvelFacade>()->Import(UIDRef(db, target), {}, UIDRef(db, prototype),
                                                                {}, nullptr, options, 0, this, nullptr);
        if (status != 0)
            return "status " + std::to_string(status);
        return host::testing::PrintUTF8(engine_testing::StoryText(db, target));
    }

    bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions*) override {
        *file = host::testing::FileAtPath(chosen);
        *isWorkbook = flagWorkbook;
        return kTrue;
    }
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions* choices) override {
        ++workbookChoices;
        if (sheet >= 0)
            choices->SelectSheet(static_cast<uint64>(sheet));
        if (keep >= 0)
            choices->SetKeepCellFormatting(static_cast<int16>(keep));
        return accept;
    }
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kFalse; }
    void ShowError(const PMString& text) override { errors.push_back(text.GetUTF8String()); }
    IHeadersUpdateProgress* OpenHeadersProgress() override { return nullptr; }
    void CloseHeadersProgress(IHeadersUpdateProgress*) override {}
    void ReportItemCounts(bool, int32, int32) override {}
    void ReportDecodingErrors(int32) override {}
    void ReportStatistics(int32, int64, int32) override {}
    void ReportDataNotice(int32, int32, int32, const PMString&) override {}

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    host::testing::TempFolder folder;
    ImportOptions options{};
    std::string chosen;
    int16 flagWorkbook = 0;
    int32 sheet = -1;
    int32 keep = -1;
    bool16 accept = kTrue;
    int32 workbookChoices = 0;
    int32 status = 0;
    std::vector<std::string> errors;
};

const std::vector<std::string> kTwoSheets = {
    "<row r=\"1\">" + Inline("A1", "a,1") + "<c r=\"B1\"><v>1.5</v></c></row><row r=\"2\">" +
        Inline("A2", "q\"q") + "<c r=\"B2\" t=\"b\"><v>1</v></c></row>",
    "<row r=\"2\">" + Inline("B2", "second") + "</row>",
};

TEST_F(WorkbookImport, RowsAreRecordsAndCellsFields) {
    // Preferences for other text do not matter: the workbook's text is read its own way.
    options.delimited.fieldSeparator = '\t';
    options.delimited.characterSet = kZqCharacterSetMacRoman;
    EXPECT_EQ(Import("{put a}|{put b};", "data.xlsx", workbook_testing::ZipParts(SheetsParts(kTwoSheets))),
              "a,1|1.5;q\"q|TRUE;");
    EXPECT_EQ(workbookChoices, 1);
    // The sheet the agent chose, whose area starts at A1 all the same; a header record skipped
    // as the preferences say.
    sheet = 1;
    EXPECT_EQ(Import("{put b};", "data.xlsx", workbook_testing::ZipParts(SheetsParts(kTwoSheets))),
              ";second;");
    sheet = -1;
    options.delimited.flags = 1;
    EXPECT_EQ(Import("{put a};", "data.xlsx", workbook_testing::ZipParts(SheetsParts(kTwoSheets))), "q\"q;");
    // A workbook is known by its contents, whatever its name.
    EXPECT_EQ(Import("{put a};", "data.txt", workbook_testing::ZipParts(SheetsParts(kTwoSheets))), "q\"q;");
    // The keep-doubled-quotes bit alone skips no header: the first row is a record.
    options.delimited.flags = 0x10000;
    EXPECT_EQ(Import("{put a};", "data.xlsx", workbook_testing::ZipParts(SheetsParts(kTwoSheets))),
              "a,1;q\"q;");
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(WorkbookImport, KeptFormattingIsReadAsFormattedText) {
    keep = 1;
    const std::string rows =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/><rFont val="Helvetica"/></rPr><t>bold</t></r>)"
        R"(<r><rPr><color rgb="FF008000"/><rFont val="Courier"/></rPr><t xml:space="preserve"> green</t></r>)"
        R"(<r><t xml:space="preserve"> plain</t></r></is></c></row>)";
    // Fonts the stand-in host knows throughout.
    const PackageParts parts = InCourier(SheetsParts({rows}));
    EXPECT_EQ(Import("{put a};", "styled.xlsx", workbook_testing::ZipParts(parts)), "bold green plain;");
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
}

TEST_F(WorkbookImport, KeptFormattingKeepsSuperscriptAndSubscriptRuns) {
    keep = 1;
    const auto run = [](const char* position, const char* text) {
        return std::string("<r><rPr>") +
               (*position ? std::string("<vertAlign val=\"") + position + "\"/>" : "") +
               R"(<rFont val="Courier"/></rPr><t>)" + text + "</t></r>";
    };
    const std::string rows = R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + run("", "E=mc") +
                             run("superscript", "2") + R"(</is></c><c r="B1" t="inlineStr"><is>)" +
                             run("", "H") + run("subscript", "2") + run("", "O") + "</is></c></row>";
    const PackageParts parts = InCourier(SheetsParts({rows}));
    EXPECT_EQ(Import("{put a}|{put b};", "positions.xlsx", workbook_testing::ZipParts(parts)), "E=mc2|H2O;");
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
}

TEST_F(WorkbookImport, KeptFormattingKeepsTheTextOfFontsTheHostLacks) {
    // The workbook's own font (Calibri, every cell's) and a run in another font the stand-in
    // host lacks: every cell keeps all its text, and the document lists the fonts as missing.
    keep = 1;
    const std::string rows =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/><rFont val="Calibri"/></rPr><t>bold</t></r>)"
        R"(<r><rPr><i/><rFont val="Gill Sans"/></rPr><t xml:space="preserve"> italic</t></r>)"
        R"(<r><t xml:space="preserve"> plain</t></r></is></c>)" +
        Inline("B1", "second") + R"(</row><row r="2"><c r="A2"><v>1.5</v></c>)" + Inline("B2", "last") +
        "</row>";
    EXPECT_EQ(Import("{put a}|{put b};", "fonts.xlsx", workbook_testing::ZipParts(SheetsParts({rows}))),
              "bold italic plain|second;1.5|last;");
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IDocumentFontList> fonts(document->GetDocWorkSpace(), UseDefaultIID());
    std::vector<std::string> missing;
    for (int32 i = 0; i < fonts->GetFamilyCount(); ++i) {
        InterfacePtr<IFontFamily> family(db, fonts->GetNthFamilyUID(i), UseDefaultIID());
        if (family->IsMissing())
            missing.push_back(family->GetFamilyName().GetUTF8String());
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"Calibri", "Gill Sans"}));
}

TEST_F(WorkbookImport, FailuresAndCancel) {
    accept = kFalse;
    EXPECT_EQ(Import("{put a}", "data.xlsx", workbook_testing::ZipParts(SheetsParts(kTwoSheets))),
              "status 2");
    EXPECT_TRUE(errors.empty());
    accept = kTrue;
    EXPECT_EQ(Import("{put a}", "none.xlsx", workbook_testing::ZipParts(SheetsParts({}))),
              "status " + std::to_string(kCorvelNoSheetsErrorCode));
    EXPECT_TRUE(errors.empty());

    // A zip archive that does not load, and a compound file, are never read as text.
    const std::string failures[][2] = {
        {"damaged.xlsx", std::string("PK\x03\x04", 4) + "no archive after all"},
        {"locked.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "encrypted package"},
        {"plain.zip", workbook_testing::ZipParts({{"readme.txt", "not a workbook"}})},
    };
    for (const auto& [name, bytes] : failures) {
        errors.clear();
        EXPECT_EQ(Import("{put a}", name, bytes), "status " + std::to_string(kCorvelCustomErrorCode)) << name;
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find("\"" + name + "\""), std::string::npos) << errors[0];
    }
    EXPECT_NE(errors[0].find("no workbook"), std::string::npos) << errors[0];

    // A sheet that turns out damaged while it is converted: the warning names the file, as every
    // other workbook warning does, and its reason the sheet.
    errors.clear();
    const std::string damaged = "<row r=\"2\">" + Inline("A2", "x") + "</row><row r=\"1\"/>";
    EXPECT_EQ(Import("{put a}", "data.xlsx", workbook_testing::ZipParts(SheetsParts({damaged}))),
              "status " + std::to_string(kCorvelCustomErrorCode));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The Excel workbook data \"data.xlsx\" could not be imported"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("\"First\""), std::string::npos) << errors[0];
}

}  // namespace
