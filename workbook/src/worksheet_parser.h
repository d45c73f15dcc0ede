#pragma once
// Streams a worksheet part, pausing after each row that holds a value. The plain scanner reads
// the part; when the part holds what it leaves to expat, expat reads the part again from its
// start and the rows already handed out are passed over, so the rows and errors are expat's. Damage
// (a reference outside the sheet, cells or rows out of order, a value that is not of its
// cell's type, a shared string past the table) and a sheet past the size limits throw.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "plain_cell.h"
#include "plain_xml_scanner.h"
#include "rich_text_reader.h"
#include "workbook/worksheet_reader.h"
#include "xml_part.h"

struct WorkbookData;

class WorksheetParser final : public XmlPartHandler, private PlainXmlShortcut {
public:
    WorksheetParser(const WorkbookData& workbook, std::size_t sheet, ZqSheetXmlReading reading);
    ~WorksheetParser() override;

    bool NextRow();
    uint32 RowIndex() const { return static_cast<uint32>(fRowIndex); }
    std::span<const ZqWorkbookCell> Cells() const { return fCells; }
    ZqRichTextView TextOf(const ZqWorkbookCell& cell) const;
    ZqSheetExtent Extent() const { return {fLastRow, static_cast<uint32>(fLastColumn)}; }

    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override;
    void EndElement(XmlSpace space, std::string_view local) override;
    void Characters(std::string_view text) override;

private:
    enum class State : uint8 { kDocument, kSheet, kSheetData, kRow, kCell, kValue, kInlineString, kDone };
    // The cell type as the sheet states it.
    enum class StatedType : uint8 { kNumber, kSharedString, kBoolean, kError, kString, kInlineString, kDate };

    // Reads a plain cell of the current row without the general events.
    const char* TakeElement(const char* p, const char* end, XmlSpace space) override;
    void ReadThroughExpat();
    void ClearRow();
    void StartRow(const XmlAttributes& attributes);
    void StartCell(const XmlAttributes& attributes);
    void BeginCell();
    // One attribute of the cell's start tag, named by one letter (others change nothing);
    // `column` is where the cell stands.
    void TakeCellAttribute(char name, std::string_view value, int64& column);
    void PlaceCell(int64 column);
    // Ends the cell with the text its value element held.
    void EndCell(std::string_view value);
    void EndRow();
    void AddPlainText(std::string_view text);
    void CountText(std::size_t bytes);
    [[noreturn]] void Damaged(const std::string& what) const;

    const WorkbookData& fWorkbook;
    std::string fSheetTitle;
    std::string fPartName;
    std::unique_ptr<PartStream> fPart;
    std::unique_ptr<PlainXmlScanner> fScanner;
    std::unique_ptr<XmlPartParser> fXml;  // once the scanner has left the part to expat
    PlainCell fPlainCell;
    int64 fRowHandedOut = -1;  // the last row NextRow gave
    State fState = State::kDocument;
    int fSkipDepth = 0;

    // The current row.
    int64 fRowIndex = -1;
    std::vector<ZqWorkbookCell> fCells;
    std::string fText;
    std::vector<ZqTextRun> fRuns;
    std::deque<ZqWorkbookFont> fFonts;
    RichTextReader fInlineString;

    // The current cell.
    int64 fColumn = -1;
    ZqWorkbookCell fCell;
    StatedType fStatedType = StatedType::kNumber;
    std::string fValue;
    bool fHasValue = false;
    bool fHasInlineString = false;

    // What the sheet has stated so far, held to the limits.
    uint64 fTextBytes = 0;
    uint32 fLastRow = 0;     // one past the last row holding a value
    uint64 fLastColumn = 0;  // one past the last column holding a value
};
