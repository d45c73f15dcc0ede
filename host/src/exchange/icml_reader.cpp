// The host's ICML import: the provider of the text import service (class 94465) that reads an
// ICML document, with expat, into a new story of a document.

#include <expat.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "file_import_provider.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/object_model.h"
#include "host/picture_bounds.h"
#include "host/pm_stream.h"
#include "host/table_rows.h"
#include "host/testing/icml.h"
#include "host/text_model.h"
#include "icml_content.h"
#include "icml_format.h"
#include "icml_paragraph_formats.h"
#include "model/ascii.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/utf_text.h"

namespace host {
namespace {

// Turns an ICML file into a new story in two stages. A parser driven by expat's callbacks first
// gathers the document into plain content structures, keeping a stack with one entry per open
// element that says what the element is and where its text belongs. Once the whole document has
// been read without damage, the import provider hands that content to BuildStory, so a damaged
// file fails before anything from it reaches the database. The provider also recognises ICML by
// file type, extension or stream content. A process-wide fault value, set for tests, can replace
// the normal import with a thrown exception or with a result that is not a story.
testing::ICMLImportFault& CurrentImportFault() {
    static testing::ICMLImportFault fault = testing::ICMLImportFault::kNone;
    return fault;
}

constexpr uint32 kICMLFileType = 0x49434D4C;  // 'ICML'
// An ICML document names itself so in a processing instruction before its root.
constexpr std::string_view kICMLSnippetMark = "SnippetType=\"StoryInterchange\"";

// Element by element, what an ICML document holds of a story. The first damage found stops the
// reading and is kept, with what was being read.
class ICMLParser {
public:
    // False for bytes that are not well-formed XML or not an ICML story; Problem() says why.
    bool Read(const std::vector<uint8>& bytes) {
        // The encoding named here takes precedence over one declared in the document itself.
        XML_Parser parser = XML_ParserCreate("UTF-8");
        if (!parser)
            return false;
        fParser = parser;
        // The handlers are static functions and get back to this object through the user data, so
        // it has to be set before parsing starts.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ICMLParser::OnStart, &ICMLParser::OnEnd);
        XML_SetCharacterDataHandler(parser, &ICMLParser::OnText);
        XML_SetProcessingInstructionHandler(parser, &ICMLParser::OnInstruction);
        // The whole document goes in as one final piece. When a handler stops the parser, this
        // call returns an error as well, just as it does for XML that is not well-formed.
        const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
        // Damage reported by a handler is kept. Without this test, expat's message about the
        // aborted parse would replace the real reason.
        if (!parsed && fProblem.empty())
            fProblem = std::string("not well-formed XML: ") + XML_ErrorString(XML_GetErrorCode(parser));
        // Freed after the error text is taken, since the error code is asked of the parser.
        XML_ParserFree(parser);
        if (parsed && fProblem.empty() && content.stories.empty())
            fProblem = "no story";
        // Both tests are needed: damage found when an element ends does not stop expat, so a bad
        // TabList near the end of a document can leave a successful parse with a problem recorded.
        return parsed && fProblem.empty();
    }

    // Empty after a successful Read; otherwise the first damage that was recorded.
    const std::string& Problem() const { return fProblem; }

    // Complete when Read has returned true. After damage it holds whatever was gathered up to that
    // point. Nothing resets it, so an object reads one document.
    icml::ICMLContent content;

private:
    // What an open element is, and where in the content its children go.
    enum class What {
        // An element without a meaning of its own. Inside a story its children are still read, so
        // text below an unknown wrapper is kept.
        kOther,
        // An element whose whole subtree is skipped: its children become kIgnored too.
        kIgnored,
        kStory,
        kParagraph,
        kCharacter,
        kContent,
        kTable,
        kCell,
        kFrame,
        kTextFrame,
        kImage,
        kHyperlink,
        // A hyperlink's Destination of type "object"; its character data is the destination's
        // reference.
        kDestination,
        // A hyperlink's Destination of type "list"; its first item can hold a file path.
        kListDestination,
        kPathItem,
        kParagraphProperties,
        kTabList,
        kTabStop,
        // One field element of a tab stop. Its character data goes to the member that tabField
        // points at.
        kTabStopField
    };
    // A child starts as a copy of its parent's entry and changes what differs, so story, thread,
    // table, cell and run pass down. Closing an element pops its entry and so returns to the
    // parent's place without any restoring.
    struct Open {
        What what = What::kOther;
        int32 story = -1;  // the story and thread text goes into; -1 outside a story
        int32 thread = -1;
        int32 table = -1;  // the table (of the story) or frame a Table or Rectangle opened
        int32 frame = -1;
        int32 cell = -1;
        std::size_t run = 0;       // a range's run in its thread
        int32 listItems = 0;       // a list destination's items so far
        bool cellPicture = false;  // an Image: the cell's picture, not the frame's
        std::optional<std::string> icml::TabListItem::*tabField = nullptr;  // what a tab stop's field holds
    };

