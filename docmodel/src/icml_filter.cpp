// The ICML byte sink that edits the host's export while it is being written.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "docmodel/icml.h"
#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/host_strings.h"
#include "foundation/path_text.h"
#include "host/document.h"
#include "host/files.h"
#include "host/hyperlink_files.h"
#include "host/links.h"
#include "host/utils_boss.h"

namespace {

// Names of the elements the filter follows.
constexpr char kDocument[] = "Document";
constexpr char kFontFamily[] = "FontFamily";
constexpr char kFont[] = "Font";
constexpr char kStory[] = "Story";
constexpr char kParagraphStyleRange[] = "ParagraphStyleRange";
constexpr char kCharacterStyleRange[] = "CharacterStyleRange";
constexpr char kEndnoteRange[] = "EndnoteRange";
constexpr char kContent[] = "Content";
constexpr char kFootnote[] = "Footnote";
constexpr char kHyperlink[] = "Hyperlink";
constexpr char kDestination[] = "Destination";
constexpr char kListItem[] = "ListItem";

// An unwritten platform name: the empty translatable string.
constexpr std::string_view kUnwrittenPlatformName = "$ID/";

bool NameIs(const ZqXmlScanner& scanner, const char* name) { return scanner.NameIs(name, std::strlen(name)); }

// The view points straight into the block being scanned, so it must be used before the bytes are
// edited; EditFont reads both its attributes before it replaces one.
std::string_view AttributeValue(const ZqXmlScanner& scanner, const char* name) {
    const ZqXmlSpan value = scanner.GetAttribute(name, std::strlen(name));
    return {reinterpret_cast<const char*>(value.data), static_cast<std::size_t>(value.length)};
}

// The length is capped at INT32_MAX because the host's strings count in int32; a longer input is
// cut there instead of wrapping to a negative count.
PMString TextOfUTF8(std::string_view bytes) {
    return MakePMStringFromUTF8(bytes.data(),
                                static_cast<int32>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
}

// Start tags that only move the filter into an element.
struct Nesting {
    // State and inside are ElementState values written as plain numbers, and StartTag casts inside
    // back to the enum. Renumbering the enum means renumbering the table below.
    int16 state;
    const char* element;
    int16 inside;
};

// Text can nest: a Story goes 1 to 3, its paragraph range to 4, a character range to 5, a Footnote
// to 8, and a paragraph range in the footnote back to 4. Each step pushes its own stack entry, so
// the end tags lead back out in the same order.
constexpr Nesting kNestings[] = {
    {1, kFontFamily, 2},
    {1, kStory, 3},
    {3, kParagraphStyleRange, 4},
    {4, kCharacterStyleRange, 5},
    {4, kEndnoteRange, 6},
    {5, kContent, 7},
    {5, kFootnote, 8},
    {6, kCharacterStyleRange, 5},
    {8, kParagraphStyleRange, 4},
};

}  // namespace

ZqICMLXferBytes::ZqICMLXferBytes(const UIDRef& story)
    : fFontManager(nullptr), fDataBase(story.GetDataBase()) {
    // The bottom entry has no element, so EndTag never pops it, and Filter can call fStack.back()
    // without testing for an empty stack.
    fStack.push_back({kBeforeDocument, nullptr, false, 0});
    if (fDataBase)
        fFontManager = InterfacePtr<IFontManager>(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
}

// A last pass picks up tokens completed since the previous one, while the base class still holds
// the block.
ZqICMLXferBytes::~ZqICMLXferBytes() { Filter(); }

// The bytes are stored first and filtered in place afterwards. The count returned is the base
// class's for the caller's bytes, so text that an edit adds or removes does not show in it.
uint32 ZqICMLXferBytes::Write(const void* buffer, uint32 count) {
    const uint32 written = ZqMemoryXferBytes::Write(buffer, count);
    Filter();
    return written;
}

void ZqICMLXferBytes::Flush() { Filter(); }

void ZqICMLXferBytes::SetEndOfStream() {
    ZqMemoryXferBytes::SetEndOfStream();
    Filter();
}

// The scanner's position, the content offsets on the stack and the current hyperlink all belong to
// the old block, so they are dropped together.
void ZqICMLXferBytes::SetBlock(ZqMemoryBlock* block) {
    ZqMemoryXferBytes::SetBlock(block);
    fScanner.Reset();
    fStack.clear();
    fStack.push_back({kBeforeDocument, nullptr, false, 0});
    fHyperlink = kInvalidUID;
}

// Runs the scanner over what has been written so far and edits on the way. The scanner and the
// stack keep their state between calls, so an element may be split over several writes.
void ZqICMLXferBytes::Filter() {
    if (!fBlock)
        return;
    for (;;) {
        // The pointer and length are fetched anew on each turn, since an edit in the previous turn
        // may have changed both. Bytes past the write position are not offered to the scanner.
        fScanner.Next(fBlock->Bytes(), std::min<uint64>(fPosition, fBlock->length));
        const ZqXmlTokenKind kind = fScanner.Kind();
        if (kind == kZqXmlNone)
            return;
        StackEntry& top = fStack.back();
        // Until the Document tag turns up, tags are passed over without touching the stack.
        if (top.state == kBeforeDocument) {
            if (NameIs(fScanner, kDocument))
                top.state = kInDocument;
        } else if (kind == kZqXmlEndTag) {
            EndTag();
        } else if (top.state == kInPathItem) {
            // EndTag reads this flag and then leaves the content as it is.
            top.flag = true;  // a tag inside the path: it is no plain path
        } else if (kind == kZqXmlStartTag || (top.state == kInFontFamily && NameIs(fScanner, kFont))) {
            // Tokens that are neither start nor end tags get here only as a Font in a FontFamily.
            // StartTag pushes nothing for Font, so no entry is left waiting for an end tag.
            StartTag();
        }
    }
}

void ZqICMLXferBytes::StartTag() {
    StackEntry& top = fStack.back();
    // The plain moves are tried first; the branches after the loop handle elements that also need
    // attributes, a database or an edit.
    for (const Nesting& nesting : kNestings) {
        if (top.state == nesting.state && NameIs(fScanner, nesting.element)) {
            Push(static_cast<ElementState>(nesting.inside), nesting.element);
            return;
        }
    }
    if (top.state == kInDocument && NameIs(fScanner, kHyperlink)) {
        // The element is pushed even if no valid hyperlink is found, so that its end tag still
        // matches; its list destination is then not entered.
        fHyperlink = HyperlinkOf();
        Push(kInHyperlink, kHyperlink);
    } else if (top.state == kInFontFamily && NameIs(fScanner, kFont)) {
        if (fFontManager)
            EditFont();
    } else if (top.state == kInHyperlink && NameIs(fScanner, kDestination) &&
               AttributeValue(fScanner, "type") == "list" && fDataBase && fHyperlink != kInvalidUID) {
        // This state is entered only with a database and a valid hyperlink, and EditPath uses both
        // without testing them again.
        Push(kInListDestination, kDestination);
    } else if (top.state == kInListDestination && NameIs(fScanner, kListItem)) {
        const bool first = !top.flag;
        // Here the flag means that a ListItem has been seen. It is set before Push, because
        // push_back may move the entries and leave top dangling.
        top.flag = true;
        // An item that is not a string is treated like a hyperlink, so a list destination nested
        // in it is followed too. Of the string items only one that comes first in its list is
        // taken as the path.
        if (AttributeValue(fScanner, "type") != "string")
            Push(kInHyperlink, kListItem);
        else if (first)
            Push(kInPathItem, kListItem, fScanner.ContentStart());
    }
}

void ZqICMLXferBytes::EndTag() {
    StackEntry& top = fStack.back();
    if (top.state == kInDocument && NameIs(fScanner, kDocument)) {
        // The bottom entry changes state in place instead of being popped, so the stack stays
        // non-empty.
        top.state = kAfterDocument;
        return;
    }
    // An end tag of another element than the one that pushed the state changes nothing, and the
    // first state always stays.
    if (fStack.size() < 2 || !top.element || !NameIs(fScanner, top.element))
        return;
    // The edit comes before the pop and before fHyperlink is cleared, as it needs the entry's
    // content start and the hyperlink.
    if (top.state == kInPathItem && !top.flag)
        EditPath(top.contentStart, fScanner.TagStart());
    // This compares pointers, not text, so Push must be given the name constants themselves. A
    // nested ListItem shares the hyperlink state but does not clear fHyperlink.
    if (top.element == kHyperlink)
        fHyperlink = kInvalidUID;
    fStack.pop_back();
}

void ZqICMLXferBytes::Push(ElementState state, const char* element, uint64 contentStart) {
    fStack.push_back({state, element, false, contentStart});
}

// The UID is the run of hex digits that ends the Self attribute: "u1a3" stops at the "u" and gives
// 0x1a3, or 419. It counts only if the database knows it and the host confirms a hyperlink.
UID ZqICMLXferBytes::HyperlinkOf() const {
    const std::string_view self = AttributeValue(fScanner, "Self");
    std::size_t first = self.size();
    while (first > 0 && HexDigitValue(static_cast<unsigned char>(self[first - 1])) >= 0)
        --first;
    uint64 number = 0;
    for (std::size_t i = first; i < self.size(); ++i) {
        number = number * 16 + static_cast<uint64>(HexDigitValue(static_cast<unsigned char>(self[i])));
        // Testing after each digit keeps number below 2^32 before the next multiplication, so the
        // 64-bit value cannot wrap.
        if (number > UINT32_MAX)
            return kInvalidUID;  // more digits than a UID has
    }
    const auto uid = static_cast<UID>(number);
    if (uid == kInvalidUID || !fDataBase || !fDataBase->IsValidUID(uid))
        return kInvalidUID;
    InterfacePtr<IHyperlinkObjectUtils> utils = UtilsBoss::QueryUtils<IHyperlinkObjectUtils>();
    return utils && utils->IsHyperlink(UIDRef(fDataBase, uid)) ? uid : kInvalidUID;
}

// Fills in the platform name of a font whose PlatformName is still the empty translatable string.
// An absent attribute, an empty PostScript name or a font the host cannot find leaves the tag
// unchanged.
void ZqICMLXferBytes::EditFont() {
    const ZqXmlSpan platform = fScanner.GetAttribute("PlatformName", 12);
    const std::string_view postScriptName = AttributeValue(fScanner, "PostScriptName");
    if (!platform.data || AttributeValue(fScanner, "PlatformName") != kUnwrittenPlatformName ||
        postScriptName.empty())
        return;
    InterfacePtr<IPMFont> font(
        fFontManager->QueryFontByName(TextOfUTF8(postScriptName), 0, 0x40000000, 0, 0));
    if (!font)
        return;
    std::string name = font->GetPlatformName(1).GetUTF8String();
    EscapeXmlText(name, true);
    if (!name.empty())
        ReplaceBytes(static_cast<uint64>(platform.data - fBlock->Bytes()), platform.length, name);
}

// Replaces a relative path with the full path of the file behind the hyperlink's first link. Other
// paths stay as written, and so does a relative one whose link is missing or cannot be resolved.
void ZqICMLXferBytes::EditPath(uint64 start, uint64 end) {
    if (end < start || end > fBlock->length)
        return;
    const std::string_view text(reinterpret_cast<const char*>(fBlock->Bytes()) + start,
                                static_cast<std::size_t>(end - start));
    const PMString path = TextOfUTF8(text);
    if (!IsRelativePath(path.View().data(), static_cast<int32>(path.View().size())))
        return;
    InterfacePtr<ILinkedObject> linked(fDataBase, fHyperlink, UseDefaultIID());
    const UIDList links = linked ? linked->GetLinks() : UIDList();
    InterfacePtr<ILinkUtils> utils = UtilsBoss::QueryUtils<ILinkUtils>();
    IDFile file;
    if (links.IsEmpty() || !utils || !utils->ResolveLinkFile(links.GetRef(0), &file))
        return;
    PMString fullPath;
    FileUtils::IDFileToPMString(file, fullPath);
    std::string replacement = fullPath.GetUTF8String();
    // The path is element content, not an attribute value, so only the ampersand and the less-than
    // sign are escaped.
    EscapeXmlText(replacement, false);
    ReplaceBytes(start, end - start, replacement);
}

// The scanner works by offsets into the block. When 5 bytes become 20, what follows moves by 15,
// so the scanner is told, but only if the replacement took place.
void ZqICMLXferBytes::ReplaceBytes(uint64 offset, uint64 length, const std::string& bytes) {
    if (Replace(offset, length, bytes.data(), bytes.size()))
        fScanner.AdjustForEdit(offset, length, bytes.size());
}

void EscapeXmlText(std::string& text, bool attributeMode) {
    // Going from back to front keeps the unvisited indexes valid and never rescans inserted text;
    // a forward pass would meet the ampersand of its own "&amp;" again.
    for (std::size_t i = text.size(); i-- > 0;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20) {
            // Control characters at the end are removed one after another, as each becomes the
            // last in turn; elsewhere they become spaces. "a\tb\n\n" ends as "a b".
            if (i + 1 == text.size())
                text.erase(i, 1);
            else
                text[i] = ' ';
            continue;
        }
        const char* escape = nullptr;
        switch (byte) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '"':
            escape = attributeMode ? "&quot;" : nullptr;
            break;
        case '%':
            // Since a colon is written with %3a, a literal percent sign needs a form of its own:
            // "A:B" becomes "A\%3aB", while "A%3aB" becomes "A%253aB".
            escape = attributeMode ? "%25" : nullptr;
            break;
        case '\'':
            escape = attributeMode ? "&apos;" : nullptr;
            break;
        case ':':
            escape = attributeMode ? "\\%3a" : nullptr;
            break;
        case '>':
            escape = attributeMode ? "&gt;" : nullptr;
            break;
        default:
            break;
        }
        if (escape)
            text.replace(i, 1, escape);
    }
}
