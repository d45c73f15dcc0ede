// corvel-host: loads the plug-ins beside the program, makes a new document or opens one, runs
// the actions of its command line in order and writes their results.
//
// Exit codes: 0 every action succeeded; 1 an import failed; 2 a usage error (unknown option or
// action, missing or bad value, unreadable input file); 3 no core plug-in or one that could not
// be loaded; 4 a document that could not be opened or saved, or a story that could not be written.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "engine/corvel_facade.h"
#include "host/clock.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/import_providers.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/plugin_loader.h"
#include "host/pm_stream.h"
#include "host/selection.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tagged_text.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"
#include "host_program/command_line.h"
#include "host_program/document_report.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"

namespace {

enum ExitCode { kOk = 0, kActionFailed = 1, kUsage = 2, kPlugIn = 3, kDocument = 4 };

struct Failure {
    int code;
    std::string message;
};

// The host's files are absolute paths.
IDFile FileOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(error ? path : absolute.string());
    return IDFile(adobe::afl::APath(
        adobe::afl::AString(reinterpret_cast<const UTF16TextChar*>(units.getBuffer()), units.length())));
}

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

std::u16string FromUtf8(const std::string& bytes) {
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(bytes);
    return std::u16string(reinterpret_cast<const char16_t*>(units.getBuffer()), units.length());
}

std::string ToUtf8(std::u16string_view units) {
    std::string out;
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

// Progress on standard error: on a terminal a bar redrawn in place, elsewhere a line per phase
// and per hundred records.
class TextProgress final : public IDataImportProgress {
public:
    TextProgress() : fTerminal(isatty(2) != 0) {}
    ~TextProgress() {
        if (fTerminal && fDrawn)
            std::fputc('\n', stderr);
    }
    void SetRecordRange(int32 first, int32 last) override {
        fFirst = first;
        fLast = last;
    }
    void SetCurrentRecord(int32 record, int32) override {
        if (!fTerminal) {
            if (record % 100 == 0)
                std::fprintf(stderr, "record %d\n", record);
            return;
        }
        constexpr int kWidth = 30;
        const int filled = fLast >= fFirst && fLast > 0
                               ? static_cast<int>(kWidth * int64(record - fFirst + 1) / (fLast - fFirst + 1))
                               : record % (kWidth + 1);
        const std::string bar(static_cast<std::size_t>(std::clamp(filled, 0, kWidth)), '#');
        std::fprintf(stderr, "\r[%-*s] record %d", kWidth, bar.c_str(), record);
        fDrawn = true;
    }
    void SetPhase(int32 phase) override {
        if (!fTerminal)
            std::fprintf(stderr, "phase %d\n", phase);
    }
    bool16 IsCancelled() override { return kFalse; }
    void SetSourceName(const PMString&) override {}
    PMString GetSourceName() override { return {}; }
    void SetSourceFile(const ZqFile&) override {}

private:
    bool fTerminal;
    bool fDrawn = false;
    int32 fFirst = 1;
    int32 fLast = 0;
};

// The header update's progress on standard error: its spreads, on a terminal as a line redrawn
// in place, elsewhere a line at every tenth of them.
class HeadersProgress final : public IHeadersUpdateProgress {
public:
    HeadersProgress() : fTerminal(isatty(2) != 0) {}
    ~HeadersProgress() {
        if (fTerminal && fDrawn)
            std::fputc('\n', stderr);
    }
    void SetRange(int32 first, int32 last) override {
        fFirst = first;
        fLast = last;
    }
    void SetCurrent(int32 current) override {
        const int32 done = current - fFirst + 1;
        const int32 count = fLast - fFirst + 1;
        if (fTerminal) {
            std::fprintf(stderr, "\rupdating headers: spread %d of %d", done, count);
            fDrawn = true;
        } else if (count > 0 &&
                   (done == 1 || done == count || done * 10 / count != (done - 1) * 10 / count)) {
            std::fprintf(stderr, "updating headers: spread %d of %d\n", done, count);
        }
    }
    void SetPhase(int32) override {}
    bool16 IsCancelled() override { return kFalse; }

private:
    bool fTerminal;
    bool fDrawn = false;
    int32 fFirst = 0;
    int32 fLast = -1;
};

// The program's side of an import: no dialogs (nothing chooses a file or answers a question),
// errors and reports on standard error, the record count kept for the output line.
class ProgramAgent final : public IDataImportAgent {
public:
    bool16 ChooseDataFile(IDFile*, int16*, ImportOptions*) override { return kFalse; }
    // The sheet named by its title, else by its number from 1; the workbook's own choice without
    // one. A sheet the workbook lacks stops the import.
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions* choices) override {
        choices->SetKeepCellFormatting(keepFormatting ? 1 : 0);
        if (sheet.empty())
            return kTrue;
        const uint64 count = choices->GetSheetCount();
        for (uint64 index = 0; index < count; ++index) {
            if (choices->GetSheetName(index) == sheet) {
                choices->SelectSheet(index);
                return kTrue;
            }
        }
        const bool digits = sheet.find_first_not_of("0123456789") == std::string::npos && sheet.size() < 10;
        const uint64 number = digits ? std::stoull(sheet) : 0;
        if (number < 1 || number > count) {
            message = "the workbook has no sheet \"" + sheet + "\"";
            return kFalse;
        }
        choices->SelectSheet(number - 1);
        return kTrue;
    }
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kFalse; }
    void ShowError(const PMString& text) override { message = ToUtf8(text.View()); }
    IHeadersUpdateProgress* OpenHeadersProgress() override { return nullptr; }
    void CloseHeadersProgress(IHeadersUpdateProgress*) override {}
    void ReportItemCounts(bool storyOverset, int32 frames, int32 cells) override {
        if (storyOverset || frames > 0 || cells > 0)
            std::fprintf(stderr, "overset: story %s, %d frames, %d cells\n", storyOverset ? "yes" : "no",
                         frames, cells);
    }
    void ReportDecodingErrors(int32 count) override {
        std::fprintf(stderr, "%d characters could not be decoded\n", count);
    }
    void ReportStatistics(int32 recordCount, int64, int32) override { records = recordCount; }

    std::string message;
    int32 records = 0;
    std::string sheet;
    bool keepFormatting = false;
};