    // Damage aborts the parse for good (XML_FALSE means it can't be resumed). The test before
    // Start matters because expat may still deliver a few callbacks after a stop.
    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* parser = static_cast<ICMLParser*>(data);
        if (parser->fProblem.empty())
            parser->Start(name, attributes);
        if (!parser->fProblem.empty())
            XML_StopParser(parser->fParser, XML_FALSE);
    }
    // After damage the stack and the content may not match the elements any more, so End is not
    // run.
    static void OnEnd(void* data, const XML_Char* name) {
        auto* parser = static_cast<ICMLParser*>(data);
        if (parser->fProblem.empty())
            parser->End(name);
    }
    // expat may deliver one element's text in several pieces, so the pieces are appended. Text
    // directly inside other elements, such as the line breaks and indentation between ranges, is
    // dropped.
    static void OnText(void* data, const XML_Char* text, int length) {
        auto* parser = static_cast<ICMLParser*>(data);
        const What what = parser->fOpen.empty() ? What::kOther : parser->fOpen.back().what;
        if (what == What::kContent)
            parser->fPendingText.append(text, static_cast<std::size_t>(length));
        else if (what == What::kPathItem)
            parser->content.hyperlinks.back().path.append(text, static_cast<std::size_t>(length));
        else if (what == What::kDestination)
            parser->content.hyperlinks.back().destination.append(text, static_cast<std::size_t>(length));
        else if (what == What::kTabStopField)
            (parser->fTabList.back().*parser->fOpen.back().tabField)
                ->append(text, static_cast<std::size_t>(length));
    }
    // Instructions can report damage too, through a bad ACE code, so the parse is stopped here in
    // the same way as for a start tag.
    static void OnInstruction(void* data, const XML_Char* target, const XML_Char* value) {
        auto* parser = static_cast<ICMLParser*>(data);
        if (parser->fProblem.empty())
            parser->Instruction(target, value);
        if (!parser->fProblem.empty())
            XML_StopParser(parser->fParser, XML_FALSE);
    }

    // The first reason wins. Later ones are often consequences of it, as methods may go on for a
    // few steps after reporting damage.
    void Damage(std::string why) {
        if (fProblem.empty())
            fProblem = std::move(why);
    }

    // expat passes attributes as alternating names and values, ended by a null name. A null result
    // means the attribute is missing, while an empty value gives an empty string.
    static const char* Find(const XML_Char** attributes, std::string_view name) {
        for (const XML_Char** at = attributes; *at; at += 2) {
            if (name == *at)
                return at[1];
        }
        return nullptr;
    }

    // Treats a missing attribute as an empty one; code that must tell them apart uses Find.
    std::string Text(const XML_Char** attributes, std::string_view name) const {
        const char* value = Find(attributes, name);
        return value ? value : "";
    }

    // A number attribute; missing or malformed is damage unless it is optional, when a missing
    // one leaves the value as it was and answers false.
    template <class T>
    bool Number(const XML_Char** attributes, std::string_view name, T* value, bool optional = false) {
        const char* digits = Find(attributes, name);
        if (!digits && optional)
            return false;
        const char* end = digits ? digits + std::char_traits<char>::length(digits) : nullptr;
        // Read into a local first, so a malformed number leaves the caller's value untouched.
        T read{};
        // The number has to fill the whole value: "12" is taken, while "12px" stops at the 'p' and
        // is damage.
        if (!digits || std::from_chars(digits, end, read).ptr != end) {
            Damage("a bad or missing number " + std::string(name));
            return false;
        }
        if constexpr (std::is_floating_point_v<T>) {
            // from_chars accepts words such as "inf" and "nan" for floating-point types, and these
            // must not get into sizes or positions.
            if (!std::isfinite(read)) {
                Damage("a number " + std::string(name) + " that is not finite");
                return false;
            }
        }
        *value = read;
        return true;
    }

    // "true" or "false"; missing is `fallback`.
    bool Flag(const XML_Char** attributes, std::string_view name, bool fallback = false) {
        const char* value = Find(attributes, name);
        if (!value)
            return fallback;
        // Damage doesn't end the caller: it goes on with false, and the parse stops when the start
        // handler is left.
        if (std::string_view(value) != "true" && std::string_view(value) != "false")
            Damage("a flag " + std::string(name) + " that is neither true nor false");
        return std::string_view(value) == "true";
    }

    // Numbers separated by single spaces, as many as `count`; missing is false, malformed damage.
    bool Numbers(const XML_Char** attributes, std::string_view name, double* values, int count) {
        const char* text = Find(attributes, name);
        if (!text)
            return false;
        const char* at = text;
        const char* end = text + std::char_traits<char>::length(text);
        // For "0 0 10 20" and a count of 4, each round after the first consumes one space and then
        // a number. A double space fails, since from_chars does not skip blanks. Failure is marked
        // by a null position.
        for (int n = 0; n < count; ++n) {
            if (n > 0 && (at == end || *at++ != ' ')) {
                at = nullptr;
                break;
            }
            const auto [next, error] = std::from_chars(at, end, values[n]);
            if (error != std::errc() || !std::isfinite(values[n])) {
                at = nullptr;
                break;
            }
            at = next;
        }
        // Catches both a failed round, where the position is null, and text left over after the
        // last number. Values may have been partly written by then, so callers pass a local array
        // and copy it on success.
        if (at != end)
            Damage("bad numbers " + std::string(name));
        return at == end;
    }

    // A picture's rectangle: left, top, right, bottom.
    bool Rect(const XML_Char** attributes, std::string_view name, PMRect* rect) {
        double v[4];
        if (!Numbers(attributes, name, v, 4))
            return false;
        *rect = {v[0], v[1], v[2], v[3]};
        return true;
    }

