// Stories and their text: story, layout, text, export, report and save.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tagged_text.h"
#include "host/text_model.h"
#include "host/whole_file.h"
#include "host_drawing/document_pages.h"
#include "host_program/document_report.h"
#include "host_program/layout_builder.h"
#include "host_program/script_actions.h"
#include "host_program/story_file.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

// Lines end in CR in a story, whichever ending the file uses.
std::u16string Paragraphs(const std::u16string& text) {
    std::u16string paragraphs;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
            continue;
        else
            paragraphs += text[i] == u'\n' ? u'\r' : text[i];
    return paragraphs;
}

// A new story read by one of the host's text import providers: tagged text or ICML.
ActionResult ImportedStory(IDataBase* db, ClassID providerClass, std::string_view form,
                           const std::string& path, const std::string& bytes, UID& story) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> service(
        registry->QueryServiceProviderByClassID(host::kTextImportService, providerClass));
    InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
    if (!provider)
        return {kPlugIn, "the host reads no " + std::string(form)};
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    UIDRef made;
    const ErrorCode error = provider->ImportThis(db, stream.get(), 0, &made);
    const std::string why = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (error != kSuccess || made.GetUID() == kInvalidUID)
        return {kUsage,
                "cannot read the " + std::string(form) + " of " + path + (why.empty() ? "" : ", " + why)};
    story = made.GetUID();
    return {kOk, {}};
}

// A new story from a story file: ICML when it is XML (its inline frames, pictures and text
// frames with it), else decoded as its byte-order mark, its tagged-text header or `encoding`
// says: tagged text when it starts with a tagged-text header, else text whose lines are
// paragraphs.
ActionResult ReadStoryFile(IDataBase* db, const std::string& path, std::optional<StoryEncoding> encoding,
                           UID& story) {
    std::string bytes;
    if (const OSErr error = host::ReadWholeFile(path, bytes); error != noErr)
        return {kUsage, "cannot read " + path + ": " + ErrorText(error)};
    if (IsXmlStoryFile(bytes))
        return ImportedStory(db, host::kICMLImportProviderBoss, "ICML", path, bytes, story);
    DecodingError decodingError;
    const std::optional<StoryText> decoded = DecodeStoryFile(bytes, encoding, &decodingError);
    if (!decoded)
        return {kUsage, DecodingErrorMessage(path, decodingError)};
    if (decoded->tagged)
        return ImportedStory(db, host::kTaggedTextImportProviderBoss, "tagged text", path,
                             decoded->decodedByHost ? bytes : TaggedTextForImport(decoded->text), story);
    story = host::NewStory(db, Paragraphs(decoded->text));
    return {kOk, {}};
}

// The layer items go into on the spread of that index.
UID SpreadLayer(IDataBase* db, int32 spread) {
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    return host::GetSpreadLayer(db, spreads->GetNthSpreadUID(spread));
}

// A frame showing the story after its other frames; `bounds` in the spread's coordinates.
UID AddTextFrame(IDataBase* db, UID story, const PMRect& bounds, int32 spread) {
    return host::NewTextFrame(db, SpreadLayer(db, spread), bounds, story);
}

void NameFrame(IDataBase* db, UID frame, const std::string& name) {
    InterfacePtr<ILabelText> label(db, frame, UseDefaultIID());
    const std::u16string units = Utf16Of(name);
    if (label)
        label->SetLabel(PMString(units.data(), static_cast<int32>(units.size())));
}

