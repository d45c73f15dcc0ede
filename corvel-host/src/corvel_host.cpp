// corvel-host: loads the plug-ins beside the program, makes a new document or opens one, runs
// the actions of its command line in order and writes their results. The actions themselves,
// one row each, are in action_table.cpp, their handlers in the files of their families.
//
// Exit codes: 0 every action succeeded; 1 an action failed; 2 a usage error (unknown option or
// action, missing or bad value, unreadable input file, a rule of the answers file that did not
// fit or was not used); 3 no core plug-in, or a plug-in that could not be loaded or refused to;
// 4 a document that could not be opened or saved, or a story that could not be written; 5 a
// dialog or alert that no rule answered, or that its rule left open.

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "action_run.h"
#include "action_table.h"
#include "foundation/corvel_ids.h"
#include "host/application.h"
#include "host/clock.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/file_utility.h"
#include "host/host_ids.h"
#include "host/idle_scheduler.h"
#include "host/launch_settings.h"
#include "host/plug_in.h"
#include "host/plugin_list.h"
#include "host/plugin_loader.h"
#include "host/script_engine.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/session_data.h"
#include "host/stand_in.h"
#include "host/startup_services.h"
#include "host/whole_file.h"
#include "host_program/answers_file.h"
#include "host_program/command_line.h"
#include "host_program/dialog_echo.h"
#include "host_program/drawing_module.h"
#include "host_program/import_report.h"
#include "host_program/layout_file.h"
#include "host_program/page_growth.h"
#include "host_program/script_actions.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

// An interrupted run leaves no temporary file behind, a download's or an output's being written,
// then ends as the signal says.
void RemoveTemporaryFilesAndEnd(int signal) {
    host::RemoveNamedTemporaryFiles();
    host::RemoveUnfinishedOutputs();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void RemoveTemporaryFilesWhenInterrupted() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, &RemoveTemporaryFilesAndEnd);
    // A write past a file-size limit (ulimit -f) then fails with EFBIG, as one on a full disk
    // fails, instead of ending the run with its output half written.
    std::signal(SIGXFSZ, SIG_IGN);
}

// A file or folder in the program's own folder.
std::string BesideProgram(const char* argv0, const char* name) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = argv0;
    return (self.parent_path() / name).string();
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

