// The host's ICML import: the provider of the text import service (class 94465) that reads an
// ICML document, with expat, into a new story of a document.

#include <expat.h>

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_import_provider.h"
#include "host/attribute_tags.h"
#include "host/files.h"
#include "host/hyperlink_files.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/inline_items.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/testing/icml.h"
#include "host/text_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "icml_format.h"
#include "session_attribute_tags.h"

namespace host {
namespace {

// Imports an ICML document in two stages that meet in ICMLContent. Its expat callbacks first
// collect the story's text, style runs, inline frames and hyperlinks in memory. StoryBuilder then
// makes the story in the database from them, so a damaged document is refused before anything is
// created. Positions throughout are UTF-16 units of the collected text, in which an inline frame
// takes one unit, so the frames must go in before runs and hyperlinks are applied. ImportThis
// drives both stages and also obeys the process-wide import fault that tests set.
testing::ICMLImportFault& CurrentImportFault() {
    static testing::ICMLImportFault fault = testing::ICMLImportFault::kNone;
    return fault;
}

constexpr uint32 kICMLFileType = 0x49434D4C;  // 'ICML'
// An ICML document names itself so in a processing instruction before its root.
constexpr std::string_view kICMLSnippetMark = "SnippetType=\"StoryInterchange\"";

// One run of attributes over the text start..end, as read: its style reference and its
// overrides by long tag name.
struct Run {
    // A half-open range: the start is taken when the element opens and the end when it closes. If
    // two units have been read and the element then brings "cde", the run is 2..5.
    int32 start = 0;
    int32 end = 0;
    std::string style;
    std::vector<std::pair<std::string, std::string>> overrides;
};

struct InlineFrame {
    // Where the frame's own placeholder character stands in the collected text.
    int32 index = 0;
    PMReal width = 0;
    PMReal height = 0;
    int32 position = 0;
};

// The source is kept as a name and looked up only when the story is built, so a hyperlink may come
// before or after its text source in the document.
struct FileHyperlink {
    std::string source;
    std::string path;
    bool hasPath = false;
};

// The range is stored as read; AddHyperlink checks it against the text, whose full length is not
// known until the parse ends.
struct TextSource {
    int32 start = 0;
    int32 length = 0;
};

// What an ICML document holds of a story, read element by element.
class ICMLContent {
public:
    // False for bytes that are not well-formed XML or not an ICML story.
    bool Read(const std::vector<uint8>& bytes) {
        // Naming the encoding here makes expat ignore whatever encoding the document declares.
        XML_Parser parser = XML_ParserCreate("UTF-8");
        if (!parser)
            return false;
        // The handlers are static functions, so the object reaches them as expat's user data.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ICMLContent::OnStart, &ICMLContent::OnEnd);
        XML_SetCharacterDataHandler(parser, &ICMLContent::OnText);
        XML_SetProcessingInstructionHandler(parser, &ICMLContent::OnInstruction);
        // The whole document goes in as one final buffer, so one that breaks off early is reported
        // as an error instead of waiting for more input.
        const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        // The callbacks never stop the parser; they set fDamaged and let it run on, so well-formed
        // XML with bad content is refused here. So is a document with no story or with two.
        return parsed && !fDamaged && fStoriesRead == 1;
    }

    std::u16string text;
    std::vector<Run> paragraphs;
    std::vector<Run> characters;
    std::vector<InlineFrame> inlineFrames;
    std::map<std::string, TextSource> sources;
    std::vector<FileHyperlink> hyperlinks;

private:
    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        static_cast<ICMLContent*>(data)->Start(name, attributes);
    }
    static void OnEnd(void* data, const XML_Char* name) { static_cast<ICMLContent*>(data)->End(name); }
    // Expat may deliver one element's text in several calls, for instance around "&amp;", so the
    // bytes are appended. Text elsewhere, such as the line breaks between elements, is dropped.
    static void OnText(void* data, const XML_Char* text, int length) {
        auto* content = static_cast<ICMLContent*>(data);
        if (content->fInContent)
            content->fPendingText.append(text, static_cast<std::size_t>(length));
        else if (content->fInPathItem)
            content->hyperlinks.back().path.append(text, static_cast<std::size_t>(length));
    }
    static void OnInstruction(void* data, const XML_Char* target, const XML_Char* value) {
        static_cast<ICMLContent*>(data)->Instruction(target, value);
    }

