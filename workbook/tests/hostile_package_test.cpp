// Packages made to hurt: parts that inflate past reason, relationships that lead outside the
// package, DOCTYPEs, and the damage a sheet can carry. Each is refused with a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "crafted_package.h"
#include "host/testing/heap.h"
#include "host/testing/temp_folder.h"
#include "package.h"
#include "workbook_testing/recorded_sheet.h"

namespace {

using ::testing::HasSubstr;
using workbook_testing::MinimalWorkbookParts;
using workbook_testing::PackageParts;

// The workbook's relationships with the sheet's target attributes given.
std::string WorkbookRelationships(const std::string& sheetTarget) {
    // The argument goes in as raw attributes, so a case can add a TargetMode beside its Target. No
    // relationship leads to the styles, so these workbooks open without them.
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )" +
           sheetTarget +
           R"(/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
}

// Shared strings whose bulk sits in an element the reader passes over.
std::string SharedStringsWithBulk(std::size_t bytes, std::size_t variedEvery) {
    std::string xml = std::string("<sst xmlns=\"") + kSpreadsheetNamespace + "\"><si><t>first</t></si><bulk>";
    const std::size_t start = xml.size();
    xml.append(bytes, 'a');
    unsigned state = 1;
    // With `variedEvery` 0 the bulk stays one repeated letter, which deflates as far as it can;
    // the check also keeps the loop from running with a step of 0. Otherwise every so many bytes a
    // pseudo-random letter breaks the repetition. The fixed seed gives the same bytes on each run.
    for (std::size_t i = start; variedEvery > 0 && i < xml.size(); i += variedEvery) {
        state = state * 1103515245u + 12345u;
        xml[i] = static_cast<char>('a' + (state >> 16) % 26);
    }
    return xml + "</bulk></sst>";
}

TEST(HostilePackage, APartInflatingOverAThousandTimesPastSixteenMiBIsRefused) {
    PackageParts parts = MinimalWorkbookParts();
    // Deflate reaches at most about 1032 to 1, so only a long run of one letter, packed at the
    // highest level, gets past 1000.
    parts["xl/sharedStrings.xml"] = SharedStringsWithBulk(std::size_t{17} << 20, 0);
    EXPECT_THAT(ErrorOf([&] { OpenParts(parts); }), HasSubstr("inflates over 1000 times"));

    // The same size, less compressible, reads.
    parts["xl/sharedStrings.xml"] = SharedStringsWithBulk(std::size_t{17} << 20, 64);
    // The bulk adds no string, so the single item before it is all that counts.
    EXPECT_EQ(OpenParts(parts)->SharedStrings().Count(), 1u);
}

TEST(HostilePackage, APartHeldWholeStopsAt256MiB) {
    PackageParts parts = MinimalWorkbookParts();
    // At the fastest level the bulk inflates about 230 times, below the ratio that is refused.
    parts["xl/sharedStrings.xml"] = SharedStringsWithBulk((std::size_t{256} << 20) + 1, 0);
    // The letters alone are one byte over 256 MiB, whatever the markup around them adds.
    EXPECT_THAT(ErrorOf([&] { OpenParts(parts, 1); }), HasSubstr("larger than 256 MiB"));
}

// White space that deflates far below the refused ratio: a varied character every 64 bytes.
std::string WhiteSpace(std::size_t bytes) {
    std::string text(bytes, ' ');
    unsigned state = 1;
    for (std::size_t i = 0; i < bytes; i += 64) {
        state = state * 1103515245u + 12345u;
        // The remainder is 0 to 2, so it picks one of the three characters and not the literal's
        // closing zero.
        text[i] = "\t\n\r"[(state >> 16) % 3];
    }
    return text;
}