    // A frame's bounds as ICML writes them: top, left, bottom, right.
    bool FrameBounds(const XML_Char** attributes, PMRect* rect) {
        // "10 20 110 220" is top 10, left 20, bottom 110 and right 220, which becomes the
        // rectangle left 20, top 10, right 220, bottom 110.
        double v[4];
        if (!Numbers(attributes, "Bounds", v, 4))
            return false;
        *rect = {v[1], v[0], v[3], v[2]};
        return true;
    }

    // Six numbers, in the order of PMMatrix's own members; the matrix keeps its value when the
    // attribute is missing or bad.
    bool Matrix(const XML_Char** attributes, std::string_view name, PMMatrix* matrix) {
        double v[6];
        if (!Numbers(attributes, name, v, 6))
            return false;
        *matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return true;
    }

    // The entry must lie inside a story (story not -1). The reference lasts until the next
    // NewStory, which may move the stories.
    icml::StoryContent& Story(const Open& at) { return content.stories[static_cast<std::size_t>(at.story)]; }
    icml::Thread& ThreadOf(const Open& at) { return Story(at).threads[static_cast<std::size_t>(at.thread)]; }
    int32 TextLength(const Open& at) { return static_cast<int32>(ThreadOf(at).text.size()); }

    // Starts a style range at the current end of the thread's text; End fills in where it stops.
    // Attributes other than the style's name and Justification become overrides under their own
    // names, in document order.
    icml::Run RunOf(const Open& at, const XML_Char** attributes, const char* styleName) {
        icml::Run run;
        run.start = TextLength(at);
        for (const XML_Char** a = attributes; *a; a += 2) {
            if (std::string_view(*a) == styleName)
                run.style = a[1];
            else if (std::string_view(*a) == "Justification")
                run.overrides.emplace_back(icml::LongTagNameOf(kTextAttrAlignmentBoss), AlignmentText(a[1]));
            else
                run.overrides.emplace_back(a[0], a[1]);
        }
        return run;
    }

    // Turns the word into the alignment's code as text: "CenterAlign" gives "1". An unknown word
    // is damage that lists the words allowed.
    std::string AlignmentText(std::string_view justification) {
        const std::optional<std::string> text = icml::AlignmentTextOf(justification);
        if (!text)
            Damage("a Justification other than " + icml::JustificationWords());
        return text.value_or("");
    }

    // A paragraph range's tab stops: its Properties' TabList, each stop a ListItem of fields.
    Open StartInParagraphProperties(const Open& parent, std::string_view name) {
        // The copy keeps the paragraph's story, thread and run, which EndTabList needs to find the
        // range again.
        Open open = parent;
        open.what = What::kIgnored;
        if (parent.what == What::kParagraphProperties && name == "TabList") {
            fTabList.clear();
            open.what = What::kTabList;
        } else if (parent.what == What::kTabList && name == "ListItem") {
            fTabList.emplace_back();
            open.what = What::kTabStop;
        } else if (parent.what == What::kTabStop && icml::TabListItemField(name)) {
            open.tabField = icml::TabListItemField(name);
            // Set to an empty string even before any text arrives: OnText appends to it, and an
            // empty AlignmentCharacter means no character, whereas a missing one means the
            // default.
            fTabList.back().*open.tabField = std::string();
            open.what = What::kTabStopField;
        }
        return open;
    }

    // Runs when the TabList closes, as the stops' fields are complete only then. A list without
    // stops still gives an override, with empty text.
    void EndTabList(const Open& open) {
        std::string why;
        const std::optional<std::string> text = icml::TabStopsValueText(fTabList, &why);
        if (!text) {
            Damage(why);
            return;
        }
        // The run index was inherited from the paragraph range around the Properties, so the
        // override lands on that range, next to those from its attributes.
        ThreadOf(open).paragraphs[open.run].overrides.emplace_back(icml::LongTagNameOf(kTextAttrTabsBoss),
                                                                   *text);
    }

    // A character standing for an object at the end of the thread's text.
    void AddObject(const Open& at, icml::StoryObject::Kind kind, std::size_t item, char16_t c) {
        // The position is taken before the character is added: with the text "ab" the object is
        // recorded at 2 and its character becomes the third. The item is an index into the story's
        // list for that kind.
        icml::Thread& thread = ThreadOf(at);
        thread.objects.push_back({static_cast<int32>(thread.text.size()), kind, item});
        thread.text += c;
    }