// A problem that stops the run, on standard error as one line whatever the file names it holds.
void PrintProblem(const std::string& message) {
    std::fprintf(stderr, "corvel-host: %s\n", OneLine(message).c_str());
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

// What the program reads before anything runs, so that a mistake in any of it runs nothing.
struct ReadFirst {
    // The layout files by their paths.
    std::map<std::string, Layout> layouts;
    // Wiped when the run ends.
    Passwords passwords;
    AnswerRules answers;
    // The clipboard file's text; a missing file is an empty clipboard.
    std::optional<std::string> clipboard;
};

// Reads the layout files, the passwords, the answers file and the clipboard file, in that order.
// False, with the reason printed, at the first that cannot be read.
bool ReadBeforeRun(const CommandLine& line, ReadFirst& first) {
    std::string error;
    for (const Action& action : line.actions) {
        if (action.row->name != "layout")
            continue;
        const std::string& path = action.operands[0];
        std::string text;
        if (const OSErr readError = host::ReadWholeFile(path, text); readError != noErr) {
            PrintProblem("layout: " + path + ": cannot read the layout file: " + ErrorText(readError));
            return false;
        }
        if (!ReadLayout(path, text, &first.layouts[path], &error)) {
            PrintProblem("layout: " + error);
            return false;
        }
    }
    if (!ReadPasswords(line.actions, first.passwords, &error)) {
        PrintProblem(error);
        return false;
    }
    if (line.answers) {
        std::string text;
        if (const OSErr readError = host::ReadWholeFile(*line.answers, text); readError != noErr) {
            PrintProblem("cannot read the answers file " + *line.answers + ": " + ErrorText(readError));
            return false;
        }
        if (!ReadAnswersFile(text, &first.answers, &error)) {
            PrintProblem(*line.answers + " " + error);
            return false;
        }
    }
    if (line.clipboard) {
        std::string bytes;
        const OSErr readError = host::ReadWholeFile(*line.clipboard, bytes);
        if (readError != noErr && readError != fnfErr) {
            PrintProblem("cannot read the clipboard file " + *line.clipboard + ": " + ErrorText(readError));
            return false;
        }
        if (readError == noErr)
            first.clipboard = std::move(bytes);
    }
    return true;
}

// The scripted user answers the run's dialogs and alerts while it lasts, whichever way it ends.
class InstalledUser {
public:
    explicit InstalledUser(AnswersFileUser* user) { host::SetScriptedUser(user); }
    ~InstalledUser() { host::SetScriptedUser(nullptr); }
    InstalledUser(const InstalledUser&) = delete;
    InstalledUser& operator=(const InstalledUser&) = delete;
};

// The stand-in as the program runs it: no records (an import of many records issues many
// commands, selections and broadcasts), the clock --time starts, the user's name, alerts and
// opened URLs echoed, and the clipboard's text.
void SetUpHost(const CommandLine& line, const std::optional<std::string>& clipboard) {
    RemoveTemporaryFilesWhenInterrupted();
    host::KeepRecords(false);
    if (line.startTime)
        host::StartVirtualClock(*line.startTime);
    if (line.user) {
        const std::u16string user = Utf16Of(*line.user);
        host::SetUserName(PMString(user.data(), static_cast<int32>(user.size())));
    }
    host::SetAlertEcho(&PrintAlert);
    host::SetURLEcho(&PrintOpenedURL);
    host::SetClipboardText(clipboard);
}

// The document the actions run on, its view the active one (the core selects a prototype's
// error there): the one --open names, else a new one. Null, with the reason printed, when the
// named one cannot be opened.
IDataBase* OpenDocument(const CommandLine& line) {
    IDataBase* db = nullptr;
    if (line.open) {
        ErrorCode openError = kSuccess;
        db = host::OpenDocument(FileOfPath(*line.open), &openError);
        if (!db) {
            // A file that is no document, or one of a newer version or damaged, says so with the
            // host's code; the file system's errors in words alone.
            const bool documentProblem = openError == kNotADocumentError ||
                                         openError == kDocumentTooNewError ||
                                         openError == kDocumentDamagedError;
            const std::string cause =
                documentProblem ? MessageLine(ErrorText(openError), static_cast<uint32_t>(openError))
                                : ErrorText(openError);
            PrintProblem("cannot open " + *line.open + ": " + cause);
            return nullptr;
        }
        if (!ResumeGrowth(db))
            std::fprintf(stderr,
                         "corvel-host: warning: %s keeps a growth rule that cannot be read; its "
                         "stories get no new pages\n",
                         line.open->c_str());
    } else {
        db = host::NewDocument();
        // A new document counts as standing in the current folder, so that relative paths of
        // pictures and of a prototype's data file resolve as a user in a shell expects. Its file
        // is the folder itself: paths resolve against the folder a file stands in, and a file
        // that does not exist stands nowhere.
        std::error_code folderError;
        const std::filesystem::path folder = std::filesystem::current_path(folderError);
        if (!folderError)
            db->SetSysFile(FileOfPath(folder.string()));
    }
    host::ActivateDocumentView(db);
    return db;
}

// Runs the actions in order; the first failure stops the run. After each action the scripted
// user shows the dialogs it answered, and a dialog or alert it left open stops the run before a
// failure it caused; an action that ran whole then says so.
ActionResult RunActions(ActionRun& run, std::vector<Action>& actions, AnswersFileUser& answers) {
    for (Action& action : actions) {
        const ActionResult result = action.row->run(run, action);
        answers.ShowDialogs();
        if (const auto stop = answers.Problem())
            return {stop->code, stop->message};
        if (result.code != kOk)
            return result;
        if (!run.whenAnswered.empty())
            std::printf("%s\n", run.whenAnswered.c_str());
        run.whenAnswered.clear();
    }
    return {kOk, {}};
}

// After the actions: the idle tasks, the failure's message, the answers not used, and the
// clipboard back to its file when the run changed it, failed or not. The exit code.
int FinishRun(const CommandLine& line, const ActionResult& result, const AnswersFileUser& answers,
              const std::optional<std::string>& clipboard) {
    // The idle tasks run on the program's clock: it sleeps until the next one is due, or moves
    // on at once under --time.
    if (line.idleSeconds)
        host::IdleScheduler::RunFor(*line.idleSeconds * 1000);
    if (!result.message.empty())
        PrintProblem(result.message);
    int code = result.code;
    // A rule that was not used means the run went otherwise than its answers file expected.
    for (const std::string& unused : answers.UnusedRules()) {
        std::fprintf(stderr, "corvel-host: %s\n", unused.c_str());
        code = code == kOk ? kUsage : code;
    }
    const std::optional<std::string> after = host::ClipboardText();
    if (line.clipboard && after != clipboard) {
        if (const OSErr writeError = host::WriteWholeFile(*line.clipboard, after.value_or(""));
            writeError != noErr) {
            PrintProblem("cannot write " + *line.clipboard + ": " + ErrorText(writeError));
            code = code == kOk ? kDocument : code;
        }
    }
    return code;
}

// Loads the plug-ins and runs the actions on the document with them. The session's own data
// (what the plug-ins keep on the session workspace) comes from the user's Preferences folder
// and goes back there at the end.
int RunWithPlugIns(CommandLine& line, const std::string& plugins, ReadFirst& first) {
    AnswersFileUser answers(line.answers.value_or(""), std::move(first.answers));
    const InstalledUser installed(&answers);
    const bool progress = line.progress.value_or(isatty(2) != 0);
    // The progress dialogs show on standard error as the import's progress does.
    DialogEcho dialogs(
        isatty(2) != 0, [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
        MonotonicSeconds);
    if (progress)
        answers.EchoDialogs(&dialogs);
    // Scripts show progress only when the run does.
    host::SetScriptProgressAllowed(progress);
    SetUpHost(line, first.clipboard);
    host::PlugInLoader loader;
    if (line.newsURL)
        host::SetLaunchSetting("news-url", *line.newsURL);
    if (!LoadPlugIns(plugins, loader))
        return kPlugIn;
    // The menu's actions are known once their plug-ins are: a name no plug-in lists is a mistake
    // of the command line, found before anything runs.
    std::string error;
    if (!CheckMenuActions(line.actions, &error)) {
        std::fprintf(stderr, "corvel-host: %s\n%s\n", error.c_str(), kHelpHint);
        host::ShutDown();
        return kUsage;
    }
    host::ReadSessionData();
    host::RunStartupServices();
    IDataBase* db = OpenDocument(line);
    if (!db) {
        host::ShutDown();
        return kDocument;
    }
    ActionRun run(db, progress, std::move(first.layouts), first.passwords);
    const int code = FinishRun(line, RunActions(run, line.actions, answers), answers, first.clipboard);
    if (host::WriteSessionData() == ioErr)
        std::fprintf(stderr, "corvel-host: cannot write the session's data to %s\n",
                     host::SessionDataPath().c_str());
    host::ShutDown();
    return code;
}

int Main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(UsageText().c_str(), stderr);
        return kUsage;
    }
    CommandLine line;
    std::string error;
    if (!ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line, &error)) {
        std::fprintf(stderr, "corvel-host: %s\n%s\n", error.c_str(), kHelpHint);
        return kUsage;
    }
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kOk;
    }
    // Action files are read whole before anything runs: a mistake in one runs nothing.
    if (!ExpandActionFiles(&line, &error)) {
        PrintProblem(error);
        return kUsage;
    }
    const std::string plugins = line.plugins.value_or(BesideProgram(argv[0], "plugins"));
    SetDrawingModulePath(BesideProgram(argv[0], "CorvelDrawing.so"));
    if (line.version)
        return PrintVersions(plugins);
    ReadFirst first;
    if (!ReadBeforeRun(line, first))
        return kUsage;
    return RunWithPlugIns(line, plugins, first);
}

}  // namespace
}  // namespace host_program

int main(int argc, char** argv) { return host_program::Main(argc, argv); }
