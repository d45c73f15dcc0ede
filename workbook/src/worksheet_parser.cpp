/*
 * Turns the XML events of one worksheet into rows of cells, one row for each successful NextRow.
 * The events move fState from the document down through sheet data, row and cell to a value or
 * inline string. A cell's start tag sets its place and stated type, its text is gathered, and
 * EndCell converts that text and appends the cell to fCells. EndRow then pauses whichever parser
 * is running, which gives control back to NextRow. The cells share the row's text and run buffers,
 * which the next NextRow empties, so a row must be used before the next is asked for.
 */
#include "worksheet_parser.h"

#include <algorithm>
#include <cstring>

#include "cell_reference.h"
#include "date_serial.h"
#include "font_properties.h"
#include "foundation/spreadsheet_escapes.h"
#include "workbook/workbook_error.h"
#include "workbook_data.h"

namespace {

struct StatedTypeName {
    std::string_view name;
    // Held as a plain number because StatedType is private to WorksheetParser and cannot be named
    // out here; TakeCellAttribute casts it back.
    uint8 type;
};

// A value of the sheet as a message shows it: whole when short, else its first characters and
// "...", so that a damaged value of a megabyte does not make a message of a megabyte.
std::string Shortened(std::string_view value) {
    constexpr std::size_t kShown = 32;
    if (value.size() <= kShown)
        return std::string(value);
    std::size_t cut = kShown;
    // Steps back while the first byte to be dropped continues a UTF-8 character, so that no
    // character is split. With a two-byte character on bytes 31 and 32, value[32] is a
    // continuation byte, cut becomes 31, and 31 bytes are kept before the dots.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(value.substr(0, cut)) + "...";
}

}  // namespace

WorksheetParser::WorksheetParser(const WorkbookData& workbook, std::size_t sheet, ZqSheetXmlReading reading)
    : fWorkbook(workbook), fInlineString(fText, fRuns, fFonts) {
    if (sheet >= workbook.sheets.size())
        throw ZqWorkbookError("the workbook has no sheet " + std::to_string(sheet + 1));
    const WorkbookSheet& entry = workbook.sheets[sheet];
    fSheetTitle = entry.title;
    if (entry.partName.empty() || !workbook.package->HasPart(entry.partName))
        throw ZqWorkbookError("the sheet \"" + fSheetTitle + "\" has no worksheet part");
    fPartName = entry.partName;
    fPart = workbook.package->OpenPart(fPartName, WorksheetPartLimit());
    if (reading == ZqSheetXmlReading::kExpatOnly) {
        fXml = std::make_unique<XmlPartParser>(*fPart, *this);
        return;
    }
    // Without the shortcut the scanner has no TakeElement to offer cells to, so they come as
    // general events.
    fScanner = std::make_unique<PlainXmlScanner>(*fPart, *this);
    if (reading == ZqSheetXmlReading::kPlainScanner)
        fScanner->SetShortcut(this);
}

WorksheetParser::~WorksheetParser() = default;

void WorksheetParser::Damaged(const std::string& what) const {
    throw ZqWorkbookError("the sheet \"" + fSheetTitle + "\" is damaged: " + what);
}

// Adds to a total for the whole sheet, not for the row. Callers count before they append, so text
// past the limit throws before it is stored.
void WorksheetParser::CountText(std::size_t bytes) {
    fTextBytes += bytes;
    if (fTextBytes > kZqMaxSheetText)
        throw ZqWorkbookError("the sheet \"" + fSheetTitle +
                              "\" is too large: it holds more than 1 GiB of text");
}

void WorksheetParser::ClearRow() {
    fCells.clear();
    fText.clear();
    fRuns.clear();
    fFonts.clear();
}

// Runs the parser until EndRow pauses it. False means the part has ended, and kDone makes further
// calls answer false without touching a parser.
bool WorksheetParser::NextRow() {
    ClearRow();
    if (fState == State::kDone)
        return false;
    if (fScanner) {
        switch (fScanner->Parse()) {
        case PlainXmlScanner::Result::kPaused:
            fRowHandedOut = fRowIndex;
            return true;
        case PlainXmlScanner::Result::kEnded:
            fState = State::kDone;
            return false;
        case PlainXmlScanner::Result::kOutside:
            ReadThroughExpat();
            break;
        }
    }
    while (fXml->Parse()) {
        // After a change to expat the rows come again from the top. If the scanner had handed out
        // indexes 0 to 4, expat's pauses at those rows fail this test, and index 5 is the first
        // one returned.
        if (fRowIndex > fRowHandedOut) {
            fRowHandedOut = fRowIndex;
            return true;
        }
        // StartRow does not empty the buffers, so without this the cells of a row passed over
        // would show up in the next one.
        ClearRow();
    }
    fState = State::kDone;
    return false;
}

