// Imports, the document's prototype and the running headers: import, prototype, check and update.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/workbook_sheet_choice.h"
#include "foundation/text_encoding.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/selection.h"
#include "host/story_edit_locks.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host_program/document_report.h"
#include "host_program/import_report.h"
#include "host_program/page_growth.h"
#include "host_program/progress_display.h"
#include "host_program/script_actions.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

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

    ProgressDisplay& Display() { return fDisplay; }

private:
    ProgressDisplay fDisplay;
};

// The header update after an import, on the import's display: its records count as the
// import's do.
class HeadersProgress final : public IHeadersUpdateProgress {
public:
    explicit HeadersProgress(ProgressDisplay& display) : fDisplay(display) {}
    void SetRange(int32 first, int32 last) override { fDisplay.SetRange(first, last); }
    void SetCurrent(int32 current) override { fDisplay.SetCurrent(current, current); }
    void SetPhase(int32 phase) override {
        if (phase == 0)
            fDisplay.SetPhase(ProgressDisplay::kUpdatingHeaders);
    }
    bool16 IsCancelled() override { return kFalse; }

private:
    ProgressDisplay& fDisplay;
};

// The program's side of an import: no dialogs (nothing chooses a file or answers a question),
// errors and reports on standard error, the record count kept for the output line.
class ProgramAgent final : public IDataImportAgent {
public:
    // The data file of the command line is the one chosen; the import itself finds out whether
    // it can be read.
    bool16 ChooseDataFile(IDFile* file, int16*, ImportOptions*) override {
        *file = FileOfPath(dataFile);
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
            std::string titles;
            for (uint64 n = 0; n < count; ++n)
                titles += (n == 0 ? "\"" : ", \"") + choices->GetSheetName(n) + "\"";
            messages.push_back("the workbook has no sheet \"" + sheet + "\"; its sheets: " + titles +
                               " (or their numbers from 1)");
            return kFalse;
        }
        choices->SelectSheet(number - 1);
        return kTrue;
    }
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kFalse; }
    // Each message once, in the order they came.
    void ShowError(const PMString& text) override {
        const std::string line = Utf8Of(text.View());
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
    void ReportReadEncoding(int32 encoding, bool16 guessed) override {
        readEncoding = encoding;
        encodingGuessed = guessed != kFalse;
    }
    void ReportStatistics(int32 recordCount, int64, int32) override { records = recordCount; }
    void ReportDataNotice(int32 kind, int32 count, int32 firstRecord, const PMString& text) override {
        notices.push_back({kind, count, firstRecord, Utf8Of(text.View())});
    }

    struct Notice {
        int32 kind;
        int32 count;
        int32 firstRecord;
        std::string text;
    };
    std::vector<std::string> messages;
    std::vector<Notice> notices;
    bool storyOverset = false;
    int32 oversetFrames = 0;
    int32 oversetCells = 0;
    int32 undecodable = 0;
    ZqTextEncoding readEncoding = kZqEncodingUnspecified8Bit;
    bool encodingGuessed = false;
    int32 records = 0;
    std::string dataFile;
    bool choseDataFile = false;
    IHeadersUpdateProgress* headers = nullptr;
    std::string sheet;
    bool keepFormatting = false;
};

// The document's prototype story, when it names one.
std::optional<UID> DocumentPrototype(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    UIDRef prototype;
    if (!document || !utils || !utils->GetPrototypeStory(document.get(), &prototype))
        return std::nullopt;
    return prototype.GetUID();
}

// Why an import into a locked story wrote nothing: the document's locked prototype is named so.
std::string LockedStoryLine(IDataBase* db, const std::string& name, UID story) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    const bool lockedPrototype =
        facade && facade->IsPrototypeLocked(document.get()) && DocumentPrototype(db) == story;
    const std::string why = lockedPrototype
                                ? " is the locked prototype: its text cannot be changed until it is "
                                  "unlocked."
                                : ": " + ErrorUtils::PMGetErrorString(kStoryLockedError).GetUTF8String();
    return MessageLine("story \"" + name + "\"" + why, kStoryLockedError);
}

// The view's text selection, when it lies in the story.
std::optional<SelectionState> TextSelectionIn(IDataBase* db, UID story) {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
    const SelectionState selection = manager ? manager->GetSelection() : SelectionState();
    if (selection.kind != SelectionState::kText || selection.story != UIDRef(db, story))
        return std::nullopt;
    return selection;
}

