// The host's ICML export (utility 103682): a story as one ICML document, written through a host
// write stream in pieces whose size tests choose.

#include <unicode/utf16.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "font_catalogue.h"
#include "host/attribute_tags.h"
#include "host/fonts.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/icml.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/testing/icml.h"
#include "host/text_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "icml_format.h"

namespace host {
namespace {

// Exports one story by building the whole ICML document in memory and then handing it to the
// stream. StoryWriter fetches the story's strands, then writes fonts, paragraph runs with
// character runs inside them, and file hyperlinks. While writing text it records where each unit
// of the story lands in the exported text. The hyperlinks need that map, so they must come after
// the paragraphs. WriteInPieces then cuts the finished bytes as the process-wide settings, which
// tests choose, demand.
struct WritePieces {
    testing::ICMLWritePieces pieces = testing::ICMLWritePieces::kWhole;
    uint32 seed = 0;
};

WritePieces& CurrentWritePieces() {
    static WritePieces pieces;
    return pieces;
}

// Works byte by byte, which suits UTF-8 because the bytes of longer characters never equal these
// ASCII ones. Quotation marks matter only inside attributes. A tab there must be a character
// reference, since XML parsers turn a plain tab in an attribute value into a space.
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

// The leading space lets attributes be joined straight after an element name or one another.
std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + Escaped(value, true) + "\"";
}

template <class T>
std::string NumberText(T value) {
    // For floating-point values to_chars gives the shortest text that reads back as the same
    // number, whatever the locale: 72.5 becomes "72.5".
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::string("0");
}

// Accepts a null model and returns null, so Write can fetch both strands before testing anything.
InterfacePtr<IAttributeStrand> QueryStrand(const ITextModel* text, ClassID strand) {
    return InterfacePtr<IAttributeStrand>(
        text ? static_cast<IAttributeStrand*>(text->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID}))
             : nullptr);
}

// Writes one story of a document as ICML text.
class StoryWriter {
public:
    StoryWriter(IDataBase* db, UID story) : fDb(db), fStory(story) {}

