#pragma once
// One workbook cell as the UTF-8 text of its field: plain, or with the cell's character
// formatting as XPress Tags or as host tagged text.

#include <string>

#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"

class ZqDocument;

enum CellTextMode : int32 { kCellTextPlain = 0, kCellTextXPressTags = 1, kCellTextTagged = 2 };

// FontStyleFlags of a workbook font.
enum : int32 {
    kFontStyleBold = 0x001,
    kFontStyleItalic = 0x002,
    kFontStyleUnderline = 0x004,
    kFontStyleSuperscript = 0x020,
    kFontStyleSubscript = 0x040,
    kFontStyleStrikeThrough = 0x100,
};

// The cell of the reader's current row as text. Never throws: what failed to format gives the
// empty text, what failed to tag the plain text. Host tagged text resolves fonts and swatches
// in the document when one is given.
std::string WorkbookCellToText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                               const ZqWorkbookCell& cell, CellTextMode mode, ZqDocument* document);
// The same text appended to `out`: plain text is made in place there, without a string of its own.
void AppendWorkbookCellText(std::string& out, const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                            const ZqWorkbookCell& cell, CellTextMode mode, ZqDocument* document);

// The font that governs a cell: its style's, else the Normal style's, else one stating nothing.
const ZqWorkbookFont& GetCellFont(const ZqWorkbook& workbook, const ZqWorkbookCell& cell);

int32 GetFontStyleFlags(const ZqWorkbookFont& font);

// A rich text in the tagged forms; the cell font stands in for what a run's font leaves out.
std::string RichTextToXPressTags(const ZqWorkbookFont& cellFont, const ZqRichTextView& text);
std::string RichTextToTaggedText(const ZqWorkbookFont& cellFont, const ZqRichTextView& text,
                                 const ZqWorkbookTheme* theme, ZqDocument* document);

// Removes ASCII white space (space, tab, LF, VT, FF, CR) from both ends of the text past `start`.
void TrimAsciiWhiteSpace(std::string& text, std::size_t start = 0);
