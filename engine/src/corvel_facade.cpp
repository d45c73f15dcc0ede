#include "corvel_facade_impl.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"
#include "host/register_implementation.h"

#include <time.h>

#include <memory>
#include <optional>

#include "foundation/alert_handler.h"
#include "foundation/delimited_text.h"
#include "foundation/error_codes.h"
#include "foundation/file_stream_agent.h"
#include "foundation/host_strings.h"
#include "foundation/pm_stream_stream_agent.h"
#include "foundation/resource_context.h"
#include "foundation/text_stream.h"
#include "foundation/zq_file.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/file_manager.h"
#include "host/files.h"
#include "host/pm_stream.h"
#include "host/utils_boss.h"
#include "import_run_agent.h"
#include "language/interpreter.h"
#include "language/parse_context.h"
#include "language/parse_tree_dump.h"
#include "language/story_reader.h"
#include "language/story_updater.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "workbook_data_source.h"

namespace {

constexpr int32 kFileErrorPrefix = kCorvelPrefix + 0x01;
constexpr int16 kImportMessagesList = 21000;
constexpr int32 kExecInitFailed = 3;

constexpr OSErr kFileNotSet = -37;
constexpr OSErr kFileMissing = -43;
constexpr OSErr kNoMemory = -108;

// What the progress sees of an import; nothing without one.
class ImportPhases {
public:
    explicit ImportPhases(IDataImportProgress* progress) : fProgress(progress) {}
    void Set(int32 phase) const {
        if (fProgress)
            fProgress->SetPhase(phase);
    }

private:
    IDataImportProgress* fProgress;
};

int64 MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<int64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

ZqTextEncoding EncodingOfCharacterSet(int32 characterSet) {
    switch (characterSet) {
    case 0:
        return kZqEncodingMacRoman;
    case 2:
        return kZqEncodingUTF8;
    default:
        return kZqEncodingWindows1252;
    }
}

// The prototype's open statement's file: the path as it stands, else relative to the
// document's file; aliases are followed.
OSErr ResolveOpenFile(const U16String& path, ZqDocument* document, ZqFile& file) {
    OSErr status = file.SetPath(path.data(), static_cast<int32>(path.size()));
    if (status != noErr) {
        ZqFile base;
        if (!document || !document->GetDocumentFile(base))
            return status;
        status = file.SetRelativePath(path, base);
        if (status != noErr)
            return status;
    }
    bool isFolder = false;
    bool wasAlias = false;
    return file.GetSpec().ResolveAlias(&isFolder, &wasAlias);
}

// The parse context and the interpreter's state, released in reverse order however the
// import ends.
struct RunResources {
    ParseContext context{};
    bool parsed = false;
    bool execInitDone = false;
    ~RunResources() {
        if (execInitDone)
            execfree();
        if (parsed)
            parseFree(&context);
    }
};

}  // namespace