TEST(HostilePackage, AWorksheetStopsAtItsInflatedLimit) {
    // One cell, then white space past the limit, which adds neither cells nor text.
    PackageParts parts =
        PartsWithRows(R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + WhiteSpace(std::size_t{33} << 20));
    // Opening does not inflate the sheet, so the limit matters only when rows are read, and the
    // same workbook can be read under both limits.
    const auto workbook = OpenParts(parts, 1);
    SetWorksheetPartLimit(std::size_t{32} << 20);
    const std::string refused = ErrorOf([&] { ReadAllRows(*workbook); });
    // Put back before anything is checked, since the setting belongs to no single workbook and
    // would reach later tests. ErrorOf catches the refusal, so this line is reached.
    SetWorksheetPartLimit(std::size_t{4} << 30);
    EXPECT_THAT(refused, HasSubstr("sheet1.xml is larger than 32 MiB"));
    EXPECT_EQ(ErrorOf([&] { ReadAllRows(*workbook); }), "no error");
}

// A styles part defining `count` number formats and as many cell formats, each naming its own.
std::string StylesWithFormats(std::size_t count) {
    // Format i has the id 164 + i, 164 being the first id for custom formats, and the code 0.00
    // followed by i as quoted text. Each code is therefore different, and a shown number tells
    // which format was used.
    std::string xml = std::string("<styleSheet xmlns=\"") + kSpreadsheetNamespace + "\"><numFmts>";
    for (std::size_t i = 0; i < count; ++i)
        xml += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"0.00&quot;" +
               std::to_string(i) + "&quot;\"/>";
    xml += "</numFmts><fonts><font/></fonts><cellXfs>";
    for (std::size_t i = 0; i < count; ++i)
        xml += "<xf numFmtId=\"" + std::to_string(164 + i) + "\" fontId=\"0\"/>";
    return xml + "</cellXfs></styleSheet>";
}

TEST(HostilePackage, NumberFormatsCostMemoryOnlyWhenACellShowsThem) {
    PackageParts parts = MinimalWorkbookParts();
    parts["xl/styles.xml"] = StylesWithFormats(20000);
    const std::size_t partBytes = parts["xl/styles.xml"].size();
    // Zipped before the first heap reading, so the difference holds only what opening the workbook
    // keeps.
    const std::string zipped = workbook_testing::ZipParts(parts);
    const std::size_t before = host::testing::HeapBytesInUse();
    const auto workbook = ZqWorkbook::OpenBytes(zipped);
    const std::size_t held = host::testing::HeapBytesInUse() - before;
    // Building all 20000 formats on opening would take far more than twice the bytes of the part.
    EXPECT_LT(held, 2 * partBytes) << "styles part of " << partBytes << " bytes";
    std::string shown;
    // Cell format 1 names number format 165, whose code is 0.00"1", so 1.5 shows as "1.50" with a
    // "1" behind it.
    workbook->Styles().NumberFormatOf(1).FormatNumber(1.5, ZqDateBase::k1900, shown);
    EXPECT_EQ(shown, "1.501");
    // The last cell format is 19999; one past it gives the General format.
    EXPECT_EQ(workbook->Styles().NumberFormatOf(20000).Code(), ZqNumberFormat::General().Code());
}

// The limit itself is still accepted: 64000 cell formats open and 64001 do not. The fonts loop
// runs from 0 through 64000 and so writes 64001 fonts.
TEST(HostilePackage, StylesPartsPastWhatSpreadsheetsHoldAreRefused) {
    PackageParts parts = MinimalWorkbookParts();
    parts["xl/styles.xml"] = StylesWithFormats(64000);
    EXPECT_EQ(ErrorOf([&] { OpenParts(parts, 1); }), "no error");
    parts["xl/styles.xml"] = StylesWithFormats(64001);
    EXPECT_THAT(ErrorOf([&] { OpenParts(parts, 1); }),
                HasSubstr("the part /xl/styles.xml has more than 64000 cell formats"));

    std::string fonts = std::string("<styleSheet xmlns=\"") + kSpreadsheetNamespace + "\"><fonts>";
    for (int i = 0; i <= 64000; ++i)
        fonts += "<font/>";
    parts["xl/styles.xml"] = fonts + "</fonts></styleSheet>";
    EXPECT_THAT(ErrorOf([&] { OpenParts(parts, 1); }), HasSubstr("has more than 64000 fonts"));
}

