// corvel-host: loads the plug-ins beside the program, makes a new document or opens one, runs
// the actions of its command line in order and writes their results.
//
// Exit codes: 0 every action succeeded; 1 an import failed; 2 a usage error (unknown option or
// action, missing or bad value, unreadable input file); 3 no core plug-in, or a plug-in that
// could not be loaded or refused to; 4 a document that could not be opened or saved, or a story
// that could not be written.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine/workbook_sheet_choice.h"
#include "foundation/corvel_ids.h"
#include "host/actions.h"
#include "host/application.h"
#include "host/clock.h"
#include "host/command_data.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/file_utility.h"
#include "host/files.h"
#include "host/idle_scheduler.h"
#include "host/import_providers.h"
#include "host/item_labels.h"
#include "host/launch_settings.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/plug_in.h"
#include "host/plugin_list.h"
#include "host/plugin_loader.h"
#include "host/pm_stream.h"
#include "host/pm_string_utils.h"
#include "host/script_engine.h"
#include "host/selection.h"
#include "host/services.h"
#include "host/session.h"
#include "host/session_data.h"
#include "host/stand_in.h"
#include "host/startup_services.h"
#include "host/tagged_text.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"
#include "host_drawing/page_drawing.h"
#include "host_program/answers_file.h"
#include "host_program/command_line.h"
#include "host_program/document_report.h"
#include "host_program/host_panel.h"
#include "host_program/import_report.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"
#include "host_program/output_file.h"
#include "host_program/page_output.h"
#include "host_program/progress_display.h"
#include "host_program/script_actions.h"
#include "host_program/story_file.h"
#include "host_program/utf8_text.h"

namespace {

enum ExitCode { kOk = 0, kActionFailed = 1, kUsage = 2, kPlugIn = 3, kDocument = 4, kUnanswered = 5 };

// An interrupted run leaves no download's temporary file behind, then ends as the signal says.
void RemoveTemporaryFilesAndEnd(int signal) {
    host::RemoveNamedTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void RemoveTemporaryFilesWhenInterrupted() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, &RemoveTemporaryFilesAndEnd);
}

struct Failure {
    int code;
    std::string message;
};

// The person at the screen, answering from the answers file.
host_program::AnswersFileUser* gAnswers = nullptr;

// A story name that no story of the document has: a usage error, as an unknown word is.
Failure UnknownStory(const std::string& name) { return {kUsage, "no story \"" + name + "\""}; }

// The host's files are absolute paths.
IDFile FileOf(const std::string& path) { return host_program::FileOfPath(path); }

// A readable file (not a folder).
bool IsReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), R_OK) == 0;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    if (!IsReadableFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    bytes = all.str();
    return true;
}

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The import's progress, and the header update's after it, on standard error.
class TextProgress final : public IDataImportProgress {
public:
    explicit TextProgress(bool terminal)
        : fDisplay(
              terminal, [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
              MonotonicSeconds) {}
    ~TextProgress() { fDisplay.Finish(); }
    void SetRecordRange(int32 first, int32 last) override { fDisplay.SetRange(first, last); }
    void SetCurrentRecord(int32 record, int32 position) override { fDisplay.SetCurrent(record, position); }
    void SetPhase(int32 phase) override { fDisplay.SetPhase(phase); }
    bool16 IsCancelled() override { return kFalse; }
    void SetSourceName(const PMString&) override {}
    PMString GetSourceName() override { return {}; }
    void SetSourceFile(const ZqFile&) override {}

    host_program::ProgressDisplay& Display() { return fDisplay; }

private:
    host_program::ProgressDisplay fDisplay;
};

// The header update after an import, on the import's display: its records count as the
// import's do.
class HeadersProgress final : public IHeadersUpdateProgress {
public:
    explicit HeadersProgress(host_program::ProgressDisplay& display) : fDisplay(display) {}
    void SetRange(int32 first, int32 last) override { fDisplay.SetRange(first, last); }
    void SetCurrent(int32 current) override { fDisplay.SetCurrent(current, current); }
    void SetPhase(int32 phase) override {
        if (phase == 0)
            fDisplay.SetPhase(host_program::ProgressDisplay::kUpdatingHeaders);
    }
    bool16 IsCancelled() override { return kFalse; }

private:
    host_program::ProgressDisplay& fDisplay;
};

// The program's side of an import: no dialogs (nothing chooses a file or answers a question),
// errors and reports on standard error, the record count kept for the output line.
class ProgramAgent final : public IDataImportAgent {
public:
    // The data file of the command line is the one chosen; the import itself finds out whether
    // it can be read.
    bool16 ChooseDataFile(IDFile* file, int16*, ImportOptions*) override {
        *file = FileOf(dataFile);
        choseDataFile = true;
        return kTrue;
    }
    // The sheet named by its title (as a script's import chooses one: the last of the title,
    // letter case ignored), else by its number from 1; the workbook's own choice without one. A
    // sheet the workbook lacks stops the import.
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions* choices) override {
        choices->SetKeepCellFormatting(keepFormatting ? 1 : 0);
        if (sheet.empty())
            return kTrue;
        if (const std::optional<uint64> named = FindSheetNamed(*choices, PMString(sheet.c_str()))) {
            choices->SelectSheet(*named);
            return kTrue;
        }
        const uint64 count = choices->GetSheetCount();
        const bool digits = sheet.find_first_not_of("0123456789") == std::string::npos && sheet.size() < 10;
        const uint64 number = digits ? std::stoull(sheet) : 0;
        if (number < 1 || number > count) {
            messages.push_back("the workbook has no sheet \"" + sheet + "\"");
            return kFalse;
        }
        choices->SelectSheet(number - 1);
        return kTrue;
    }
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kFalse; }
    // Each message once, in the order they came.
    void ShowError(const PMString& text) override {
        const std::string line = host_program::Utf8Of(text.View());
        if (std::find(messages.begin(), messages.end(), line) == messages.end())
            messages.push_back(line);
    }
    IHeadersUpdateProgress* OpenHeadersProgress() override { return headers; }
    void CloseHeadersProgress(IHeadersUpdateProgress*) override {}
    void ReportItemCounts(bool overset, int32 frames, int32 cells) override {
        storyOverset = overset;
        oversetFrames = frames;
        oversetCells = cells;
    }
    void ReportDecodingErrors(int32 count) override { undecodable = count; }
    void ReportStatistics(int32 recordCount, int64, int32) override { records = recordCount; }

    std::vector<std::string> messages;
    bool storyOverset = false;
    int32 oversetFrames = 0;
    int32 oversetCells = 0;
    int32 undecodable = 0;
    int32 records = 0;
    std::string dataFile;
    bool choseDataFile = false;
    IHeadersUpdateProgress* headers = nullptr;
    std::string sheet;
    bool keepFormatting = false;
};