    // Expat passes names and values alternately and ends the array with a null, hence the step of
    // two. Null means the attribute is absent.
    static const char* Find(const XML_Char** attributes, std::string_view name) {
        for (const XML_Char** at = attributes; *at; at += 2) {
            if (name == *at)
                return at[1];
        }
        return nullptr;
    }

    template <class T>
    bool Number(const XML_Char** attributes, std::string_view name, T* value) {
        // A missing attribute, or one with text after the number such as "12pt", condemns the
        // whole document and not just the element.
        const char* digits = Find(attributes, name);
        const char* end = digits ? digits + std::char_traits<char>::length(digits) : nullptr;
        if (!digits || std::from_chars(digits, end, *value).ptr != end) {
            fDamaged = true;
            return false;
        }
        return true;
    }

    int32 TextLength() const { return static_cast<int32>(text.size()); }

    // Converts a whole Content element at once. The buffer is cleared so that the next element
    // does not repeat it.
    void AppendPendingText() {
        text += icml::UTF16Of(fPendingText);
        fPendingText.clear();
    }

    // Every attribute other than the style reference is kept as an override without checking its
    // name; StoryBuilder::Overrides later passes over names that belong to no attribute class.
    Run RunOf(const XML_Char** attributes, const char* styleName) const {
        Run run;
        run.start = TextLength();
        for (const XML_Char** at = attributes; *at; at += 2) {
            if (std::string_view(*at) == styleName)
                run.style = at[1];
            else
                run.overrides.emplace_back(at[0], at[1]);
        }
        return run;
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        // The root has depth 1 and its children depth 2; End takes the count back down.
        ++fDepth;
        if (fDepth == 1) {
            // Relies on Instruction having seen the snippet mark already, as processing
            // instructions before the root are reported first.
            fDamaged |= name != "Document" || !fMarked;
            return;
        }
        // Remembers which child of the root is open, so that elements nested deeper are handled by
        // that child's rules.
        if (fDepth == 2)
            fTopElement = name;
        if (fTopElement == "Story") {
            StartInStory(name, attributes);
        } else if (fDepth == 2 && name == "HyperlinkTextSource") {
            // A source without a Self name cannot be referred to and is dropped, but its numbers
            // are still read first, so a bad one damages the document all the same. A repeated
            // name replaces the earlier range.
            TextSource source;
            const char* self = Find(attributes, "Self");
            if (Number(attributes, "Start", &source.start) && Number(attributes, "Length", &source.length) &&
                self)
                sources[self] = source;
        } else if (fDepth == 2 && name == "Hyperlink") {
            const char* source = Find(attributes, "Source");
            // Added before its path is known; the handlers for its nested elements fill in the
            // last entry of the vector.
            hyperlinks.push_back({source ? source : "", "", false});
            fListItems = -1;
        } else if (fTopElement == "Hyperlink" && name == "Destination") {
            const char* type = Find(attributes, "type");
            // The count starts at 0 only from -1, so a further list destination in the same
            // hyperlink does not start it again.
            fListItems = type && std::string_view(type) == "list" && fListItems < 0 ? 0 : fListItems;
            fListDepth = fDepth;
        } else if (fTopElement == "Hyperlink" && name == "ListItem" && fListItems >= 0 &&
                   fDepth == fListDepth + 1) {
            // The count rises with each item, so only the first can be taken as the path, and only
            // if it is a string. The depth test above keeps out items of nested lists.
            const char* type = Find(attributes, "type");
            fInPathItem = fListItems++ == 0 && type && std::string_view(type) == "string";
            hyperlinks.back().hasPath = fInPathItem;
        } else {
            // An element inside the path item also ends the capture of its text.
            fInPathItem = false;
        }
    }