TEST(HostilePackage, RelationshipsMayOnlyNamePartsInsideThePackage) {
    // Targets are resolved from xl/, the folder of the workbook part, and may not climb above the
    // root even when they come back down, as "/../xl" does. Escapes are decoded first, so %2E%2E
    // counts as "..". An escaped slash is refused although the part it would name exists, and an
    // External mode is refused whatever its target.
    const char* const refused[] = {
        R"(Target="http://example.invalid/sheet1.xml")",
        R"(Target="file:///etc/passwd")",
        R"(Target="../../etc/passwd")",
        R"(Target="/../xl/worksheets/sheet1.xml")",
        R"(Target="worksheets/../../../x.xml")",
        R"(Target="//server/share/sheet1.xml")",
        R"(Target="worksheets/sheet1.xml" TargetMode="External")",
        R"(Target="%2E%2E/%2E%2E/x.xml")",
        R"(Target="worksheets%2Fsheet1.xml")",
    };
    for (const char* target : refused) {
        PackageParts parts = MinimalWorkbookParts();
        parts["xl/_rels/workbook.xml.rels"] = WorkbookRelationships(target);
        EXPECT_THAT(ErrorOf([&] { OpenParts(parts); }), HasSubstr("outside itself")) << target;
    }
    // The package's own relationships follow the same rule as those of the workbook part.
    PackageParts parts = MinimalWorkbookParts();
    parts["_rels/.rels"] =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="https://example.invalid/workbook.xml"/></Relationships>)";
    EXPECT_THAT(ErrorOf([&] { OpenParts(parts); }), HasSubstr("outside itself"));

    // A path from the root, dot segments that stay inside, an escaped ordinary character (%31 is
    // "1") and other letter case all lead to the same sheet.
    const char* const accepted[] = {
        R"(Target="/xl/worksheets/sheet1.xml")",
        R"(Target="./worksheets/../worksheets/sheet1.xml")",
        R"(Target="worksheets/sheet%31.xml")",
        R"(Target="WorkSheets/Sheet1.XML")",
    };
    for (const char* target : accepted) {
        PackageParts accepting = MinimalWorkbookParts();
        accepting["xl/_rels/workbook.xml.rels"] = WorkbookRelationships(target);
        // Two columns, A1 and B1 of the minimal sheet, show that the right part was found.
        EXPECT_EQ(MeasureWorksheet(*OpenParts(accepting), 0).columns, 2u) << target;
    }
}