class Program {
public:
    Program(IDataBase* db, host::testing::DocumentBuilder* builder, bool progress,
            std::map<std::string, host_program::Layout> layouts)
        : fDataBase(db), fBuilder(builder), fProgress(progress), fLayouts(std::move(layouts)) {
        FindNamedStories();
    }

    // Runs the actions in order; the first failure stops the run.
    Failure Run(const std::vector<host_program::Action>& actions) {
        using host_program::ActionKind;
        for (const host_program::Action& action : actions) {
            const Failure failure = action.kind == ActionKind::kStory    ? Story(action.operands)
                                    : action.kind == ActionKind::kText   ? Text(action.operands)
                                    : action.kind == ActionKind::kExport ? Export(action.operands)
                                    : action.kind == ActionKind::kSave   ? Save(action.operands)
                                    : action.kind == ActionKind::kLayout ? Layout(action.operands)
                                    : action.kind == ActionKind::kUpdate ? Update(action.operands)
                                    : action.kind == ActionKind::kReport ? Report(action.operands)
                                                                         : Import(action);
            if (failure.code != kOk)
                return failure;
        }
        return {kOk, {}};
    }

private:
    // A new story from a story file: tagged text when it starts with a tagged-text header, else
    // UTF-8 text whose lines are paragraphs.
    Failure ReadStoryFile(const std::string& path, UID& story) {
        std::string bytes;
        if (!ReadFile(path, bytes))
            return {kUsage, "cannot read " + path};
        if (IsTaggedText(bytes))
            return TaggedStory(path, bytes, story);
        story = fBuilder->AddStory(Paragraphs(bytes));
        return {kOk, {}};
    }