// The passwords of the actions that take one, read before the run began.
using Passwords = std::map<const host_program::Action*, std::string>;

// Overwrites a password's bytes before its memory goes.
void WipePassword(std::string& password) {
    volatile char* bytes = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        bytes[i] = 0;
    password.clear();
}

// A password from its source: the first line of a file, or one line of standard input; the
// line's end (LF, or CR LF) is not part of it. False for a source that cannot be read or gives
// an empty password.
bool ReadPassword(const std::string& source, std::string& password, std::string* error) {
    std::string line;
    if (source == "-") {
        std::getline(std::cin, line);
        if (!std::cin && line.empty()) {
            *error = "no password on standard input";
            return false;
        }
    } else {
        const std::string path = source.substr(5);
        std::ifstream in(path, std::ios::binary);
        if (!IsReadableFile(path) || !in) {
            *error = "cannot read the password file " + path;
            return false;
        }
        std::getline(in, line);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty()) {
        *error = "the password from " + source + " is empty";
        WipePassword(line);
        return false;
    }
    password = line;
    WipePassword(line);
    return true;
}

class Program {
public:
    Program(IDataBase* db, bool progress, std::map<std::string, host_program::Layout> layouts,
            const Passwords* passwords)
        : fDataBase(db), fProgress(progress), fLayouts(std::move(layouts)), fPasswords(passwords) {
        FindNamedStories();
    }

    // Runs the actions in order; the first failure stops the run.
    // Runs the actions in order; the first failure stops the run. A script action gives its
    // values up to the request it makes.
    Failure Run(std::vector<host_program::Action>& actions) {
        using host_program::ActionKind;
        for (host_program::Action& action : actions) {
            const Failure failure = action.kind == ActionKind::kStory       ? Story(action)
                                    : action.kind == ActionKind::kText      ? Text(action.operands)
                                    : action.kind == ActionKind::kExport    ? Export(action.operands)
                                    : action.kind == ActionKind::kSave      ? Save(action.operands)
                                    : action.kind == ActionKind::kLayout    ? Layout(action.operands)
                                    : action.kind == ActionKind::kUpdate    ? Update(action.operands)
                                    : action.kind == ActionKind::kReport    ? Report(action.operands)
                                    : action.kind == ActionKind::kPrototype ? Prototype(action.operands[0])
                                    : action.kind == ActionKind::kCheck     ? Check(action.operands[0])
                                    : action.kind == ActionKind::kSelect    ? Select(action.object)
                                    : action.kind == ActionKind::kAction    ? ChooseMenuAction(action)
                                    : action.kind == ActionKind::kPdf || action.kind == ActionKind::kPng
                                        ? DrawPages(action)
                                    : action.kind == ActionKind::kLock     ? SetLock(action, true)
                                    : action.kind == ActionKind::kUnlock   ? SetLock(action, false)
                                    : action.kind == ActionKind::kSaveCopy ? SaveCopy(action)
                                    : action.kind == ActionKind::kBadge    ? Badge(action)
                                    : action.kind == ActionKind::kField    ? Field(action)
                                    : action.kind == ActionKind::kFields   ? Fields()
                                    : action.kind == ActionKind::kCall || action.kind == ActionKind::kGet ||
                                            action.kind == ActionKind::kSet
                                        ? ScriptAction(action)
                                        : Import(action);
            if (gAnswers)
                gAnswers->ShowDialogs();
            // A dialog or alert the answers left open stops the run before a failure it caused.
            if (const auto stop = gAnswers ? gAnswers->Problem() : std::nullopt)
                return {stop->code, stop->message};
            if (failure.code != kOk)
                return failure;
        }
        return {kOk, {}};
    }

private:
    // A new story from a story file, decoded as its byte-order mark, its tagged-text header or
    // `encoding` says: tagged text when it starts with a tagged-text header, else text whose
    // lines are paragraphs.
    Failure ReadStoryFile(const std::string& path, std::optional<host_program::StoryEncoding> encoding,
                          UID& story) {
        std::string bytes;
        if (!ReadFile(path, bytes))
            return {kUsage, "cannot read " + path};
        host_program::DecodingError decodingError;
        const std::optional<host_program::StoryText> decoded =
            host_program::DecodeStoryFile(bytes, encoding, &decodingError);
        if (!decoded)
            return {kUsage, host_program::DecodingErrorMessage(path, decodingError)};
        if (decoded->tagged)
            return TaggedStory(
                path, decoded->decodedByHost ? bytes : host_program::TaggedTextForImport(decoded->text),
                story);
        story = host::NewStory(fDataBase, Paragraphs(decoded->text));
        return {kOk, {}};
    }

