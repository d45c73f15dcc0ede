#include "theme_reader.h"

#include "hex_digit.h"
#include "workbook/workbook_error.h"
#include "xml_part.h"

namespace {

struct ColorSlot {
    std::string_view element;
    std::string_view colorElement;
    std::string_view attribute;
};

// In slot order.
constexpr ColorSlot kColorSlots[kZqThemeColorCount] = {
    {"lt1", "sysClr", "lastClr"},  {"dk1", "sysClr", "lastClr"},  {"lt2", "srgbClr", "val"},
    {"dk2", "srgbClr", "val"},     {"accent1", "srgbClr", "val"}, {"accent2", "srgbClr", "val"},
    {"accent3", "srgbClr", "val"}, {"accent4", "srgbClr", "val"}, {"accent5", "srgbClr", "val"},
    {"accent6", "srgbClr", "val"}, {"hlink", "srgbClr", "val"},   {"folHlink", "srgbClr", "val"},
};

class ThemeReader final : public XmlPartHandler {
public:
    explicit ThemeReader(ZqWorkbookTheme& theme) : fTheme(theme) {}

    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override;
    void EndElement(XmlSpace space, std::string_view local) override;
    void Characters(std::string_view text) override;

    bool Done() const { return fState == State::kDone; }

private:
    // Each state says what comes next.
    enum class State : uint8 {
        kTheme,          // the theme element
        kThemeElements,  // its theme elements, first
        kColorScheme,    // their colour scheme, first
        kSlots,          // colour slots, or the end of the scheme
        kSlotColor,      // the colour element of a slot
        kColorEnd,       // the end of that colour element
        kSlotEnd,        // the end of the slot
        kElementsRest,   // other theme elements, or their end
        kThemeRest,      // other children of the theme, or its end
        kDone,
    };

    [[noreturn]] void Fail(std::string_view what) const {
        throw ZqWorkbookError("the workbook's theme is damaged (" + std::string(what) + ")");
    }
    void Expect(XmlSpace space, std::string_view local, std::string_view expected) const {
        if (space != XmlSpace::kDrawing || local != expected)
            Fail("expected " + std::string(expected) + ", found " + std::string(local));
    }
    void ReadSlotColor(const XmlAttributes& attributes);

    ZqWorkbookTheme& fTheme;
    State fState = State::kTheme;
    std::size_t fSlot = 0;
    int fSkipDepth = 0;
};

void ThemeReader::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
    if (fSkipDepth > 0) {
        ++fSkipDepth;
        return;
    }
    switch (fState) {
    case State::kTheme:
        Expect(space, local, "theme");
        if (const char* name = attributes.Find("name"))
            fTheme.name = name;
        fState = State::kThemeElements;
        return;
    case State::kThemeElements:
        Expect(space, local, "themeElements");
        fState = State::kColorScheme;
        return;
    case State::kColorScheme:
        Expect(space, local, "clrScheme");
        if (const char* name = attributes.Find("name"))
            fTheme.scheme.name = name;
        fState = State::kSlots;
        return;
    case State::kSlots:
        for (fSlot = 0; fSlot < kZqThemeColorCount; ++fSlot) {
            if (space == XmlSpace::kDrawing && local == kColorSlots[fSlot].element) {
                fState = State::kSlotColor;
                return;
            }
        }
        fSkipDepth = 1;
        return;
    case State::kSlotColor:
        Expect(space, local, kColorSlots[fSlot].colorElement);
        ReadSlotColor(attributes);
        fState = State::kColorEnd;
        return;
    case State::kElementsRest:
    case State::kThemeRest:
        fSkipDepth = 1;
        return;
    case State::kColorEnd:
    case State::kSlotEnd:
    case State::kDone:
        Fail("unexpected " + std::string(local));
    }
}

void ThemeReader::ReadSlotColor(const XmlAttributes& attributes) {
    const ColorSlot& slot = kColorSlots[fSlot];
    const char* value = attributes.Find(slot.attribute);
    if (!value)
        Fail(std::string(slot.element) + " states no colour");
    const std::string_view hex(value);
    uint8 channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = hex.size() == 6 ? HexDigitValue(hex[2 * i]) : -1;
        const int low = hex.size() == 6 ? HexDigitValue(hex[2 * i + 1]) : -1;
        if (high < 0 || low < 0)
            Fail(std::string(slot.element) + " is no colour");
        channels[i] = static_cast<uint8>(high * 16 + low);
    }
    fTheme.scheme.colors[fSlot] = {channels[0], channels[1], channels[2], 255};
}

void ThemeReader::EndElement(XmlSpace, std::string_view local) {
    if (fSkipDepth > 0) {
        --fSkipDepth;
        return;
    }
    switch (fState) {
    case State::kSlots:
        fState = State::kElementsRest;
        return;
    case State::kColorEnd:
        fState = State::kSlotEnd;
        return;
    case State::kSlotEnd:
        fState = State::kSlots;
        return;
    case State::kElementsRest:
        fState = State::kThemeRest;
        return;
    case State::kThemeRest:
        fState = State::kDone;
        return;
    default:
        Fail("unexpected end of " + std::string(local));
    }
}

void ThemeReader::Characters(std::string_view text) {
    if (fSkipDepth == 0 && !IsXmlWhiteSpace(text))
        Fail("unexpected text");
}

}  // namespace

ZqWorkbookTheme ReadTheme(const WorkbookPackage& package, const std::string& partName) {
    ZqWorkbookTheme theme;
    ThemeReader reader(theme);
    ParseWholePart(package, partName, reader);
    return theme;
}