void WorksheetParser::ReadThroughExpat() {
    // The parsers go first because they read from the stream that the next assignment destroys.
    // Dropping fScanner also makes EndRow pause fXml from here on.
    fScanner.reset();
    fXml.reset();
    fPart = fWorkbook.package->OpenPart(fPartName, WorksheetPartLimit());
    fXml = std::make_unique<XmlPartParser>(*fPart, *this);
    ClearRow();
    // All that the first reading gathered starts afresh, or the first repeated row would fail the
    // order check and its text would count twice towards the limit. Only fRowHandedOut is kept,
    // since NextRow needs it to pass over rows already given.
    fState = State::kDocument;
    fSkipDepth = 0;
    fRowIndex = -1;
    fColumn = -1;
    fTextBytes = 0;
    fLastRow = 0;
    fLastColumn = 0;
}

// Shared strings come from the workbook's table, but the other texts are views into the current
// row's buffers, so both the cell and the result go stale at the next NextRow. Cells of other
// types give an empty view.
ZqRichTextView WorksheetParser::TextOf(const ZqWorkbookCell& cell) const {
    switch (cell.type) {
    case ZqCellType::kSharedString:
        return fWorkbook.sharedStrings.Get(cell.sharedString);
    case ZqCellType::kInlineString:
    case ZqCellType::kFormulaString:
    case ZqCellType::kError:
        return {std::string_view(fText).substr(cell.textOffset, cell.textLength),
                std::span<const ZqTextRun>(fRuns).subspan(cell.firstRun, cell.runCount)};
    default:
        return {};
    }
}

void WorksheetParser::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
    if (fSkipDepth > 0) {
        ++fSkipDepth;
        return;
    }
    if (fState == State::kInlineString) {
        fInlineString.StartElement(space, local, attributes);
        return;
    }
    const bool spreadsheet = space == XmlSpace::kSpreadsheet;
    switch (fState) {
    case State::kDocument:
        // Any root element is accepted, whatever its name or namespace.
        fState = State::kSheet;
        return;
    case State::kSheet:
        if (spreadsheet && local == "sheetData") {
            fState = State::kSheetData;
            return;
        }
        break;
    case State::kSheetData:
        if (spreadsheet && local == "row") {
            StartRow(attributes);
            return;
        }
        break;
    case State::kRow:
        if (spreadsheet && local == "c") {
            StartCell(attributes);
            return;
        }
        break;
    case State::kCell:
        if (spreadsheet && local == "v") {
            fState = State::kValue;
            fValue.clear();
            return;
        }
        if (spreadsheet && local == "is" && fStatedType == StatedType::kInlineString) {
            fState = State::kInlineString;
            fInlineString.Begin();
            return;
        }
        break;
    default:
        break;
    }
    // An element no state expects is skipped with all it contains. For a formula element with one
    // child the depth goes 1, 2, 1, 0, and fState stays as it was, so the cell goes on afterwards.
    fSkipDepth = 1;
}

void WorksheetParser::EndElement(XmlSpace, std::string_view) {
    if (fSkipDepth > 0) {
        --fSkipDepth;
        return;
    }
    switch (fState) {
    case State::kInlineString:
        if (fInlineString.EndElement())
            return;
        fHasInlineString = true;
        fState = State::kCell;
        return;
    case State::kValue:
        fHasValue = true;
        fState = State::kCell;
        return;
    case State::kCell:
        // A cell without a value element passes the text of an earlier cell here, as only a new
        // value element clears fValue. EndCell must therefore test fHasValue before it uses the
        // text.
        EndCell(fValue);
        fState = State::kRow;
        return;
    case State::kRow:
        fState = State::kSheetData;
        EndRow();
        return;
    case State::kSheetData:
        fState = State::kSheet;
        return;
    default:
        return;
    }
}

void WorksheetParser::Characters(std::string_view text) {
    if (fSkipDepth > 0)
        return;
    if (fState == State::kValue) {
        CountText(text.size());
        // Appended, since a parser may deliver one text in several pieces.
        fValue += text;
    } else if (fState == State::kInlineString) {
        CountText(text.size());
        fInlineString.Characters(text);
    }
}