    // False when the story has no text model.
    bool Write(std::string& out) {
        InterfacePtr<ITextModel> text(fDb, fStory, UseDefaultIID());
        fParagraphs = QueryStrand(text.get(), kParaAttrStrandBoss);
        fCharacters = QueryStrand(text.get(), kCharAttrStrandBoss);
        // Not required below: without this strand OwnedAt finds no owned objects and the text is
        // still written.
        fOwned = InterfacePtr<IOwnedItemStrand>(fDb, fStory, UseDefaultIID());
        if (!text || !fParagraphs || !fCharacters)
            return false;
        const std::u16string_view units = text->GetUnits();
        // Takes the primary story thread without its closing paragraph end: a span of 3 over "ab"
        // and a return leaves "ab". The maximum keeps a span of 0 from becoming negative. This is
        // a view, not a copy, so the model's text must not change while writing.
        fUnits =
            units.substr(0, static_cast<std::size_t>(std::max(text->GetPrimaryStoryThreadSpan() - 1, 0)));
        // One entry more than there are units, so that a range ending at the very end of the text
        // has an entry too.
        fExportedIndex.assign(fUnits.size() + 1, 0);
        // The SnippetType instruction has to stand before the root element; the import accepts a
        // document only with it there.
        out +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<?aid style=\"50\" type=\"snippet\" readerVersion=\"6.0\" featureSet=\"513\" "
            "product=\"19.0(1)\" ?>\n"
            "<?aid SnippetType=\"StoryInterchange\"?>\n"
            "<Document DOMVersion=\"19.0\" Self=\"d\">\n";
        WriteFonts(out);
        out += "<Story" + Attribute("Self", icml::SelfOf(fStory)) + ">\n";
        WriteParagraphs(out);
        out += "</Story>\n";
        // Reads fExportedIndex, which is complete only once WriteParagraphs has run.
        WriteHyperlinks(out);
        out += "</Document>\n";
        return true;
    }

private:
    // The families the story's runs name, each with all its faces.
    void WriteFonts(std::string& out) {
        std::vector<UID> families;
        // Walks both strands run by run. Going up to and including the text's length also covers
        // the closing paragraph end, and so an empty story.
        for (IAttributeStrand* strand : {fParagraphs.get(), fCharacters.get()}) {
            for (int32 index = 0; index <= static_cast<int32>(fUnits.size());) {
                int32 count = 0, start = 0;
                const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &start);
                InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
                    overrides
                        ? overrides->QueryByClassID(kTextAttrFontUIDBoss, PMIID{ITextAttrUID::kDefaultIID})
                        : nullptr));
                // A family used by several runs is kept once, at its first appearance.
                if (font && std::find(families.begin(), families.end(), font->Get()) == families.end())
                    families.push_back(font->Get());
                // Moves on by at least one unit even if the strand reports a count of 0, so the
                // walk always ends.
                index += std::max(count, 1);
            }
        }
        for (UID uid : families) {
            // A UID that is no font family, or a family the catalogue lacks, is passed over
            // without failing the export.
            InterfacePtr<IFontFamily> family(fDb, uid, UseDefaultIID());
            const FontFamilyRecord* record = family ? CatalogueFamily(family->GetFamilyIndex()) : nullptr;
            if (!record)
                continue;
            const std::string name = icml::UTF8Of(record->name);
            out +=
                "<FontFamily" + Attribute("Self", "d" + icml::SelfOf(uid)) + Attribute("Name", name) + ">\n";
            for (std::size_t n = 0; n < record->faces.size(); ++n) {
                const FontFaceRecord& face = record->faces[n];
                const std::string style = icml::UTF8Of(face.styleName);
                // The face's number keeps these names apart within a family: for a family with UID
                // 0x1f the first face is "du1fFont0".
                out += "<Font" + Attribute("Self", "d" + icml::SelfOf(uid) + "Font" + std::to_string(n)) +
                       Attribute("FontFamily", name) + Attribute("Name", name + " " + style) +
                       Attribute("PostScriptName", icml::UTF8Of(face.postScriptName)) +
                       Attribute("Status", face.status == 1 ? "Installed" : "NotAvailable") +
                       Attribute("FontStyleName", style) +
                       Attribute("PlatformName",
                                 face.platformNameUnwritten ? "$ID/" : icml::UTF8Of(face.platformName)) +
                       "/>\n";
            }
            out += "</FontFamily>\n";
        }
    }

    // The overrides of a run as attributes named by their long tag names.
    std::string Overrides(const AttributeBossList* overrides) const {
        std::string attributes;
        // A null list, meaning no overrides at the position, gives no attributes.
        for (int32 n = 0; overrides && n < overrides->CountBossesWithData(); ++n) {
            InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                overrides->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
            // An attribute without a long tag name has nothing to be written under and is left
            // out. The reader finds the attribute class again by this same name.
            const std::string name = tags ? tags->GetLongTagName().GetUTF8String() : std::string();
            if (!name.empty())
                attributes += Attribute(name, tags->GetValueText(fDb).GetUTF8String());
        }
        return attributes;
    }

    std::string RunAttributes(IAttributeStrand* strand, StyleKind kind, int32 index, int32* end) const {
        // The run's end is reckoned from the index asked for, at least one unit on. It may lie
        // past the exported text, so callers must clip it. A run without a style of the list gets
        // no style attribute.
        int32 count = 0, start = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &start);
        *end = index + std::max(count, 1);
        const std::string style = icml::StyleReference(fDb, kind, strand->GetStyleUID(index, nullptr));
        const char* styleName =
            kind == StyleKind::kParagraph ? "AppliedParagraphStyle" : "AppliedCharacterStyle";
        return (style.empty() ? std::string() : Attribute(styleName, style)) + Overrides(overrides);
    }

    // Paragraph runs holding character runs; at least one of each, for an empty story too.
    void WriteParagraphs(std::string& out) {
        // Both loops test at the end, so an empty story passes through each once and still records
        // its paragraph and character attributes.
        const auto length = static_cast<int32>(fUnits.size());
        int32 index = 0;
        do {
            int32 paragraphEnd = 0;
            out += "<ParagraphStyleRange" +
                   RunAttributes(fParagraphs.get(), StyleKind::kParagraph, index, &paragraphEnd) + ">\n";
            // The last paragraph run can include the closing paragraph end, which is not part of
            // fUnits.
            paragraphEnd = std::min(paragraphEnd, length);
            do {
                int32 runEnd = 0;
                out += "<CharacterStyleRange" +
                       RunAttributes(fCharacters.get(), StyleKind::kCharacter, index, &runEnd) + ">";
                // Cutting at the paragraph run's end splits a character run that crosses it. With
                // paragraph runs 0..4 and 4..9, a character run 2..6 is written as 2..4 in the
                // first and 4..6 in the second, with the same attributes on both.
                runEnd = std::min(std::max(runEnd, index), paragraphEnd);
                WriteText(out, index, runEnd);
                out += "</CharacterStyleRange>\n";
                index = runEnd;
            } while (index < paragraphEnd);
            out += "</ParagraphStyleRange>\n";
        } while (index < length);
    }

    UID OwnedAt(int32 index) const { return fOwned ? fOwned->GetOwnedUID(index) : kInvalidUID; }

    // The text from..to: characters in Content elements, paragraph ends as Br, inline frames as
    // Rectangle, other control characters as ACE instructions. Text-anchor markers and tables
    // are left out.
    void WriteText(std::string& out, int32 from, int32 to) {
        // Ordinary characters gather here until something that needs an element of its own comes
        // up; flushing first keeps the order. "ab", a return and "c" become a Content, a Br and
        // another Content.
        std::u16string content;
        auto flush = [&] {
            if (!content.empty())
                out += "<Content>" + Escaped(icml::UTF8Of(content), false) + "</Content>";
            content.clear();
        };
        for (int32 i = from; i < to; ++i) {
            const char16_t c = fUnits[static_cast<std::size_t>(i)];
            // Recorded before the tests that leave characters out, so a dropped character takes
            // the index of the next one written.
            fExportedIndex[static_cast<std::size_t>(i)] = fExported;
            // These characters are dropped only where they own an object; elsewhere they are
            // written like any other character.
            if ((c == 0xFEFF || c == 0x16) && OwnedAt(i) != kInvalidUID)
                continue;
            // XML 1.0 does not allow these two code points in a document.
            if (c == 0xFFFE || c == 0xFFFF)
                continue;
            // What follows counts as one unit, matching the single character the reader adds for a
            // Br, a Rectangle or an ACE instruction.
            ++fExported;
            if (c == kTextChar_CR) {
                flush();
                out += "<Br/>";
            } else if (c == 0xFFFC && InterfacePtr<IAnchoredObjectData>(fDb, OwnedAt(i), UseDefaultIID())) {
                // Reached only when the owned object has anchored data; any other U+FFFC goes on
                // as ordinary text.
                flush();
                WriteInlineFrame(out, OwnedAt(i));
            } else if (c < 0x20 && c != u'\t') {
                // XML 1.0 forbids most of these characters even as character references, so they
                // travel as numbers in an instruction. Tab is allowed and stays in the text.
                flush();
                out += "<?ACE " + std::to_string(static_cast<int>(c)) + "?>";
            } else if (U16_IS_LEAD(c) && i + 1 < to &&
                       U16_IS_TRAIL(fUnits[static_cast<std::size_t>(i) + 1])) {
                // The two halves must be converted to UTF-8 together. Each still takes an index of
                // its own, as the reader counts UTF-16 units too: a pair at the very start gets 0
                // and 1, and the next character gets 2.
                content += c;
                content += fUnits[static_cast<std::size_t>(++i)];
                fExportedIndex[static_cast<std::size_t>(i)] = fExported++;
            } else {
                // A lone surrogate has no UTF-8 form. Its replacement is also one unit, so later
                // indices do not shift.
                content += U16_IS_SURROGATE(c) ? u'\uFFFD' : c;
            }
        }
        flush();
        // Gives the end of the piece an index as well. The next piece overwrites it with the same
        // value; after the last piece it serves ranges that reach the end of the text.
        fExportedIndex[static_cast<std::size_t>(to)] = fExported;
    }

    void WriteInlineFrame(std::string& out, UID holder) {
        // The size comes from the holder's first child, and without one from a default rectangle.
        // The position is read without a null test because WriteText calls this only for a holder
        // that has anchored data.
        InterfacePtr<IHierarchy> hierarchy(fDb, holder, UseDefaultIID());
        InterfacePtr<IGeometry> frame(fDb, hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID,
                                      UseDefaultIID());
        InterfacePtr<IAnchoredObjectData> anchored(fDb, holder, UseDefaultIID());
        const PMRect bounds = frame ? frame->GetInnerBounds() : PMRect();
        out += "<Rectangle" + Attribute("Self", icml::SelfOf(holder)) +
               Attribute("Width", NumberText(bounds.Width())) +
               Attribute("Height", NumberText(bounds.Height())) +
               Attribute("AnchoredPosition", NumberText(anchored->GetPosition())) + "/>";
    }

    // Hyperlinks from text of the story to files, with their sources' ranges in the text written.
    void WriteHyperlinks(std::string& out) {
        InterfacePtr<IHyperlinkTable> table(fDb, fDb->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
            const UID uid = table->GetNthHyperlinkUID(n);
            InterfacePtr<IHyperlink> hyperlink(fDb, uid, UseDefaultIID());
            // Missing objects are carried on as kInvalidUID or null and sorted out by one test
            // below, which keeps hyperlinks whose source is a range of this very story and whose
            // destination is a file.
            InterfacePtr<IRangeObject> range(fDb, hyperlink ? hyperlink->GetSourceUID() : kInvalidUID,
                                             UseDefaultIID());
            InterfacePtr<IFileDestination> file(fDb, hyperlink ? hyperlink->GetDestinationUID() : kInvalidUID,
                                                UseDefaultIID());
            if (!range || !file || range->GetTextModelUID() != fStory)
                continue;
            const auto limit = static_cast<int32>(fUnits.size());
            // Story positions are clamped to the exported text and then mapped. If the unit at 2
            // was left out, a source 1..4 becomes 1..3, so its written length is 2 and not 3.
            const int32 start =
                fExportedIndex[static_cast<std::size_t>(std::clamp(range->GetStart(), 0, limit))];
            const int32 end = fExportedIndex[static_cast<std::size_t>(
                std::clamp(range->GetStart() + range->GetLength(), 0, limit))];
            // The same name goes into both elements; it is how the reader finds a hyperlink's
            // range.
            const std::string source = icml::SelfOf(hyperlink->GetSourceUID());
            out += "<HyperlinkTextSource" + Attribute("Self", source) +
                   Attribute("Start", std::to_string(start)) +
                   Attribute("Length", std::to_string(end - start)) + "/>\n";
            // The path is element text, not an attribute, so its quotation marks stay as they are.
            out += "<Hyperlink" + Attribute("Self", icml::SelfOf(uid)) + Attribute("Source", source) +
                   "><Properties><Destination type=\"list\"><ListItem type=\"string\">" +
                   Escaped(file->GetPath().GetUTF8String(), false) +
                   "</ListItem></Destination></Properties></Hyperlink>\n";
        }
    }

    IDataBase* fDb;
    UID fStory;
    InterfacePtr<IAttributeStrand> fParagraphs{nullptr};
    InterfacePtr<IAttributeStrand> fCharacters{nullptr};
    InterfacePtr<IOwnedItemStrand> fOwned{nullptr};
    // Valid only during Write, which holds the text model it looks into.
    std::u16string_view fUnits;
    // For each index of the story's text, the index its character has in the text written.
    std::vector<int32> fExportedIndex;
    // UTF-16 units written so far, over all runs.
    int32 fExported = 0;
};

