// One import, read top to bottom: RunImport makes an ImportRun and runs its phases in order.
// Each phase answers 0 to go on or the import's status; what a phase makes lives in the run's
// members, so that the run's end tears everything down in one place, in reverse order of the
// members' declaration, however the import ends.

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "corvel_facade_impl.h"
#include "engine/corvel_errors.h"
#include "engine/prototype_lock.h"
#include "foundation/alert_handler.h"
#include "foundation/delimited_text.h"
#include "foundation/host_objects.h"
#include "foundation/resource_context.h"
#include "foundation/text_stream.h"
#include "host/clock.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "import_data_source.h"
#include "import_notices.h"
#include "import_phases.h"
#include "import_run_agent.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/parse_tree_dump.h"
#include "language/run_survey.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "language/xstory.h"

namespace {

constexpr int16 kImportMessagesList = 21000;
constexpr int32 kExecInitFailed = 3;
constexpr OSErr kNoMemory = -108;

// The language's run, the parse context and the interpreter's state, released in reverse order.
struct LanguageState {
    LanguageRun run;
    ParseContext context{};
    bool parsed = false;
    bool execInitDone = false;
    ~LanguageState() {
        if (execInitDone)
            execfree();
        if (parsed)
            parseFree(&context);
    }
};

// A story the import made for its own use, deleted when the import ends.
struct TemporaryStory {
    UIDRef story;
    TemporaryStory() = default;
    TemporaryStory(const TemporaryStory&) = delete;
    TemporaryStory& operator=(const TemporaryStory&) = delete;
    ~TemporaryStory() {
        if (story.GetDataBase())
            DeleteObject(story);
    }
};

class ImportRun {
public:
    ImportRun(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
              const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options, int32 flags,
              IDataImportAgent* agent, IDataImportProgress* progress)
        : fTarget(target),
          fTargetRange(targetRange),
          fOptions(options),
          fFlags(flags),
          fData(data),
          fAgent(agent),
          fProgress(progress),
          fPhases(progress),
          fPrototype(prototype),
          fPrototypeRange(prototypeRange),
          fSource(data, agent, progress) {}
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // The phases; a run-time error shows its place in the prototype as a parse error does.
    int32 Run() {
        const int32 status = RunPhases();
        if (status == kCorvelCustomErrorCode)
            SelectErrorPlace();
        return status;
    }

private:
    int32 RunPhases() {
        if (const int32 status = SetUp())
            return status;
        if (const int32 status = TakePrototype())
            return status;
        if (const int32 status = ParsePrototype())
            return status;
        if (const int32 status = OpenSource())
            return status;
        if (const int32 status = PrepareRecords())
            return status;
        RunRecords();
        const int32 result = Finish();
        Report(result);
        UpdateHeaders();
        return result;
    }

    // The statement or expression of the first run-time error, selected in the prototype story,
    // unless the output took the prototype's place or the prototype is a locked one's deciphered
    // copy, which goes when the import ends and whose text is never shown.
    void SelectErrorPlace() {
        int32 position = 0;
        int32 length = 0;
        if (!fLanguage.execInitDone || !fPrototypeStory || (fPrototypeIsTarget && fOutput) ||
            fDeciphered.story.GetDataBase() || !execerrorplace(&position, &length))
            return;
        fPrototypeStory->SetRange(position, position + length, true);
        fPrototypeStory->ShowSelection();
    }

    // The target and the command sequence the import's changes join.
    int32 SetUp() {
        if (!fData && !fAgent)
            return kCorvelNoDataErrorCode;
        fDataBase = fTarget.GetDataBase();
        if (!fDataBase || fTarget.GetUID() == kInvalidUID)
            return kCorvelNoTargetErrorCode;
        fPhases.Set(kImportPhaseBegin);
        fSequence.emplace("A671cImp");
        return 0;
    }

    // The prototype story and its range: the caller's, else the target's; the whole story unless
    // the prototype is a range of the target itself.
    int32 TakePrototype() {
        // A locked prototype runs from a deciphered copy, which goes when the import ends.
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        if (IsLockedPrototype(document.get())) {
            UIDRef deciphered;
            if (const int32 status = DecipherLockedPrototype(&deciphered, fDataBase, document.get()))
                return status;
            fDeciphered.story = deciphered;
            fPrototype = deciphered;
            fPrototypeRange = TextRange{};
        }
        if (!fPrototype.GetDataBase() || fPrototype.GetUID() == kInvalidUID ||
            fPrototype.GetDataBase() != fDataBase) {
            fPrototype = fTarget;
            fPrototypeRange = fTargetRange;
        }
        fPrototypeIsTarget = fPrototype.GetUID() == fTarget.GetUID();
        fDocument = ZqCounted<XDocument>::Adopt(XDocument::Create(fDataBase));
        if (!fDocument)
            return kCorvelNoTargetErrorCode;
        fPrototypeStory =
            ZqCounted<XStory>::Adopt(new XStory(fDocument.get(), fPrototype.GetUID(), &fPrototypeRange));
        if (!fPrototypeStory->IsValid())
            return kCorvelNoTargetErrorCode;
        fPrototypeStory->GetRangeForAttributes(&fPrototypeStart, &fPrototypeEnd, 0);
        if (!(fPrototypeStart < fPrototypeEnd && fPrototypeIsTarget)) {
            fPrototypeStart = 0;
            fPrototypeEnd = fPrototypeStory->GetLength();
        }
        if (fPrototypeStart >= fPrototypeEnd) {
            bool overset = false;
            fPrototypeStory->GetFrameAt(fPrototypeStart, &overset).SelectInLayout();
            return kCorvelEmptyPrototypeErrorCode;
        }
        return 0;
    }