void WorksheetParser::StartRow(const XmlAttributes& attributes) {
    // A row that states no number follows the one before it. After row 3 (index 2), an unnumbered
    // row gets index 3, while one stating 3 again fails the order check below.
    int64 index = fRowIndex + 1;
    if (const char* stated = attributes.Find("r")) {
        const std::optional<uint32> number = ReadUnsigned(stated);
        if (!number || *number == 0 || *number > kSheetRows)
            Damaged("row " + Shortened(stated) + " lies outside the sheet");
        index = *number - 1;
    }
    if (index <= fRowIndex)
        Damaged("row " + std::to_string(index + 1) + " comes after row " + std::to_string(fRowIndex + 1));
    // Only an unnumbered row can get this far down, as a stated number was checked above.
    if (index >= kSheetRows)
        Damaged("a row lies below the sheet's last row");
    fRowIndex = index;
    fColumn = -1;
    fState = State::kRow;
}

void WorksheetParser::BeginCell() {
    fCell = ZqWorkbookCell();
    fStatedType = StatedType::kNumber;
    fHasValue = false;
    fHasInlineString = false;
}

// Attributes may come in any order, so the reference only updates `column`, and PlaceCell checks
// it once all are read. An unreadable style number falls back to no style, whereas a bad reference
// or type throws.
void WorksheetParser::TakeCellAttribute(char name, std::string_view value, int64& column) {
    if (name == 'r') {
        const std::optional<CellReference> reference = ParseCellReference(value);
        if (!reference)
            Damaged("the cell reference \"" + Shortened(value) + "\" lies outside A1:XFD1048576");
        if (reference->row != fRowIndex)
            Damaged("the cell " + Shortened(value) + " lies outside its row " +
                    std::to_string(fRowIndex + 1));
        column = reference->column;
    } else if (name == 's') {
        fCell.style = ReadUnsigned(value).value_or(kZqNoCellStyle);
    } else if (name == 't') {
        static constexpr StatedTypeName kTypes[] = {
            {"n", uint8(StatedType::kNumber)},   {"s", uint8(StatedType::kSharedString)},
            {"b", uint8(StatedType::kBoolean)},  {"e", uint8(StatedType::kError)},
            {"str", uint8(StatedType::kString)}, {"inlineStr", uint8(StatedType::kInlineString)},
            {"d", uint8(StatedType::kDate)},
        };
        const auto* found =
            std::find_if(std::begin(kTypes), std::end(kTypes),
                         [value](const StatedTypeName& known) { return known.name == value; });
        if (found == std::end(kTypes))
            Damaged("a cell has the unknown type \"" + Shortened(value) + "\"");
        fStatedType = static_cast<StatedType>(found->type);
    }
}

// Columns must rise strictly within a row. After column C (2), both B (1) and a second C are
// refused. The check also covers cells that EndCell later drops for having no value, as fColumn
// moves on here.
void WorksheetParser::PlaceCell(int64 column) {
    if (column <= fColumn)
        Damaged("the cell " + CellReferenceText(static_cast<uint32>(column), static_cast<uint32>(fRowIndex)) +
                " comes after a cell to its right");
    if (column >= kSheetColumns)
        Damaged("a cell lies right of the sheet's last column");
    fColumn = column;
    fCell.column = static_cast<uint32>(column);
    fState = State::kCell;
}

void WorksheetParser::StartCell(const XmlAttributes& attributes) {
    BeginCell();
    int64 column = fColumn + 1;
    attributes.ForEachUnqualified([&](std::string_view name, const char* value) {
        if (name.size() == 1)
            TakeCellAttribute(name[0], value, column);
    });
    PlaceCell(column);
}

const char* WorksheetParser::TakeElement(const char* p, const char* end, XmlSpace space) {
    // Null leaves the cell to the general events, so nothing but fPlainCell may change before this
    // point.
    if (fState != State::kRow || fSkipDepth > 0 || space != XmlSpace::kSpreadsheet ||
        !ReadPlainCell(p, end, fPlainCell))
        return nullptr;
    // As the events of the cell's start tag, its value's text and the end tags would.
    BeginCell();
    int64 column = fColumn + 1;
    for (uint32 i = 0; i < fPlainCell.attributeCount; ++i) {
        const PlainCellAttribute& attribute = fPlainCell.attributes[i];
        TakeCellAttribute(attribute.name, attribute.value, column);
    }
    PlaceCell(column);
    if (fPlainCell.hasValue) {
        // Characters counts the value on the other path; both must count alike for the limit to
        // fall at the same cell.
        CountText(fPlainCell.value.size());
        fHasValue = true;
    }
    EndCell(fPlainCell.value);
    fState = State::kRow;
    return fPlainCell.end;
}

