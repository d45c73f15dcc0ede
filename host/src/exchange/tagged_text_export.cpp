// The host's tagged-text export: a story written in the form the host's own tagged-text import
// reads back (host/src/exchange/README.md, "Tagged text").

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/tables.h"
#include "host/tagged_text.h"
#include "host/text_model.h"
#include "tagged_text_styles.h"

namespace host {
namespace {

constexpr char16_t kPathSeparator = 0xE00B;
// Text written in pieces is handed on at the first paragraph end past this many units.
constexpr std::size_t kPieceUnits = 32 * 1024;

void AppendEscaped(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'<' || c == u'>' || c == u'\\')
            out += u'\\';
        out += c;
    }
}

void AppendCode(std::u16string& out, char16_t c) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    out += u"<0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(c >> shift) & 0xF];
    out += u'>';
}

class TaggedTextWriter {
public:
    explicit TaggedTextWriter(const UIDRef& story)
        : fDb(story.GetDataBase()), fModel(story, UseDefaultIID()), fStyles(fDb) {
        if (fModel) {
            fParagraphs = InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
                fModel->QueryStrand(kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
            fCharacters = InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
                fModel->QueryStrand(kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        }
    }

    // The whole text into `out`; with `piece`, handed on in pieces instead, `out` holding what is
    // not yet handed on.
    bool Write(std::u16string& out, const std::function<void(std::u16string_view)>* piece = nullptr) {
        if (!fModel || !fParagraphs || !fCharacters)
            return false;
        fPiece = piece;
        fText.emplace(fModel.get());
        out = u"<UNICODE-MAC>\r";
        // The main thread without the story's closing paragraph end.
        WriteStretch(out, 0, fModel->GetPrimaryStoryThreadSpan() - 1);
        if (fPiece && !out.empty())
            (*fPiece)(out);
        return true;
    }

private:
    // The text from `start` to `end` (exclusive): paragraphs, runs and tables.
    void WriteStretch(std::u16string& out, int32 start, int32 end) {
        bool paragraphStart = true;
        for (int32 at = start; at < end; ++at) {
            if (paragraphStart) {
                WriteParagraphState(out, at);
                paragraphStart = false;
            }
            WriteCharacterState(out, at);
            const char16_t c = (*fText)[at];
            if (c == u'\r') {
                out += u'\r';
                paragraphStart = true;
                if (fPiece && out.size() >= kPieceUnits) {
                    (*fPiece)(out);
                    out.clear();
                }
            } else if (c == kTextChar_Table) {
                WriteTable(out, at);
            } else if (c == kTextChar_ObjectReplacementCharacter || (c == 0xFEFF && OwnsItem(at)) || c == 0) {
                // Inline items and text anchors have no form in this tagged text, and neither has
                // U+0000, which the import drops as a raw NUL and refuses as a code.
            } else if (c == u'"' || c == u'\'' || (c < 0x20 && c != u'\t') || c == 0xFEFF || c == 0xFFFE ||
                       c == 0xFFFF) {
                // Straight quotes as codes, so that an import's typographic quotes leave them; a
                // U+FEFF that marks no anchor is text (a hidden mark's carrier), and as a code no
                // reader takes it for a byte-order mark.
                AppendCode(out, c);
            } else {
                AppendEscaped(out, std::u16string_view(&c, 1));
            }
        }
    }

    // A paragraph's style and overrides; the import then takes the character state back to the
    // style that goes with the paragraph style, without overrides.
    void WriteParagraphState(std::u16string& out, int32 at) {
        const UID style = OrDefault(fParagraphs->GetStyleUID(at, nullptr), fStyles.defaultParagraph);
        out += u"<ParaStyle:";
        WriteStylePath(out, style, fStyles.defaultParagraph);
        out += u'>';
        int32 count = 0;
        int32 runStart = 0;
        WriteOverrides(out, nullptr, fParagraphs->GetLocalOverrides(at, &count, &runStart));
        fCharacterStyle = fStyles.CharacterStyleGoingWith(fDb, style);
        fCharacterOverrides = AttributeBossList();
        fRunEnd = 0;
    }

    void WriteCharacterState(std::u16string& out, int32 at) {
        if (at < fRunEnd)
            return;
        int32 styleCount = 0;
        const UID style = OrDefault(fCharacters->GetStyleUID(at, &styleCount), fStyles.defaultCharacter);
        if (style != fCharacterStyle) {
            out += u"<CharStyle:";
            WriteStylePath(out, style, fStyles.defaultCharacter);
            out += u'>';
            fCharacterStyle = style;
        }
        int32 count = 0;
        int32 runStart = 0;
        const AttributeBossList* overrides = fCharacters->GetLocalOverrides(at, &count, &runStart);
        fRunEnd = at + std::max(1, std::min(styleCount, count));
        WriteOverrides(out, &fCharacterOverrides, overrides);
        fCharacterOverrides = overrides ? *overrides : AttributeBossList();
    }

    // Tags for what differs from `current` (null: nothing is in force): an empty value for an
    // override that goes, the value for one that comes or changes.
    void WriteOverrides(std::u16string& out, const AttributeBossList* current,
                        const AttributeBossList* wanted) {
        if (current) {
            for (int32 n = 0; n < current->CountBossesWithData(); ++n) {
                if (wanted && wanted->ContainsClass(current->GetClassN(n)))
                    continue;
                InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                    current->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
                if (!tags)
                    continue;
                const PMString tag = tags->GetLongTagName();
                out += u"<" + std::u16string(tag.View()) + u":>";
            }
        }
        for (int32 n = 0; wanted && n < wanted->CountBossesWithData(); ++n) {
            InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                wanted->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
            if (!tags || (current && current->ContainsExact(tags.get())))
                continue;
            const PMString value = tags->GetValueText(fDb);
            if (value.View().empty())
                continue;  // an empty value would remove the attribute
            const PMString tag = tags->GetLongTagName();
            out += u"<" + std::u16string(tag.View()) + u":";
            AppendEscaped(out, value.View());
            out += u'>';
        }
    }

    // A style's path, groups joined by ':' and a ':' in a name kept by a backslash that itself
    // is escaped; the default style as the empty path.
    void WriteStylePath(std::u16string& out, UID style, UID defaultStyle) const {
        if (style == defaultStyle)
            return;
        InterfacePtr<IStyleTreeNode> node(fDb, style, UseDefaultIID());
        if (!node)
            return;
        std::u16string path;
        const PMString name = node->GetName();
        for (char16_t c : name.View()) {
            if (c == kPathSeparator)
                path += u':';
            else if (c == u'\\')
                path += u"\\\\";
            else if (c == u':')
                path += u"\\\\:";  // the import reads "\:" once its own escape is gone
            else
                path += c;
        }
        // '<', '>' and '\' are escaped for the tag; the path's own "\\:" survives as "\:".
        for (char16_t c : path) {
            if (c == u'<' || c == u'>')
                out += u'\\';
            out += c;
        }
    }

    // Whether the character at `at` stands for an item of the story (an anchor, a table, ...).
    bool OwnsItem(int32 at) const {
        InterfacePtr<IOwnedItemStrand> owned(fModel->GetStoryRef(), UseDefaultIID());
        return owned && owned->GetOwnedUID(at) != kInvalidUID;
    }

    // The table at `at`: every grid address as a cell, a merged cell's text at its anchor.
    void WriteTable(std::u16string& out, int32 at) {
        InterfacePtr<IOwnedItemStrand> owned(fModel->GetStoryRef(), UseDefaultIID());
        InterfacePtr<ITableModel> table(fDb, owned ? owned->GetOwnedUID(at) : kInvalidUID, UseDefaultIID());
        if (!table || table->GetRowCount() < 1)
            return;
        const int32 rows = table->GetRowCount();
        const int32 cols = table->GetColumnCount();
        out += u"<TableStart:" + ToU16(rows) + u"," + ToU16(cols) + u">";
        for (int32 row = 0; row < rows; ++row) {
            out += u"<RowStart:>";
            for (int32 col = 0; col < cols; ++col) {
                out += u"<CellStart:>";
                // The cell's text starts in the character state after the table's character.
                const UID style = fCharacterStyle;
                const AttributeBossList overrides = fCharacterOverrides;
                const GridAddress address{row, col};
                int32 start = 0;
                int32 length = 0;
                if (table->GetCellAnchor(address) == address &&
                    fModel->GetThreadRangeByID(table->GetCellThread(table->GetGridID(address)), &start,
                                               &length))
                    WriteStretch(out, start, start + length - 1);
                fCharacterStyle = style;
                fCharacterOverrides = overrides;
                fRunEnd = 0;
                out += u"<CellEnd:>";
            }
            out += u"<RowEnd:>";
        }
        out += u"<TableEnd:>";
    }

    // Text without a style has the list's default.
    static UID OrDefault(UID style, UID defaultStyle) { return style == kInvalidUID ? defaultStyle : style; }

    static std::u16string ToU16(int32 value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    IDataBase* fDb;
    const std::function<void(std::u16string_view)>* fPiece = nullptr;
    InterfacePtr<ITextModel> fModel;
    InterfacePtr<IAttributeStrand> fParagraphs;
    InterfacePtr<IAttributeStrand> fCharacters;
    std::optional<TextUnits> fText;
    TaggedTextStyles fStyles;
    UID fCharacterStyle = kInvalidUID;
    AttributeBossList fCharacterOverrides;
    // The character state holds up to here: the end of the runs last looked at.
    int32 fRunEnd = 0;
};

}  // namespace

bool WriteTaggedText(const UIDRef& story, std::u16string* text) {
    return text && TaggedTextWriter(story).Write(*text);
}

bool WriteTaggedTextInPieces(const UIDRef& story,
                             const std::function<void(std::u16string_view units)>& piece) {
    std::u16string out;
    return TaggedTextWriter(story).Write(out, &piece);
}

void AppendTaggedTextFileUnits(std::string& bytes, std::u16string_view units) {
    bytes.reserve(bytes.size() + 2 * units.size());
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
}

std::vector<uint8> TaggedTextFileBytes(std::u16string_view text) {
    std::string bytes(kTaggedTextByteOrderMark);
    AppendTaggedTextFileUnits(bytes, text);
    return std::vector<uint8>(bytes.begin(), bytes.end());
}

}  // namespace host