    void StartInStory(std::string_view name, const XML_Char** attributes) {
        if (fDepth == 2) {
            ++fStoriesRead;
            return;
        }
        // Content of a second story is not collected, as Read refuses the document for the count
        // alone.
        if (fStoriesRead != 1)
            return;
        // The open ranges are remembered as indices because the vector may move its elements as it
        // grows. The stack lets nested ranges close in the right order, while the runs themselves
        // stay in the order they opened.
        if (name == "ParagraphStyleRange") {
            paragraphs.push_back(RunOf(attributes, "AppliedParagraphStyle"));
            fOpenParagraphs.push_back(paragraphs.size() - 1);
        } else if (name == "CharacterStyleRange") {
            characters.push_back(RunOf(attributes, "AppliedCharacterStyle"));
            fOpenCharacters.push_back(characters.size() - 1);
        } else if (name == "Content") {
            fInContent = true;
        } else if (name == "Br") {
            text += kTextChar_CR;
        } else if (name == "Rectangle") {
            InlineFrame frame;
            // Taken before the placeholder is appended, so it is the placeholder's own index.
            frame.index = TextLength();
            if (Number(attributes, "Width", &frame.width) && Number(attributes, "Height", &frame.height) &&
                Number(attributes, "AnchoredPosition", &frame.position)) {
                // The explicit test is needed because from_chars also accepts "inf" and "nan".
                fDamaged |= !std::isfinite(frame.width) || !std::isfinite(frame.height) || frame.width < 0 ||
                            frame.height < 0;
                inlineFrames.push_back(frame);
                text += u'\uFFFC';
            }
        }
    }

    void End(std::string_view name) {
        // Content closes before the range around it, so its text is already appended when the
        // range takes its end.
        if (fTopElement == "Story" && fStoriesRead == 1) {
            if (name == "Content") {
                fInContent = false;
                AppendPendingText();
            } else if (name == "ParagraphStyleRange" && !fOpenParagraphs.empty()) {
                paragraphs[fOpenParagraphs.back()].end = TextLength();
                fOpenParagraphs.pop_back();
            } else if (name == "CharacterStyleRange" && !fOpenCharacters.empty()) {
                characters[fOpenCharacters.back()].end = TextLength();
                fOpenCharacters.pop_back();
            }
        }
        if (name == "ListItem")
            fInPathItem = false;
        if (--fDepth == 1)
            fTopElement.clear();
    }

    void Instruction(std::string_view target, std::string_view value) {
        // The mark counts only while no element is open, that is, outside the root.
        if (fDepth == 0 && target == "aid" && value.find(kICMLSnippetMark) != std::string_view::npos)
            fMarked = true;
        if (target != "ACE" || fTopElement != "Story" || fStoriesRead != 1 || fInContent)
            return;
        // The whole value must be a number from 1 to 31: "7" appends U+0007, while "7x" or "32"
        // damages the document. A carriage return is refused because paragraph ends come as Br
        // elements.
        int32 code = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), code);
        if (error != std::errc() || end != value.data() + value.size() || code < 1 || code >= 0x20 ||
            code == kTextChar_CR) {
            fDamaged = true;
            return;
        }
        text += static_cast<char16_t>(code);
    }

    int32 fDepth = 0;
    // Empty between the root's children.
    std::string fTopElement;
    bool fMarked = false;
    // Once set it stays set; Read looks at it after the parse.
    bool fDamaged = false;
    int32 fStoriesRead = 0;
    bool fInContent = false;
    std::string fPendingText;
    std::vector<std::size_t> fOpenParagraphs;
    std::vector<std::size_t> fOpenCharacters;
    int32 fListItems = -1;  // list items of the hyperlink's list destination so far; -1 for none
    // The depth of the Destination element; its direct items lie one deeper.
    int32 fListDepth = 0;
    bool fInPathItem = false;
};