    // A new story, inside an inline text frame unless it is the first; its main thread.
    Open NewStory(const XML_Char** attributes, int32 depth) {
        // The document's own story has depth 0, so depths 1 to 8 are taken and a ninth nested
        // frame is damage.
        if (depth > icml::kMaxTextFrameDepth) {
            Damage("inline text frames nested too deep");
            return {};
        }
        Open open;
        open.what = What::kStory;
        open.story = static_cast<int32>(content.stories.size());
        // The story starts with one empty thread, the main one; table cells add theirs after it.
        open.thread = 0;
        content.stories.push_back({Text(attributes, "Self"), depth, {icml::Thread{}}, {}, {}, {}});
        return open;
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        // An empty stack means that this is the root. It is accepted only if the snippet
        // instruction came before it.
        if (fOpen.empty()) {
            if (name != "Document" || !fMarked)
                Damage(name != "Document" ? "a root other than Document" : "no snippet instruction");
            fOpen.push_back({});
            return;
        }
        // A copy, as the methods below get it as a const value; a change to the parent itself has
        // to go through fOpen.back().
        const Open parent = fOpen.back();
        Open open = parent;
        // kOther is the default for an element that no branch below takes, such as a child of an
        // unread element outside the story.
        open.what = parent.what == What::kIgnored ? What::kIgnored : What::kOther;
        if (parent.what == What::kIgnored) {
            // Inside what is not read.
        } else if (fOpen.size() == 1) {
            // With one entry on the stack the parent is the root, so stories, hyperlinks and their
            // sources and destinations are looked for directly below Document.
            open = StartInDocument(name, attributes);
        } else if (parent.what == What::kHyperlink || parent.what == What::kListDestination) {
            open = StartInHyperlink(parent, name, attributes);
        } else if (parent.what == What::kParagraphProperties || parent.what == What::kTabList ||
                   parent.what == What::kTabStop || parent.what == What::kTabStopField) {
            open = StartInParagraphProperties(parent, name);
        } else if (parent.story >= 0) {
            open = StartInStory(parent, name, attributes);
        }
        fOpen.push_back(open);
    }

    Open StartInDocument(std::string_view name, const XML_Char** attributes) {
        Open open;
        if (name == "Story") {
            // One Story directly below Document is allowed. Stories inside inline text frames come
            // through StartInStory and follow it in the same list.
            if (content.stories.empty())
                return NewStory(attributes, 0);
            Damage("more than one story");
        } else if (name == "HyperlinkTextSource") {
            icml::TextSource source;
            source.story = Text(attributes, "Story");
            const char* self = Find(attributes, "Self");
            Number(attributes, "Start", &source.start);
            Number(attributes, "Length", &source.length);
            const char* format = Find(attributes, "CrossReferenceFormat");
            source.crossReference = format != nullptr;
            source.format = format ? format : "";
            // Missing means true here, unlike the other flags, where it means false.
            source.usesDestinationText = Flag(attributes, "UsesDestinationText", true);
            source.locked = Flag(attributes, "Locked");
            // A source without a Self can't be referred to and is dropped, though its numbers and
            // flags were still checked. A repeated Self replaces the earlier source.
            if (self)
                content.sources[self] = source;
        } else if (name == "Hyperlink") {
            icml::Hyperlink hyperlink;
            hyperlink.source = Text(attributes, "Source");
            hyperlink.name = Text(attributes, "Name");
            hyperlink.hidden = Flag(attributes, "Hidden");
            hyperlink.borderVisible = Flag(attributes, "BorderVisible");
            // The appearance attributes may be missing; the hyperlink then keeps its own defaults.
            Number(attributes, "Width", &hyperlink.width, true);
            Number(attributes, "Highlight", &hyperlink.highlight, true);
            Number(attributes, "BorderColor", &hyperlink.borderColor, true);
            Number(attributes, "BorderStyle", &hyperlink.borderStyle, true);
            content.hyperlinks.push_back(hyperlink);
            open.what = What::kHyperlink;
        } else if (name == "HyperlinkURLDestination" || name == "HyperlinkPageDestination" ||
                   name == "HyperlinkTextDestination") {
            icml::Destination destination;
            destination.name = Text(attributes, "Name");
            destination.automaticName = Flag(attributes, "AutomaticName");
            if (name == "HyperlinkURLDestination") {
                destination.kind = icml::Destination::kURL;
                destination.url = Text(attributes, "DestinationURL");
            } else if (name == "HyperlinkPageDestination") {
                destination.kind = icml::Destination::kPage;
                Number(attributes, "PageIndex", &destination.pageIndex);
                Number(attributes, "Zoom", &destination.zoom, true);
                Number(attributes, "ZoomSetting", &destination.zoomSetting, true);
            } else {
                destination.kind = icml::Destination::kTextAnchor;
            }
            // The key carries the element's name, as in "HyperlinkURLDestination/" and the Self,
            // so destinations of different kinds with the same Self stay apart.
            content.destinations[std::string(name) + "/" + Text(attributes, "Self")] = destination;
        }
        return open;
    }

    // Properties keeps the state kHyperlink, so a Destination inside it is handled as if it stood
    // directly in the Hyperlink. The data goes to the last hyperlink, the one still open.
    Open StartInHyperlink(const Open& parent, std::string_view name, const XML_Char** attributes) {
        Open open = parent;
        open.what = What::kHyperlink;
        icml::Hyperlink& hyperlink = content.hyperlinks.back();
        if (name == "Destination") {
            const std::string type = Text(attributes, "type");
            open.what = type == "list"     ? What::kListDestination
                        : type == "object" ? What::kDestination
                                           : What::kIgnored;
        } else if (name == "ListItem" && parent.what == What::kListDestination) {
            // The first list item, a string, is the file's path.
            const bool path = fOpen.back().listItems++ == 0 && Text(attributes, "type") == "string";
            // Counting happens on the stack's own entry, not on the copy, so the next item sees
            // it. A first item that isn't a string uses up the chance: a string after it is not
            // taken as the path.
            hyperlink.toFile |= path;
            open.what = path ? What::kPathItem : What::kIgnored;
        } else if (name != "Properties") {
            open.what = What::kIgnored;
        }
        return open;
    }

