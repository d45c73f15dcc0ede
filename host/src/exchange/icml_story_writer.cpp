// The host's ICML writer of stories: paragraph and character runs, text, text anchors, tables
// with their cells and inline frames with what they hold.

#include <algorithm>

#include "host/attribute_tags.h"
#include "host/fonts.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/label_records.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/picture_import.h"
#include "host/strands.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "host/uri.h"
#include "host/utils_boss.h"
#include "icml_format.h"
#include "icml_paragraph_formats.h"
#include "icml_writer.h"
#include "model/utf_text.h"

namespace host::icml {
namespace {

// Turns a story of the text model into ICML text appended to a string, going down from paragraph
// runs to character runs to single characters, and from there into tables, cells and inline
// frames, whose stories go through the same entry point. Before a story's text goes out, a map
// from its text indexes to positions in the written text is built, which MapRange reads later. Map
// and text use the same test of which characters are written and must stay in step. Limits on
// cells, columns and frame depth set one shared flag that makes the write fail.
constexpr char16_t kAnchorMarkerChar = 0xFEFF;

InterfacePtr<IAttributeStrand> QueryStrand(const ITextModel* text, ClassID strand) {
    return InterfacePtr<IAttributeStrand>(
        text ? static_cast<IAttributeStrand*>(text->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID}))
             : nullptr);
}

std::string BoolText(bool16 value) { return value ? "true" : "false"; }

std::string MatrixText(const PMMatrix& m) {
    return NumberText(m.A()) + " " + NumberText(m.B()) + " " + NumberText(m.C()) + " " + NumberText(m.D()) +
           " " + NumberText(m.Tx()) + " " + NumberText(m.Ty());
}

// A picture's rectangle: left, top, right, bottom.
std::string RectText(const PMRect& r) {
    return NumberText(r.left) + " " + NumberText(r.top) + " " + NumberText(r.right) + " " +
           NumberText(r.bottom);
}

// A frame's bounds as ICML writes them: top, left, bottom, right.
std::string FrameBoundsText(const PMRect& r) {
    return NumberText(r.top) + " " + NumberText(r.left) + " " + NumberText(r.bottom) + " " +
           NumberText(r.right);
}

// Two lower-case digits per byte, high half first: the bytes 0x0A 0xFF become 0aff. The loop
// variable is unsigned because a negative char would index before the digits.
std::string HexText(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

const char* CellTypeOf(ClassID content) {
    if (content == kTextCellContentBoss)
        return "TextTypeCell";
    return content == kGraphicCellContentBoss ? "GraphicTypeCell" : "NoContentCell";
}

}  // namespace

// Works on UTF-8 byte by byte, since the bytes of a multi-byte character are 0x80 or above and
// match no case here. In an attribute a quote could end the value and a literal tab would be read
// back as a blank, so both are escaped there.
std::string Escaped(std::string_view text, bool attribute) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += attribute ? "&quot;" : "\"";
            break;
        case '\t':
            escaped += attribute ? "&#9;" : "\t";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The leading blank lets calls be chained after an element's name. Only the value is escaped, so
// the name must already be a valid XML name.
std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + Escaped(value, true) + "\"";
}

// Fails without output when the story has no text model, lacks a strand or is already written, so
// a story shown by two frames goes out once. It also returns false once a limit is passed, but by
// then text has been appended.
bool StoryWriter::WriteStory(UID story, std::string& out) {
    InterfacePtr<ITextModel> text(fDb, story, UseDefaultIID());
    StoryState state;
    state.story = story;
    state.paragraphs = QueryStrand(text.get(), kParaAttrStrandBoss);
    state.characters = QueryStrand(text.get(), kCharAttrStrandBoss);
    if (!text || !state.paragraphs || !state.characters || Wrote(story))
        return false;
    state.units = TextUnits(text.get());
    // The span counts the thread's closing CR, for which nothing is written: a span of 6 gives a
    // mainEnd of 5. The lower bound of 0 covers an empty span.
    state.mainEnd = std::max(text->GetPrimaryStoryThreadSpan() - 1, 0);
    MapStory(state);
    CollectFonts(state);
    out += "<Story" + Attribute("Self", SelfOf(story)) + ">\n";
    WriteParagraphs(state, 0, state.mainEnd, out);
    out += "</Story>\n";
    return !fTooLarge;
}