    Failure Story(const std::vector<std::string>& operands) {
        if (fStories.count(operands[0]))
            return {kUsage, "story \"" + operands[0] + "\" exists already"};
        UID story = kInvalidUID;
        if (const Failure failure = ReadStoryFile(operands[1], story); failure.code != kOk)
            return failure;
        if (fLaidOut) {
            // Beside the first page, on the pasteboard: the story prints on no page.
            InterfacePtr<IGeometry> page(fDataBase, fBuilder->GetPage(0), UseDefaultIID());
            const PMReal width = page ? page->GetInnerBounds().Width() : 612;
            NameFrame(fBuilder->AddTextFrame(story, {-width - 36, 36, -36, 756}, 0), operands[0]);
            fStories[operands[0]] = story;
            return {kOk, {}};
        }
        // Each story is shown in a frame of its own page, inset 36 pt, on the first spread while
        // that is empty, else on a new one. The frame's label holds the story's name, which an
        // opened document's stories are found by.
        InterfacePtr<IHierarchy> firstLayer(fDataBase, fBuilder->GetLayer(0), UseDefaultIID());
        int32 spread = 0;
        if (!firstLayer || firstLayer->GetChildCount() > 0) {
            fBuilder->AddSpread();
            spread = InterfacePtr<ISpreadList>(fDataBase, fDataBase->GetRootUID(), UseDefaultIID())
                         ->GetSpreadCount() -
                     1;
        }
        NameFrame(fBuilder->AddTextFrame(story, {36, 36, 576, 756}, spread), operands[0]);
        fStories[operands[0]] = story;
        return {kOk, {}};
    }

    void NameFrame(UID frame, const std::string& name) const {
        InterfacePtr<ILabelText> label(fDataBase, frame, UseDefaultIID());
        const std::u16string units = FromUtf8(name);
        if (label)
            label->SetLabel(PMString(units.data(), static_cast<int32>(units.size())));
    }