// The story NAME names: a story of the run, else, for NAME@N, the story of the frame labelled
// NAME that page N holds itself, such as its copy of a master frame whose running headers an
// update filled for that page. kInvalidUID when there is none.
UID StoryOrPageCopy(const ActionRun& run, const std::string& name) {
    if (const auto found = run.stories.find(name); found != run.stories.end())
        return found->second;
    const std::size_t at = name.rfind('@');
    const std::string digits = at == std::string::npos ? std::string() : name.substr(at + 1);
    if (at == 0 || digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kInvalidUID;
    const std::u16string units = Utf16Of(name.substr(0, at));
    const PMString label(units.data(), static_cast<int32>(units.size()));
    const int32 number = std::stoi(digits);
    for (const host_drawing::DocumentPage& page : host_drawing::ListDocumentPages(run.db)) {
        if (page.number != number)
            continue;
        const UIDList items = host::ItemsOnPage(run.db, page.spread, page.index);
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<ILabelText> frameLabel(run.db, items[i], UseDefaultIID());
            InterfacePtr<IGraphicFrameData> data(run.db, items[i], UseDefaultIID());
            InterfacePtr<IMultiColumnTextFrame> text(run.db, data ? data->GetTextFrameUID() : kInvalidUID,
                                                     UseDefaultIID());
            if (frameLabel && text && frameLabel->GetLabel() == label)
                return text->GetTextModelRef().GetUID();
        }
    }
    return kInvalidUID;
}

ActionResult Written(const std::string& path, OSErr error) {
    if (error != noErr)
        return {kDocument, "cannot write " + path + ": " + ErrorText(error)};
    return {kOk, {}};
}

ActionResult WriteOut(const std::string& path, const std::string& bytes) {
    return Written(path, host::WriteWholeFile(path, bytes));
}

// Outputs written as they are read are handed on in pieces of about this many bytes.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

const std::vector<ActionOption>& StoryOptions() {
    static const std::vector<ActionOption> kOptions = {
        {"charset", "utf-8, utf-16, windows-1252 or mac-roman",
         [](const std::string& value, Action& action) {
             static constexpr std::pair<std::string_view, StoryEncoding> kSets[] = {
                 {"utf-8", StoryEncoding::kUtf8},
                 {"utf-16", StoryEncoding::kUtf16},
                 {"windows-1252", StoryEncoding::kWindows1252},
                 {"mac-roman", StoryEncoding::kMacRoman},
             };
             for (const auto& [name, encoding] : kSets) {
                 if (value == name) {
                     action.storyEncoding = encoding;
                     return true;
                 }
             }
             return false;
         }},
    };
    return kOptions;
}

// A document is laid out once.
bool ReadLayoutWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadActionOptions(words, action, error))
        return false;
    if (std::any_of(words.before.begin(), words.before.end(),
                    [&](const Action& before) { return before.row == action.row; })) {
        *error = "a second \"layout\": a document is laid out once";
        return false;
    }
    return true;
}