int32 RunImport(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options, int32 flags,
                IDataImportAgent* agent, IDataImportProgress* progress) {
    if (!data && !agent)
        return kCorvelNoDataErrorCode;
    IDataBase* db = target.GetDataBase();
    if (!db || target.GetUID() == kInvalidUID)
        return kCorvelNoTargetErrorCode;
    const ImportPhases phases(progress);
    phases.Set(0);
    CmdUtils::SequenceContext sequence("A671cImp");

    UIDRef prototypeRef = prototype;
    TextRange prototypeText = prototypeRange;
    if (!prototypeRef.GetDataBase() || prototypeRef.GetUID() == kInvalidUID ||
        prototypeRef.GetDataBase() != db) {
        prototypeRef = target;
        prototypeText = targetRange;
    }
    const bool prototypeIsTarget = prototypeRef.GetUID() == target.GetUID();

    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(db));
    if (!document)
        return kCorvelNoTargetErrorCode;
    ZqCounted<XStory> prototypeStory =
        ZqCounted<XStory>::Adopt(new XStory(document.get(), prototypeRef.GetUID(), &prototypeText));
    if (!prototypeStory->IsValid())
        return kCorvelNoTargetErrorCode;
    int32 start = 0;
    int32 end = 0;
    prototypeStory->GetRangeForAttributes(&start, &end, 0);
    if (!(start < end && prototypeIsTarget)) {
        start = 0;
        end = prototypeStory->GetLength();
    }
    if (start >= end) {
        bool overset = false;
        prototypeStory->GetFrameAt(start, &overset).SelectInLayout();
        return kCorvelEmptyPrototypeErrorCode;
    }

    const ZqResourceContext resources;
    const ImportAlertInterceptor interceptor(agent);
    ImportRunOptions run;
    run.options = options;
    phases.Set(1);

    RunResources language;
    if (parseInit(&language.context) != 0)
        return kCorvelCustomErrorCode;
    language.parsed = true;
    if (parseStory(&language.context, prototypeStory.get(), start, end) != 0)
        return kCorvelCustomErrorCode;
    if (execinit() != 0) {
        PostWarningString(kImportMessagesList, kExecInitFailed);
        return kCorvelCustomErrorCode;
    }
    language.execInitDone = true;
    if (execdecls(&language.context, &run) != 0)
        return kCorvelCustomErrorCode;
    if ((flags & kImportDumpParseTree) != 0)
        run.dumpParseTree = true;
    if (run.dumpParseTree) {
        phases.Set(2);
        dumpParseTree(db, language.context.root, !run.dumpFull);
    }

    // The data source: the caller's stream itself, the prototype's open file, the stream's
    // file, or the file the agent chooses.
    std::unique_ptr<ZqStreamAgent> source;
    ZqFile file;
    bool fromFile = true;
    int16 flaggedWorkbook = 0;
    OSErr status = noErr;
    const IFileStreamData* streamFile = data ? data->QueryFileStreamData() : nullptr;
    if (data && !streamFile) {
        auto stream = std::make_unique<ZqPMStreamStreamAgent>(
            data, EncodingOfCharacterSet(run.options.delimited.characterSet));
        status = stream->GetError();
        source = std::move(stream);
        fromFile = false;
    } else if (!run.openFile.empty()) {
        status = ResolveOpenFile(run.openFile, document.get(), file);
    } else if (streamFile) {
        const IDFile streamIDFile = streamFile->GetFile();
        data->Close();
        status = file.SetFromAFile(streamIDFile);
    } else {
        phases.Set(3);
        IDFile chosen;
        if (!agent->ChooseDataFile(&chosen, &flaggedWorkbook, &run.options))
            status = userCanceledErr;
        else
            status = file.SetFromAFile(chosen);
    }
    if (fromFile && status == noErr) {
        if (!file.GetSpec().IsSet())
            status = kFileNotSet;
        else if (!file.GetSpec().Exists())
            status = kFileMissing;
        else {
            phases.Set(4);
            if (progress)
                progress->SetSourceFile(file);
            // A workbook becomes delimited text in memory; other files are read as they are.
            const int32 offered =
                OfferFileAsWorkbook(file, run.options, document.get(), agent, flaggedWorkbook != 0, source);
            if (offered == kCorvelNoSheetsErrorCode)
                return offered;
            if (offered == userCanceledErr)
                status = userCanceledErr;
        }
    }
    if (GetWarningCount() != 0)
        return kCorvelCustomErrorCode;
    if (status != noErr)
        return PackErrorCode(status, kFileErrorPrefix);
    // The agent may have changed the character set when it chose the file.
    const ZqTextEncoding encoding = EncodingOfCharacterSet(run.options.delimited.characterSet);
    if (fromFile && !source) {
        auto stream = std::make_unique<ZqFileStreamAgent>(encoding);
        stream->Open(file, 1, 0);
        if (stream->GetLastError() != noErr)
            return PackErrorCode(stream->GetLastError(), kFileErrorPrefix);
        source = std::move(stream);
    }

    const int64 dataLength = source->GetLength();
    std::unique_ptr<ZqDelimitedTextStream> records(new (std::nothrow) ZqDelimitedTextStream(
        std::make_unique<ZqTextStream>(source.get(), encoding, 1), run.options.delimited));
    if (!records)
        return PackErrorCode(kNoMemory, kFileErrorPrefix);

    TextRange outputRange = targetRange;
    ZqCounted<XStory> output =
        ZqCounted<XStory>::Adopt(new XStory(document.get(), target.GetUID(), &outputRange));
    if (!output->IsValid())
        return kCorvelNoTargetErrorCode;
    int32 outputStart = 0;
    int32 outputEnd = 0;
    if (prototypeIsTarget) {
        outputStart = start;
        outputEnd = end;
    } else {
        output->GetRangeForAttributes(&outputStart, &outputEnd, 0);
    }
    if (outputStart < outputEnd)
        output->DeleteRange(outputStart, outputEnd);
    output->SetRange(outputStart, outputStart, false);

    const int32 recomposeInterval = run.options.viewMode == 2 ? run.options.viewFrequency : 0;
    ImportExecAgent runAgent(dataLength, run.options.firstRecord, run.options.lastRecord, recomposeInterval,
                             output.get(), progress, agent);
    if (execprep(output.get(), &language.context, run.options, &runAgent, records.get()) != 0) {
        PostInternalError("execprep");
        return kCorvelCustomErrorCode;
    }

    phases.Set(5);
    const bool hidden = run.options.viewMode == 0;
    if (hidden) {
        document->HideLayoutContent(true);
        output->SuspendFrames(true);
    }
    const int64 began = MonotonicNanoseconds();
    int32 loops = 0;
    do
        ++loops;
    while (execrecord() == 0);
    const int64 elapsed = MonotonicNanoseconds() - began;
    if (GetWarningCount() == 0)
        runAgent.ShowFinalProgress();
    if (hidden) {
        output->SuspendFrames(false);
        document->HideLayoutContent(false);
    }
    phases.Set(8);

    execfinish();
    output->Flush(0);
    output->SelectRange();
    document->RestoreLayoutWindow(true);
    const int32 result = GetWarningCount() != 0 ? kCorvelCustomErrorCode : 0;

    if (agent) {
        const bool storyOverset = output->IsOverset();
        if (runAgent.HasOversetItems() || storyOverset)
            agent->ReportItemCounts(storyOverset, runAgent.GetOversetFrames(), runAgent.GetOversetCells());
        const int32 undecodable = records->GetTextStream()->GetReplacementCount();
        if (undecodable != 0)
            agent->ReportDecodingErrors(undecodable);
        agent->ReportStatistics(runAgent.GetRecordsDone(), elapsed, loops);
    }
    if (execplacedmarks() && options.skipHeaderUpdate == 0) {
        IHeadersUpdateProgress* headers = agent ? agent->OpenHeadersProgress() : nullptr;
        RunHeaderUpdate(UIDRef(db, target.GetUID()), headers);
        if (agent)
            agent->CloseHeadersProgress(headers);
    }
    return result;
}

