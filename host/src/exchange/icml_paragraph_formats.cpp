// The paragraph alignment and tab stops in ICML's own forms: the words of Justification and of a
// tab stop's Alignment, and the TabList of a paragraph range's Properties.

#include "icml_paragraph_formats.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <span>

#include "host/attribute_tags.h"
#include "host/object_model.h"
#include "icml_writer.h"
#include "model/list_text.h"
#include "model/utf_text.h"

namespace host::icml {
namespace {

// Justification by the alignment's codes from 0.
constexpr std::string_view kJustifications[] = {
    "LeftAlign",      "CenterAlign",    "RightAlign",    "LeftJustified",       "CenterJustified",
    "RightJustified", "FullyJustified", "ToBindingSide", "AwayFromBindingSide",
};
// A tab stop's Alignment by the stop's alignment codes from 0.
constexpr std::string_view kTabAlignments[] = {"LeftAlign", "CenterAlign", "RightAlign", "CharacterAlign"};

int32 IndexOf(std::span<const std::string_view> words, std::string_view word) {
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (words[n] == word)
            return static_cast<int32>(n);
    }
    return -1;
}

// XML holds no NUL, no other control character than TAB, LF and CR, no surrogate and neither
// U+FFFE nor U+FFFF: such a character is left out of a stop's texts.
bool IsXMLCharacter(char16_t c) {
    return (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') && !IsSurrogate(c) && c != 0xFFFE &&
           c != 0xFFFF;
}

std::string StringElement(std::string_view name, std::u16string_view units) {
    std::u16string kept;
    for (char16_t c : units) {
        if (IsXMLCharacter(c))
            kept += c;
    }
    return "<" + std::string(name) + " type=\"string\">" + Escaped(UTF8FromUTF16(kept), false) + "</" +
           std::string(name) + ">";
}

// The UTF-16 units of a field's text, at most `most` of them; nothing for more.
std::optional<std::u16string> Units(const std::optional<std::string>& text, std::size_t most) {
    std::u16string units = UTF16FromUTF8(text.value_or(""));
    if (units.size() > most)
        return std::nullopt;
    return units;
}

}  // namespace

std::string LongTagNameOf(ClassID cls) {
    InterfacePtr<IAttrImportExport> tags(
        static_cast<IAttrImportExport*>(CreateObject(cls, PMIID{IAttrImportExport::kDefaultIID})));
    return tags ? tags->GetLongTagName().GetUTF8String() : std::string();
}

std::string_view JustificationOf(int32 alignment) {
    return alignment >= 0 && alignment < static_cast<int32>(std::size(kJustifications))
               ? kJustifications[alignment]
               : std::string_view();
}

std::optional<std::string> AlignmentTextOf(std::string_view justification) {
    const int32 alignment = IndexOf(kJustifications, justification);
    if (alignment < 0)
        return std::nullopt;
    return std::to_string(alignment);
}

std::string JustificationWords() { return ListText(kJustifications); }

std::string TabListProperties(const TabStopTable& stops) {
    std::string list = "<Properties><TabList type=\"list\">";
    for (int32 n = 0; n < stops.size(); ++n) {
        const TabStop& stop = stops[n];
        const std::string_view alignment =
            stop.alignment >= 0 && stop.alignment < static_cast<int32>(std::size(kTabAlignments))
                ? kTabAlignments[stop.alignment]
                : kTabAlignments[0];
        list += "<ListItem type=\"record\"><Alignment type=\"enumeration\">" + std::string(alignment) +
                "</Alignment>" +
                StringElement("AlignmentCharacter",
                              std::u16string_view(&stop.alignChar, stop.alignChar ? 1 : 0)) +
                StringElement("Leader", stop.leader) + "<Position type=\"unit\">" +
                NumberText(stop.position) + "</Position></ListItem>";
    }
    return list + "</TabList></Properties>\n";
}

std::optional<std::string> TabListItem::*TabListItemField(std::string_view name) {
    static constexpr std::pair<std::string_view, std::optional<std::string> TabListItem::*> kFields[] = {
        {"Alignment", &TabListItem::alignment},
        {"AlignmentCharacter", &TabListItem::alignmentCharacter},
        {"Leader", &TabListItem::leader},
        {"Position", &TabListItem::position},
    };
    for (const auto& [fieldName, field] : kFields) {
        if (fieldName == name)
            return field;
    }
    return nullptr;
}

// Each stop "position,alignment,align character,leader units...", as the tab-stop attribute
// reads them. A stop without its AlignmentCharacter aligns on a new stop's default character; an
// empty one on none.
std::optional<std::string> TabStopsValueText(const std::vector<TabListItem>& items, std::string* why) {
    std::string text;
    for (const TabListItem& item : items) {
        double position = 0;
        const std::string& digits = item.position.value_or("");
        const char* end = digits.data() + digits.size();
        if (digits.empty() || std::from_chars(digits.data(), end, position).ptr != end ||
            !std::isfinite(position)) {
            *why = "a tab stop without a Position that is a number";
            return std::nullopt;
        }
        const int32 alignment = item.alignment ? IndexOf(kTabAlignments, *item.alignment) : 0;
        if (alignment < 0) {
            *why = "a tab stop whose Alignment is not " + ListText(kTabAlignments);
            return std::nullopt;
        }
        const std::optional<std::u16string> alignChar = item.alignmentCharacter
                                                            ? Units(item.alignmentCharacter, 1)
                                                            : std::u16string(1, TabStop().alignChar);
        const std::optional<std::u16string> leader = Units(item.leader, 2);
        if (!alignChar || !leader) {
            *why = "a tab stop with more than one AlignmentCharacter or more than two Leader characters";
            return std::nullopt;
        }
        text += (text.empty() ? "" : ";") + NumberText(position) + "," + std::to_string(alignment) + "," +
                std::to_string(alignChar->empty() ? 0 : static_cast<int32>((*alignChar)[0]));
        for (char16_t unit : *leader)
            text += "," + std::to_string(static_cast<int32>(unit));
    }
    return text;
}

}  // namespace host::icml
