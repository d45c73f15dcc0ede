#pragma once
// Reads the styles part: number formats, fonts, the cell styles that cells name by index, and
// the named styles, to find the font of "Normal".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "workbook/workbook_styles.h"
#include "xml_part.h"

class WorkbookPackage;

class StylesReader final : public XmlPartHandler {
public:
    explicit StylesReader(ZqWorkbookStyles& styles) : fStyles(styles) {}

    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override;
    void EndElement(XmlSpace space, std::string_view local) override;
    void Characters(std::string_view) override {}

    // Resolves what the cell styles name, once the part is read.
    void Finish();

private:
    enum class State : uint8 {
        kDocument,
        kStyleSheet,
        kNumberFormats,
        kFonts,
        kFont,
        kCellStyles,
        kBaseStyles,
        kNamedStyles
    };

    struct CellStyleIds {
        uint32 numberFormat = 0;
        uint32 font = 0;
    };

    void StartInStyleSheet(std::string_view local);
    void StartLeaf(std::string_view local, const XmlAttributes& attributes);
    const ZqNumberFormat* FindNumberFormat(uint32 id);

    ZqWorkbookStyles& fStyles;
    State fState = State::kDocument;
    int fSkipDepth = 0;
    std::map<uint32, std::string> fFormatCodes;
    std::vector<CellStyleIds> fCellStyles;
    std::vector<uint32> fBaseStyleFonts;
    std::optional<uint32> fNormalByName;
    std::optional<uint32> fNormalByBuiltIn;
};

void ReadStyles(const WorkbookPackage& package, const std::string& partName, ZqWorkbookStyles& styles);