// The attribute classes by their long tag names.
std::map<std::string, ClassID> AttributeClassesByTagName() {
    std::map<std::string, ClassID> classes;
    // When two classes share a long name, emplace keeps the first one met.
    ForEachSessionAttributeTag([&](const IAttrImportExport& tags, ClassID cls) {
        classes.emplace(tags.GetLongTagName().GetUTF8String(), cls);
    });
    return classes;
}

// Builds the story that the content describes.
class StoryBuilder {
public:
    // The content is held by reference and must outlive the builder.
    StoryBuilder(IDataBase* db, const ICMLContent& content) : fDb(db), fContent(content) {}

    UID Build() {
        // The inline frames' characters come with their frames, in order.
        std::u16string text;
        for (char16_t c : fContent.text) {
            if (c != u'\uFFFC')
                text += c;
        }
        const UID story = NewStory(fDb, text);
        // The stored indices count the placeholders, so the frames must go in from first to last.
        // With "ab" as the bare text and frames at 1 and 3, the first insertion puts a character
        // between the letters, and only then is 3 the end of the text.
        for (const InlineFrame& frame : fContent.inlineFrames) {
            NewInlineFrame(fDb, story, frame.index, frame.width, frame.height);
            InterfacePtr<IOwnedItemStrand> owned(fDb, story, UseDefaultIID());
            if (InterfacePtr<IAnchoredObjectData> anchored(fDb, owned->GetOwnedUID(frame.index),
                                                           UseDefaultIID());
                anchored)
                anchored->SetPosition(frame.position);
        }
        // From here on the story's positions agree with those collected, since the frames'
        // characters are in place.
        InterfacePtr<ITextModel> model(fDb, story, UseDefaultIID());
        ApplyRuns(model.get(), kParaAttrStrandBoss, StyleKind::kParagraph, fContent.paragraphs);
        ApplyRuns(model.get(), kCharAttrStrandBoss, StyleKind::kCharacter, fContent.characters);
        for (const FileHyperlink& hyperlink : fContent.hyperlinks)
            AddHyperlink(story, hyperlink);
        return story;
    }

private:
    // Overrides whose values the document cannot take (a font it lacks) are left out.
    AttributeBossList Overrides(const Run& run) {
        // Each override is read into a new attribute object and joins the list only if it takes
        // the value. Names with no class, such as Self, are skipped.
        AttributeBossList list;
        for (const auto& [name, value] : run.overrides) {
            const auto cls = fClasses.find(name);
            if (cls == fClasses.end())
                continue;
            InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                CreateObject(cls->second, PMIID{IAttrImportExport::kDefaultIID})));
            const std::u16string units = icml::UTF16Of(value);
            if (tags && tags->ReadValueText(PMString(units.data(), static_cast<int32>(units.size())), fDb) ==
                            IAttrImportExport::kValueTaken)
                list.ApplyAttribute(tags.get());
        }
        return list;
    }

    void ApplyRuns(ITextModel* model, ClassID strandClass, StyleKind kind, const std::vector<Run>& runs) {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(strandClass, PMIID{IAttributeStrand::kDefaultIID})));
        // The collected text lacks the story's closing paragraph end. With 5 units, a run 3..5 is
        // applied to 3 units from 3; in an empty story the run 0..0 still covers that one closing
        // unit.
        const auto length = static_cast<int32>(fContent.text.size());
        for (const Run& run : runs) {
            // The last run holds the closing paragraph end too.
            const int32 end = run.end >= length ? length + 1 : run.end;
            const UID style = icml::FindOrMakeStyle(fDb, kind, run.style);
            strand->ApplyStyle(run.start, end - run.start, style);
            strand->ApplyOverrides(run.start, end - run.start, Overrides(run));
        }
    }

    void AddHyperlink(UID story, const FileHyperlink& hyperlink) {
        // A hyperlink without a path, with an unknown source or with a range outside the text is
        // left out, and the import still succeeds. Comparing the start with the length less the
        // source's length avoids a sum that could overflow: in 10 units a source of 4 may start at
        // 6 at the latest.
        const auto source = fContent.sources.find(hyperlink.source);
        const auto length = static_cast<int32>(fContent.text.size());
        if (!hyperlink.hasPath || source == fContent.sources.end() || source->second.start < 0 ||
            source->second.length < 0 || source->second.start > length - source->second.length)
            return;
        // The path's text is passed on in either case; the file goes with it only if the path
        // gives a set IDFile.
        const std::u16string path = icml::UTF16Of(hyperlink.path);
        const IDFile file{adobe::afl::APath(adobe::afl::AString(path))};
        NewFileHyperlink(fDb, story, source->second.start, source->second.length,
                         PMString(path.data(), static_cast<int32>(path.size())),
                         file.IsSet() ? &file : nullptr);
    }

    IDataBase* fDb;
    const ICMLContent& fContent;
    // Collected once for each builder, so the runs do not walk the session's attribute tags again.
    const std::map<std::string, ClassID> fClasses = AttributeClassesByTagName();
};