int32 RunHeaderUpdate(const UIDRef& story, IHeadersUpdateProgress* progress) {
    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(story.GetDataBase()));
    if (!document || story.GetUID() == kInvalidUID)
        return 1;
    ZqCounted<XStory> whole = ZqCounted<XStory>::Adopt(new XStory(document.get(), story.GetUID(), nullptr));
    if (!whole->IsValid())
        return 1;
    StoryUpdater updater(whole.get());
    if (progress)
        progress->SetPhase(0);
    if (updater.CollectPages() == -1)
        return kCorvelUpdateOrderErrorCode;
    if (progress) {
        progress->SetRange(updater.GetFirstSpread(), updater.GetLastSpread());
        progress->SetPhase(1);
    }
    CmdUtils::SequenceContext sequence("A671cUpdate");
    for (;;) {
        if (progress) {
            progress->SetCurrent(updater.GetCursor());
            if (progress->IsCancelled())
                return 2;
        }
        if (updater.UpdateNextSpread() != 0 || updater.GetCursor() > updater.GetLastSpread()) {
            if (progress)
                progress->SetPhase(2);
            return 0;
        }
    }
}

CorvelFacade::CorvelFacade(Boss* boss) : CPMUnknown<ICorvelFacade>(boss) {}

int32 CorvelFacade::Import(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                           const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options,
                           int32 flags, IDataImportAgent* agent, IDataImportProgress* progress) {
    return RunImport(target, targetRange, prototype, prototypeRange, data, options, flags, agent, progress);
}

int32 CorvelFacade::ImportWithDocumentPrototype(const UIDRef& target, const TextRange& targetRange,
                                                IPMStream* data, const ImportOptions& options, int32 flags,
                                                IDataImportAgent* agent, IDataImportProgress* progress) {
    IDataBase* db = target.GetDataBase();
    if (!db)
        return kCorvelNoTargetErrorCode;
    // Without a prototype story the null reference makes the target its own prototype.
    UIDRef prototype;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    if (document && utils)
        utils->GetPrototypeStory(document.get(), &prototype);
    return RunImport(target, targetRange, prototype, TextRange{}, data, options, flags, agent, progress);
}

int32 CorvelFacade::Update(const UIDRef& story, IHeadersUpdateProgress* progress) {
    return RunHeaderUpdate(story, progress);
}

REGISTER_IMPLEMENTATION(CorvelFacade, kCorvelFacadeImpl);
