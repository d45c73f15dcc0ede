// The plain scanner against expat: the same events for the XML it reads, expat for everything
// else, and the same rows and errors from every sheet either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crafted_package.h"
#include "package.h"
#include "plain_cell.h"
#include "plain_xml_scanner.h"
#include "sheet_contents.h"
#include "workbook_testing/recorded_sheet.h"

namespace {

using workbook_testing::MinimalWorkbookParts;
using workbook_testing::PackageParts;
using workbook_testing::RecordSheet;

// Writes the events as text, the texts between two tags joined, as expat may split them.
class EventLog final : public XmlPartHandler {
public:
    // The XmlSpace goes into the log as its number, so two parsers agree only if they resolve each
    // prefix to the same kind of namespace. Unqualified attributes are written in the order
    // ForEachUnqualified gives them, which makes a difference in order a failure as well.
    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override {
        fLog += "<" + std::to_string(static_cast<int>(space)) + ":" + std::string(local);
        attributes.ForEachUnqualified([this](std::string_view name, const char* value) {
            fLog += " " + std::string(name) + "=[" + value + "]";
        });
        // Attributes with a namespace are looked up by name here, not listed, so only these four
        // names reach the log: r:id, xml:space and mc:Ignorable do, while p:b0 does not. A new
        // case that relies on another qualified name needs that name added, or a lost value would
        // pass unnoticed.
        for (const XmlSpace qualified : {XmlSpace::kRelationship, XmlSpace::kOther, XmlSpace::kSpreadsheet}) {
            for (const char* name : {"id", "space", "Ignorable", "r"}) {
                if (const char* value = attributes.Find(qualified, name))
                    fLog +=
                        " " + std::to_string(static_cast<int>(qualified)) + ":" + name + "=[" + value + "]";
            }
        }
        fLog += ">";
        // Ends the run of text, so that in <a>x<b/>y</a> the y gets a bar of its own and cannot be
        // mistaken for a continuation of x.
        fInText = false;
    }
    // Closing tags are logged with namespace and name too, so a parser that has lost track of its
    // open elements or of a prefix's scope shows up here.
    void EndElement(XmlSpace space, std::string_view local) override {
        fLog += "</" + std::to_string(static_cast<int>(space)) + ":" + std::string(local) + ">";
        fInText = false;
    }
    void Characters(std::string_view text) override {
        // One bar marks the start of a run, whatever number of calls deliver it: "R", "&" and "D"
        // in three calls log |R&D, just as one call with "R&D" does. Without the flag the log
        // would depend on where each parser cuts its text.
        if (!fInText)
            fLog += "|";
        fLog += text;
        fInText = true;
    }
    const std::string& Log() const { return fLog; }

private:
    std::string fLog;
    // True from the first Characters call after a tag until the next tag.
    bool fInText = false;
};

// Names the part in the bare packages of PackageOf and is also the key under which other tests put
// their own sheet into the minimal workbook's parts.
const char* const kPartName = "xl/worksheets/sheet1.xml";

// The zip holds this one part and nothing that makes it a workbook. That is enough for tests that
// open the part by name, but ZqWorkbook needs the fuller set from MinimalWorkbookParts.
std::unique_ptr<WorkbookPackage> PackageOf(const std::string& xml) {
    return WorkbookPackage::OpenBytes(workbook_testing::ZipParts({{kPartName, xml}}, 1));
}

// The scanner's events, or "outside" when it leaves the part to expat.
std::string ScannedEvents(const WorkbookPackage& package) {
    const std::unique_ptr<PartStream> part = package.OpenPart(kPartName, kWholePartLimit);
    EventLog log;
    // The scanner is handed the stream and the log by reference, so both are declared before it
    // and outlive it.
    PlainXmlScanner scanner(*part, log);
    PlainXmlScanner::Result result;
    // A pause is not an end: Parse is called again on the same scanner until it returns another
    // result, and the log goes on growing across the calls.
    while ((result = scanner.Parse()) == PlainXmlScanner::Result::kPaused) {
    }
    // Events may have been logged before the scanner gave up. They are dropped, so that a part it
    // leaves to expat gives the same word however far it got.
    return result == PlainXmlScanner::Result::kEnded ? log.Log() : "outside";
}

// Gives the reference log. The same EventLog class serves both parsers, so any difference between
// the two strings comes from the events themselves.
std::string ExpatEvents(const WorkbookPackage& package) {
    EventLog log;
    ParseWholePart(package, kPartName, log);
    return log.Log();
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// An empty element <e> with `count` attributes named `prefix` and a number, then `more`.
std::string ManyAttributes(int count, const std::string& prefix, const std::string& more) {
    // Each attribute brings its own leading space, and `more` has to do so too. With count 2,
    // prefix "b" and more ` b1="2"` the result is <e b0="0" b1="1" b1="2"/>, a name given twice.
    std::string tag = "<e";
    for (int n = 0; n < count; ++n)
        tag += " " + prefix + std::to_string(n) + "=\"" + std::to_string(n) + "\"";
    return tag + more + "/>";
}

TEST(PlainXmlScanner, HandsOnWhatExpatHandsOn) {
    const std::string many = [] {
        // Rows enough to cross the reading chunks inside tags, values and references.
        std::string rows;
        // A row is 90 bytes long while its number has one digit and 99 when it has four, about 590
        // KB in all. The changing length moves the place in a row at which a chunk ends, so that
        // different rows are cut at different points.
        for (int row = 1; row <= 6000; ++row) {
            rows += "<row r=\"" + std::to_string(row) + "\" spans=\"1:2\"><c r=\"A" + std::to_string(row) +
                    "\" t=\"inlineStr\"><is><t>R&amp;D &#x20AC;" + std::to_string(row) +
                    "</t></is></c></row>";
        }
        return rows;
    }();
    // A case belongs here only if the scanner reads it to the end: "outside" can never equal
    // expat's log, which starts with a tag. Between them the cases cover the byte order mark, both
    // kinds of quotes, prefixes redeclared or undone in an inner element, references, and line
    // ends in text and in attribute values.
    const std::string cases[] = {
        "<a/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<a></a>\r\n",
        "<?xml version=\"1.0\"?><a />",
        "<x:worksheet xmlns:x=\"" + kMain + "\" xmlns:r=\"" + kRelationships +
            "\"><x:sheetData><x:row r=\"1\"><x:c t=\"s\" s=\"3\" "
            "r=\"A1\"><x:v>0</x:v></x:c></x:row></x:sheetData>"
            "<x:drawing r:id=\"rId1\"/></x:worksheet>",
        "<worksheet xmlns=\"" + kMain + "\"><a xmlns=\"\"><b/></a><c xmlns=\"urn:other\"/><d/></worksheet>",
        "<a xmlns:p=\"urn:p\"><p:b xmlns:p=\"" + kMain + "\"/><p:c/></a>",
        "<a r = 'A&lt;1&gt;' s=\"&quot;&apos;\" t='\t "
        "x\r\ny\rz\n'>&lt;&gt;&amp;&#65;&#x42;&#13;>&#x1D11E;</a>",
        "<a>line\r\nnext\rlast\n</a>",
        "<a xml:space=\"preserve\" xmlns:mc=\"urn:mc\" mc:Ignorable=\"x14ac\">D\xC3\xA9lta \xE2\x82\xAC "
        "\xF0\x9D\x84\x9E ]] ]></a >",
        "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + many + "</sheetData></worksheet>",
        // Tags of more attributes than are compared one by one, twice so that the second reuses
        // what the first grew.
        "<a xmlns:p=\"urn:p\">" + ManyAttributes(40, "b", "") + ManyAttributes(40, "p:b", "") + "</a>",
    };
    for (const std::string& xml : cases) {
        const auto package = PackageOf(xml);
        // The message shows the first 200 characters only, since one of the cases is over half a
        // megabyte.
        EXPECT_EQ(ScannedEvents(*package), ExpatEvents(*package)) << xml.substr(0, 200);
    }
}

TEST(PlainXmlScanner, LeavesAllElseToExpat) {
    // The scanner answers alike for XML it does not handle and for XML that is broken. It need not
    // tell the two apart, because expat then reads the part and decides whether there is an error
    // to report.
    const std::string cases[] = {
        // Forms that producers seldom write, which expat reads.
        "<!DOCTYPE a><a/>",
        "<a><!-- note --></a>",
        "<?xml version=\"1.0\"?><?other?><a/>",
        "<a><![CDATA[x]]></a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<a \xC3\xA9=\"1\"/>",
        "<a xml:b=\"1\" x:b=\"2\" xmlns:x=\"urn:x\"/>",
        [] {
            // Nothing but the depth is unusual here: 300 opening tags followed by as many closing
            // ones, which is well-formed.
            std::string deep;
            for (int i = 0; i < 300; ++i)
                deep += "<a>";
            for (int i = 0; i < 300; ++i)
                deep += "</a>";
            return deep;
        }(),
        "<a>" + std::string(std::size_t{2} << 20, 'x') + "</a>",
        // What is not well-formed.
        "<a></b>",
        "<a>",
        "",
        "<a/><b/>",
        "<a/>x",
        "x<a/>",
        "<a b=\"1\" b=\"2\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"<\"/>",
        "<a b=1/>",
        "<p:a/>",
        "<a xmlns:p=\"\"/>",
        "<a>\xC0\x80</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xEF\xBF\xBE</a>",
        "<a>\xF4\x90\x80\x80</a>",
        "<a>\x01</a>",
        "<a>&nbsp;</a>",
        "<a>&#0;</a>",
        "<a>&#X41;</a>",
        "<a>&amp</a>",
        "<a>]]></a>",
        "<a>&#1114112;</a>",
        " <?xml version=\"1.0\"?><a/>",
        "<?xml encoding=\"UTF-8\"?><a/>",
        "<a:b:c/>",
        // A name given twice among many, with and without a namespace.
        "<a xmlns:p=\"urn:p\">" + ManyAttributes(40, "b", " b7=\"2\"") + "</a>",
        "<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">" + ManyAttributes(40, "p:b", " q:b39=\"2\"") + "</a>",
    };
    for (const std::string& xml : cases) {
        const auto package = PackageOf(xml);
        // Checks only that the scanner gave up, not what expat makes of the part. Cases where rows
        // were already handed on by then are in ASheetLeftToExpatMidwayGivesEachRowOnce.
        EXPECT_TRUE(ScannedEvents(*package) == "outside") << xml.substr(0, 200);
    }
}

// A tag's attributes cost the same each however many the tag has: finding a name given twice
// compares four times the names for four times the attributes, with and without namespaces,
// so that no attribute is compared with every one before it.
TEST(PlainXmlScanner, EachAttributeCostsTheSameHoweverManyATagHas) {
    // The attribute maker is a plain function pointer, so the lambdas below may not capture
    // anything.
    struct Shape {
        const char* name;
        std::string (*attribute)(int n);
    };
    const Shape shapes[] = {
        {"plain", [](int n) { return " a" + std::to_string(n) + "=\"1\""; }},
        {"with a namespace", [](int n) { return " x:a" + std::to_string(n) + "=\"1\""; }},
    };
    for (const Shape& shape : shapes) {
        // Index 0 is for 100 attributes and index 1 for 400, chosen below by count == 400.
        double perAttribute[2] = {0, 0};
        for (const int count : {100, 400}) {
            std::string xml = "<worksheet xmlns:x=\"urn:x\"><c";
            for (int n = 0; n < count; ++n)
                xml += shape.attribute(n);
            xml += "/></worksheet>";
            const auto package = PackageOf(xml);
            const std::unique_ptr<PartStream> part = package->OpenPart(kPartName, kWholePartLimit);
            EventLog log;
            PlainXmlScanner scanner(*part, log);
            // A single call has to reach the end, without a pause. The test stops here otherwise,
            // since a count taken from a partly read tag would say nothing about the cost.
            ASSERT_EQ(scanner.Parse(), PlainXmlScanner::Result::kEnded) << shape.name;
            perAttribute[count == 400] = static_cast<double>(scanner.NameComparisons()) / count;
        }
        // Comparing each name with all before it costs (n - 1) / 2 per attribute, 49.5 at 100 and
        // 199.5 at 400, about four times as much. A constant cost gives equal figures, and the
        // tenth on top leaves room for small variation. The counter has to be above zero at 100,
        // or the limit itself is zero.
        EXPECT_LT(perAttribute[1], perAttribute[0] * 1.1)
            << shape.name << ": " << perAttribute[0] << " then " << perAttribute[1];
    }
}

// Every sheet of the workbook, through the scanner with and without its shortcut for plain
// cells, and through expat alone.
void ExpectSameRows(const ZqWorkbook& workbook, const std::string& name) {
    for (std::size_t sheet = 0; sheet < workbook.SheetCount(); ++sheet) {
        // Expat's reading is the reference and is recorded once per sheet. An error is part of the
        // record, so a sheet that fails to read passes as long as all readings fail alike after
        // the same rows.
        const workbook_testing::RecordedSheet expat =
            RecordSheet(workbook, sheet, ZqSheetXmlReading::kExpatOnly);
        for (const ZqSheetXmlReading reading :
             {ZqSheetXmlReading::kPlainScanner, ZqSheetXmlReading::kGeneralScanner}) {
            const workbook_testing::RecordedSheet scanned = RecordSheet(workbook, sheet, reading);
            // FirstDifference goes into the message because the two records can be long. Sheets
            // are counted from 1 there, and the reading is shown as its enum number.
            EXPECT_TRUE(scanned == expat) << name << " sheet " << sheet + 1 << " reading " << int(reading)
                                          << ": " << workbook_testing::FirstDifference(scanned, expat);
        }
    }
}

TEST(SheetXmlReading, EveryWorkbookOfTheTreeReadsAsThroughExpat) {
    // Three levels up from workbook/tests/data is the root of the tree, to which the folders below
    // are relative. A folder that is missing makes the iterator throw, which fails the test.
    const std::filesystem::path root = std::filesystem::path(WORKBOOK_TEST_DATA) / "../../..";
    int workbooks = 0;
    for (const char* folder : {"docs/examples", "samples", "workbook/tests/data", "fuzz/corpus"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            // The comparison is exact, so a file ending in .XLSX is passed over.
            if (entry.path().extension() != ".xlsx")
                continue;
            ExpectSameRows(*ZqWorkbook::Open(entry.path().string()), entry.path().string());
            ++workbooks;
        }
    }
    // Keeps the test from passing because it found next to nothing to read.
    EXPECT_GE(workbooks, 5);
    // The worksheet corpora of the fuzz targets (the rows target's first byte chooses a mode).
    for (const char* folder : {"workbook_worksheet", "workbook_rows"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / "fuzz/corpus" / folder)) {
            // Binary mode keeps carriage returns and other bytes as they are in the file, on any
            // platform.
            std::ifstream in(entry.path(), std::ios::binary);
            std::string xml(std::istreambuf_iterator<char>(in), {});
            if (std::string_view(folder) == "workbook_rows" && !xml.empty())
                xml.erase(0, 1);
            PackageParts parts = MinimalWorkbookParts();
            // The corpus bytes replace the sheet whether they are well-formed or not; all that is
            // asked is that the three readings agree.
            parts[kPartName] = xml;
            ExpectSameRows(*OpenParts(parts), entry.path().string());
        }
    }
}