    // The layout read before the run began.
    Failure Layout(const std::vector<std::string>& operands) {
        const host_program::Layout& layout = fLayouts.at(operands[0]);
        std::string error;
        const host_program::StoryFileReader read = [&](const std::string& path, UID* story,
                                                       std::string* message) {
            const Failure failure = ReadStoryFile(path, *story);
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
            return {kUsage, "no story \"" + operands[0] + "\""};
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no header update"};
        HeadersProgress progress;
        const int32 status =
            facade->Update(UIDRef(fDataBase, found->second), fProgress ? &progress : nullptr);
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

    // Tagged text starts with its header tag, "<UNICODE-MAC>" and the like, in UTF-16 with a
    // byte-order mark or in eight bits.
    static bool IsTaggedText(const std::string& bytes) {
        static const char* const kHeaders[] = {"<ASCII-", "<ANSI-", "<UNICODE-", "<BIG5-", "<SJIS-"};
        std::string start;
        const bool wide =
            bytes.size() >= 2 && static_cast<uint8>(bytes[0]) == 0xFF && static_cast<uint8>(bytes[1]) == 0xFE;
        for (std::size_t i = wide ? 2 : 0; i < bytes.size() && start.size() < 10; i += wide ? 2 : 1)
            start += bytes[i];
        for (const char* header : kHeaders)
            if (start.rfind(header, 0) == 0)
                return true;
        return false;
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
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (error != kSuccess || made.GetUID() == kInvalidUID)
            return {kUsage, "cannot read the tagged text of " + path};
        story = made.GetUID();
        return {kOk, {}};
    }

    // Lines end in CR in a story, whichever ending the file uses.
    static std::u16string Paragraphs(const std::string& bytes) {
        std::u16string text = FromUtf8(bytes);
        std::u16string paragraphs;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
                continue;
            else
                paragraphs += text[i] == u'\n' ? u'\r' : text[i];
        return paragraphs;
    }

    Failure Text(const std::vector<std::string>& operands) {
        const auto found = fStories.find(operands[0]);
        if (found == fStories.end())
            return {kUsage, "no story \"" + operands[0] + "\""};
        InterfacePtr<ITextModel> model(fDataBase, found->second, UseDefaultIID());
        // Paragraphs end in LF in the text file.
        std::u16string units = model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
        for (char16_t& unit : units)
            if (unit == u'\r')
                unit = u'\n';
        return WriteOut(operands[1], ToUtf8(units));
    }

    // The story as the host's own tagged text.
    Failure Export(const std::vector<std::string>& operands) {
        const auto found = fStories.find(operands[0]);
        if (found == fStories.end())
            return {kUsage, "no story \"" + operands[0] + "\""};
        std::u16string tagged;
        if (!host::WriteTaggedText(UIDRef(fDataBase, found->second), &tagged))
            return {kDocument, "cannot export story \"" + operands[0] + "\""};
        const std::vector<uint8> bytes = host::TaggedTextFileBytes(tagged);
        return WriteOut(operands[1], std::string(bytes.begin(), bytes.end()));
    }

    static Failure WriteOut(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        if (!(out << bytes) || !out.flush())
            return {kDocument, "cannot write " + path};
        return {kOk, {}};
    }

    Failure Save(const std::vector<std::string>& operands) {
        if (host::SaveDocument(fDataBase, FileOf(operands[0])) != kSuccess)
            return {kDocument, "cannot save " + operands[0]};
        return {kOk, {}};
    }

    Failure Import(const host_program::Action& action) {
        const std::vector<std::string>& operands = action.operands;
        const auto target = fStories.find(operands[0]);
        const auto prototype = fStories.find(operands[1]);
        if (target == fStories.end())
            return {kUsage, "no story \"" + operands[0] + "\""};
        if (prototype == fStories.end())
            return {kUsage, "no story \"" + operands[1] + "\""};
        ImportOptions options;
        SetImportOptionsDefaults(&options);
        options.delimited.characterSet = 2;
        options.viewMode = 0;
        const host_program::ImportSettings& settings = action.import;
        options.firstRecord = settings.firstRecord.value_or(options.firstRecord);
        options.lastRecord = settings.lastRecord.value_or(options.lastRecord);
        if (settings.headerRecord)
            options.delimited.flags = (options.delimited.flags & ~0xFFFF) | (*settings.headerRecord ? 1 : 0);
        options.delimited.fieldSeparator = settings.fieldSeparator.value_or(options.delimited.fieldSeparator);
        options.delimited.subfieldSeparator =
            settings.subfieldSeparator.value_or(options.delimited.subfieldSeparator);
        options.delimited.recordSeparator =
            settings.recordSeparator.value_or(options.delimited.recordSeparator);
        options.delimited.characterSet = settings.characterSet.value_or(options.delimited.characterSet);
        if (settings.xpressTags)
            options.defaultIsXPressTagged = *settings.xpressTags ? 1 : 0;
        if (!IsReadableFile(operands[2]))
            return {kUsage, "cannot read data file " + operands[2]};
        std::unique_ptr<IPMStream> data = StreamUtil::CreateFileStreamRead(FileOf(operands[2]));
        if (!data)
            return {kUsage, "cannot read data file " + operands[2]};
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no import"};
        ProgramAgent agent;
        agent.sheet = settings.sheet.value_or("");
        agent.keepFormatting = settings.keepFormatting.value_or(false);
        TextProgress progress;
        const int32 status =
            facade->Import(UIDRef(fDataBase, target->second), {}, UIDRef(fDataBase, prototype->second), {},
                           data.get(), options, 0, &agent, fProgress ? &progress : nullptr);
        if (status == 2)
            return {kActionFailed, "import: " + (agent.message.empty() ? "cancelled" : agent.message)};
        if (status != 0) {
            char code[32];
            std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
            return {kActionFailed, std::string("import: error ") + code +
                                       (agent.message.empty() ? "" : ": " + agent.message) +
                                       PrototypeLine(prototype->second)};
        }
        std::printf("import: %d records\n", agent.records);
        return {kOk, {}};
    }

    // Where a prototype's error is, the core selects it: the line where the view's text
    // selection starts when it lies in the prototype story, as " (prototype line N)", or nothing.
    std::string PrototypeLine(UID prototype) const {
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
        const SelectionState selection = manager ? manager->GetSelection() : SelectionState();
        if (selection.kind != SelectionState::kText || selection.story != UIDRef(fDataBase, prototype))
            return {};
        InterfacePtr<ITextModel> model(fDataBase, prototype, UseDefaultIID());
        const std::u16string text =
            model->GetText(0, std::min(selection.start, model->GetPrimaryStoryThreadSpan()));
        return " (prototype line " + std::to_string(1 + std::count(text.begin(), text.end(), u'\r')) + ")";
    }

    // An opened document's stories by the labels of their first frames.
    void FindNamedStories() {
        InterfacePtr<IStoryList> stories(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; stories && n < stories->GetStoryCount(); ++n) {
            const UIDRef story = stories->GetNthStoryRef(n);
            InterfacePtr<IFrameList> frames(story, UseDefaultIID());
            if (!frames || frames->GetFrameCount() == 0)
                continue;
            // Column, text frame, frame.
            UID item = frames->GetNthFrameUID(0);
            for (int32 up = 0; up < 2 && item != kInvalidUID; ++up) {
                InterfacePtr<IHierarchy> hierarchy(fDataBase, item, UseDefaultIID());
                item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
            }
            InterfacePtr<ILabelText> label(fDataBase, item, UseDefaultIID());
            const std::string name = label ? label->GetLabel().GetUTF8String() : std::string();
            if (!name.empty())
                fStories.emplace(name, story.GetUID());
        }
    }

    IDataBase* fDataBase;
    host::testing::DocumentBuilder* fBuilder;
    bool fProgress;
    std::map<std::string, UID> fStories;
    // The layout files of the run by their paths, read before it began.
    std::map<std::string, host_program::Layout> fLayouts;
    bool fLaidOut = false;
};

std::string PlugInsBesideProgram(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = argv0;
    return (self.parent_path() / "plugins").string();
}

int Main(int argc, char** argv) {
    host_program::CommandLine line;
    std::string error;
    if (!host_program::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line, &error)) {
        std::fprintf(stderr, "corvel-host: %s\n%s", error.c_str(), host_program::kUsageText);
        return kUsage;
    }
    if (line.help) {
        std::fputs(host_program::kUsageText, stdout);
        return kOk;
    }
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
    const std::string plugins = line.plugins.value_or(PlugInsBesideProgram(argv[0]));
    const bool progress = line.progress.value_or(isatty(2) != 0);

    host::testing::ResetStandIn();
    host::SetClock(nullptr);
    // The program keeps no record of what it did: an import of many records issues many
    // commands, selections and broadcasts.
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);