// No text uses the entities declared, so it is the DOCTYPE itself that is refused, not what it
// would expand to.
TEST(HostilePackage, ADoctypeIsRefusedInEveryPart) {
    const std::string doctype =
        R"(<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)";
    for (const char* part : {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml", "_rels/.rels"}) {
        PackageParts parts = MinimalWorkbookParts();
        std::string& xml = parts[part];
        // Drops the part's own XML declaration, since the new one comes with `doctype` and a
        // second declaration would be an error of its own.
        xml = doctype + xml.substr(xml.find("?>") + 2);
        EXPECT_THAT(ErrorOf([&] { OpenParts(parts); }), HasSubstr("DOCTYPE")) << part;
    }
    PackageParts parts = MinimalWorkbookParts();
    parts["xl/worksheets/sheet1.xml"] =
        doctype + std::string("<worksheet xmlns=\"") + kSpreadsheetNamespace + "\"><sheetData/></worksheet>";
    // The worksheet is not parsed on opening, so this succeeds and the refusal comes with the
    // first rows.
    const auto workbook = OpenParts(parts);
    EXPECT_THAT(ErrorOf([&] { ReadAllRows(*workbook); }), HasSubstr("DOCTYPE"));
}

TEST(HostilePackage, ReadingNeverWritesToTheFile) {
    host::testing::TempFolder folder;
    const std::string path = folder.Path("book.xlsx");
    const std::string zipped = workbook_testing::ZipParts(MinimalWorkbookParts());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is made read-only and its time is taken.
    std::ofstream(path, std::ios::binary) << zipped;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const auto before = std::filesystem::last_write_time(path);
    {
        // The block closes the workbook before the checks, so they would also see anything written
        // on closing.
        const auto workbook = ZqWorkbook::Open(path);
        ReadAllRows(*workbook);
    }
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), zipped);
    EXPECT_EQ(folder.Path(""), folder.Root());
    // Only the workbook itself may be in the folder: no lock file or temporary copy is left beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST(HostilePackage, DamagedSheetsSayWhere) {
    struct Case {
        const char* rows;
        const char* message;
    };
    // All these workbooks open; the damage shows when the rows are read. The bounds are tried one
    // step past the end: shared string 2 where there are 0 and 1, column XFE after XFD, row
    // 1048577 after 1048576. The last case leaves its row element open, so the closing sheetData
    // tag does not match.
    const Case cases[] = {
        {R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)", "names a shared string the workbook lacks"},
        {R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)", "names a shared string the workbook lacks"},
        {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "lies outside A1:XFD1048576"},
        {R"(<row r="1"><c r="A0"><v>1</v></c></row>)", "lies outside A1:XFD1048576"},
        {R"(<row r="1"><c r="1A"><v>1</v></c></row>)", "lies outside A1:XFD1048576"},
        {R"(<row r="1048577"><c><v>1</v></c></row>)", "lies outside the sheet"},
        {R"(<row r="1"><c r="A2"><v>1</v></c></row>)", "lies outside its row"},
        {R"(<row r="2"><c><v>1</v></c></row><row r="1"><c><v>1</v></c></row>)", "comes after row"},
        {R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)",
         "comes after a cell to its right"},
        {R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)", "holds no number"},
        {R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)", "holds no boolean"},
        {R"(<row r="1"><c r="A1" t="d"><v>2023-02-30</v></c></row>)", "holds no date"},
        {R"(<row r="1"><c r="A1" t="x"><v>1</v></c></row>)", "unknown type"},
        {R"(<row r="1"><c r="A1"><v>1</v></c>)", "damaged"},
    };
    for (const Case& c : cases) {
        const auto workbook = OpenParts(PartsWithRows(c.rows));
        EXPECT_THAT(ErrorOf([&] { ReadAllRows(*workbook); }), HasSubstr(c.message)) << c.rows;
    }
}

// A refused value of a megabyte is shown by its first characters, not whole.
TEST(HostilePackage, ALongRefusedValueIsQuotedCutShort) {
    const std::string longValue(std::size_t{1} << 20, 'A');
    const std::string shown(32, 'A');
    struct Case {
        std::string rows;
        std::string message;
    };
    // At most 32 bytes are quoted, followed by "...". In the last case the two-byte character
    // takes bytes 32 and 33, so a cut at 32 would split it and the quote ends after 31 letters.
    const Case cases[] = {
        {R"(<row r="1"><c r=")" + longValue + R"("><v>1</v></c></row>)",
         "the cell reference \"" + shown + "...\" lies outside A1:XFD1048576"},
        {R"(<row r="1"><c r="A1" t=")" + longValue + R"("><v>1</v></c></row>)",
         "a cell has the unknown type \"" + shown + "...\""},
        {R"(<row r=")" + std::string(100, '9') + R"("><c><v>1</v></c></row>)",
         "row " + std::string(32, '9') + "... lies outside the sheet"},
        // Cut before a character, not inside one.
        {R"(<row r="1"><c r=")" + std::string(31, 'A') + "\xC3\xA9" + std::string(100, 'A') +
             R"("><v>1</v></c></row>)",
         "the cell reference \"" + std::string(31, 'A') + "...\" lies outside A1:XFD1048576"},
    };
    for (const Case& c : cases) {
        const auto workbook = OpenParts(PartsWithRows(c.rows));
        // The end of the message is compared from " is damaged: " on, so a value quoted at greater
        // length fails.
        EXPECT_THAT(ErrorOf([&] { ReadAllRows(*workbook); }),
                    ::testing::EndsWith(" is damaged: " + c.message));
    }
}

