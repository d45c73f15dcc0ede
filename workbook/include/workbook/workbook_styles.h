#pragma once
// The cell styles of a workbook: for each style index that a cell names, its number format and
// its font; and the font of the named style "Normal". A number format is compiled the first
// time a cell asks for it, so a workbook defining many formats costs only the ones its cells
// show; a workbook is read on one thread at a time.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "workbook/number_format.h"
#include "workbook/workbook_font.h"

class ZqWorkbookStyles {
public:
    // The number format of a cell style: General for a style past the table and for a format
    // number that the workbook neither defines nor has built in.
    const ZqNumberFormat& NumberFormatOf(uint32 style) const;
    // The font of a cell style: null for a style past the table or one whose font is past the
    // font table.
    const ZqWorkbookFont* FontOf(uint32 style) const;
    // The font of the style named "Normal" (else of the built-in style 0); null without one.
    const ZqWorkbookFont* NormalFont() const { return fNormalFont; }

private:
    friend class StylesReader;

    struct CellStyle {
        uint32 numberFormat = 0;  // the format number
        const ZqWorkbookFont* font = nullptr;
        mutable const ZqNumberFormat* format = nullptr;  // once a cell has asked for it
    };

    const ZqNumberFormat& FormatOfId(uint32 id) const;

    std::vector<ZqWorkbookFont> fFonts;
    std::map<uint32, std::string> fFormatCodes;  // the workbook's own, by format number
    mutable std::map<uint32, std::unique_ptr<ZqNumberFormat>> fNumberFormats;  // compiled so far
    std::vector<CellStyle> fCellStyles;
    const ZqWorkbookFont* fNormalFont = nullptr;
};