void WorksheetParser::AddPlainText(std::string_view text) {
    // Offsets are stored instead of views because fText may move in memory as later cells of the
    // row add to it. The single run starts at 0 because runs count from the start of the cell's
    // own text.
    fCell.textOffset = static_cast<uint32>(fText.size());
    fCell.textLength = static_cast<uint32>(text.size());
    fCell.firstRun = static_cast<uint32>(fRuns.size());
    fCell.runCount = 1;
    fText += text;
    fRuns.push_back({0, static_cast<uint32>(text.size()), nullptr});
}

void WorksheetParser::EndCell(std::string_view value) {
    auto cellName = [this] { return CellReferenceText(fCell.column, static_cast<uint32>(fRowIndex)); };
    switch (fStatedType) {
    case StatedType::kNumber: {
        // Returning early leaves the cell out of fCells, so a cell with only a style neither
        // appears in the row nor widens the extent.
        if (!fHasValue || value.empty())
            return;
        const std::optional<double> number = ReadDouble(value);
        if (!number)
            Damaged("the cell " + cellName() + " holds no number");
        fCell.type = ZqCellType::kNumber;
        fCell.number = *number;
        break;
    }
    case StatedType::kSharedString: {
        if (!fHasValue)
            return;
        const std::optional<uint32> index = ReadUnsigned(value);
        if (!index || *index >= fWorkbook.sharedStrings.Count())
            Damaged("the cell " + cellName() + " names a shared string the workbook lacks");
        fCell.type = ZqCellType::kSharedString;
        fCell.sharedString = *index;
        // Counted at each use, though the table holds the string once: a 1 MiB string named by
        // 2,048 cells adds 2 GiB and passes the limit.
        CountText(fWorkbook.sharedStrings.Get(*index).text.size());
        break;
    }
    case StatedType::kBoolean: {
        if (!fHasValue || value.empty())
            return;
        if (value != "0" && value != "1" && value != "true" && value != "false")
            Damaged("the cell " + cellName() + " holds no boolean");
        fCell.type = ZqCellType::kBoolean;
        fCell.number = value == "1" || value == "true" ? 1 : 0;
        break;
    }
    case StatedType::kError:
    case StatedType::kString: {
        // Empty text is still a value here: an empty value element gives a cell with text of
        // length 0, where a number, boolean or date would be dropped.
        if (!fHasValue)
            return;
        fCell.type = fStatedType == StatedType::kError ? ZqCellType::kError : ZqCellType::kFormulaString;
        // Escapes have the form _x000D_, so text without an underscore holds none and is spared
        // the copy.
        if (!std::memchr(value.data(), '_', value.size())) {
            AddPlainText(value);
            break;
        }
        std::string decoded(value);
        DecodeSpreadsheetEscapes(decoded);
        AddPlainText(decoded);
        break;
    }
    case StatedType::kInlineString:
        if (!fHasInlineString)
            return;
        fCell.type = ZqCellType::kInlineString;
        fCell.textOffset = static_cast<uint32>(fInlineString.TextStart());
        fCell.textLength = static_cast<uint32>(fInlineString.TextLength());
        fCell.firstRun = static_cast<uint32>(fInlineString.FirstRun());
        fCell.runCount = static_cast<uint32>(fInlineString.RunCount());
        break;
    case StatedType::kDate: {
        if (!fHasValue || value.empty())
            return;
        const std::optional<double> serial = SerialFromIsoText(value, fWorkbook.dateBase);
        if (!serial)
            Damaged("the cell " + cellName() + " holds no date");
        fCell.type = ZqCellType::kDate;
        fCell.number = *serial;
        break;
    }
    }
    fLastColumn = std::max<uint64>(fLastColumn, uint64{fCell.column} + 1);
    // The area runs from A1 to the widest column so far, not just over filled cells. With a value
    // in XFD (16,384 columns), one in row 12,207 gives 199,999,488 and passes; row 12,208 gives
    // 200,015,872 and throws. The product can reach 2^34, hence the 64-bit arithmetic.
    if ((static_cast<uint64>(fRowIndex) + 1) * fLastColumn > kZqMaxSheetPositions) {
        throw ZqWorkbookError("the sheet \"" + fSheetTitle + "\" is too large: its area up to " + cellName() +
                              " holds more than 200 million cells");
    }
    fCells.push_back(fCell);
}

void WorksheetParser::EndRow() {
    // A row without values does not pause the parser, so NextRow goes straight on to the next row
    // that has some.
    if (fCells.empty())
        return;
    fLastRow = static_cast<uint32>(fRowIndex) + 1;
    if (fScanner)
        fScanner->Pause();
    else
        fXml->Pause();
}