TEST(HostilePackage, SheetsPastTheSizeLimitsAreTooLarge) {
    // The limit is on the area that the extent spans, not on the cells present: two cells span
    // 20000 rows of 16384 columns, about 328 million. The sheet below reaches only row 12000,
    // about 197 million, and passes.
    const auto wide = OpenParts(PartsWithRows(
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="20000"><c r="XFD20000"><v>1</v></c></row>)"));
    EXPECT_THAT(ErrorOf([&] { MeasureWorksheet(*wide, 0); }), HasSubstr("more than 200 million cells"));
    const auto fits = OpenParts(PartsWithRows(R"(<row r="12000"><c r="XFD12000"><v>1</v></c></row>)"));
    EXPECT_EQ(MeasureWorksheet(*fits, 0).rows, 12000u);

    // One shared string of 1 MiB, named 1025 times.
    PackageParts parts = MinimalWorkbookParts();
    parts["xl/sharedStrings.xml"] = std::string("<sst xmlns=\"") + kSpreadsheetNamespace + "\"><si><t>" +
                                    std::string(std::size_t{1} << 20, 'x') + "</t></si></sst>";
    std::string rows;
    // A shared string counts again for each cell naming it: 1025 times 1 MiB is just over 1 GiB,
    // though the package holds the text once.
    for (int row = 1; row <= 1025; ++row)
        rows += "<row><c t=\"s\"><v>0</v></c></row>";
    parts["xl/worksheets/sheet1.xml"] = workbook_testing::WorksheetXml(rows);
    const auto text = OpenParts(parts);
    EXPECT_THAT(ErrorOf([&] { MeasureWorksheet(*text, 0); }), HasSubstr("more than 1 GiB of text"));
}

TEST(HostilePackage, WhatIsNotAWorkbookDoesNotOpen) {
    PackageParts noWorkbook = MinimalWorkbookParts();
    // The package's relationship now names a part that is not there; below, the relationship
    // itself is gone. Both give the same message.
    noWorkbook.erase("xl/workbook.xml");
    EXPECT_THAT(ErrorOf([&] { OpenParts(noWorkbook); }), HasSubstr("no workbook"));
    PackageParts noRelationships = MinimalWorkbookParts();
    noRelationships.erase("_rels/.rels");
    EXPECT_THAT(ErrorOf([&] { OpenParts(noRelationships); }), HasSubstr("no workbook"));
    // A compound file, as encrypted workbooks are.
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0'), 512);
    EXPECT_THAT(ErrorOf([&] { ZqWorkbook::OpenBytes(compound); }), HasSubstr("no workbook"));
    PackageParts brokenXml = MinimalWorkbookParts();
    // The fonts element is never closed, and the message names the part that is damaged.
    brokenXml["xl/styles.xml"] = "<styleSheet><fonts></styleSheet>";
    EXPECT_THAT(ErrorOf([&] { OpenParts(brokenXml); }), HasSubstr("styles.xml is damaged"));
}

// The bytes of a file handed over in pieces of at most `piece` bytes; a read that touches the
// bytes from `failFrom` to `failTo` fails.
class PieceSource final : public ZqWorkbookSource {
public:
    // The default range from 0 to 0 is empty, so a source made without one fails no read.
    PieceSource(std::string bytes, uint64 piece, uint64 failFrom = 0, uint64 failTo = 0)
        : fBytes(std::move(bytes)), fPiece(piece), fFailFrom(failFrom), fFailTo(failTo) {}
    uint64 Size() override { return fBytes.size(); }
    // Returns 0 at or past the end, -1 for a failure and otherwise the bytes copied, which may be
    // fewer than asked for, so the caller has to read on.
    int64 ReadAt(uint64 offset, void* into, uint64 count) override {
        if (offset >= fBytes.size())
            return 0;
        const uint64 taken = std::min({count, fPiece, fBytes.size() - offset});
        // The range includes `failFrom` but not `failTo`, and only the bytes this read would hand
        // over count. With a range of 997 to 1094, a read of 4096 bytes at 0 fails, while one at
        // 1094 succeeds.
        if (offset < fFailTo && offset + taken > fFailFrom)
            return -1;
        std::memcpy(into, fBytes.data() + offset, taken);
        return static_cast<int64>(taken);
    }

private:
    std::string fBytes;
    uint64 fPiece;
    uint64 fFailFrom;
    uint64 fFailTo;
};

// A file read through a source, in pieces of any size, is the workbook its bytes are; where a
// read fails, the opening or the sheet fails with a message.
TEST(HostilePackage, ASourceReadsAsTheBytesAndItsFailuresSayWhat) {
    std::string rows;
    // Rows enough that the sheet lies before the archive's last 64 KiB, which opening reads.
    for (int row = 1; row <= 2000; ++row) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>0</v></c><c r=\"B" + r + "\"><v>" + r +
                "</v></c></row>";
    }
    // Stored rather than deflated, so that the sheet keeps its full length in the archive.
    const std::string bytes = workbook_testing::ZipParts(PartsWithRows(rows), 0);
    const workbook_testing::RecordedSheet expected =
        workbook_testing::RecordSheet(*ZqWorkbook::OpenBytes(bytes), 0, ZqSheetXmlReading::kPlainScanner);
    ASSERT_EQ(expected.rows.size(), 2000u);
    // Pieces of 61 bytes make nearly every read come back short; 1 GiB is more than the file, so
    // there no read is cut.
    for (const uint64 piece : {uint64{61}, uint64{4096}, uint64{1} << 30}) {
        // Declared before the workbook and so destroyed after it, since reading the sheet still
        // goes through the source.
        PieceSource source(bytes, piece);
        const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::OpenSource(source);
        EXPECT_TRUE(workbook_testing::RecordSheet(*workbook, 0, ZqSheetXmlReading::kPlainScanner) == expected)
            << piece;
    }
    int sheetFailures = 0;
    // Moves a window of 97 failing bytes through the file in steps of 997. Each position must end
    // in one of three ways: the opening is refused, the sheet ends with an error, or everything
    // reads as expected because the failing bytes were not needed.
    for (uint64 failFrom = 0; failFrom < bytes.size(); failFrom += 997) {
        PieceSource source(bytes, 4096, failFrom, failFrom + 97);
        std::unique_ptr<ZqWorkbook> workbook;
        try {
            workbook = ZqWorkbook::OpenSource(source);
        } catch (const ZqWorkbookError& refused) {
            EXPECT_FALSE(std::string(refused.what()).empty());
            continue;
        }
        const workbook_testing::RecordedSheet read =
            workbook_testing::RecordSheet(*workbook, 0, ZqSheetXmlReading::kPlainScanner);
        if (read.error.empty()) {
            // A failed read may not pass unnoticed: without an error, the rows must be complete
            // and the same.
            EXPECT_TRUE(read == expected) << failFrom;
            continue;
        }
        EXPECT_THAT(read.error, HasSubstr("sheet1.xml")) << failFrom;
        ++sheetFailures;
    }
    // Without this the loop would also pass if each failure were met on opening and none while
    // reading the sheet.
    EXPECT_GT(sheetFailures, 0);
}

}  // namespace
