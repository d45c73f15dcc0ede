#include "workbook/workbook_styles.h"

#include "font_properties.h"
#include "styles_reader.h"

const ZqNumberFormat& ZqWorkbookStyles::NumberFormatOf(uint32 style) const {
    if (style >= fCellStyles.size() || !fCellStyles[style].numberFormat)
        return ZqNumberFormat::General();
    return *fCellStyles[style].numberFormat;
}

const ZqWorkbookFont* ZqWorkbookStyles::FontOf(uint32 style) const {
    return style < fCellStyles.size() ? fCellStyles[style].font : nullptr;
}

void StylesReader::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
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
            fStyles.fFonts.emplace_back();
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
    fSkipDepth = 1;
}

void StylesReader::StartLeaf(std::string_view local, const XmlAttributes& attributes) {
    switch (fState) {
    case State::kNumberFormats:
        if (local == "numFmt") {
            const std::optional<uint32> id = ReadUnsigned(attributes.Find("numFmtId"));
            const char* code = attributes.Find("formatCode");
            if (id && code)
                fFormatCodes[*id] = code;
        }
        return;
    case State::kFont:
        ApplyFontProperty(fStyles.fFonts.back(), local, attributes);
        return;
    case State::kCellStyles:
        if (local == "xf") {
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
            if (name && std::string_view(name) == "Normal" && !fNormalByName)
                fNormalByName = baseStyle;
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
    default:
        fState = State::kStyleSheet;
        return;
    }
}

const ZqNumberFormat* StylesReader::FindNumberFormat(uint32 id) {
    auto& formats = fStyles.fNumberFormats;
    if (const auto found = formats.find(id); found != formats.end())
        return found->second.get();
    std::string_view code;
    if (const auto defined = fFormatCodes.find(id); defined != fFormatCodes.end())
        code = defined->second;
    else
        code = BuiltInNumberFormatCode(id);
    if (code.empty())
        return nullptr;
    return formats.emplace(id, std::make_unique<ZqNumberFormat>(code)).first->second.get();
}

void StylesReader::Finish() {
    const std::vector<ZqWorkbookFont>& fonts = fStyles.fFonts;
    auto fontAt = [&fonts](uint32 index) { return index < fonts.size() ? &fonts[index] : nullptr; };
    fStyles.fCellStyles.reserve(fCellStyles.size());
    for (const CellStyleIds& ids : fCellStyles)
        fStyles.fCellStyles.push_back({FindNumberFormat(ids.numberFormat), fontAt(ids.font)});
    const std::optional<uint32> normal = fNormalByName ? fNormalByName : fNormalByBuiltIn;
    if (normal && *normal < fBaseStyleFonts.size())
        fStyles.fNormalFont = fontAt(fBaseStyleFonts[*normal]);
}

void ReadStyles(const WorkbookPackage& package, const std::string& partName, ZqWorkbookStyles& styles) {
    StylesReader reader(styles);
    ParseWholePart(package, partName, reader);
    reader.Finish();
}