// Where a prototype's error is, the core selects it: when the view's text selection lies in the
// prototype story, its line with a caret under the selected characters.
std::vector<std::string> PrototypeLines(IDataBase* db, UID prototype) {
    const std::optional<SelectionState> selection = TextSelectionIn(db, prototype);
    if (!selection)
        return {};
    InterfacePtr<ITextModel> model(db, prototype, UseDefaultIID());
    const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan());
    const auto start = static_cast<std::size_t>(std::clamp<int32>(selection->start, 0, int32(text.size())));
    const std::size_t lineStart = start == 0 ? 0 : text.rfind(u'\r', start - 1) + 1;
    const std::size_t lineEnd = std::min(text.find(u'\r', start), text.size());
    const auto number = static_cast<int32>(1 + std::count(text.begin(), text.begin() + long(start), u'\r'));
    return CaretLines(std::u16string_view(text).substr(lineStart, lineEnd - lineStart), number,
                      static_cast<int32>(start - lineStart),
                      std::min(selection->end, static_cast<int32>(lineEnd)) - static_cast<int32>(lineStart));
}

// A failure of the import with no message of its own: the file system's, about the data file
// when the import read the one the program chose.
std::string DataFileProblem(const ProgramAgent& agent, int32 status) {
    std::string text = ErrorUtils::PMGetErrorString(status).GetUTF8String();
    if (!agent.choseDataFile)
        return MessageLine(text, status);
    // The file system's table has no word for a folder.
    std::error_code error;
    if (std::filesystem::is_directory(agent.dataFile, error))
        text = "a folder, not a data file";
    return agent.dataFile + ": " + MessageLine(text, status);
}

struct WideEncodingName {
    ZqTextEncoding encoding;
    std::string_view name;
};

constexpr WideEncodingName kWideEncodingNames[] = {
    {kZqEncodingUTF16Native, "utf-16le"},
    {kZqEncodingUTF16Swapped, "utf-16be"},
    {kZqEncodingUTF32Native, "utf-32le"},
    {kZqEncodingUTF32Swapped, "utf-32be"},
};

// The line about undecodable data in the program's words: the UTF-16 or UTF-32 encoding a
// byte-order mark or a guess chose, or else the character set, with the one that reads the
// program's data file without a fault (none known when the import read another file).
std::string UndecodableLine(const ProgramAgent& agent, int32 count, int32 firstRecord, int32 characterSet) {
    for (const WideEncodingName& wide : kWideEncodingNames) {
        if (wide.encoding == agent.readEncoding)
            return WideDecodingLine(count, firstRecord, {wide.name, agent.encodingGuessed});
    }
    if (!agent.choseDataFile)
        return DecodingLine(count, firstRecord, characterSet, -1);
    std::ifstream file(agent.dataFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodingLine(count, firstRecord, characterSet,
                        file ? FittingCharacterSet(bytes, characterSet) : -1);
}

// The story's whole text but its closing paragraph end, which stays: the range an import
// replaces, so that running it again replaces what the last run wrote.
TextRange WholeText(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    return {0, model ? std::max(model->GetPrimaryStoryThreadSpan() - 1, 0) : 0};
}

// The line, from 1, that holds a position of the story.
int32 LineAt(IDataBase* db, UID story, int32 position) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    const std::u16string text =
        model->GetText(0, std::clamp(position, 0, model->GetPrimaryStoryThreadSpan()));
    return 1 + static_cast<int32>(std::count(text.begin(), text.end(), u'\r'));
}

// A record separator that the data file never holds (a printable ASCII character) makes the whole
// of it one record, which the title line takes: the line that says so, else nothing.
std::optional<std::string> AbsentSeparatorLine(const ProgramAgent& agent, std::optional<int32> separator) {
    if (!agent.choseDataFile || !separator || *separator < 0x20 || *separator > 0x7E)
        return std::nullopt;
    std::ifstream file(agent.dataFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A workbook's records are its rows, whatever the separator.
    if (!file || bytes.find(static_cast<char>(*separator)) != std::string::npos ||
        bytes.starts_with("PK\x03\x04"))
        return std::nullopt;
    return "No record was imported: the data holds no \"" + std::string(1, static_cast<char>(*separator)) +
           "\", the record separator, so the whole of it was read as one record, the title line.";
}

// What the import read that the user may not have meant, one line per kind: the core's words,
// but undecodable data in the program's own, with the charset= that reads the data file
// without a fault, and a record separator the data lacks named (given only when a title line is
// skipped). An empty file has its own message.
std::vector<std::string> WarningLines(const ProgramAgent& agent, int32 characterSet, bool emptyFile,
                                      std::optional<int32> recordSeparator) {
    std::vector<std::string> lines;
    bool undecodableTold = false;
    for (const ProgramAgent::Notice& notice : agent.notices) {
        if (notice.kind == kNoticeNothingRead && emptyFile)
            continue;
        if (notice.kind == kNoticeNothingRead) {
            lines.push_back(AbsentSeparatorLine(agent, recordSeparator).value_or(notice.text));
            continue;
        }
        if (notice.kind != kNoticeUndecodable) {
            lines.push_back(notice.text);
            continue;
        }
        undecodableTold = true;
        lines.push_back(UndecodableLine(agent, notice.count, notice.firstRecord, characterSet));
    }
    // A failed import reports no notices, but what could not be decoded still counts.
    if (agent.undecodable > 0 && !undecodableTold)
        lines.push_back(UndecodableLine(agent, agent.undecodable, 0, characterSet));
    return lines;
}

}  // namespace