class ICMLImportProvider final : public FileImportProvider<kICMLFileType> {
public:
    using FileImportProvider::FileImportProvider;
    // The ICML file type, or a format of any type with the extension "icml".
    int32 SelectFormat(const IFormatType* format) const override {
        // A null format is never asked for its extension and gets -1; 0 is the one format offered.
        PMString extension;
        if (format)
            format->GetExtension(extension);
        return format && (format->GetFileType() == kICMLFileType || extension == PMString("icml")) ? 0 : -1;
    }
    int32 CanImportThisStream(IPMStream* stream) const override {
        // A cheap look at the bytes without parsing, so a document accepted here may still fail in
        // ImportThis. The XML declaration must be the very first bytes. A null stream leaves the
        // text empty and gives no confidence.
        std::vector<uint8> bytes;
        if (stream)
            ReadStreamToEnd(stream, bytes);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return text.starts_with("<?xml") && text.find(kICMLSnippetMark) != std::string_view::npos
                   ? kHighConfidence
                   : kNoConfidence;
    }
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32, UIDRef* story, const UIDRef& target, int32,
                         int32) override {
        // The import always makes a new story, so a target that names an existing object is
        // refused.
        if (!db || !stream || !story || target.GetUID() != kInvalidUID)
            return FailImport(kFailure);
        if (CurrentImportFault() == testing::ICMLImportFault::kThrow)
            throw std::runtime_error("ICML import fault");
        // Reports success with the UID of a spline item, which is not a story.
        if (CurrentImportFault() == testing::ICMLImportFault::kNoStory) {
            *story = UIDRef(db, db->NewUID(kSplineItemBoss));
            return kSuccess;
        }
        std::vector<uint8> bytes;
        ReadStreamToEnd(stream, bytes);
        ICMLContent content;
        // Must succeed before StoryBuilder runs, as building creates objects in the document at
        // once.
        if (!content.Read(bytes))
            return FailImport(kDamagedICMLError);
        *story = UIDRef(db, StoryBuilder(db, content).Build());
        return kSuccess;
    }
};

}  // namespace

void ResetICMLImport() { CurrentImportFault() = testing::ICMLImportFault::kNone; }

// Ties the boss class to its IImportProvider implementation, and that implementation's ID to the
// function that makes it.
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
// Stays in force for later imports until it is set again or ResetICMLImport runs.
void SetICMLImportFault(ICMLImportFault fault) { CurrentImportFault() = fault; }
}  // namespace host::testing