    Open StartInStory(const Open& parent, std::string_view name, const XML_Char** attributes) {
        Open open = parent;
        open.what = What::kOther;
        // Tables, frames, text frames and images hold structure, not text. Below any other element
        // of a story, ranges, Content and objects are accepted, whether or not a style range
        // surrounds them.
        const bool text = parent.what != What::kTable && parent.what != What::kFrame &&
                          parent.what != What::kTextFrame && parent.what != What::kImage;
        if (text && name == "ParagraphStyleRange") {
            ThreadOf(open).paragraphs.push_back(RunOf(open, attributes, "AppliedParagraphStyle"));
            open.what = What::kParagraph;
            open.run = ThreadOf(open).paragraphs.size() - 1;
        } else if (parent.what == What::kParagraph && name == "Properties") {
            // Taken only directly below a paragraph range; elsewhere in text, Properties is an
            // unknown wrapper.
            open.what = What::kParagraphProperties;
        } else if (text && name == "CharacterStyleRange") {
            ThreadOf(open).characters.push_back(RunOf(open, attributes, "AppliedCharacterStyle"));
            open.what = What::kCharacter;
            open.run = ThreadOf(open).characters.size() - 1;
        } else if (text && name == "Content") {
            open.what = What::kContent;
        } else if (text && name == "Br") {
            // A Br is a paragraph's end and becomes one carriage return in the text.
            ThreadOf(open).text += kTextChar_CR;
        } else if (text && name == "HyperlinkTextDestination") {
            // Inside the story this element marks a place in the text; directly below Document the
            // same name describes a destination instead.
            StartAnchor(open, attributes);
        } else if (text && name == "Table") {
            StartTable(open, attributes);
        } else if (text && name == "Rectangle") {
            StartFrame(open, attributes);
        } else if (parent.what == What::kTable && name == "Row") {
            StartRow(open, attributes);
        } else if (parent.what == What::kTable && name == "Cell") {
            StartCell(open, attributes);
        } else if (parent.what == What::kCell && name == "CellAttribute") {
            StartCellAttribute(open, attributes);
        } else if ((parent.what == What::kFrame || parent.what == What::kCell) && name == "Image") {
            // Set from the direct parent, so an Image in a Rectangle within a cell belongs to the
            // frame, and one directly in the cell to the cell.
            open.cellPicture = parent.what == What::kCell;
            StartImage(open, attributes);
        } else if (parent.what == What::kImage && name == "Link") {
            // The parent's entry is the Image, which knows whether its picture is a cell's or a
            // frame's.
            icml::Picture& picture = PictureOf(parent);
            picture.linked = true;
            picture.uri = Text(attributes, "LinkResourceURI");
            picture.providerName = Text(attributes, "ProviderName");
        } else if (parent.what == What::kFrame && name == "TextFrame") {
            icml::InlineFrame& frame = Story(open).frames[static_cast<std::size_t>(open.frame)];
            Number(attributes, "ColumnCount", &frame.columns, true);
            Number(attributes, "Gutter", &frame.gutter, true);
            // Checks the values in use, whether read or left at their defaults. A count of 1 to 40
            // columns is accepted, and a gutter of 0 is too.
            if (frame.columns < 1 || frame.columns > icml::kMaxColumns || frame.gutter < 0)
                Damage("a text frame with a bad column count or gutter");
            open.what = What::kTextFrame;
        } else if (parent.what == What::kTextFrame && name == "Story") {
            icml::InlineFrame& frame = Story(parent).frames[static_cast<std::size_t>(parent.frame)];
            if (frame.textStory >= 0) {
                Damage("a text frame with two stories");
                return open;
            }
            // Worked out before NewStory, which adds to the list that holds the parent story.
            const int32 depth = Story(parent).depth + 1;
            open = NewStory(attributes, depth);
            // The frame is looked up again because NewStory may have moved the stories, which
            // leaves the reference taken above dangling.
            Story(parent).frames[static_cast<std::size_t>(parent.frame)].textStory = open.story;
        } else if (!text) {
            // In a table, frame or image an unknown child is skipped with all it contains, so that
            // text in it can't end up in the surrounding thread.
            open.what = What::kIgnored;
        }
        return open;
    }

    // Besides its entry in the story's list, the anchor takes one character in the text, so it
    // counts in the positions of all that follows.
    void StartAnchor(const Open& at, const XML_Char** attributes) {
        icml::TextAnchor anchor;
        anchor.self = Text(attributes, "Self");
        anchor.name = Text(attributes, "Name");
        anchor.automaticName = Flag(attributes, "AutomaticName");
        anchor.flagged = Flag(attributes, "Flagged");
        Story(at).anchors.push_back(anchor);
        AddObject(at, icml::StoryObject::kAnchor, Story(at).anchors.size() - 1, 0xFEFF);
    }