    // From here on the core's resources are current and every message goes to the agent. The
    // prototype is parsed, and its declarations write into the run's copy of the options.
    int32 ParsePrototype() {
        fResources.emplace();
        fInterceptor.emplace(fAgent);
        fRun.options = fOptions;
        fPhases.Set(kImportPhaseParse);
        if (parseInit(&fLanguage.context) != 0)
            return kCorvelCustomErrorCode;
        fLanguage.parsed = true;
        if (parseStory(&fLanguage.context, fPrototypeStory.get(), fPrototypeStart, fPrototypeEnd) != 0)
            return kCorvelCustomErrorCode;
        if (execinit() != 0) {
            PostWarningString(kImportMessagesList, kExecInitFailed);
            return kCorvelCustomErrorCode;
        }
        fLanguage.execInitDone = true;
        if (execdecls(&fLanguage.context, &fRun) != 0)
            return kCorvelCustomErrorCode;
        if ((fFlags & kImportDumpParseTree) != 0)
            fRun.dumpParseTree = true;
        // A locked prototype's text is never shown, not even as its parse tree.
        if (fRun.dumpParseTree && !fDeciphered.story.GetDataBase()) {
            fPhases.Set(kImportPhaseDump);
            dumpParseTree(fDataBase, fLanguage.context.root, !fRun.dumpFull);
        }
        return 0;
    }

    // The data, opened once (import_data_source.h), and the delimited reader over its text.
    int32 OpenSource() {
        if (const int32 status = fSource.Open(fRun, fDocument.get()))
            return status;
        if (fSource.ReadsFileNamedAsWorkbook())
            fNotices.push_back(NotWorkbookNotice(fSource.GetFileName()));
        ZqStreamAgent& data = fSource.GetAgent();
        fDataLength = data.GetLength();
        fRecords.reset(new (std::nothrow) ZqDelimitedTextStream(
            std::make_unique<ZqTextStream>(&data, data.GetDefaultEncoding(), 1), fRun.options.delimited));
        if (!fRecords)
            return PackImportFileError(kNoMemory);
        return 0;
    }

    // The output story, emptied where the output goes, and the interpreter ready to run.
    int32 PrepareRecords() {
        fOutputRange = fTargetRange;
        fOutput = ZqCounted<XStory>::Adopt(new XStory(fDocument.get(), fTarget.GetUID(), &fOutputRange));
        if (!fOutput->IsValid())
            return kCorvelNoTargetErrorCode;
        int32 start = 0;
        int32 end = 0;
        if (fPrototypeIsTarget) {
            start = fPrototypeStart;
            end = fPrototypeEnd;
        } else {
            fOutput->GetRangeForAttributes(&start, &end, 0);
        }
        if (start < end)
            fOutput->DeleteRange(start, end);
        fOutput->SetRange(start, start, false);

        fRunAgent.emplace(fDataLength, fRun.options.firstRecord, fRun.options.lastRecord,
                          fRun.options.RecomposeInterval(), fOutput.get(), fProgress, fAgent);
        if (execprep(fOutput.get(), &fLanguage.context, fRun.options, &*fRunAgent, fRecords.get()) != 0) {
            PostInternalError("execprep");
            return kCorvelCustomErrorCode;
        }
        return 0;
    }

    // The record loop, timed; a hidden layout stays hidden while it runs.
    void RunRecords() {
        fPhases.Set(kImportPhaseRecords);
        const bool hidden = fRun.options.HidesLayout();
        if (hidden) {
            fDocument->HideLayoutContent(true);
            fOutput->SuspendFrames(true);
        }
        const int64 began = host::GetClock().MonotonicNanoseconds();
        do
            ++fLoops;
        while (execrecord() == 0);
        fElapsed = host::GetClock().MonotonicNanoseconds() - began;
        if (GetWarningCount() == 0)
            fRunAgent->ShowFinalProgress();
        if (hidden) {
            fOutput->SuspendFrames(false);
            fDocument->HideLayoutContent(false);
        }
        fPhases.Set(kImportPhaseAfterRecords);
    }