TEST(SheetXmlReading, ProducedSheetsStayOnTheScanner) {
    for (const bool constantMemory : {false, true}) {
        // With constant memory the producer writes inline strings.
        WrittenWorkbook written(constantMemory);
        lxw_worksheet* sheet = written.AddSheet("Data");
        lxw_format* bold = written.AddFormat();
        format_set_bold(bold);
        // Rows are written in ascending order because in constant memory mode libxlsxwriter
        // flushes a row once a later one is begun and cannot go back to it. Column 4 is left out,
        // so each row has a gap before its last cell.
        for (lxw_row_t row = 0; row < 300; ++row) {
            worksheet_write_number(sheet, row, 0, row * 1.25, nullptr);
            // Holds what needs escaping in a sheet: markup characters, quotes, a control character
            // that XML 1.0 cannot carry, and text that itself looks like an _xHHHH_ escape. The
            // euro sign adds a character of three bytes.
            worksheet_write_string(sheet, row, 1, "R&D <\"quoted\"> \xE2\x82\xAC \x01 _x0041_", bold);
            worksheet_write_boolean(sheet, row, 2, row % 2, nullptr);
            // A cell with a formula is not of the form ReadPlainCell takes, so each row mixes
            // plain cells with one that goes through the general events. The ampersand in the
            // result has to be escaped in the XML.
            worksheet_write_formula_str(sheet, row, 3, "=\"a\"&\"b\"", nullptr, "a&b");
            worksheet_write_string(sheet, row, 5, "line\r\nnext", nullptr);
        }
        // libxlsxwriter assembles the file on closing, so nothing can be read before this.
        // `written` stays in scope to the end of the loop body, and with it the folder that holds
        // the file.
        const std::string path = written.Close();
        // Equal rows do not show who read them, since a sheet left to expat gives the same rows.
        // That is why the part is scanned once more below, directly, and has to end on the
        // scanner.
        ExpectSameRows(*ZqWorkbook::Open(path), "produced");
        const auto package = WorkbookPackage::OpenFile(path);
        const std::unique_ptr<PartStream> part =
            package->OpenPart("xl/worksheets/sheet1.xml", kWholePartLimit);
        EventLog log;
        PlainXmlScanner scanner(*part, log);
        PlainXmlScanner::Result result;
        while ((result = scanner.Parse()) == PlainXmlScanner::Result::kPaused) {
        }
        EXPECT_EQ(result, PlainXmlScanner::Result::kEnded) << constantMemory;
    }
    const auto committed = WorkbookPackage::OpenFile(WORKBOOK_TEST_DATA "/openpyxl_1904.xlsx");
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        const std::unique_ptr<PartStream> stream = committed->OpenPart(part, kWholePartLimit);
        EventLog log;
        PlainXmlScanner scanner(*stream, log);
        // Parse is called once here, so these two parts have to be read without even a pause.
        EXPECT_EQ(scanner.Parse(), PlainXmlScanner::Result::kEnded) << part;
    }
}