    void StartTable(Open& open, const XML_Char** attributes) {
        icml::Table table;
        int32 bodyRows = 0;
        if (!Number(attributes, "HeaderRowCount", &table.headerRows) ||
            !Number(attributes, "FooterRowCount", &table.footerRows) ||
            !Number(attributes, "BodyRowCount", &bodyRows) ||
            !Number(attributes, "ColumnCount", &table.columns))
            return;
        // Thread 0 is the main one, so any other thread is a cell's. A table in a text frame
        // inside a cell is still taken, as that frame's story has a main thread of its own.
        if (open.thread != 0) {
            Damage("a table inside a table");
            return;
        }
        // 1 header, 1 footer and 3 body rows make 5 rows; with 4 columns that is 20 cells. They
        // count towards one limit for the whole document: after 4090 cells, a table of 7 is
        // damage.
        const int64 rows = int64{table.headerRows} + table.footerRows + bodyRows;
        if (table.headerRows < 0 || table.footerRows < 0 || bodyRows < 0 || rows < 1 || table.columns < 1 ||
            rows * table.columns + fCells > icml::kMaxTableCells) {
            Damage("a table with a bad or too large shape");
            return;
        }
        fCells += rows * table.columns;
        table.rows = static_cast<int32>(rows);
        // One list per row from the start, so StartRow can index it by row number; rows without a
        // Row element keep an empty list.
        table.rowAttributes.resize(static_cast<std::size_t>(rows));
        Story(open).tables.push_back(std::move(table));
        open.table = static_cast<int32>(Story(open).tables.size()) - 1;
        open.what = What::kTable;
        // In the text around it the table is a single character, however much its cells hold.
        AddObject(open, icml::StoryObject::kTable, static_cast<std::size_t>(open.table), kTextChar_Table);
    }

    icml::Table& TableOf(const Open& at) { return Story(at).tables[static_cast<std::size_t>(at.table)]; }

    void StartRow(const Open& at, const XML_Char** attributes) {
        icml::Table& table = TableOf(at);
        // Row numbers count from 0 through header, body and footer rows together.
        int32 row = 0;
        if (!Number(attributes, "Name", &row))
            return;
        if (row < 0 || row >= table.rows) {
            Damage("a row outside its table");
            return;
        }
        RowAttributeList& list = table.rowAttributes[static_cast<std::size_t>(row)];
        double height = 0;
        // Both heights are optional and are applied in this order, so with both present the fixed
        // height is applied last.
        if (Number(attributes, "MinimumHeight", &height, true))
            ApplyRowAttribute(list, {kRowMinHeightAttrBoss, height});
        if (Number(attributes, "FixedHeight", &height, true))
            ApplyRowAttribute(list, {kRowFixedHeightAttrBoss, height});
    }

    void StartCell(Open& open, const XML_Char** attributes) {
        icml::Table& table = TableOf(open);
        const std::string place = Text(attributes, "Name");
        const std::size_t colon = place.find(':');
        // Name is "column:row", so "1:0" is the second column of the first row. Both start at -1
        // because from_chars leaves them unchanged on failure: in "1:" the empty row part passes
        // the pointer test, and the -1 then rejects it.
        int32 row = -1, col = -1, rowSpan = 1, colSpan = 1;
        const char* end = place.data() + place.size();
        const bool named =
            colon != std::string::npos &&
            std::from_chars(place.data(), place.data() + colon, col).ptr == place.data() + colon &&
            std::from_chars(place.data() + colon + 1, end, row).ptr == end;
        Number(attributes, "RowSpan", &rowSpan, true);
        Number(attributes, "ColumnSpan", &colSpan, true);
        const GridArea area{row, col, row + rowSpan, col + colSpan};
        // A span may reach just to the table's edge: in a table of 3 rows, a cell in row 2 can
        // have a RowSpan of 1 and no more.
        if (!named || row < 0 || col < 0 || rowSpan < 1 || colSpan < 1 || rowSpan > table.rows - row ||
            colSpan > table.columns - col) {
            Damage("a cell outside its table");
            return;
        }
        // Grid places belong to one cell at most. With a 2 by 2 cell at "0:0", a cell at "1:1"
        // overlaps and is damage, while one at "2:0" is not.
        for (const icml::Cell& other : table.cells) {
            if (!other.area.Intersect(area).IsEmpty()) {
                Damage("cells that overlap");
                return;
            }
        }
        const std::string type = Text(attributes, "CellType");
        icml::Cell cell;
        cell.area = area;
        // A missing or unknown CellType makes a text cell.
        cell.content = type == "GraphicTypeCell" ? kGraphicCellContentBoss
                       : type == "NoContentCell" ? ClassID{}
                                                 : kTextCellContentBoss;
        // The cell's thread will be the next one in the story. One is made for every cell,
        // whatever its content.
        cell.thread = static_cast<int32>(Story(open).threads.size());
        Story(open).threads.emplace_back();
        table.cells.push_back(std::move(cell));
        open.cell = static_cast<int32>(table.cells.size()) - 1;
        // From here to the end of the Cell element, text, ranges and objects go into the cell's
        // thread instead of the main one.
        open.thread = table.cells.back().thread;
        open.what = What::kCell;
    }

