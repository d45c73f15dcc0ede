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
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/import_providers.h"
#include "host/plug_in.h"
#include "host/plugin_loader.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tagged_text.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/reset.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

enum ExitCode { kOk = 0, kActionFailed = 1, kUsage = 2, kPlugIn = 3, kDocument = 4 };

struct Failure {
    int code;
    std::string message;
};

constexpr char kUsageText[] =
    "usage: corvel-host [--plugins DIR] [--open FILE] [--progress | --no-progress] [ACTION ...]\n"
    "ACTIONS\n"
    "  story NAME FILE                 new story from a tagged-text or UTF-8 FILE, in a new frame\n"
    "  import TARGET PROTOTYPE FILE [first=N] [last=N] [header=0|1] [field=SEP]\n"
    "         [subfield=SEP] [record=SEP] [charset=utf-8|windows-1252|mac-roman]\n"
    "  text NAME FILE                  story as UTF-8 text\n"
    "  save FILE                       the document\n";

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

// The program's side of an import: no dialogs (nothing chooses a file or answers a question),
// errors and reports on standard error, the record count kept for the output line.
class ProgramAgent final : public IDataImportAgent {
public:
    bool16 ChooseDataFile(IDFile*, int16*, ImportOptions*) override { return kFalse; }
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions*) override { return kFalse; }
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
};

class Program {
public:
    Program(IDataBase* db, host::testing::DocumentBuilder* builder, bool progress)
        : fDataBase(db), fBuilder(builder), fProgress(progress) {}

    // Runs the actions from `args[at]` on; the first failure stops the run.
    Failure Run(const std::vector<std::string>& args, std::size_t at) {
        while (at < args.size()) {
            const std::string& action = args[at++];
            std::vector<std::string> operands;
            const std::size_t count = action == "story" || action == "text" ? 2 : action == "save" ? 1 : 3;
            if (action != "story" && action != "text" && action != "save" && action != "import")
                return {kUsage, "unknown action \"" + action + "\""};
            if (args.size() - at < count)
                return {kUsage, "action \"" + action + "\" needs " + std::to_string(count) + " operands"};
            operands.assign(args.begin() + static_cast<std::ptrdiff_t>(at),
                            args.begin() + static_cast<std::ptrdiff_t>(at + count));
            at += count;
            if (action == "import")
                while (at < args.size() && args[at].find('=') != std::string::npos)
                    operands.push_back(args[at++]);
            Failure failure = action == "story"  ? Story(operands)
                              : action == "text" ? Text(operands)
                              : action == "save" ? Save(operands)
                                                 : Import(operands);
            if (failure.code != kOk)
                return failure;
        }
        return {kOk, {}};
    }

private:
    Failure Story(const std::vector<std::string>& operands) {
        std::string bytes;
        if (!ReadFile(operands[1], bytes))
            return {kUsage, "cannot read " + operands[1]};
        if (fStories.count(operands[0]))
            return {kUsage, "story \"" + operands[0] + "\" exists already"};
        UID story = kInvalidUID;
        if (IsTaggedText(bytes)) {
            const Failure failure = TaggedStory(operands[1], bytes, story);
            if (failure.code != kOk)
                return failure;
        } else
            story = fBuilder->AddStory(Paragraphs(bytes));
        // Each story is shown in a frame of its own page, inset 36 pt.
        const int32 spread = fStories.empty() ? 0 : static_cast<int32>(fStories.size());
        if (spread > 0)
            fBuilder->AddSpread();
        fBuilder->AddTextFrame(story, {36, 36, 576, 756}, spread);
        fStories[operands[0]] = story;
        return {kOk, {}};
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
        const std::string text = ToUtf8(units);
        std::ofstream out(operands[1], std::ios::binary);
        if (!(out << text) || !out.flush())
            return {kDocument, "cannot write " + operands[1]};
        return {kOk, {}};
    }

    Failure Save(const std::vector<std::string>& operands) {
        if (host::SaveDocument(fDataBase, FileOf(operands[0])) != kSuccess)
            return {kDocument, "cannot save " + operands[0]};
        return {kOk, {}};
    }

    // A separator: one character, or the decimal code of one below 256.
    static bool Separator(const std::string& value, int32& code) {
        int32 number = 0;
        if (value.size() > 1 && Number(value, number))
            return number < 256 && (code = number, true);
        const icu::UnicodeString units = icu::UnicodeString::fromUTF8(value);
        if (units.length() == 0 || units.countChar32() != 1 || units.char32At(0) == 0xFFFD)
            return false;
        code = units.char32At(0);
        return true;
    }

    static bool Number(const std::string& value, int32& number) {
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        number = std::stoi(value);
        return true;
    }