TEST(SheetXmlReading, ASheetLeftToExpatMidwayGivesEachRowOnce) {
    // Rows are handed out before the scanner meets the comment; expat reads from the start and
    // passes over them. Damage after the comment is expat's to report.
    const std::string before =
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="B3" t="inlineStr"><is><t>x</t></is></c></row>)";
    // A good row that follows the break. It is reached only if reading goes on after the scanner
    // has stopped.
    const std::string after = R"(<row r="4"><c r="A4"><v>4</v></c></row>)";
    // rowCount counts the rows handed out before any error, and error is a piece of the message
    // rather than the whole of it.
    struct Case {
        std::string rows;
        std::size_t rowCount;
        const char* error;
    };
    // Each case comes to three rows. In the first, rows 1 and 3 come from the scanner and row 4
    // from expat; handing the first two out again would make five. In the third, rows 1, 3 and 4
    // are given before row 2 is refused for coming too late.
    const Case cases[] = {
        {before + "<!-- a comment -->" + after, 3, ""},
        {before + "<row r=\"4\"><c><v>4</v><![CDATA[ ]]></c></row>", 3, ""},
        {before + "<row r=\"4\"><c><v>4</v></c></row><row r=\"2\"><c><v>2</v></c></row><!---->", 3,
         "comes after row"},
        {before + "<row r=\"4\"><c><v>4</v></c></row><bad></row>", 3, "mismatched tag at line"},
        {before + after + "<row r=\"5\"><c><v>&undefined;</v></c></row>", 3, "undefined entity"},
    };
    for (const Case& c : cases) {
        std::string xml = workbook_testing::WorksheetXml(c.rows);
        // The line break puts the rows on a later line than the start of the sheet, so an error
        // that names a line has a break to count. insert throws if the text is not found, so
        // WorksheetXml has to keep writing <sheetData> without attributes.
        xml.insert(xml.find("<sheetData>"), "\n");
        PackageParts parts = MinimalWorkbookParts();
        parts[kPartName] = xml;
        const auto workbook = OpenParts(parts);
        ExpectSameRows(*workbook, c.rows);
        // ExpectSameRows shows only that the readings agree. Recording the scanner's reading again
        // checks it against fixed numbers.
        const workbook_testing::RecordedSheet scanned =
            RecordSheet(*workbook, 0, ZqSheetXmlReading::kPlainScanner);
        EXPECT_EQ(scanned.rows.size(), c.rowCount) << c.rows;
        EXPECT_NE(scanned.error.find(c.error), std::string::npos) << scanned.error;
    }
}