// Translates a range of the story's text into the text as written, giving -1 for both results when
// it cannot. Each end is looked up on its own and the length is their difference, so characters
// left out shrink it: with a, U+FFFE, b and the closing CR mapped to 0, 1, 1 and 2, start 0 and
// length 3 give 0 and 2.
void StoryWriter::MapRange(UID story, int32 start, int32 length, int32* mappedStart,
                           int32* mappedLength) const {
    *mappedStart = *mappedLength = -1;
    const auto found = fIndexes.find(story);
    if (found == fIndexes.end() || found->second.empty())
        return;
    const std::vector<int32>& indexes = found->second;
    const auto last = static_cast<int32>(indexes.size()) - 1;
    const int32 from = indexes[static_cast<std::size_t>(std::clamp(start, 0, last))];
    const int32 to = indexes[static_cast<std::size_t>(std::clamp(start + length, 0, last))];
    // An end in no written thread is -1, and ends in two threads can come out backwards, because
    // cells are numbered in table order and not by where their text lies; both are refused.
    if (from >= 0 && to >= from) {
        *mappedStart = from;
        *mappedLength = to - from;
    }
}

UID StoryWriter::OwnedAt(UID story, int32 index) const {
    InterfacePtr<IOwnedItemStrand> owned(fDb, story, UseDefaultIID());
    return owned ? owned->GetOwnedUID(index) : kInvalidUID;
}

// Decides for the map and for WriteText alike whether a character is written. A test added in
// WriteText alone would shift the hyperlink ranges that come after it.
bool StoryWriter::IsWritten(const StoryState& state, int32 index) const {
    const char16_t c = state.units[index];
    // XML 1.0 does not allow these two code points, even as character references.
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (c != kAnchorMarkerChar && c != kTextChar_Table)
        return true;
    // Marker and table characters are written as what they stand for; one that stands for
    // something else is left out, one that stands for nothing is a character as any other.
    const UID owned = OwnedAt(state.story, index);
    if (owned == kInvalidUID)
        return true;
    if (c == kAnchorMarkerChar) {
        InterfacePtr<ITextMarker> marker(fDb, owned, UseDefaultIID());
        return marker && InterfacePtr<ITextDestination>(fDb, marker->GetDestinationUID(), UseDefaultIID());
    }
    // Tables are written only in the main text. Past mainEnd, in a cell, the character is left out
    // together with its table.
    return index < state.mainEnd && InterfacePtr<ITableModel>(fDb, owned, UseDefaultIID());
}

// Lists threads as ranges whose end is the position of the closing CR: the main text first, then
// the cells of each table. Cell text is thus numbered after the whole main text, although its
// elements stand at the table's place.
std::vector<std::pair<int32, int32>> StoryWriter::ThreadsInWritingOrder(const StoryState& state) const {
    std::vector<std::pair<int32, int32>> threads{{0, state.mainEnd}};
    InterfacePtr<ITextModel> text(fDb, state.story, UseDefaultIID());
    for (int32 i = 0; i < state.mainEnd; ++i) {
        if (state.units[i] != kTextChar_Table || !IsWritten(state, i))
            continue;
        InterfacePtr<ITableModel> table(fDb, OwnedAt(state.story, i), UseDefaultIID());
        for (int32 r = 0; r < table->GetRowCount(); ++r) {
            for (int32 c = 0; c < table->GetColumnCount(); ++c) {
                int32 start = 0, length = 0;
                if (table->GetCellAnchor({r, c}) == GridAddress{r, c} &&
                    text->GetThreadRangeByID(table->GetCellThread(table->GetGridID({r, c})), &start, &length))
                    threads.emplace_back(start, start + length - 1);
            }
        }
    }
    return threads;
}

// Numbers the story's units by thread. For a main text of a, table, b and closing CR in units 0 to
// 3, and one cell of x, y and closing CR in units 4 to 6, the numbers run from 0 to 6. Units in no
// listed thread keep -1.
void StoryWriter::MapStory(const StoryState& state) {
    std::vector<int32>& indexes = fIndexes[state.story];
    // The extra entry gives even a story of no units a slot for index 0, which the loop below
    // writes.
    indexes.assign(static_cast<std::size_t>(state.units.Length()) + 1, -1);
    int32 written = 0;
    for (const auto& [from, to] : ThreadsInWritingOrder(state)) {
        for (int32 i = from; i < to; ++i) {
            // A unit left out takes the number of the next one written, so a range that ends on it
            // closes up to its neighbour.
            indexes[static_cast<std::size_t>(i)] = written;
            written += IsWritten(state, i) ? 1 : 0;
        }
        // The closing CR is numbered although no element is written for it, so a thread takes one
        // place more than its text and the next one starts beyond it.
        indexes[static_cast<std::size_t>(to)] = written++;  // the thread's closing CR
    }
}