// Hands the bytes to the stream in the pieces tests chose; false when the stream took fewer.
bool WriteInPieces(IPMStream* stream, std::string& bytes) {
    const WritePieces& chosen = CurrentWritePieces();
    // Seeded afresh for each export, so the same seed cuts the same bytes in the same way.
    std::mt19937 generator(chosen.seed);
    std::uniform_int_distribution<int32> size(1, 64);
    for (std::size_t at = 0; at < bytes.size();) {
        // Everything that is left, which is the whole document in one call unless tests chose
        // otherwise.
        int32 piece = static_cast<int32>(bytes.size() - at);
        if (chosen.pieces == testing::ICMLWritePieces::kOneByte)
            piece = 1;
        else if (chosen.pieces == testing::ICMLWritePieces::kRandom)
            piece = std::min(piece, size(generator));
        // A short transfer ends the export at once. Pieces already taken stay in the stream, and
        // it is not flushed.
        if (stream->XferByte(reinterpret_cast<uint8*>(bytes.data() + at), piece) != piece)
            return false;
        at += static_cast<std::size_t>(piece);
    }
    stream->Flush();
    return true;
}

class ICMLExportUtils final : public CPMUnknown<IICMLExportUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode ExportStoryAsICML(const UIDList& stories, IPMStream* stream) override {
        // Takes exactly one story, and a stream that is open for writing.
        if (stories.Length() != 1 || !stories.GetDataBase() || !stream || !stream->IsWriting())
            return kFailure;
        // Nothing is sent until the text is complete, so a story without a text model leaves the
        // stream untouched.
        std::string bytes;
        if (!StoryWriter(stories.GetDataBase(), stories[0]).Write(bytes))
            return kFailure;
        return WriteInPieces(stream, bytes) ? kSuccess : kFailure;
    }
};

}  // namespace

void ResetICMLExport() { CurrentWritePieces() = WritePieces(); }

void RegisterICMLExportClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kICMLExportUtilsImpl, &MakeImplementation<ICMLExportUtils>},
    };
    // The export is added to the existing utilities boss as one more interface and gets no class
    // of its own.
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IICMLExportUtils::kDefaultIID}, kICMLExportUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {
// Holds for later exports until it is set again or ResetICMLExport runs. The seed matters only for
// random pieces.
void SetICMLWritePieces(ICMLWritePieces pieces, uint32 seed) { CurrentWritePieces() = {pieces, seed}; }
}  // namespace host::testing