TEST(SheetXmlReading, DamageReadsAsThroughExpat) {
    // Several rows sit just past a limit: XFE follows XFD, the last column, and 1048577 is one
    // more than the last row. The final entry uses XFD1048576 itself, the last cell there is.
    // Others are well-formed XML whose content does not fit the cell's type, such as 30 February.
    const char* const rows[] = {
        R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)",
        R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)",
        R"(<row r="1048577"><c><v>1</v></c></row>)",
        R"(<row r="1"><c r="A2"><v>1</v></c></row>)",
        R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)",
        R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)",
        R"(<row r="1"><c r="A1" t="d"><v>2023-02-30</v></c></row>)",
        R"(<row r="1"><c r="A1" t="x"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c>)",
        R"(<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c t="d"><v>2023-03-15T13:45:00</v></c><c t="str"><v>_x0041_</v></c></row>)",
        R"(<row><c><v> 1</v></c><c t="n"><v></v></c><c t="s"/></row><row r="1048576"><c r="XFD1048576"><v>1e308</v></c></row>)",
    };
    // No message is spelled out here: whatever expat's reading reports, the other two have to
    // report the same.
    for (const char* row : rows)
        ExpectSameRows(*OpenParts(PartsWithRows(row)), row);
}

// Which cells the worksheet takes past the scanner's general events: the plain form only.
TEST(PlainCell, TakesOnlyThePlainForm) {
    struct Case {
        std::string xml;
        bool taken;
        std::string value;  // of a cell taken
    };
    // Being refused does not mean being wrong: many of these cells are valid and merely go through
    // the general events. The cases taken show what is allowed: attributes in any order, either
    // quote, several spaces between attributes, no value at all. The value is not checked as a
    // number, so "x y>z" is taken.
    const Case cases[] = {
        {R"(<c r="B7" s="3" t="s"><v>12</v></c>)", true, "12"},
        {R"(<c t='n' r='A1'><v>-1.5E+3</v></c>)", true, "-1.5E+3"},
        {R"(<c><v></v></c>)", true, ""},
        {R"(<c r="A1"/>)", true, ""},
        {R"(<c r="A1" />)", true, ""},
        {R"(<c s="1"></c>)", true, ""},
        {R"(<c  r="A1"  ><v>x y>z</v></c>)", true, "x y>z"},
        {R"(<c r="A1" r="B1"><v>1</v></c>)", false, ""},
        {R"(<c r="A1" x="1"><v>1</v></c>)", false, ""},
        {R"(<c r="A1"s="1"><v>1</v></c>)", false, ""},
        {R"(<c	r="A1"><v>1</v></c>)", false, ""},
        {R"(<c r = "A1"><v>1</v></c>)", false, ""},
        {R"(<c r="A 1"><v>1</v></c>)", false, ""},
        {R"(<c r="A&#49;"><v>1</v></c>)", false, ""},
        {R"(<c r="A1'><v>1</v></c>)", false, ""},
        {R"(<c r="A1"><v>&amp;</v></c>)", false, ""},
        {R"(<c r="A1"><v>]]></v></c>)", false, ""},
        {"<c r=\"A1\"><v>1\r</v></c>", false, ""},
        {"<c r=\"A1\"><v>\xC3\xA9</v></c>", false, ""},
        {R"(<c r="A1"><f>1+1</f><v>2</v></c>)", false, ""},
        {R"(<c r="A1" t="inlineStr"><is><t>x</t></is></c>)", false, ""},
        {R"(<c r="A1"><v>1</v><!-- --></c>)", false, ""},
        {R"(<c r="A1"> <v>1</v></c>)", false, ""},
        {R"(<c r="A1"><v>1</v ></c>)", false, ""},
        {R"(<c r="A1"><v/></c>)", false, ""},
        {R"(<x:c r="A1"><v>1</v></x:c>)", false, ""},
        {R"(<cell r="A1"><v>1</v></cell>)", false, ""},
        {R"(<c r="A1" xmlns="urn:x"><v>1</v></c>)", false, ""},
        {R"(<c r="A1"><v>1</v></c)", false, ""},
        {R"(<c r="A1"><v>1)", false, ""},
        {R"(<c r="A1)", false, ""},
        {"<c", false, ""},
    };
    for (const Case& c : cases) {
        PlainCell cell;
        // The range ends right after the last byte of the case, so the cut-off cells at the end of
        // the table must be refused from what is there.
        const bool taken = ReadPlainCell(c.xml.data(), c.xml.data() + c.xml.size(), cell);
        EXPECT_EQ(taken, c.taken) << c.xml;
        // value and end mean something only for a cell that was taken, so a wrong answer is
        // reported once, above, and not followed by noise.
        if (taken && c.taken) {
            EXPECT_EQ(cell.value, c.value) << c.xml;
            // end is the position just after the cell's closing tag, or after its "/>", which is
            // where reading goes on.
            EXPECT_EQ(cell.end, c.xml.data() + c.xml.size()) << c.xml;
        }
    }
}

// Cells of every shape, plain or not, with their errors: the same rows and errors with the
// shortcut, without it and through expat alone.
TEST(SheetXmlReading, CellShapesReadAlikeWithAndWithoutTheShortcut) {
    // Plain cells stand next to others on purpose, as the position of a cell without r depends on
    // the one before it, whichever path read that one. 4294967296 is 2 to the 32nd, one more than
    // a 32-bit style index can hold, and a cell after XFD1 has no column left.
    const char* const rows[] = {
        R"(<row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" t="b"><v>1</v></c><c r="C1" t="str"><v>_x0041_</v></c></row>)",
        R"(<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c t="d"><v>2023-03-15T13:45:00</v></c><c s="99"><v>1.5</v></c></row>)",
        R"(<row r="1"><c r="A1"/><c/><c r="D1"></c><c><v>4</v></c><c t="s"/><c t="n"><v></v></c></row>)",
        R"(<row r="1"><c t='n' s='0' r='A1'><v>1</v></c><c r="B1" t="inlineStr"><is><t>x</t></is></c><c><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c><c r="B1"><v>&#50;</v></c><c r="C1"> <v>3</v> </c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><v>1</v></c><c r="B1" t="s"><v>1</v><is><t>x</t></is></c></row>)",
        R"(<row r="2"><c r="A1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="1A"><v>1</v></c></row>)",
        R"(<row r="1"><c r=""><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1" t="x"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1" t=""><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>x</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)",
        R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)",
        R"(<row r="1"><c r="A1" t="d"><v>2023-02-30</v></c></row>)",
        R"(<row r="1"><c r="A1" r="B1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1" s="x"><v>1</v></c><c s="4294967296"><v>2</v></c></row>)",
        R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c><d><c r="B1"><v>2</v></c></d><c r="C1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c></row><c r="A2"><v>2</v></c><row r="3"><c><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c)",
        R"(<row r="1"><c r="A1"><v>1</v></row>)",
    };
    for (const char* row : rows)
        ExpectSameRows(*OpenParts(PartsWithRows(row)), row);
    // A namespace of another name for the cells, or none, and prefixed cells: no shortcut.
    const std::string sheets[] = {
        "<worksheet xmlns=\"urn:other\"><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
        "<x:worksheet xmlns:x=\"" + kMain +
            "\" "
            "xmlns=\"urn:other\"><x:sheetData><x:row><c><v>1</v></c><x:c><x:v>2</x:v></x:c></x:row></"
            "x:sheetData></x:worksheet>",
        "<worksheet xmlns=\"" + kMain +
            "\"><sheetData><row "
            "xmlns=\"urn:other\"><c><v>1</v></c></row><row><c><v>2</v></c></row></sheetData></worksheet>",
    };
    for (const std::string& xml : sheets) {
        // These cases differ in the root element and its namespaces, so the whole part is replaced
        // instead of putting rows into a ready-made sheet.
        PackageParts parts = MinimalWorkbookParts();
        parts[kPartName] = xml;
        ExpectSameRows(*OpenParts(parts), xml);
    }
}

}  // namespace