    const std::string core = plugins + "/Corvel.so";
    if (access(core.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "corvel-host: no core plug-in at %s\n", core.c_str());
        return kPlugIn;
    }
    int code = kOk;
    {
        host::PlugInLoader loader;
        if (!loader.Load(core, GetExecutionContextSession(), error)) {
            std::fprintf(stderr, "corvel-host: cannot load %s: %s\n", core.c_str(), error.c_str());
            return kPlugIn;
        }
        IDataBase* db = nullptr;
        if (line.open) {
            ErrorCode openError = kSuccess;
            db = host::OpenDocument(FileOf(*line.open), &openError);
            if (!db) {
                std::fprintf(stderr, "corvel-host: cannot open %s (error %d)\n", line.open->c_str(),
                             static_cast<int>(openError));
                host::testing::ResetStandIn();
                return kDocument;
            }
        }
        {
            host::testing::DocumentBuilder builder =
                db ? host::testing::DocumentBuilder(db) : host::testing::DocumentBuilder();
            // The document's view is the active one: the core selects a prototype's error there.
            host::testing::SetActiveContext(builder.GetDataBase());
            Program program(builder.GetDataBase(), &builder, progress, std::move(layouts));
            const Failure failure = program.Run(line.actions);
            if (failure.code != kOk)
                std::fprintf(stderr, "corvel-host: %s\n", failure.message.c_str());
            code = failure.code;
        }
        host::testing::ResetStandIn();
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