    void StartCellAttribute(const Open& at, const XML_Char** attributes) {
        uint32 cls = 0;
        const std::string hex = Text(attributes, "Value");
        std::string bytes;
        // Decodes two digits to a byte: "0110" gives the bytes 1 and 16. It stops at the first
        // pair with a character that isn't a hexadecimal digit.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            const int32 high = HexDigitValue(hex[i]), low = HexDigitValue(hex[i + 1]);
            if (high < 0 || low < 0)
                break;
            bytes += static_cast<char>(high * 16 + low);
        }
        if (!Number(attributes, "Class", &cls))
            return;
        // One test for both kinds of bad value: "011" gives one byte, so 2 against 3 characters,
        // and "01zz" gives one byte, so 2 against 4. An empty value passes as no bytes.
        if (bytes.size() * 2 != hex.size()) {
            Damage("a cell attribute value that is not hexadecimal bytes");
            return;
        }
        icml::Cell& cell = TableOf(at).cells[static_cast<std::size_t>(at.cell)];
        cell.attributes.emplace_back(static_cast<ClassID>(cls), std::move(bytes));
    }

    void StartFrame(Open& open, const XML_Char** attributes) {
        icml::InlineFrame frame;
        if (!Number(attributes, "Width", &frame.width) || !Number(attributes, "Height", &frame.height) ||
            !Number(attributes, "AnchoredPosition", &frame.settings.position))
            return;
        // A width or height of 0 is accepted.
        if (frame.width < 0 || frame.height < 0) {
            Damage("an inline frame of a negative size");
            return;
        }
        AnchoredSettings& s = frame.settings;
        // The mask records which settings the document gave, so those left out can be told from
        // those given a value equal to the default. The position is required, so its bit is set
        // from the start.
        frame.settingsMask = kAnchoredPosition;
        // Relies on Number answering false for a missing attribute: the value and the mask both
        // stay as they were.
        const auto optional = [&](std::string_view name, auto* value, int32 bit) {
            if (Number(attributes, name, value, true))
                frame.settingsMask |= bit;
        };
        optional("ObjectPointH", &s.objectPointH, kAnchoredObjectPointH);
        optional("ObjectPointV", &s.objectPointV, kAnchoredObjectPointV);
        optional("AnchorPointH", &s.anchorPointH, kAnchoredAnchorPointH);
        optional("AnchorPointV", &s.anchorPointV, kAnchoredAnchorPointV);
        optional("XRelativeTo", &s.xRelativeTo, kAnchoredXRelativeTo);
        optional("YRelativeTo", &s.yRelativeTo, kAnchoredYRelativeTo);
        optional("XOffset", &s.offset.x, kAnchoredXOffset);
        optional("YOffset", &s.offset.y, kAnchoredYOffset);
        optional("AboveLineSpace", &s.aboveLineSpace, kAnchoredAboveLineSpace);
        const std::pair<const char*, std::pair<bool16*, int32>> options[] = {
            {"Option1", {&s.option1, kAnchoredOption1}},
            {"Option2", {&s.option2, kAnchoredOption2}},
            {"Option3", {&s.option3, kAnchoredOption3}}};
        for (const auto& [name, option] : options) {
            // Find is asked first, since Flag alone gives false both for a missing option and for
            // one written as "false".
            if (Find(attributes, name)) {
                *option.first = Flag(attributes, name) ? kTrue : kFalse;
                frame.settingsMask |= option.second;
            }
        }
        // Placed needs both the bounds and the matrix; when the bounds are missing, the matrix is
        // not read at all.
        frame.placed =
            FrameBounds(attributes, &frame.bounds) && Matrix(attributes, "ItemTransform", &frame.matrix);
        Story(open).frames.push_back(frame);
        open.frame = static_cast<int32>(Story(open).frames.size()) - 1;
        open.what = What::kFrame;
        // Recorded after the frame is in the list, so the index is valid, and in the thread that
        // holds the Rectangle, which may be a cell's.
        AddObject(open, icml::StoryObject::kFrame, static_cast<std::size_t>(open.frame),
                  kTextChar_ObjectReplacementCharacter);
    }

    // Needs an entry at or below an Image, or one that StartImage is about to turn into one, with
    // cellPicture already set.
    icml::Picture& PictureOf(const Open& at) {
        if (at.cellPicture)
            return TableOf(at).cells[static_cast<std::size_t>(at.cell)].picture;
        return Story(at).frames[static_cast<std::size_t>(at.frame)].picture;
    }

    void StartImage(Open& open, const XML_Char** attributes) {
        icml::Picture& picture = PictureOf(open);
        // A frame or a cell holds one picture; a second Image would overwrite the first.
        if (picture.present) {
            Damage("two pictures in one frame or cell");
            return;
        }
        picture.present = true;
        // Both rectangles and the matrix may be missing and then keep their defaults; malformed
        // ones are damage.
        Rect(attributes, "Bounds", &picture.bounds);
        Matrix(attributes, "ItemTransform", &picture.matrix);
        Number(attributes, "PictureKind", &picture.kind, true);
        Rect(attributes, "ContentBounds", &picture.contentBounds);
        if (picture.kind < 0 || picture.kind > static_cast<int32>(PictureKind::kPDF))
            Damage("an unknown picture kind");
        open.what = What::kImage;
    }