    Failure Story(const host_program::Action& action) {
        const std::vector<std::string>& operands = action.operands;
        if (fStories.count(operands[0]))
            return {kUsage, "story \"" + operands[0] + "\" exists already"};
        UID story = kInvalidUID;
        if (const Failure failure = ReadStoryFile(operands[1], action.storyEncoding, story);
            failure.code != kOk)
            return failure;
        if (fLaidOut) {
            // Beside the first page, on the pasteboard: the story prints on no page.
            InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
            InterfacePtr<IGeometry> page(fDataBase, pages->GetNthPageUID(0), UseDefaultIID());
            const PMReal width = page ? page->GetInnerBounds().Width() : 612;
            NameFrame(AddTextFrame(story, {-width - 36, 36, -36, 756}, 0), operands[0]);
            fStories[operands[0]] = story;
            return {kOk, {}};
        }
        // Each story is shown in a frame of its own page, inset 36 pt, on the first spread while
        // that is empty, else on a new one. The frame's label holds the story's name, which an
        // opened document's stories are found by.
        InterfacePtr<IHierarchy> firstLayer(fDataBase, SpreadLayer(0), UseDefaultIID());
        int32 spread = 0;
        if (!firstLayer || firstLayer->GetChildCount() > 0) {
            host::NewSpread(fDataBase, -1, 1, 612, 792);
            spread = InterfacePtr<ISpreadList>(fDataBase, fDataBase->GetRootUID(), UseDefaultIID())
                         ->GetSpreadCount() -
                     1;
        }
        NameFrame(AddTextFrame(story, {36, 36, 576, 756}, spread), operands[0]);
        fStories[operands[0]] = story;
        return {kOk, {}};
    }

    // call, get and set through the host's script engine: what it returns on standard output,
    // a failure as "ID: error 0x...: TEXT".
    Failure ScriptAction(host_program::Action& action) {
        const host_program::ScriptActionResult result =
            host_program::RunScriptAction(fDataBase, fStories, action);
        std::fputs(result.output.c_str(), stdout);
        if (result.code == kOk && !result.message.empty())
            std::fprintf(stderr, "corvel-host: warning: %s\n", result.message.c_str());
        return {result.code == kOk ? kOk
                : result.code == 1 ? kActionFailed
                                   : kUsage,
                result.code == kOk ? std::string() : result.message};
    }

    // The layer items go into on the spread of that index.
    UID SpreadLayer(int32 spread) const {
        InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        return host::GetSpreadLayer(fDataBase, spreads->GetNthSpreadUID(spread));
    }

    // A frame showing the story after its other frames; `bounds` in the spread's coordinates.
    UID AddTextFrame(UID story, const PMRect& bounds, int32 spread) const {
        return host::NewTextFrame(fDataBase, SpreadLayer(spread), bounds, story);
    }

    void NameFrame(UID frame, const std::string& name) const {
        InterfacePtr<ILabelText> label(fDataBase, frame, UseDefaultIID());
        const std::u16string units = host_program::Utf16Of(name);
        if (label)
            label->SetLabel(PMString(units.data(), static_cast<int32>(units.size())));
    }

    // The layout read before the run began.
    Failure Layout(const std::vector<std::string>& operands) {
        const host_program::Layout& layout = fLayouts.at(operands[0]);
        std::string error;
        const host_program::StoryFileReader read = [&](const std::string& path, UID* story,
                                                       std::string* message) {
            const Failure failure = ReadStoryFile(path, std::nullopt, *story);
            *message = failure.message;
            return failure.code == kOk;
        };
        std::map<std::string, UID> made;
        if (!host_program::BuildLayout(fDataBase, layout, read, &made, &error))
            return {kUsage, "layout: " + error};
        fStories.insert(made.begin(), made.end());
        fLaidOut = true;
        return {kOk, {}};
    }

    Failure Update(const std::vector<std::string>& operands) {
        const auto found = fStories.find(operands[0]);
        if (found == fStories.end())
            return UnknownStory(operands[0]);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no header update"};
        TextProgress display(isatty(2) != 0);
        HeadersProgress progress(display.Display());
        const int32 status =
            facade->Update(UIDRef(fDataBase, found->second), fProgress ? &progress : nullptr);
        display.Display().Finish();
        if (status != 0) {
            char code[32];
            std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
            return {kActionFailed, std::string("update: error ") + code + ": " +
                                       ErrorUtils::PMGetErrorString(status).GetUTF8String()};
        }
        std::printf("update: %s\n", operands[0].c_str());
        return {kOk, {}};
    }

    Failure Report(const std::vector<std::string>& operands) {
        const std::string json = host_program::ReportDocument(fDataBase, fStories);
        if (operands[0] == "-") {
            std::fputs(json.c_str(), stdout);
            return {kOk, {}};
        }
        return WriteOut(operands[0], json);
    }