const std::vector<ActionOption>& ImportSettingOptions() {
    static const std::vector<ActionOption> kOptions = {
        {"first", "a record number from 1",
         [](const std::string& value, Action& action) {
             int32_t number = 0;
             if (!ReadNumber(value, number) || number < 1)
                 return false;
             action.import.firstRecord = number;
             return true;
         }},
        {"last", "a record number (0: to the end)",
         [](const std::string& value, Action& action) {
             int32_t number = 0;
             if (!ReadNumber(value, number))
                 return false;
             action.import.lastRecord = number;
             return true;
         }},
        {"header", "0 or 1",
         [](const std::string& value, Action& action) {
             return ReadFlag(value, action.import.headerRecord);
         }},
        {"field", kSeparatorAllowed,
         [](const std::string& value, Action& action) {
             return ReadSeparator(value, action.import.fieldSeparator);
         }},
        {"subfield", kSeparatorAllowed,
         [](const std::string& value, Action& action) {
             return ReadSeparator(value, action.import.subfieldSeparator);
         }},
        {"record", kSeparatorAllowed,
         [](const std::string& value, Action& action) {
             return ReadSeparator(value, action.import.recordSeparator);
         }},
        {"charset", "utf-8, windows-1252 or mac-roman",
         [](const std::string& value, Action& action) {
             static constexpr std::pair<std::string_view, int32_t> kSets[] = {
                 {"utf-8", 2}, {"windows-1252", 1}, {"mac-roman", 0}};
             for (const auto& [name, set] : kSets) {
                 if (value == name) {
                     action.import.characterSet = set;
                     return true;
                 }
             }
             return false;
         }},
        {"sheet", "a sheet's title or its number from 1",
         [](const std::string& value, Action& action) {
             if (value.empty())
                 return false;
             action.import.sheet = value;
             return true;
         }},
        {"formatting", "0 or 1",
         [](const std::string& value, Action& action) {
             return ReadFlag(value, action.import.keepFormatting);
         }},
        {"tags", "host or xpress",
         [](const std::string& value, Action& action) {
             if (value != "host" && value != "xpress")
                 return false;
             action.import.xpressTags = value == "xpress";
             return true;
         }},
    };
    return kOptions;
}