ActionResult RunStory(ActionRun& run, Action& action) {
    const std::vector<std::string>& operands = action.operands;
    if (run.stories.count(operands[0]))
        return {kUsage, "story \"" + operands[0] + "\" exists already"};
    UID story = kInvalidUID;
    if (const ActionResult failure = ReadStoryFile(run.db, operands[1], action.storyEncoding, story);
        failure.code != kOk)
        return failure;
    if (run.laidOut) {
        // Beside the first page, on the pasteboard: the story prints on no page.
        InterfacePtr<IPageList> pages(run.db, run.db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IGeometry> page(run.db, pages->GetNthPageUID(0), UseDefaultIID());
        const PMReal width = page ? page->GetInnerBounds().Width() : 612;
        NameFrame(run.db, AddTextFrame(run.db, story, {-width - 36, 36, -36, 756}, 0), operands[0]);
        run.stories[operands[0]] = story;
        return {kOk, {}};
    }
    // Each story is shown in a frame of its own page, inset 36 pt, on the first spread while
    // that is empty, else on a new one. The frame's label holds the story's name, which an
    // opened document's stories are found by.
    InterfacePtr<IHierarchy> firstLayer(run.db, SpreadLayer(run.db, 0), UseDefaultIID());
    int32 spread = 0;
    if (!firstLayer || firstLayer->GetChildCount() > 0) {
        host::NewSpread(run.db, -1, 1, 612, 792);
        spread =
            InterfacePtr<ISpreadList>(run.db, run.db->GetRootUID(), UseDefaultIID())->GetSpreadCount() - 1;
    }
    NameFrame(run.db, AddTextFrame(run.db, story, {36, 36, 576, 756}, spread), operands[0]);
    run.stories[operands[0]] = story;
    return {kOk, {}};
}

// The layout read before the run began.
ActionResult RunLayout(ActionRun& run, Action& action) {
    const Layout& layout = run.layouts.at(action.operands[0]);
    std::string error;
    const StoryFileReader read = [&](const std::string& path, UID* story, std::string* message) {
        const ActionResult failure = ReadStoryFile(run.db, path, std::nullopt, *story);
        *message = failure.message;
        return failure.code == kOk;
    };
    std::map<std::string, UID> made;
    if (!BuildLayout(run.db, layout, read, &made, &error))
        return {kUsage, "layout: " + error};
    run.stories.insert(made.begin(), made.end());
    run.laidOut = true;
    return {kOk, {}};
}

ActionResult RunText(ActionRun& run, Action& action) {
    const UID story = StoryOrPageCopy(run, action.operands[0]);
    if (story == kInvalidUID)
        return UnknownStory(action.operands[0]);
    InterfacePtr<ITextModel> model(run.db, story, UseDefaultIID());
    // Paragraphs end in LF in the text file. The main thread is read a block at a time (a
    // block never ends inside a surrogate pair), each block's units written as UTF-8 into a
    // piece of the file that is written out once it passes kPieceBytes: the text is never
    // held twice.
    const int32 end = model->GetPrimaryStoryThreadSpan() - 1;
    const OSErr error = host::WriteFileInPieces(action.operands[1], [&](const host::OutputPiece& put) {
        std::string bytes;
        bytes.reserve(2 * kPieceBytes);
        for (int32 at = 0; at < end;) {
            int32 start = 0;
            const std::u16string_view block = model->GetBlock(at, &start);
            const auto from = static_cast<std::size_t>(at - start);
            const std::u16string_view units =
                block.substr(from, std::min(block.size() - from, static_cast<std::size_t>(end - at)));
            const std::size_t written = bytes.size();
            AppendUtf8Of(bytes, units);
            // A CR is one byte of UTF-8, and no other character's bytes hold its value. Every
            // byte is rewritten, so the pass has no branch.
            for (char& byte : std::span(bytes).subspan(written))
                byte = byte == '\r' ? '\n' : byte;
            at += static_cast<int32>(units.size());
            if (bytes.size() >= kPieceBytes || at >= end) {
                put(bytes);
                bytes.clear();
            }
        }
        return noErr;
    });
    return Written(action.operands[1], error);
}

// The story as the host's own tagged text.
ActionResult RunExport(ActionRun& run, Action& action) {
    const UID story = StoryOrPageCopy(run, action.operands[0]);
    if (story == kInvalidUID)
        return UnknownStory(action.operands[0]);
    // Written as UTF-16 little-endian after a byte-order mark, a piece at a time.
    // Unset when the output could not be made, so the story was not asked for its text.
    std::optional<bool> exported;
    const OSErr error = host::WriteFileInPieces(action.operands[1], [&](const host::OutputPiece& put) {
        std::string bytes(host::kTaggedTextByteOrderMark);
        exported = host::WriteTaggedTextInPieces(UIDRef(run.db, story), [&](std::u16string_view units) {
            host::AppendTaggedTextFileUnits(bytes, units);
            put(bytes);
            bytes.clear();
        });
        return *exported ? noErr : paramErr;
    });
    if (exported == false)
        return {kDocument, "cannot export story \"" + action.operands[0] + "\""};
    return Written(action.operands[1], error);
}

ActionResult RunReport(ActionRun& run, Action& action) {
    const std::string json = ReportDocument(run.db, run.stories);
    if (action.operands[0] == "-") {
        std::fputs(json.c_str(), stdout);
        return {kOk, {}};
    }
    return WriteOut(action.operands[0], json);
}

// The host's save-as command writes the document beside the file and renames it over it; the
// document then stands where it was saved, and relative paths of later actions resolve against
// that folder.
ActionResult RunSave(ActionRun& run, Action& action) {
    const ErrorCode saved = host::SaveDocumentAs(run.db, FileOfPath(action.operands[0]));
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (saved != kSuccess)
        return NotSaved(action.operands[0], saved);
    return {kOk, {}};
}

}  // namespace host_program