    // `pdf` and `png`: pictures that cannot be drawn are told on standard error, once each.
    Failure DrawPages(const host_program::Action& action) {
        const bool pdf = action.kind == host_program::ActionKind::kPdf;
        const std::string name = pdf ? "pdf" : "png";
        const auto warn = [&name](const std::string& message) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
        };
        const host_program::PageOutputResult result =
            pdf ? host_program::WritePDFPages(fDataBase, action.operands[0], action.draw, warn)
                : host_program::WritePNGPages(fDataBase, action.operands[0], action.draw, warn);
        switch (result.kind) {
        case host_program::PageOutputResult::kBadRequest:
            return {kUsage, result.message};
        case host_program::PageOutputResult::kNotWritten:
            return {kDocument, result.message};
        default:
            return {kOk, {}};
        }
    }

    Failure TaggedStory(const std::string& path, const std::string& bytes, UID& story) {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMUnknown> service(registry->QueryServiceProviderByClassID(
            host::kTextImportService, host::kTaggedTextImportProviderBoss));
        InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
        if (!provider)
            return {kPlugIn, "the host reads no tagged text"};
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
        UIDRef made;
        const ErrorCode error = provider->ImportThis(fDataBase, stream.get(), 0, &made);
        const std::string why = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (error != kSuccess || made.GetUID() == kInvalidUID)
            return {kUsage, "cannot read the tagged text of " + path + (why.empty() ? "" : ", " + why)};
        story = made.GetUID();
        return {kOk, {}};
    }

    // Lines end in CR in a story, whichever ending the file uses.
    static std::u16string Paragraphs(const std::u16string& text) {
        std::u16string paragraphs;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
                continue;
            else
                paragraphs += text[i] == u'\n' ? u'\r' : text[i];
        return paragraphs;
    }

    // The story NAME names: a story of the run, else, for NAME@N, the story of the frame labelled
    // NAME that page N holds itself, such as its copy of a master frame whose running headers an
    // update filled for that page. kInvalidUID when there is none.
    UID StoryOrPageCopy(const std::string& name) const {
        if (const auto found = fStories.find(name); found != fStories.end())
            return found->second;
        const std::size_t at = name.rfind('@');
        const std::string digits = at == std::string::npos ? std::string() : name.substr(at + 1);
        if (at == 0 || digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return kInvalidUID;
        const std::u16string units = host_program::Utf16Of(name.substr(0, at));
        const PMString label(units.data(), static_cast<int32>(units.size()));
        const int32 number = std::stoi(digits);
        for (const host_drawing::DocumentPage& page : host_drawing::ListDocumentPages(fDataBase)) {
            if (page.number != number)
                continue;
            const UIDList items = host::ItemsOnPage(fDataBase, page.spread, page.index);
            for (int32 i = 0; i < items.Length(); ++i) {
                InterfacePtr<ILabelText> frameLabel(fDataBase, items[i], UseDefaultIID());
                InterfacePtr<IGraphicFrameData> data(fDataBase, items[i], UseDefaultIID());
                InterfacePtr<IMultiColumnTextFrame> text(
                    fDataBase, data ? data->GetTextFrameUID() : kInvalidUID, UseDefaultIID());
                if (frameLabel && text && frameLabel->GetLabel() == label)
                    return text->GetTextModelRef().GetUID();
            }
        }
        return kInvalidUID;
    }

    Failure Text(const std::vector<std::string>& operands) {
        const UID story = StoryOrPageCopy(operands[0]);
        if (story == kInvalidUID)
            return UnknownStory(operands[0]);
        InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
        // Paragraphs end in LF in the text file. The main thread is read a block at a time (a
        // block never ends inside a surrogate pair), so the file's bytes are the one copy made.
        const int32 end = model->GetPrimaryStoryThreadSpan() - 1;
        std::string bytes;
        std::u16string units;
        for (int32 at = 0; at < end;) {
            int32 start = 0;
            const std::u16string_view block = model->GetBlock(at, &start);
            const auto from = static_cast<std::size_t>(at - start);
            units.assign(
                block.substr(from, std::min(block.size() - from, static_cast<std::size_t>(end - at))));
            std::replace(units.begin(), units.end(), u'\r', u'\n');
            bytes += host_program::Utf8Of(units);
            at += static_cast<int32>(units.size());
        }
        return WriteOut(operands[1], bytes);
    }

    // The story as the host's own tagged text.
    Failure Export(const std::vector<std::string>& operands) {
        const UID story = StoryOrPageCopy(operands[0]);
        if (story == kInvalidUID)
            return UnknownStory(operands[0]);
        std::u16string tagged;
        if (!host::WriteTaggedText(UIDRef(fDataBase, story), &tagged))
            return {kDocument, "cannot export story \"" + operands[0] + "\""};
        const std::vector<uint8> bytes = host::TaggedTextFileBytes(tagged);
        return WriteOut(operands[1], std::string(bytes.begin(), bytes.end()));
    }

    static Failure WriteOut(const std::string& path, const std::string& bytes) {
        std::string error;
        if (!host_program::WriteWholeFile(path, bytes, &error))
            return {kDocument, "cannot write " + path + ": " + error};
        return {kOk, {}};
    }

    // The host's save-as command writes the document beside the file and renames it over it; the
    // document then stands where it was saved, and relative paths of later actions resolve
    // against that folder.
    Failure Save(const std::vector<std::string>& operands) {
        const ErrorCode saved = host::SaveDocumentAs(fDataBase, FileOf(operands[0]));
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (saved != kSuccess)
            return {kDocument, "cannot save " + operands[0] + ": " +
                                   host_program::MessageLine(
                                       ErrorUtils::PMGetErrorString(saved).GetUTF8String(), saved)};
        return {kOk, {}};
    }

    // The password of the action, read before the run began.
    PMString PasswordOf(const host_program::Action& action) const {
        const auto found = fPasswords->find(&action);
        const std::u16string units =
            found == fPasswords->end() ? std::u16string() : host_program::Utf16Of(found->second);
        PMString password(units.data(), static_cast<int32>(units.size()));
        password.SetTranslatable(kFalse);
        return password;
    }

    // A failure of the core's own: its code and the text the core gives it.
    static Failure CoreError(const char* action, int32 status) {
        std::string text = ErrorUtils::PMGetErrorString(status).GetUTF8String();
        const std::string locker = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        if (status == kCorvelWrongPasswordErrorCode && !locker.empty())
            text += " The prototype was locked by " + locker + ".";
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return ActionError(action, status, text);
    }

    // Locks or unlocks the document's prototype.
    Failure SetLock(const host_program::Action& action, bool lock) {
        const char* name = lock ? "lock" : "unlock";
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no locks"};
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        PMString password = PasswordOf(action);
        const int32 status = facade->SetPrototypeLock(document.get(), password, lock ? kTrue : kFalse);
        host::WipeUnits(password);
        if (status != kSuccess)
            return CoreError(name, status);
        std::printf("%s: ok\n", name);
        return {kOk, {}};
    }

    // Writes a copy whose prototype is locked; the open document stays unlocked.
    Failure SaveCopy(const host_program::Action& action) {
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no locked copies"};
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        if (!facade->CanSaveCopy(document.get()))
            return CoreError("save-copy", kCorvelCannotLockErrorCode);
        // The save answers nothing: a copy that could not be locked is not written, which the
        // file's absence tells.
        std::error_code removeError;
        std::filesystem::remove(action.operands[0], removeError);
        PMString password = PasswordOf(action);
        facade->SaveCopy(document.get(), FileOf(action.operands[0]), 0, 0, password);
        host::WipeUnits(password);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (!IsReadableFile(action.operands[0]))
            return {kDocument,
                    "cannot save " + action.operands[0] + ": the copy could not be written locked"};
        std::printf("save-copy: %s\n", action.operands[0].c_str());
        return {kOk, {}};
    }

    // Shows or hides the prototype's badges in this document.
    Failure Badge(const host_program::Action& action) {
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no badges"};
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<IBoolData> workspace(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING);
        const int32 status = facade->ShowBadge(workspace.get(), action.badgeOn ? kTrue : kFalse);
        if (status != kSuccess)
            return CoreError("badge", status);
        std::printf("badge: %s\n", action.badgeOn ? "on" : "off");
        return {kOk, {}};
    }

    static Failure Field(const host_program::Action& action) {
        host_program::SetHostField(action.field.field, action.operands[1], action.field.selection);
        std::printf("field %d: %s\n", action.field.field, action.operands[1].c_str());
        return {kOk, {}};
    }

    static Failure Fields() {
        for (const std::string& line : host_program::HostFieldLines())
            std::printf("%s\n", line.c_str());
        return {kOk, {}};
    }

    // "ACTION: error 0x...: TEXT".
    static Failure ActionError(const char* action, int32 status, const std::string& text) {
        char code[32];
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
        return {kActionFailed, std::string(action) + ": error " + code + (text.empty() ? "" : ": " + text)};
    }

    // The document's prototype becomes the story, when the story may be one.
    Failure Prototype(const std::string& name) {
        const auto story = fStories.find(name);
        if (story == fStories.end())
            return UnknownStory(name);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no prototypes"};
        const UIDRef ref(fDataBase, story->second);
        if (!facade->CanBePrototype(ref))
            return ActionError("prototype", kFailure, "story \"" + name + "\" cannot be the prototype");
        const int32 status = facade->SetPrototypeStory(ref, kTrue);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (status != kSuccess)
            return ActionError("prototype", status, "story \"" + name + "\" did not become the prototype");
        std::printf("prototype: %s\n", name.c_str());
        return {kOk, {}};
    }

    // The code blocks at the start of the story: "check: ok", else the line of the error, which
    // the core selects.
    Failure Check(const std::string& name) {
        const auto story = fStories.find(name);
        if (story == fStories.end())
            return UnknownStory(name);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no syntax check"};
        int32 position = 0;
        if (facade->CheckPrototypeSyntax(UIDRef(fDataBase, story->second), &position) == 0) {
            std::printf("check: ok\n");
            return {kOk, {}};
        }
        const int32 line = SelectedLine(story->second).value_or(LineAt(story->second, position));
        return {kActionFailed, "check: error at line " + std::to_string(line)};
    }

    // Makes the active selection: text of a story, a story's whole text, or a story's first
    // frame.
    Failure Select(const host_program::SelectObject& object) {
        const auto story = fStories.find(object.story);
        if (story == fStories.end())
            return UnknownStory(object.story);
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
        if (!manager)
            return {kPlugIn, "the host has no selection"};
        InterfacePtr<ITextModel> model(fDataBase, story->second, UseDefaultIID());
        const int32 length = model->GetPrimaryStoryThreadSpan() - 1;
        SelectionState selection;
        if (object.kind == host_program::SelectObject::kFrame) {
            const UID frame = FirstFrameOf(UIDRef(fDataBase, story->second));
            if (frame == kInvalidUID)
                return ActionError("select", kFailure, "story \"" + object.story + "\" has no frame");
            selection.kind = SelectionState::kLayout;
            selection.items = UIDList(fDataBase, frame);
        } else {
            if (object.kind == host_program::SelectObject::kText && object.end > length)
                return ActionError(
                    "select", kFailure,
                    "story \"" + object.story + "\" has " + std::to_string(length) + " characters");
            selection.kind = SelectionState::kText;
            selection.story = UIDRef(fDataBase, story->second);
            selection.start = object.kind == host_program::SelectObject::kText ? object.start : 0;
            selection.end = object.kind == host_program::SelectObject::kText ? object.end : length;
        }
        manager->SelectInView(selection);
        return {kOk, {}};
    }

    // Chooses a menu action as a user would: the menu is brought up to date first, and an action
    // it shows disabled, or that its plug-in holds back, is refused.
    static Failure ChooseMenuAction(const host_program::Action& action) {
        const std::string& word = action.operands[0];
        const std::optional<host::MenuAction> found = host::HostMenu::Find(word);
        if (!found) {
            std::vector<std::string> names;
            for (const host::MenuAction& known : host::HostMenu::Update())
                names.push_back(known.name);
            const std::vector<std::string_view> views(names.begin(), names.end());
            const std::string nearest = host_program::NearestWord(word, views);
            std::string list;
            for (std::size_t i = 0; i < names.size(); ++i)
                list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
            return {kUsage, "unknown menu action \"" + word + "\"" +
                                (nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)") +
                                "; menu actions are " + list};
        }
        if (!found->Enabled())
            return {kActionFailed, "action " + word + " is disabled here"};
        host::SetModifierKeys(action.keys.shift, action.keys.option, action.keys.command);
        host::HostMenu::Invoke(found->id);
        host::SetModifierKeys(false, false, false);
        std::printf("action: %s\n", found->name.c_str());
        return {kOk, {}};
    }

    // The line where the view's text selection starts, when it lies in the story.
    std::optional<int32> SelectedLine(UID story) const {
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
        const SelectionState selection = manager ? manager->GetSelection() : SelectionState();
        if (selection.kind != SelectionState::kText || selection.story != UIDRef(fDataBase, story))
            return std::nullopt;
        return LineAt(story, selection.start);
    }

    // The line, from 1, that holds a position of the story.
    int32 LineAt(UID story, int32 position) const {
        InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
        const std::u16string text =
            model->GetText(0, std::clamp(position, 0, model->GetPrimaryStoryThreadSpan()));
        return 1 + static_cast<int32>(std::count(text.begin(), text.end(), u'\r'));
    }

    // The document's prototype story, when it names one.
    std::optional<UID> DocumentPrototype() const {
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        UIDRef prototype;
        if (!document || !utils || !utils->GetPrototypeStory(document.get(), &prototype))
            return std::nullopt;
        return prototype.GetUID();
    }

    // The frame that shows the story's first column.
    UID FirstFrameOf(const UIDRef& story) const {
        InterfacePtr<IFrameList> frames(story, UseDefaultIID());
        if (!frames || frames->GetFrameCount() == 0)
            return kInvalidUID;
        // Column, text frame, frame.
        UID item = frames->GetNthFrameUID(0);
        for (int32 up = 0; up < 2 && item != kInvalidUID; ++up) {
            InterfacePtr<IHierarchy> hierarchy(fDataBase, item, UseDefaultIID());
            item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        }
        return item;
    }

    Failure Import(const host_program::Action& action) {
        const std::vector<std::string>& operands = action.operands;
        const auto target = fStories.find(operands[0]);
        // "-": the document's prototype, else the target itself.
        const bool documentPrototype = operands[1] == "-";
        const auto prototype = documentPrototype ? fStories.end() : fStories.find(operands[1]);
        if (target == fStories.end())
            return UnknownStory(operands[0]);
        if (!documentPrototype && prototype == fStories.end())
            return UnknownStory(operands[1]);
        ImportOptions options;
        SetImportOptionsDefaults(&options);
        options.delimited.characterSet = kZqCharacterSetUTF8;
        options.viewMode = kImportViewHidden;
        const host_program::ImportSettings& settings = action.import;
        options.firstRecord = settings.firstRecord.value_or(options.firstRecord);
        options.lastRecord = settings.lastRecord.value_or(options.lastRecord);
        if (settings.headerRecord)
            options.delimited.SetSkipsHeader(*settings.headerRecord);
        options.delimited.fieldSeparator = settings.fieldSeparator.value_or(options.delimited.fieldSeparator);
        options.delimited.subfieldSeparator =
            settings.subfieldSeparator.value_or(options.delimited.subfieldSeparator);
        options.delimited.recordSeparator =
            settings.recordSeparator.value_or(options.delimited.recordSeparator);
        options.delimited.characterSet = settings.characterSet.value_or(options.delimited.characterSet);
        if (settings.xpressTags)
            options.defaultIsXPressTagged = *settings.xpressTags ? 1 : 0;
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no import"};
        ProgramAgent agent;
        agent.dataFile = operands[2];
        agent.sheet = settings.sheet.value_or("");
        agent.keepFormatting = settings.keepFormatting.value_or(false);
        TextProgress progress(isatty(2) != 0);
        HeadersProgress headers(progress.Display());
        if (fProgress)
            agent.headers = &headers;
        const UIDRef targetRef(fDataBase, target->second);
        IDataImportProgress* shown = fProgress ? &progress : nullptr;
        const int32 status =
            documentPrototype
                ? facade->ImportWithDocumentPrototype(targetRef, {}, nullptr, options, 0, &agent, shown)
                : facade->Import(targetRef, {}, UIDRef(fDataBase, prototype->second), {}, nullptr, options, 0,
                                 &agent, shown);
        progress.Display().Finish();
        std::vector<std::string> report;
        if (status == kCorvelCancelledCode)
            report.push_back(agent.messages.empty() ? "cancelled" : agent.messages.back());
        else if (status != 0 && agent.messages.empty())
            report.push_back(DataFileProblem(agent, status));
        else if (status != 0)
            for (const std::string& message : agent.messages)
                report.push_back(host_program::MessageLine(message, status));
        // The core may call a story overset whose closing paragraph end alone does not fit.
        const int32 overset =
            agent.storyOverset ? std::max(1, host_program::OversetCharacters(fDataBase, target->second)) : 0;
        for (const std::string& line :
             host_program::OversetLines(operands[0], overset, agent.oversetFrames, agent.oversetCells))
            report.push_back(line);
        if (agent.undecodable > 0)
            report.push_back(host_program::DecodingLine(agent.undecodable, options.delimited.characterSet));
        // An empty data file holds no records: an import of it has done nothing a user wanted.
        std::error_code sizeError;
        const bool empty = status == 0 && agent.records == 0 && agent.choseDataFile &&
                           std::filesystem::file_size(agent.dataFile, sizeError) == 0 && !sizeError;
        if (empty)
            report.push_back(agent.dataFile + ": the data file is empty: there are no records to import");
        for (const std::string& line : report)
            std::fprintf(stderr, "corvel-host: import: %s\n", line.c_str());
        if (status != 0 && status != kCorvelCancelledCode)
            for (const std::string& line : PrototypeLines(
                     documentPrototype ? DocumentPrototype().value_or(target->second) : prototype->second))
                std::fprintf(stderr, "%s\n", line.c_str());
        if (empty || status != 0)
            return {kActionFailed, {}};
        std::printf("import: %d records\n", agent.records);
        return {kOk, {}};
    }

    // A failure of the import with no message of its own: the file system's, about the data file
    // when the import read the one the program chose.
    static std::string DataFileProblem(const ProgramAgent& agent, int32 status) {
        std::string text = ErrorUtils::PMGetErrorString(status).GetUTF8String();
        if (!agent.choseDataFile)
            return host_program::MessageLine(text, status);
        // The file system's table has no word for a folder.
        std::error_code error;
        if (std::filesystem::is_directory(agent.dataFile, error))
            text = "a folder, not a data file";
        return agent.dataFile + ": " + host_program::MessageLine(text, status);
    }

    // Where a prototype's error is, the core selects it: when the view's text selection lies in
    // the prototype story, its line with a caret under the selected characters.
    std::vector<std::string> PrototypeLines(UID prototype) const {
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
        const SelectionState selection = manager ? manager->GetSelection() : SelectionState();
        if (selection.kind != SelectionState::kText || selection.story != UIDRef(fDataBase, prototype))
            return {};
        InterfacePtr<ITextModel> model(fDataBase, prototype, UseDefaultIID());
        const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan());
        const auto start =
            static_cast<std::size_t>(std::clamp<int32>(selection.start, 0, int32(text.size())));
        const std::size_t lineStart = start == 0 ? 0 : text.rfind(u'\r', start - 1) + 1;
        const std::size_t lineEnd = std::min(text.find(u'\r', start), text.size());
        const auto number =
            static_cast<int32>(1 + std::count(text.begin(), text.begin() + long(start), u'\r'));
        return host_program::CaretLines(
            std::u16string_view(text).substr(lineStart, lineEnd - lineStart), number,
            static_cast<int32>(start - lineStart),
            std::min(selection.end, static_cast<int32>(lineEnd)) - static_cast<int32>(lineStart));
    }

    // An opened document's stories by the labels of their first frames.
    void FindNamedStories() {
        InterfacePtr<IStoryList> stories(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; stories && n < stories->GetStoryCount(); ++n) {
            const UIDRef story = stories->GetNthStoryRef(n);
            const UID item = FirstFrameOf(story);
            if (item == kInvalidUID)
                continue;
            InterfacePtr<ILabelText> label(fDataBase, item, UseDefaultIID());
            const std::string name = label ? label->GetLabel().GetUTF8String() : std::string();
            if (!name.empty())
                fStories.emplace(name, story.GetUID());
        }
    }

    IDataBase* fDataBase;
    bool fProgress;
    std::map<std::string, UID> fStories;
    // The layout files of the run by their paths, read before it began.
    std::map<std::string, host_program::Layout> fLayouts;
    bool fLaidOut = false;
    const Passwords* fPasswords;
};

