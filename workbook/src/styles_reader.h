#pragma once
// Reads the styles part: number formats, fonts, the cell styles that cells name by index, and
// the named styles, to find the font of "Normal".

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workbook/workbook_styles.h"
#include "xml_part.h"

class WorkbookPackage;

class StylesReader final : public XmlPartHandler {
public:
    StylesReader(ZqWorkbookStyles& styles, std::string partName)
        : fStyles(styles), fPartName(std::move(partName)) {}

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
    [[noreturn]] void TooMany(const char* what, std::size_t most) const;

    ZqWorkbookStyles& fStyles;
    std::string fPartName;
    State fState = State::kDocument;
    int fSkipDepth = 0;
    std::vector<CellStyleIds> fCellStyles;
    std::vector<uint32> fBaseStyleFonts;
    std::optional<uint32> fNormalByName;
    std::optional<uint32> fNormalByBuiltIn;
};

void ReadStyles(const WorkbookPackage& package, const std::string& partName, ZqWorkbookStyles& styles);
