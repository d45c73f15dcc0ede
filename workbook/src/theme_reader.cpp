#include "theme_reader.h"

#include <optional>

#include "foundation/ascii.h"
#include "workbook/workbook_error.h"
#include "xml_part.h"

namespace {

// In slot order.
constexpr std::string_view kSlotElements[kZqThemeColorCount] = {
    "lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink",
};

constexpr std::size_t kNoSlot = kZqThemeColorCount;

// Six hexadecimal digits as an opaque colour; nothing for any other text.
std::optional<ZqRGBColor> ParseHexColor(const char* value) {
    if (!value)
        return std::nullopt;
    const std::string_view hex(value);
    if (hex.size() != 6)
        return std::nullopt;
    uint8 channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[i] = static_cast<uint8>(high * 16 + low);
    }
    return ZqRGBColor{channels[0], channels[1], channels[2], 255};
}

// Follows the path theme / themeElements / clrScheme / slot / colour by depth, wherever each
// element stands among its siblings; everything else is passed over.
class ThemeReader final : public XmlPartHandler {
public:
    explicit ThemeReader(ZqWorkbookTheme& theme) : fTheme(theme) {}

    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override;
    void EndElement(XmlSpace, std::string_view) override;
    void Characters(std::string_view) override {}

private:
    // How deep the element being read lies on the path: 0 outside the theme.
    enum Level : int { kOutside, kInTheme, kInElements, kInScheme, kInSlot };

    ZqWorkbookTheme& fTheme;
    int fLevel = kOutside;
    int fSkipDepth = 0;
    bool fSchemeRead = false;
    bool fSlotColorSeen = false;
    std::size_t fSlot = kNoSlot;
};

void ThemeReader::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
    if (fSkipDepth > 0) {
        ++fSkipDepth;
        return;
    }
    const bool drawing = space == XmlSpace::kDrawing;
    switch (fLevel) {
    case kOutside:
        if (drawing && local == "theme") {
            if (const char* name = attributes.Find("name"))
                fTheme.name = name;
            fLevel = kInTheme;
            return;
        }
        break;
    case kInTheme:
        if (drawing && local == "themeElements") {
            fLevel = kInElements;
            return;
        }
        break;
    case kInElements:
        // The first colour scheme counts.
        if (drawing && local == "clrScheme" && !fSchemeRead) {
            if (const char* name = attributes.Find("name"))
                fTheme.scheme.name = name;
            fSchemeRead = true;
            fLevel = kInScheme;
            return;
        }
        break;
    case kInScheme:
        for (std::size_t slot = 0; drawing && slot < kZqThemeColorCount; ++slot) {
            if (local == kSlotElements[slot]) {
                fSlot = slot;
                fSlotColorSeen = false;
                // A slot given again starts from its default.
                fTheme.scheme.colors[slot] = ZqWorkbookColorScheme{}.colors[slot];
                fLevel = kInSlot;
                return;
            }
        }
        break;
    case kInSlot:
        // The slot's first colour element states its colour.
        if (!fSlotColorSeen) {
            fSlotColorSeen = true;
            const char* value = nullptr;
            if (drawing && local == "srgbClr")
                value = attributes.Find("val");
            else if (drawing && local == "sysClr")
                value = attributes.Find("lastClr");
            if (const std::optional<ZqRGBColor> color = ParseHexColor(value))
                fTheme.scheme.colors[fSlot] = *color;
        }
        break;
    default:
        break;
    }
    fSkipDepth = 1;
}

void ThemeReader::EndElement(XmlSpace, std::string_view) {
    if (fSkipDepth > 0) {
        --fSkipDepth;
        return;
    }
    if (fLevel > kOutside)
        --fLevel;
}

}  // namespace

ZqWorkbookTheme ReadWorkbookTheme(const WorkbookPackage& package, const std::string& partName) {
    ZqWorkbookTheme theme;
    ThemeReader reader(theme);
    try {
        ParseWholePart(package, partName, reader);
    } catch (const ZqWorkbookError&) {
        // A theme part that cannot be read leaves the default theme.
        return ZqWorkbookTheme{};
    }
    return theme;
}