std::string PlugInsBesideProgram(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = argv0;
    return (self.parent_path() / "plugins").string();
}

constexpr char kHelpHint[] = "Run 'corvel-host --help' for usage.";

// The plug-in libraries of the folder in name order, which puts the core (Corvel.so) before
// the user-interface plug-in (CorvelUI.so).
std::vector<std::string> PlugInFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".so")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// An alert the plug-ins show, on standard error.
void PrintAlert(bool warning, const std::string& text) {
    std::fprintf(stderr, "corvel-host: %s: %s\n", warning ? "warning" : "alert", text.c_str());
}

// A page or mail the plug-ins open: nothing is started, the URL is printed.
void PrintOpenedURL(const std::string& url) { std::printf("open: %s\n", url.c_str()); }

// Loads every plug-in of the folder; the core must be among them. False, with the reason
// printed, when it is not or a plug-in cannot be loaded or refuses.
bool LoadPlugIns(const std::string& folder, host::PlugInLoader& loader) {
    const std::string core = folder + "/Corvel.so";
    if (access(core.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "corvel-host: no core plug-in at %s\n", core.c_str());
        return false;
    }
    for (const std::string& file : PlugInFiles(folder)) {
        std::string error;
        if (!loader.Load(file, GetExecutionContextSession(), error)) {
            std::fprintf(stderr, "corvel-host: cannot load %s: %s\n", file.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

// The program's version, and each plug-in's as the host's plug-in list holds it.
int PrintVersions(const std::string& plugins) {
    std::printf("corvel-host %s\n", CORVEL_VERSION);
    host::SetAlertEcho(&PrintAlert);
    host::PlugInLoader loader;
    if (!LoadPlugIns(plugins, loader))
        return kPlugIn;
    const struct {
        const char* name;
        PluginID id;
        const char* file;
    } kPlugIns[] = {{"Corvel", kCorvelPluginID, "Corvel.so"},
                    {"Corvel UI", kCorvelUIPluginID, "CorvelUI.so"}};
    for (const auto& plugIn : kPlugIns) {
        const std::optional<std::string> version = host::PlugInVersion(plugIn.id);
        if (version)
            std::printf("%s %s (%s/%s)\n", plugIn.name, version->c_str(), plugins.c_str(), plugIn.file);
    }
    host::ShutDown();
    loader.UnloadAll();
    return kOk;
}

int Main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(host_program::UsageText().c_str(), stderr);
        return kUsage;
    }
    host_program::CommandLine line;
    std::string error;
    if (!host_program::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line, &error)) {
        std::fprintf(stderr, "corvel-host: %s\n%s\n", error.c_str(), kHelpHint);
        return kUsage;
    }
    if (line.help) {
        std::fputs(host_program::UsageText().c_str(), stdout);
        return kOk;
    }
    // Action files are read whole before anything runs: a mistake in one runs nothing.
    if (!host_program::ExpandActionFiles(&line, &error)) {
        std::fprintf(stderr, "corvel-host: %s\n", error.c_str());
        return kUsage;
    }
    if (line.version)
        return PrintVersions(line.plugins.value_or(PlugInsBesideProgram(argv[0])));
    // Layout files are read whole before anything runs: a bad one builds and writes nothing.
    std::map<std::string, host_program::Layout> layouts;
    for (const host_program::Action& action : line.actions) {
        if (action.kind != host_program::ActionKind::kLayout)
            continue;
        if (!host_program::ReadLayoutFile(action.operands[0], &layouts[action.operands[0]], &error)) {
            std::fprintf(stderr, "corvel-host: layout: %s\n", error.c_str());
            return kUsage;
        }
    }
    // Passwords are read before anything runs too, and wiped when the run ends.
    Passwords passwords;
    struct WipeAll {
        Passwords& passwords;
        ~WipeAll() {
            for (auto& [action, password] : passwords)
                WipePassword(password);
        }
    } wipeAll{passwords};
    for (const host_program::Action& action : line.actions) {
        if (action.passwordSource.empty())
            continue;
        if (!ReadPassword(action.passwordSource, passwords[&action], &error)) {
            std::fprintf(stderr, "corvel-host: %s\n", error.c_str());
            return kUsage;
        }
    }
    host_program::AnswerRules rules;
    if (line.answers) {
        std::string text;
        if (!ReadFile(*line.answers, text)) {
            std::fprintf(stderr, "corvel-host: cannot read the answers file %s\n", line.answers->c_str());
            return kUsage;
        }
        if (!host_program::ReadAnswersFile(text, &rules, &error)) {
            std::fprintf(stderr, "corvel-host: %s %s\n", line.answers->c_str(), error.c_str());
            return kUsage;
        }
    }
    host_program::AnswersFileUser answers(line.answers.value_or(""), std::move(rules));
    // Installed for the run, and gone with it whichever way it ends.
    struct InstallUser {
        explicit InstallUser(host_program::AnswersFileUser* user) {
            host::SetScriptedUser(user);
            gAnswers = user;
        }
        ~InstallUser() {
            host::SetScriptedUser(nullptr);
            gAnswers = nullptr;
        }
    } installUser(&answers);
    const std::string plugins = line.plugins.value_or(PlugInsBesideProgram(argv[0]));
    const bool progress = line.progress.value_or(isatty(2) != 0);
    // The progress dialogs show on standard error as the import's progress does.
    host_program::DialogEcho dialogs(
        isatty(2) != 0, [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
        MonotonicSeconds);
    if (progress)
        answers.EchoDialogs(&dialogs);
    // Scripts show progress only when the run does.
    host::SetScriptProgressAllowed(progress);
    // The clipboard file holds the clipboard's text; a missing one is an empty clipboard.
    std::optional<std::string> clipboard;
    if (line.clipboard) {
        std::error_code missing;
        if (std::filesystem::exists(*line.clipboard, missing)) {
            std::string bytes;
            if (!ReadFile(*line.clipboard, bytes)) {
                std::fprintf(stderr, "corvel-host: cannot read the clipboard file %s\n",
                             line.clipboard->c_str());
                return kUsage;
            }
            clipboard = std::move(bytes);
        }
    }

    RemoveTemporaryFilesWhenInterrupted();
    // The program keeps no record of what it did: an import of many records issues many
    // commands, selections and broadcasts.
    host::KeepRecords(false);
    if (line.startTime)
        host::StartVirtualClock(*line.startTime);
    if (line.user) {
        const std::u16string user = host_program::Utf16Of(*line.user);
        host::SetUserName(PMString(user.data(), static_cast<int32>(user.size())));
    }

    host::SetAlertEcho(&PrintAlert);
    host::SetURLEcho(&PrintOpenedURL);
    host::SetClipboardText(clipboard);
    int code = kOk;
    {
        host::PlugInLoader loader;
        if (line.newsURL)
            host::SetLaunchSetting("news-url", *line.newsURL);
        if (!LoadPlugIns(plugins, loader))
            return kPlugIn;
        // The session's own data (what the plug-ins keep on the session workspace) from the
        // user's Preferences folder; it goes back there at the end.
        host::ReadSessionData();
        host::RunStartupServices();
        IDataBase* db = nullptr;
        if (line.open) {
            ErrorCode openError = kSuccess;
            db = host::OpenDocument(FileOf(*line.open), &openError);
            if (!db) {
                std::fprintf(stderr, "corvel-host: cannot open %s (error %d)\n", line.open->c_str(),
                             static_cast<int>(openError));
                host::ShutDown();
                return kDocument;
            }
        }
        {
            const bool opened = db != nullptr;
            if (!opened)
                db = host::NewDocument();
            // A new document counts as standing in the current folder, so that relative paths of
            // pictures and of a prototype's data file resolve as a user in a shell expects.
            // Its file is the folder itself: paths resolve against the folder a file stands in, and
            // a file that does not exist stands nowhere.
            std::error_code folderError;
            const std::filesystem::path folder = std::filesystem::current_path(folderError);
            if (!opened && !folderError)
                db->SetSysFile(FileOf(folder.string()));
            // The document's view is the active one: the core selects a prototype's error there.
            host::ActivateDocumentView(db);
            Program program(db, progress, std::move(layouts), &passwords);
            const Failure failure = program.Run(line.actions);
            // The idle tasks run on the program's clock: it sleeps until the next one is due, or
            // moves on at once under --time.
            if (line.idleSeconds)
                host::IdleScheduler::RunFor(*line.idleSeconds * 1000);
            if (!failure.message.empty())
                std::fprintf(stderr, "corvel-host: %s\n", failure.message.c_str());
            code = failure.code;
            for (const int32_t unused : answers.UnusedLines())
                std::fprintf(stderr, "corvel-host: %s line %d: not used\n", line.answers->c_str(), unused);
            // The clipboard goes back to its file only when the run changed it, failed or not.
            const std::optional<std::string> after = host::ClipboardText();
            std::string writeError;
            if (line.clipboard && after != clipboard &&
                !host_program::WriteWholeFile(*line.clipboard, after.value_or(""), &writeError)) {
                std::fprintf(stderr, "corvel-host: cannot write %s: %s\n", line.clipboard->c_str(),
                             writeError.c_str());
                code = code == kOk ? kDocument : code;
            }
        }
        if (host::WriteSessionData() == ioErr)
            std::fprintf(stderr, "corvel-host: cannot write the session's data to %s\n",
                         host::SessionDataPath().c_str());
        host::ShutDown();
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
