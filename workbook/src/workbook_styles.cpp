/*
 * Reads the styles part and answers which number format and font a cell style has. While parsing,
 * the reader keeps cell styles and named styles as bare numbers, because what they refer to may
 * not have been read yet; Finish then turns font numbers into pointers. Number formats are left as
 * ids and compiled on first use.
 */
#include "workbook/workbook_styles.h"

#include "font_properties.h"
#include "styles_reader.h"
#include "workbook/workbook_error.h"

namespace {

// Spreadsheet programs hold at most this many cell formats, and fewer fonts; a styles part
// with more is made to exhaust the reader, not to be shown.
constexpr std::size_t kMaxCellStyles = 64000;
constexpr std::size_t kMaxFonts = 64000;

}  // namespace

// A style number out of range shows as General. The format found is remembered in the cell style,
// so later calls skip the lookup by id.
const ZqNumberFormat& ZqWorkbookStyles::NumberFormatOf(uint32 style) const {
    if (style >= fCellStyles.size())
        return ZqNumberFormat::General();
    const CellStyle& cellStyle = fCellStyles[style];
    if (!cellStyle.format)
        cellStyle.format = &FormatOfId(cellStyle.numberFormat);
    return *cellStyle.format;
}

// The format of a format number, compiled the first time a style asks for it.
const ZqNumberFormat& ZqWorkbookStyles::FormatOfId(uint32 id) const {
    // A null entry marks an id already found to have no code, which shows as General without
    // another search.
    if (const auto found = fNumberFormats.find(id); found != fNumberFormats.end())
        return found->second ? *found->second : ZqNumberFormat::General();
    // A code defined in the styles part takes precedence over the built-in one with the same id.
    std::string_view code;
    if (const auto defined = fFormatCodes.find(id); defined != fFormatCodes.end())
        code = defined->second;
    else
        code = BuiltInNumberFormatCode(id);
    // The entry is made even when the code is empty, so the miss is remembered too.
    std::unique_ptr<ZqNumberFormat>& format = fNumberFormats[id];
    if (!code.empty())
        format = std::make_unique<ZqNumberFormat>(code);
    return format ? *format : ZqNumberFormat::General();
}

const ZqWorkbookFont* ZqWorkbookStyles::FontOf(uint32 style) const {
    return style < fCellStyles.size() ? fCellStyles[style].font : nullptr;
}

void StylesReader::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
    // The root element is accepted in any namespace; below it, an element outside the spreadsheet
    // namespace is skipped with its content.
    if (fSkipDepth > 0 || (space != XmlSpace::kSpreadsheet && fState != State::kDocument)) {
        ++fSkipDepth;
        return;
    }
    switch (fState) {
    case State::kDocument:
        fState = State::kStyleSheet;
        return;
    case State::kStyleSheet:
        StartInStyleSheet(local);
        return;
    case State::kFonts:
        if (local == "font") {
            // Tested before adding, so 64000 fonts are accepted and the next one throws.
            if (fStyles.fFonts.size() == kMaxFonts)
                TooMany("fonts", kMaxFonts);
            fStyles.fFonts.emplace_back();
            // The font's children now reach StartLeaf, which applies them to the font added last.
            fState = State::kFont;
            return;
        }
        break;
    default:
        StartLeaf(local, attributes);
        break;
    }
    // A leaf's content, and whatever else is not read, is passed over to its end.
    fSkipDepth = 1;
}

void StylesReader::StartInStyleSheet(std::string_view local) {
    struct Section {
        std::string_view name;
        State state;
    };
    static constexpr Section kSections[] = {
        {"numFmts", State::kNumberFormats},  {"fonts", State::kFonts},
        {"cellXfs", State::kCellStyles},     {"cellStyleXfs", State::kBaseStyles},
        {"cellStyles", State::kNamedStyles},
    };
    for (const Section& section : kSections) {
        if (section.name == local) {
            fState = section.state;
            return;
        }
    }
    // A section not listed is passed over whole.
    fSkipDepth = 1;
}

