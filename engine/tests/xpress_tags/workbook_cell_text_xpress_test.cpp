// Cell text in XPress Tags read back by the XPress Tags reader, primed as the output path primes
// it: font names holding the characters the tag's parameter uses reach the reader whole, and the
// cell's text stays text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docmodel/document.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "foundation/u16_string.h"
#include "host/plug_in.h"
#include "host/testing/document_builder.h"
#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"
#include "workbook_cell_text/workbook_cell_text.h"
#include "xpresstags/bramo_registration.h"

// The document model reaches its plug-in only for what these reads never do.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

namespace {

// The text the reader puts, and the tag named by each status it reports.
class ReadBackAgent : public CTagScannerAgent {
public:
    std::u16string text;
    std::vector<std::u16string> statusTags;

    int32 PutText(const UTF16TextChar* units, int32 count) override {
        text.append(units, static_cast<std::size_t>(count));
        return 0;
    }
    int32 ReportStatus(TagScanStatus, const UTF16TextChar* tagName, int32) override {
        statusTags.emplace_back(tagName ? std::u16string(tagName) : u"");
        return 0;
    }
};

std::u16string U16(const std::string& utf8) {
    const U16String units = U16FromUTF8(utf8.data(), static_cast<int32>(utf8.size()));
    return {units.data(), units.size()};
}

// The reader is registered as the core registers it when it loads.
[[maybe_unused]] const bool gReaderRegistered = (RegisterBramoScanner(), true);

struct XPressTagsReadBack : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    std::unique_ptr<CTaggedTextScanner> reader{MakeXPressTagsScanner(document.get())};

    XPressTagsReadBack() {
        const std::string primer = "<v2.0><e1>\r";
        ZqMemoryStreamAgent source(primer.data(), primer.data() + primer.size(), kZqEncodingMacRoman);
        ZqTextStream stream(&source, kZqEncodingMacRoman, 0);
        CTagScannerAgent nobody;
        if (reader)
            reader->Scan(&stream, &nobody);
    }

    ReadBackAgent Read(const std::string& tagged) {
        const std::u16string units = U16(tagged);
        ZqMemoryStreamAgent source(units.data(), units.data() + units.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        ReadBackAgent agent;
        reader->Reset();
        reader->SetFlags(CTaggedTextScanner::kRecognizeTags);
        reader->Scan(&stream, &agent);
        return agent;
    }
};

TEST_F(XPressTagsReadBack, FontNamesArriveWholeAndTheTextStaysText) {
    ASSERT_TRUE(reader);
    const char* const names[] = {
        R"(Quote"Sans)", R"(Back\Sans)", R"(Tail\)", "Less<More>", "\u201CCurly\u201D", R"(<a:"b">\)",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ZqWorkbookFont font;
        font.name = name;
        const std::string text = "x y";
        const ZqTextRun run{0, static_cast<uint32>(text.size()), &font};
        const ReadBackAgent agent =
            Read(RichTextToXPressTags(ZqWorkbookFont{}, ZqRichTextView{text, {&run, 1}}));
        EXPECT_EQ(agent.text, u"x y");
        // The host has no such font: the reader says so, naming the font it read.
        EXPECT_EQ(agent.statusTags, std::vector<std::u16string>{u"f\"" + U16(name) + u"\""});
    }
}

// A bold font as openpyxl writes it names neither face nor size: the cell shows in the Normal
// style's Calibri 11, and so does its tagged text (a size of 0 would read as the reader's
// smallest, 2 pt).
TEST_F(XPressTagsReadBack, AnOpenpyxlBoldCellTakesTheNormalStylesFaceAndSize) {
    ASSERT_TRUE(reader);
    const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::Open(WORKBOOK_TEST_DATA "/openpyxl_1904.xlsx");
    ASSERT_TRUE(workbook);
    ZqWorksheetReader rows(*workbook, 1);
    ASSERT_TRUE(rows.NextRow());
    ASSERT_TRUE(rows.NextRow());
    // C2, the last cell of the row.
    ASSERT_FALSE(rows.Cells().empty());
    const ZqWorkbookCell& cell = rows.Cells().back();
    ASSERT_EQ(cell.column, 2u);
    const std::string tagged = WorkbookCellToText(*workbook, rows, cell, kCellTextXPressTags, nullptr);
    EXPECT_EQ(tagged, R"(<f"Calibri"><PB><z11>indexed)");
    EXPECT_EQ(Read(tagged).text, u"indexed");
}

}  // namespace