    // The output composed and shown; the import failed when any warning was posted.
    int32 Finish() {
        execfinish();
        fOutput->Flush(kFlushEverything);
        fOutput->SelectRange();
        fDocument->RestoreLayoutWindow(true);
        return GetWarningCount() != 0 ? kCorvelCustomErrorCode : 0;
    }

    // What the agent hears of the run: overset items, undecodable data, the figures, and after a
    // run that succeeded what it read that the user may not have meant.
    void Report(int32 result) {
        if (!fAgent)
            return;
        const bool storyOverset = fOutput->IsOverset();
        if (fRunAgent->HasOversetItems() || storyOverset)
            fAgent->ReportItemCounts(storyOverset, fRunAgent->GetOversetFrames(),
                                     fRunAgent->GetOversetCells());
        const ZqTextStream* text = fRecords->GetTextStream();
        const int32 undecodable = text->GetReplacementCount();
        if (undecodable != 0) {
            fAgent->ReportDecodingErrors(undecodable);
            fAgent->ReportReadEncoding(text->GetEncoding(), text->IsEncodingGuessed() ? kTrue : kFalse);
        }
        fAgent->ReportStatistics(fRunAgent->GetRecordsDone(), fElapsed, fLoops);
        if (result != 0)
            return;
        ImportReadFacts facts;
        facts.recordsDone = fRunAgent->GetRecordsDone();
        facts.firstRecord = fRun.options.firstRecord;
        facts.lastRecord = fRun.options.lastRecord;
        facts.replacements = undecodable;
        facts.characterSet = fRecords->GetOptions().characterSet;
        facts.encoding = text->GetEncoding();
        facts.encodingGuessed = text->IsEncodingGuessed();
        // Where the prototype is the target, its text gave way to the output; a locked
        // prototype's lines are not shown.
        if (!fPrototypeIsTarget && !fDeciphered.story.GetDataBase())
            facts.prototypeLine = [this](int32 position) { return PrototypeLine(position); };
        for (const ImportNotice& notice : RunNotices(execsurvey(), facts))
            fNotices.push_back(notice);
        for (const ImportNotice& notice : fNotices)
            fAgent->ReportDataNotice(notice.kind, notice.count, notice.firstRecord, notice.text);
    }

    // The line, from 1, of a position of the prototype story: one more than the paragraph ends
    // before it.
    int32 PrototypeLine(int32 position) {
        std::vector<UTF16TextChar> text(static_cast<std::size_t>(std::max(position, 0)) + 1);
        const int32 count =
            fPrototypeStory->GetText(0, position, text.data(), static_cast<int32>(text.size()));
        return 1 + static_cast<int32>(std::count(text.begin(), text.begin() + std::max(count, 0), u'\r'));
    }

    // Running headers follow marked output, unless the caller's own options skip them.
    void UpdateHeaders() {
        if (!execplacedmarks() || fOptions.skipHeaderUpdate != 0)
            return;
        IHeadersUpdateProgress* headers = fAgent ? fAgent->OpenHeadersProgress() : nullptr;
        RunHeaderUpdate(UIDRef(fDataBase, fTarget.GetUID()), headers);
        if (fAgent)
            fAgent->CloseHeadersProgress(headers);
    }

    // The call.
    const UIDRef fTarget;
    const TextRange fTargetRange;
    const ImportOptions& fOptions;
    const int32 fFlags;
    IPMStream* const fData;
    IDataImportAgent* const fAgent;
    IDataImportProgress* const fProgress;
    const ImportPhases fPhases;

    // What the phases make, torn down from the last to the first when the run ends: the command
    // sequence closes last.
    IDataBase* fDataBase = nullptr;
    std::optional<CmdUtils::SequenceContext> fSequence;
    TemporaryStory fDeciphered;
    UIDRef fPrototype;
    TextRange fPrototypeRange;
    bool fPrototypeIsTarget = false;
    ZqCounted<XDocument> fDocument;
    ZqCounted<XStory> fPrototypeStory;
    int32 fPrototypeStart = 0;
    int32 fPrototypeEnd = 0;
    std::optional<ZqResourceContext> fResources;
    std::optional<ImportAlertInterceptor> fInterceptor;
    ImportRunOptions fRun;
    LanguageState fLanguage;
    ImportDataSource fSource;
    int64 fDataLength = 0;
    std::unique_ptr<ZqDelimitedTextStream> fRecords;
    TextRange fOutputRange;
    ZqCounted<XStory> fOutput;
    std::optional<ImportExecAgent> fRunAgent;
    int64 fElapsed = 0;
    int32 fLoops = 0;
    std::vector<ImportNotice> fNotices;
};

}  // namespace

int32 RunImport(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options, int32 flags,
                IDataImportAgent* agent, IDataImportProgress* progress) {
    return ImportRun(target, targetRange, prototype, prototypeRange, data, options, flags, agent, progress)
        .Run();
}