// The families the story's runs name, each once.
void StoryWriter::CollectFonts(const StoryState& state) {
    // Only local overrides are looked at, over all threads of the story; a font that comes from a
    // style alone is not gathered.
    for (IAttributeStrand* strand : {state.paragraphs.get(), state.characters.get()}) {
        for (int32 index = 0; index < state.units.Length();) {
            int32 count = 0, start = 0;
            const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &start);
            InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
                overrides ? overrides->QueryByClassID(kTextAttrFontUIDBoss, PMIID{ITextAttrUID::kDefaultIID})
                          : nullptr));
            if (font && std::find(fFamilies.begin(), fFamilies.end(), font->Get()) == fFamilies.end())
                fFamilies.push_back(font->Get());
            index = std::max(start + count, index + 1);
        }
    }
}

// The overrides of a run as attributes named by their long tag names; an alignment that has a
// Justification as that, and tab stops in the paragraph's Properties instead.
std::string StoryWriter::Overrides(const AttributeBossList* overrides) const {
    std::string attributes;
    for (int32 n = 0; overrides && n < overrides->CountBossesWithData(); ++n) {
        InterfacePtr<IAttrImportExport> tags(
            static_cast<IAttrImportExport*>(overrides->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
        const std::string name = tags ? tags->GetLongTagName().GetUTF8String() : std::string();
        // An attribute without a long tag name has nothing to be written under. Tab stops are
        // passed over because ParagraphProperties writes them.
        if (name.empty() || tags->GetAttributeClass() == kTextAttrTabsBoss)
            continue;
        InterfacePtr<ITextAttrAlign> alignment(tags.get(), UseDefaultIID());
        const std::string_view justification =
            alignment ? JustificationOf(alignment->Get()) : std::string_view();
        attributes += justification.empty() ? Attribute(name, tags->GetValueText(fDb).GetUTF8String())
                                            : Attribute("Justification", justification);
    }
    return attributes;
}

// The Properties of a paragraph range that holds tab stops; empty for one without.
std::string StoryWriter::ParagraphProperties(IAttributeStrand* strand, int32 index) const {
    const AttributeBossList* overrides = strand->GetLocalOverrides(index, nullptr, nullptr);
    InterfacePtr<ITextAttrTabs> tabs(static_cast<ITextAttrTabs*>(
        overrides ? overrides->QueryByClassID(kTextAttrTabsBoss, PMIID{ITextAttrTabs::kDefaultIID})
                  : nullptr));
    return tabs ? TabListProperties(tabs->Get()) : std::string();
}

// Puts the style's reference, when there is one, ahead of the overrides. The end handed back lies
// at least one past index, so callers move on, but they must cut it to their own range.
std::string StoryWriter::RunAttributes(IAttributeStrand* strand, StyleKind kind, int32 index,
                                       int32* end) const {
    int32 count = 0, start = 0;
    const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &start);
    *end = index + std::max(count, 1);
    const std::string style = StyleReference(fDb, kind, strand->GetStyleUID(index, nullptr));
    const char* styleName = kind == StyleKind::kParagraph ? "AppliedParagraphStyle" : "AppliedCharacterStyle";
    return (style.empty() ? std::string() : Attribute(styleName, style)) + Overrides(overrides);
}

// Paragraph runs holding character runs over from..to; at least one of each, for empty text too.
void StoryWriter::WriteParagraphs(const StoryState& state, int32 from, int32 to, std::string& out) {
    // Both loops test at the bottom. For an empty range each body runs once with the ends cut back
    // to index, and the empty elements still carry the attributes found there.
    int32 index = from;
    do {
        int32 paragraphEnd = 0;
        out += "<ParagraphStyleRange" +
               RunAttributes(state.paragraphs.get(), StyleKind::kParagraph, index, &paragraphEnd) + ">\n" +
               ParagraphProperties(state.paragraphs.get(), index);
        paragraphEnd = std::min(paragraphEnd, to);
        do {
            int32 runEnd = 0;
            out += "<CharacterStyleRange" +
                   RunAttributes(state.characters.get(), StyleKind::kCharacter, index, &runEnd) + ">";
            // A character run can cross the end of a paragraph run and is then split: with
            // paragraphEnd 10, a run end of 14 becomes 10, and the next paragraph range reads the
            // attributes again from there.
            runEnd = std::min(std::max(runEnd, index), paragraphEnd);
            WriteText(state, index, runEnd, out);
            out += "</CharacterStyleRange>\n";
            index = runEnd;
        } while (index < paragraphEnd);
        out += "</ParagraphStyleRange>\n";
    } while (index < to);
}

// The text from..to: characters in Content elements, paragraph ends as Br, text anchors, tables
// and inline frames as their elements, other control characters as ACE instructions.
void StoryWriter::WriteText(const StoryState& state, int32 from, int32 to, std::string& out) {
    std::u16string content;
    auto flush = [&] {
        if (!content.empty())
            out += "<Content>" + Escaped(UTF8FromUTF16(content), false) + "</Content>";
        content.clear();
    };
    for (int32 i = from; i < to; ++i) {
        const char16_t c = state.units[i];
        if (!IsWritten(state, i))
            continue;
        const UID owned =
            c == kAnchorMarkerChar || c == kTextChar_Table || c == kTextChar_ObjectReplacementCharacter
                ? OwnedAt(state.story, i)
                : kInvalidUID;
        // CR is tested ahead of the control characters below, which would otherwise turn it into
        // an ACE instruction.
        if (c == kTextChar_CR) {
            flush();
            out += "<Br/>";
        } else if (c == kAnchorMarkerChar && owned != kInvalidUID) {
            flush();
            WriteAnchor(owned, out);
        } else if (c == kTextChar_Table && owned != kInvalidUID) {
            flush();
            WriteTable(state, owned, out);
        } else if (c == kTextChar_ObjectReplacementCharacter &&
                   InterfacePtr<IAnchoredObjectData>(fDb, owned, UseDefaultIID())) {
            flush();
            WriteInlineFrame(owned, out);
        } else if (c < 0x20 && c != u'\t') {
            // XML 1.0 forbids most characters below 0x20, so the code goes out as a number: 0x07
            // becomes the instruction ACE 7. Tab is allowed and stays text.
            flush();
            out += "<?ACE " + std::to_string(static_cast<int>(c)) + "?>";
        } else if (IsHighSurrogate(c) && i + 1 < to && IsLowSurrogate(state.units[i + 1])) {
            // Both halves go into the same buffer, as only a whole pair converts to UTF-8. The
            // extra step of i passes over the low half.
            content += c;
            content += state.units[++i];
        } else {
            // A surrogate without its partner, or cut off from it by the end of the run, has no
            // UTF-8 form. One unit replaces one, so the map's numbers still hold.
            content += IsSurrogate(c) ? u'\uFFFD' : c;
        }
    }
    flush();
}

// Relies on IsWritten having found both the marker and its destination. Self comes from the
// destination's UID, not the marker's, because hyperlinks refer to that.
void StoryWriter::WriteAnchor(UID marker, std::string& out) {
    const UID uid = InterfacePtr<ITextMarker>(fDb, marker, UseDefaultIID())->GetDestinationUID();
    InterfacePtr<ITextDestination> anchor(fDb, uid, UseDefaultIID());
    InterfacePtr<IHyperlinkDestination> destination(anchor.get(), UseDefaultIID());
    fAnchors.insert(uid);
    out += "<HyperlinkTextDestination" + Attribute("Self", SelfOf(uid)) +
           Attribute("Name", anchor->GetName().GetUTF8String()) +
           Attribute("AutomaticName", BoolText(destination->IsNameAutomatic())) +
           Attribute("Flagged", BoolText(anchor->GetFlag())) + "/>";
}

void StoryWriter::WriteTable(const StoryState& state, UID uid, std::string& out) {
    InterfacePtr<ITableModel> table(fDb, uid, UseDefaultIID());
    const int32 rows = table->GetRowCount();
    // The count runs on over the tables of this writer instead of starting again for each.
    // Widening rows first keeps the product from overflowing 32 bits.
    fCells += int64{rows} * table->GetColumnCount();
    fTooLarge |= fCells > kMaxTableCells;
    out += "<Table" + Attribute("Self", SelfOf(uid)) +
           Attribute("HeaderRowCount", std::to_string(table->GetHeaderRowCount())) +
           Attribute("FooterRowCount", std::to_string(table->GetFooterRowCount())) +
           Attribute("BodyRowCount",
                     std::to_string(rows - table->GetHeaderRowCount() - table->GetFooterRowCount())) +
           Attribute("ColumnCount", std::to_string(table->GetColumnCount())) + ">\n";
    for (int32 r = 0; r < rows; ++r) {
        out += "<Row" + Attribute("Name", std::to_string(r));
        for (const RowAttribute& attribute : table->GetRowAttributeList(r)) {
            if (attribute.cls == kRowMinHeightAttrBoss)
                out += Attribute("MinimumHeight", NumberText(attribute.value));
            else if (attribute.cls == kRowFixedHeightAttrBoss)
                out += Attribute("FixedHeight", NumberText(attribute.value));
        }
        out += "/>\n";
    }
    for (int32 r = 0; r < rows; ++r) {
        for (int32 c = 0; c < table->GetColumnCount(); ++c) {
            // Merged cells are written once, at their anchor. Test and row by row order must match
            // ThreadsInWritingOrder, or the map would number cell text wrongly.
            if (table->GetCellAnchor({r, c}) == GridAddress{r, c})
                WriteCell(state, table.get(), r, c, out);
        }
    }
    out += "</Table>";
}

// A cell: its place and span, its content's kind, its attributes (class and value bytes), its
// text and the picture of a graphic cell.
void StoryWriter::WriteCell(const StoryState& state, const ITableModel* table, int32 row, int32 col,
                            std::string& out) {
    // The area's bottom and right are exclusive: a cell over rows 1 and 2 has topRow 1, bottomRow
    // 3 and a RowSpan of 2.
    const GridArea area = table->GetCellArea({row, col});
    const GridID id = table->GetGridID({row, col});
    out += "<Cell" + Attribute("Name", std::to_string(col) + ":" + std::to_string(row)) +
           Attribute("RowSpan", std::to_string(area.bottomRow - area.topRow)) +
           Attribute("ColumnSpan", std::to_string(area.rightCol - area.leftCol)) +
           Attribute("CellType", CellTypeOf(table->GetCellContentClass({row, col}))) + ">\n";
    InterfacePtr<ICellAttributes> attributes(table, UseDefaultIID());
    for (const auto& [cls, bytes] : attributes ? attributes->GetAttributes(id) : CellAttributeList{})
        out += "<CellAttribute" + Attribute("Class", std::to_string(static_cast<uint32>(cls))) +
               Attribute("Value", HexText(bytes)) + "/>\n";
    int32 start = 0, length = 0;
    InterfacePtr<ITextModel> text(fDb, state.story, UseDefaultIID());
    // The cell's text is a thread of the same story, so the state's strands and units serve here
    // too.
    if (text->GetThreadRangeByID(table->GetCellThread(id), &start, &length))
        WriteParagraphs(state, start, start + length - 1, out);
    InterfacePtr<IHierarchy> content(fDb, table->GetCellContentUID({row, col}), UseDefaultIID());
    const UID picture = content ? content->GetChildUID(0) : kInvalidUID;
    if (picture != kInvalidUID && fDb->GetClass(picture) == kImageItemBoss)
        WriteImage(picture, out);
    out += "</Cell>\n";
}

// An inline frame: its size, its anchored settings, its place in its holder and what it holds:
// a picture, or a text frame with the story it shows.
void StoryWriter::WriteInlineFrame(UID holder, std::string& out) {
    InterfacePtr<IHierarchy> hierarchy(fDb, holder, UseDefaultIID());
    // The holder carries the anchored settings, while geometry and content belong to its first
    // child. Without that child, Bounds and ItemTransform are left out.
    const UID frameUID = hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID;
    InterfacePtr<IGeometry> frame(fDb, frameUID, UseDefaultIID());
    InterfacePtr<ITransform> transform(frame.get(), UseDefaultIID());
    const AnchoredSettings settings =
        InterfacePtr<IAnchoredObjectData>(fDb, holder, UseDefaultIID())->GetSettings();
    const PMRect bounds = frame ? frame->GetInnerBounds() : PMRect();
    out += "<Rectangle" + Attribute("Self", SelfOf(holder)) + Attribute("Width", NumberText(bounds.Width())) +
           Attribute("Height", NumberText(bounds.Height())) +
           Attribute("AnchoredPosition", NumberText(settings.position)) +
           Attribute("ObjectPointH", NumberText(settings.objectPointH)) +
           Attribute("ObjectPointV", NumberText(settings.objectPointV)) +
           Attribute("AnchorPointH", NumberText(settings.anchorPointH)) +
           Attribute("AnchorPointV", NumberText(settings.anchorPointV)) +
           Attribute("XRelativeTo", NumberText(settings.xRelativeTo)) +
           Attribute("YRelativeTo", NumberText(settings.yRelativeTo)) +
           Attribute("XOffset", NumberText(settings.offset.x)) +
           Attribute("YOffset", NumberText(settings.offset.y)) +
           Attribute("AboveLineSpace", NumberText(settings.aboveLineSpace)) +
           Attribute("Option1", BoolText(settings.option1)) +
           Attribute("Option2", BoolText(settings.option2)) +
           Attribute("Option3", BoolText(settings.option3));
    if (frame && transform)
        out += Attribute("Bounds", FrameBoundsText(bounds)) +
               Attribute("ItemTransform", MatrixText(transform->GetInnerToParentMatrix()));
    out += ">";
    InterfacePtr<IGraphicFrameData> graphic(frame.get(), UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> textFrame(fDb, graphic ? graphic->GetTextFrameUID() : kInvalidUID,
                                                  UseDefaultIID());
    InterfacePtr<IHierarchy> children(frame.get(), UseDefaultIID());
    const UID child = children ? children->GetChildUID(0) : kInvalidUID;
    if (textFrame) {
        out += "<TextFrame" + Attribute("ColumnCount", std::to_string(textFrame->GetColumnCount())) +
               Attribute("Gutter", NumberText(textFrame->GetGutter())) + ">\n";
        // The increment is the left operand, so it runs whatever the column count is and pairs
        // with the decrement below. Only frames nested through their stories add up, not frames
        // side by side.
        fTooLarge |= ++fDepth > kMaxTextFrameDepth || textFrame->GetColumnCount() > kMaxColumns;
        // The result is not needed: a limit passed stays in fTooLarge, and a story already written
        // or without a text model leaves the text frame element empty.
        if (!fTooLarge)
            WriteStory(textFrame->GetTextModelRef().GetUID(), out);
        --fDepth;
        out += "</TextFrame>";
    } else if (child != kInvalidUID && fDb->GetClass(child) == kImageItemBoss) {
        WriteImage(child, out);
    }
    out += "</Rectangle>";
}

// A picture: its bounds and place in its frame, its kind and content bounds, and the file it is
// linked to.
void StoryWriter::WriteImage(UID image, std::string& out) {
    // Geometry and transform are used without a test, so callers check for kImageItemBoss first;
    // the image content may be missing.
    InterfacePtr<IGeometry> geometry(fDb, image, UseDefaultIID());
    InterfacePtr<ITransform> transform(fDb, image, UseDefaultIID());
    InterfacePtr<IImageContent> content(fDb, image, UseDefaultIID());
    out += "<Image" + Attribute("Self", SelfOf(image)) +
           Attribute("Bounds", RectText(geometry->GetInnerBounds())) +
           Attribute("ItemTransform", MatrixText(transform->GetInnerToParentMatrix()));
    if (content)
        out += Attribute("PictureKind", std::to_string(static_cast<int32>(content->GetPictureKind()))) +
               Attribute("ContentBounds", RectText(content->GetContentBounds()));
    out += ">";
    InterfacePtr<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
    // A step that finds nothing passes kInvalidUID on, so a picture without a link gets no Link
    // element.
    InterfacePtr<ILink> link(fDb, links ? links->GetLinkOfItem(fDb, image) : kInvalidUID, UseDefaultIID());
    InterfacePtr<ILinkResource> resource(fDb, link ? link->GetResourceUID() : kInvalidUID, UseDefaultIID());
    if (resource)
        out += "<Link" + Attribute("LinkResourceURI", resource->GetURI().GetURI()) +
               Attribute("ProviderName", resource->GetProviderName().GetUTF8String()) + "/>";
    out += "</Image>\n";
}

}  // namespace host::icml