void StylesReader::StartLeaf(std::string_view local, const XmlAttributes& attributes) {
    switch (fState) {
    case State::kNumberFormats:
        if (local == "numFmt") {
            const std::optional<uint32> id = ReadUnsigned(attributes.Find("numFmtId"));
            const char* code = attributes.Find("formatCode");
            if (id && code)
                fStyles.fFormatCodes[*id] = code;
        }
        return;
    case State::kFont:
        ApplyFontProperty(fStyles.fFonts.back(), local, attributes);
        return;
    case State::kCellStyles:
        if (local == "xf") {
            if (fCellStyles.size() == kMaxCellStyles)
                TooMany("cell formats", kMaxCellStyles);
            // A missing or unreadable number counts as 0, and the entry is still added: cells name
            // styles by position, so dropping one would shift all that follow.
            fCellStyles.push_back({ReadUnsigned(attributes.Find("numFmtId")).value_or(0),
                                   ReadUnsigned(attributes.Find("fontId")).value_or(0)});
        }
        return;
    case State::kBaseStyles:
        if (local == "xf")
            fBaseStyleFonts.push_back(ReadUnsigned(attributes.Find("fontId")).value_or(0));
        return;
    case State::kNamedStyles:
        if (local == "cellStyle") {
            const uint32 baseStyle = ReadUnsigned(attributes.Find("xfId")).value_or(0);
            const char* name = attributes.Find("name");
            // The first style with the name counts, and likewise the first with the built-in id
            // below.
            if (name && std::string_view(name) == "Normal" && !fNormalByName)
                fNormalByName = baseStyle;
            // An absent id is an empty optional, which does not equal 0, so it is not mistaken for
            // built-in style 0.
            if (ReadUnsigned(attributes.Find("builtinId")) == 0u && !fNormalByBuiltIn)
                fNormalByBuiltIn = baseStyle;
        }
        return;
    default:
        return;
    }
}

void StylesReader::EndElement(XmlSpace, std::string_view) {
    if (fSkipDepth > 0) {
        --fSkipDepth;
        return;
    }
    switch (fState) {
    case State::kFont:
        fState = State::kFonts;
        return;
    case State::kStyleSheet:
        fState = State::kDocument;
        return;
    case State::kDocument:
        return;
    // The end of a section, which leads back to the style sheet level.
    default:
        fState = State::kStyleSheet;
        return;
    }
}

void StylesReader::TooMany(const char* what, std::size_t most) const {
    throw ZqWorkbookError("the part " + fPartName + " has more than " + std::to_string(most) + " " + what +
                          ", which no workbook needs");
}

void StylesReader::Finish() {
    const std::vector<ZqWorkbookFont>& fonts = fStyles.fFonts;
    // Points into the font vector, so it may be used only once no more fonts will be added, since
    // growth would move them. An index out of range gives null.
    auto fontAt = [&fonts](uint32 index) { return index < fonts.size() ? &fonts[index] : nullptr; };
    fStyles.fCellStyles.reserve(fCellStyles.size());
    for (const CellStyleIds& ids : fCellStyles)
        fStyles.fCellStyles.push_back({ids.numberFormat, fontAt(ids.font)});
    // The name wins over the built-in id. If the style found has xfId 2 and base style 2 has font
    // 4, the normal font is fonts[4].
    const std::optional<uint32> normal = fNormalByName ? fNormalByName : fNormalByBuiltIn;
    if (normal && *normal < fBaseStyleFonts.size())
        fStyles.fNormalFont = fontAt(fBaseStyleFonts[*normal]);
}

void ReadStyles(const WorkbookPackage& package, const std::string& partName, ZqWorkbookStyles& styles) {
    StylesReader reader(styles, partName);
    ParseWholePart(package, partName, reader);
    // Must follow the parse: until then the cell styles are held only in the reader, and the style
    // table has none of them.
    reader.Finish();
}