    void End(std::string_view) {
        // Copied, because popping destroys the entry while its place is still needed.
        const Open open = fOpen.back();
        fOpen.pop_back();
        if (open.what == What::kContent) {
            // The text is converted as a whole and joins the thread here, at the end of Content,
            // so the buffer has to be emptied for the next one.
            ThreadOf(open).text += UTF16FromUTF8(fPendingText);
            fPendingText.clear();
        } else if (open.what == What::kParagraph) {
            // The end is the thread's length now, one past the range's last character. Text in
            // cells and inline frames went to other threads, so "ab" and a table give a range from
            // 0 to 3.
            ThreadOf(open).paragraphs[open.run].end = TextLength(open);
        } else if (open.what == What::kCharacter) {
            ThreadOf(open).characters[open.run].end = TextLength(open);
        } else if (open.what == What::kTabList) {
            EndTabList(open);
        }
    }

    void Instruction(std::string_view target, std::string_view value) {
        // The snippet mark has to stand in an "aid" instruction outside the root; the same words
        // in an attribute or in text don't count here.
        if (fOpen.empty() && target == "aid" && value.find(kICMLSnippetMark) != std::string_view::npos)
            fMarked = true;
        if (target != "ACE" || fOpen.empty())
            return;
        // Applies where text is accepted. Instructions between a table's or frame's parts are
        // passed over, as are those inside Content, whose own text is still waiting in
        // fPendingText.
        const Open& at = fOpen.back();
        if (at.story < 0 || at.what == What::kIgnored || at.what == What::kContent ||
            at.what == What::kTable || at.what == What::kFrame || at.what == What::kTextFrame ||
            at.what == What::kImage)
            return;
        int32 code = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), code);
        // The value must be one decimal number from 1 to 31 with nothing after it. The carriage
        // return is refused, as Br stands for it.
        if (error != std::errc() || end != value.data() + value.size() || code < 1 || code >= 0x20 ||
            code == kTextChar_CR) {
            Damage("a bad ACE code");
            return;
        }
        ThreadOf(at).text += static_cast<char16_t>(code);
    }

    XML_Parser fParser = nullptr;
    // One entry per open element, the root at the bottom.
    std::vector<Open> fOpen;
    // Set by the snippet instruction and tested when the root opens.
    bool fMarked = false;
    std::string fProblem;
    // The text of the open Content element; emptied when that element ends.
    std::string fPendingText;
    std::vector<icml::TabListItem> fTabList;  // the stops of the TabList being read
    // The cells of the tables so far, in all stories together, held against kMaxTableCells.
    int64 fCells = 0;
};

// Offers one format, numbered 0, and makes new stories; it does not import into an existing one.
class ICMLImportProvider final : public FileImportProvider<kICMLFileType> {
public:
    using FileImportProvider::FileImportProvider;
    // The ICML file type, or a format of any type with the extension "icml".
    int32 SelectFormat(const IFormatType* format) const override {
        PMString extension;
        if (format)
            format->GetExtension(extension);
        // A null format gives -1, as does one that matches neither by type nor by extension.
        return format && (format->GetFileType() == kICMLFileType || extension == PMString("icml")) ? 0 : -1;
    }
    int32 CanImportThisStream(IPMStream* stream) const override {
        std::vector<uint8> bytes;
        if (stream)
            ReadStreamToEnd(stream, bytes);
        // A cheaper test than the parser's: the bytes must begin with "<?xml" and hold the mark
        // anywhere, so a stream accepted here can still turn out damaged. A null stream leaves the
        // text empty and gets no confidence.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return text.starts_with("<?xml") && text.find(kICMLSnippetMark) != std::string_view::npos
                   ? kHighConfidence
                   : kNoConfidence;
    }
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32, UIDRef* story, const UIDRef& target, int32,
                         int32) override {
        // A valid target is refused, since the content always goes into a new story.
        if (!db || !stream || !story || target.GetUID() != kInvalidUID)
            return FailImport(kFailure);
        if (CurrentImportFault() == testing::ICMLImportFault::kThrow)
            throw std::runtime_error("ICML import fault");
        // Reports success with an object that is no story, so a test can see how a caller copes
        // with such a result. The stream is not read.
        if (CurrentImportFault() == testing::ICMLImportFault::kNoStory) {
            *story = UIDRef(db, db->NewUID(kSplineItemBoss));
            return kSuccess;
        }
        // The document is parsed completely in memory before BuildStory changes the database, so
        // damage fails the import with the reason and leaves no half-built story.
        std::vector<uint8> bytes;
        ReadStreamToEnd(stream, bytes);
        ICMLParser parser;
        if (!parser.Read(bytes))
            return FailImport(kDamagedICMLError, "ICML: " + parser.Problem());
        *story = UIDRef(db, icml::BuildStory(db, parser.content));
        return kSuccess;
    }
};

}  // namespace

// Clears a fault a test has set; otherwise it would stay in force for later imports.
void ResetICMLImport() { CurrentImportFault() = testing::ICMLImportFault::kNone; }

// The first table ties the implementation's ID to the function that makes the provider, the second
// ties the provider's class to that ID under IImportProvider, so creating the class for that
// interface gives an ICMLImportProvider.
void RegisterICMLImportClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kICMLImportProviderImpl, &MakeImplementation<ICMLImportProvider>},
    };
    static const ClassDescription kClasses[] = {
        {kICMLImportProviderBoss,
         ClassID{},
         {{PMIID{IImportProvider::kDefaultIID}, kICMLImportProviderImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

namespace host::testing {
// Stays in force for every import that follows until it is set again or ResetICMLImport is called.
void SetICMLImportFault(ICMLImportFault fault) { CurrentImportFault() = fault; }
}  // namespace host::testing