ActionResult RunImport(ActionRun& run, Action& action) {
    const std::vector<std::string>& operands = action.operands;
    const auto target = run.stories.find(operands[0]);
    // "-": the document's prototype, else the target itself.
    const bool documentPrototype = operands[1] == "-";
    const auto prototype = documentPrototype ? run.stories.end() : run.stories.find(operands[1]);
    if (target == run.stories.end())
        return UnknownStory(operands[0]);
    if (!documentPrototype && prototype == run.stories.end())
        return UnknownStory(operands[1]);
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    options.delimited.characterSet = kZqCharacterSetUTF8;
    options.viewMode = kImportViewHidden;
    const ImportSettings& settings = action.import;
    options.firstRecord = settings.firstRecord.value_or(options.firstRecord);
    options.lastRecord = settings.lastRecord.value_or(options.lastRecord);
    if (settings.headerRecord)
        options.delimited.SetSkipsHeader(*settings.headerRecord);
    options.delimited.fieldSeparator = settings.fieldSeparator.value_or(options.delimited.fieldSeparator);
    options.delimited.subfieldSeparator =
        settings.subfieldSeparator.value_or(options.delimited.subfieldSeparator);
    options.delimited.recordSeparator = settings.recordSeparator.value_or(options.delimited.recordSeparator);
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
    if (run.progress)
        agent.headers = &headers;
    const UIDRef targetRef(run.db, target->second);
    const TextRange whole = WholeText(targetRef);
    IDataImportProgress* shown = run.progress ? &progress : nullptr;
    const int32 status =
        documentPrototype
            ? facade->ImportWithDocumentPrototype(targetRef, whole, nullptr, options, 0, &agent, shown)
            : facade->Import(targetRef, whole, UIDRef(run.db, prototype->second), {}, nullptr, options, 0,
                             &agent, shown);
    progress.Display().Finish();
    // Pages that a layout's growth rule added and the new text no longer reaches go again.
    const ErrorCode pagesKept = status == 0 ? RemovePagesPastText(run.db) : kSuccess;
    std::vector<std::string> report;
    if (status == kCorvelCancelledCode)
        report.push_back(agent.messages.empty() ? "cancelled" : agent.messages.back());
    else if (status != 0 && agent.messages.empty())
        report.push_back(DataFileProblem(agent, status));
    else if (status != 0)
        for (const std::string& message : agent.messages)
            report.push_back(MessageLine(message, status));
    else
        // A successful import may still have something to say, such as how many missing
        // pictures it skipped.
        report.insert(report.end(), agent.messages.begin(), agent.messages.end());
    // A locked story refuses the text: that is the whole of what went wrong, and what the core
    // could not write follows from it.
    const bool locked = status != 0 && host::IsInsertLocked(targetRef);
    if (locked)
        report = {LockedStoryLine(run.db, operands[0], target->second)};
    // The core may call a story overset whose closing paragraph end alone does not fit.
    const int32 overset = agent.storyOverset ? std::max(1, OversetCharacters(run.db, target->second)) : 0;
    for (const std::string& line :
         OversetLines(operands[0], overset, agent.oversetFrames, agent.oversetCells))
        report.push_back(line);
    // An empty data file holds no records: an import of it has done nothing a user wanted.
    std::error_code sizeError;
    const bool empty = status == 0 && agent.records == 0 && agent.choseDataFile &&
                       std::filesystem::file_size(agent.dataFile, sizeError) == 0 && !sizeError;
    if (empty)
        report.push_back(agent.dataFile + ": the data file is empty: there are no records to import");
    if (pagesKept != kSuccess)
        report.push_back(MessageLine(
            "the pages that the text no longer reaches cannot be removed: " + ErrorText(pagesKept),
            pagesKept));
    for (const std::string& line : report)
        std::fprintf(stderr, "corvel-host: import: %s\n", line.c_str());
    for (const std::string& line :
         WarningLines(agent, options.delimited.characterSet, empty,
                      settings.headerRecord.value_or(false) ? settings.recordSeparator : std::nullopt))
        std::fprintf(stderr, "corvel-host: import: warning: %s\n", line.c_str());
    // The place the core selects is an error's in the prototype; a lock is no place in it.
    if (status != 0 && status != kCorvelCancelledCode && !locked)
        for (const std::string& line :
             PrototypeLines(run.db, documentPrototype ? DocumentPrototype(run.db).value_or(target->second)
                                                      : prototype->second))
            std::fprintf(stderr, "%s\n", line.c_str());
    if (empty || status != 0 || pagesKept != kSuccess)
        return {kActionFailed, {}};
    std::printf("import: %s\n", RecordCount(agent.records).c_str());
    return {kOk, {}};
}

ActionResult RunUpdate(ActionRun& run, Action& action) {
    const auto found = run.stories.find(action.operands[0]);
    if (found == run.stories.end())
        return UnknownStory(action.operands[0]);
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no header update"};
    TextProgress display(isatty(2) != 0);
    HeadersProgress progress(display.Display());
    const int32 status = facade->Update(UIDRef(run.db, found->second), run.progress ? &progress : nullptr);
    display.Display().Finish();
    if (status != 0)
        return ActionError("update", status, ErrorText(status));
    std::printf("update: %s\n", action.operands[0].c_str());
    return {kOk, {}};
}

// The document's prototype becomes the story, when the story may be one.
ActionResult RunPrototype(ActionRun& run, Action& action) {
    const std::string& name = action.operands[0];
    const auto story = run.stories.find(name);
    if (story == run.stories.end())
        return UnknownStory(name);
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no prototypes"};
    const UIDRef ref(run.db, story->second);
    if (!facade->CanBePrototype(ref))
        return ActionError("prototype", kFailure, "story \"" + name + "\" cannot be the prototype");
    const int32 status = facade->SetPrototypeStory(ref, kTrue);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (status != kSuccess)
        return ActionError("prototype", status, "story \"" + name + "\" did not become the prototype");
    std::printf("prototype: %s\n", name.c_str());
    return {kOk, {}};
}

// The code blocks at the start of the story: "check: ok", else the line of the error, which the
// core selects.
ActionResult RunCheck(ActionRun& run, Action& action) {
    const auto story = run.stories.find(action.operands[0]);
    if (story == run.stories.end())
        return UnknownStory(action.operands[0]);
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no syntax check"};
    int32 position = 0;
    if (facade->CheckPrototypeSyntax(UIDRef(run.db, story->second), &position) == 0) {
        std::printf("check: ok\n");
        return {kOk, {}};
    }
    const std::optional<SelectionState> selection = TextSelectionIn(run.db, story->second);
    const int32 line = LineAt(run.db, story->second, selection ? selection->start : position);
    return {kActionFailed, "check: error at line " + std::to_string(line)};
}

}  // namespace host_program