    Failure Import(const std::vector<std::string>& operands) {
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
        for (std::size_t i = 3; i < operands.size(); ++i) {
            const std::string& option = operands[i];
            const std::size_t equals = option.find('=');
            const std::string name = option.substr(0, equals);
            const std::string value = option.substr(equals + 1);
            bool good = true;
            if (name == "first")
                good = Number(value, options.firstRecord) && options.firstRecord > 0;
            else if (name == "last")
                good = Number(value, options.lastRecord);
            else if (name == "header")
                good = value == "0" || value == "1",
                options.delimited.flags = (options.delimited.flags & ~0xFFFF) | (value == "1" ? 1 : 0);
            else if (name == "field")
                good = Separator(value, options.delimited.fieldSeparator);
            else if (name == "subfield")
                good = Separator(value, options.delimited.subfieldSeparator);
            else if (name == "record")
                good = Separator(value, options.delimited.recordSeparator);
            else if (name == "charset") {
                const std::map<std::string, int32> sets{{"utf-8", 2}, {"windows-1252", 1}, {"mac-roman", 0}};
                const auto set = sets.find(value);
                good = set != sets.end();
                if (good)
                    options.delimited.characterSet = set->second;
            } else
                return {kUsage, "unknown import option \"" + name + "\""};
            if (!good)
                return {kUsage, "bad value for import option \"" + name + "\": " + value};
        }
        if (!IsReadableFile(operands[2]))
            return {kUsage, "cannot read data file " + operands[2]};
        std::unique_ptr<IPMStream> data = StreamUtil::CreateFileStreamRead(FileOf(operands[2]));
        if (!data)
            return {kUsage, "cannot read data file " + operands[2]};
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return {kPlugIn, "the core plug-in offers no import"};
        ProgramAgent agent;
        TextProgress progress;
        const int32 status =
            facade->Import(UIDRef(fDataBase, target->second), {}, UIDRef(fDataBase, prototype->second), {},
                           data.get(), options, 0, &agent, fProgress ? &progress : nullptr);
        if (status == 2)
            return {kActionFailed, "import: cancelled"};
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

    // Where a prototype's error is, the core selects it: the line of the last selection in the
    // prototype story, as " (prototype line N)", or nothing.
    std::string PrototypeLine(UID prototype) const {
        const std::string prefix = "select text " + std::to_string(prototype) + " ";
        const std::vector<std::string>& log = host::testing::SelectionLog();
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (entry->rfind(prefix, 0) != 0)
                continue;
            const int32 start = std::atoi(entry->c_str() + prefix.size());
            InterfacePtr<ITextModel> model(fDataBase, prototype, UseDefaultIID());
            const std::u16string text =
                model->GetText(0, std::min(start, model->GetPrimaryStoryThreadSpan()));
            return " (prototype line " + std::to_string(1 + std::count(text.begin(), text.end(), u'\r')) +
                   ")";
        }
        return {};
    }

    IDataBase* fDataBase;
    host::testing::DocumentBuilder* fBuilder;
    bool fProgress;
    std::map<std::string, UID> fStories;
};

std::string PlugInsBesideProgram(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = argv0;
    return (self.parent_path() / "plugins").string();
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string plugins = PlugInsBesideProgram(argv[0]);
    std::string open;
    bool progress = isatty(2) != 0;
    std::size_t at = 0;
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        const std::string& option = args[at];
        if (option == "--progress")
            progress = true;
        else if (option == "--no-progress")
            progress = false;
        else if ((option == "--plugins" || option == "--open") && at + 1 < args.size())
            (option == "--plugins" ? plugins : open) = args[++at];
        else if (option == "--help") {
            std::fputs(kUsageText, stdout);
            return kOk;
        } else {
            std::fprintf(stderr, "corvel-host: %s \"%s\"\n%s",
                         option == "--plugins" || option == "--open" ? "missing value for" : "unknown option",
                         option.c_str(), kUsageText);
            return kUsage;
        }
    }

    host::testing::ResetStandIn();
    host::SetClock(nullptr);
    // The program keeps no command details: an import of many records issues many commands.
    host::testing::CommandJournal().SetDetails(false);

    const std::string core = plugins + "/Corvel.so";
    if (access(core.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "corvel-host: no core plug-in at %s\n", core.c_str());
        return kPlugIn;
    }
    int code = kOk;
    {
        host::PlugInLoader loader;
        std::string error;
        if (!loader.Load(core, GetExecutionContextSession(), error)) {
            std::fprintf(stderr, "corvel-host: cannot load %s: %s\n", core.c_str(), error.c_str());
            return kPlugIn;
        }
        if (!open.empty()) {
            std::fprintf(stderr, "corvel-host: --open is not supported yet\n");
            return kUsage;
        }
        {
            host::testing::DocumentBuilder builder;
            // The document's view is the active one: the core selects a prototype's error there.
            host::testing::SetActiveContext(builder.GetDataBase());
            Program program(builder.GetDataBase(), &builder, progress);
            const Failure failure = program.Run(args, at);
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
