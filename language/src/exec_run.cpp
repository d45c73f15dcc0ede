// The run: its set-up from the import's options, the record loop over the rotating record
// buffers, and its end.

#include "docmodel/document.h"
#include "exec_state.h"
#include "foundation/delimited_record.h"
#include "foundation/path_text.h"
#include "foundation/text_stream.h"
#include "host/folders.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language/run_survey.h"
#include "language/xstory.h"

ExecRun gExec;

namespace {

// The folder downloads are copied into: relative to the base file's folder, or absolute.
void SetDownloadsFolder(const ImportOptions& options) {
    ZqFile& folder = gExec.downloadsFolder;
    folder.Clear();
    const int32 length = DownloadsFolderLength(options);
    if (length == 0)
        return;
    if (IsRelativePath(options.downloadsFolder, length)) {
        if (folder.AssignResolved(gRun.baseFile) == noErr)
            folder.AppendPath(options.downloadsFolder, length);
    } else {
        folder.SetPath(options.downloadsFolder, length);
    }
}

// A record read ahead as record `number`, for the run's survey of its data.
void SurveyRead(int32 number, const ZqDelimitedRecord& record, ZqDelimitedTextStream& source) {
    if (record.GetStatus() != kDelimitedRecordRead && record.GetStatus() != kDelimitedTooManyFields)
        return;
    const ZqTextStream* text = source.GetTextStream();
    execsurveyrecord(number, record, text ? text->GetReplacementCount() : 0,
                     static_cast<UTF16TextChar>(source.GetOptions().fieldSeparator));
}

}  // namespace

int32 execprep(XStory* story, ParseContext* context, const ImportOptions& options, IExecAgent* agent,
               ZqDelimitedTextStream* source) {
    gRun.document = story ? story->ZqBaseStory::GetDocument() : nullptr;
    gRun.baseFile.Clear();
    const bool documentFile = gRun.document && gRun.document->GetDocumentFile(gRun.baseFile);
    if (!documentFile)
        gRun.baseFile.GetSpec().SetToFolder(kUserDomain, kDocumentsFolderType, false);
    gExec.context = context;
    gRun.firstRecord = options.firstRecord;
    gExec.lastRecord = options.lastRecord;
    gExec.defaultPicturePosition = options.picturePosition;
    gExec.agent = agent;
    gRun.recordSource = source;
    gExec.ignoreMissingPictures = options.ignoreMissingPictures != 0;
    gExec.defaultPutMode = options.defaultIsStyled == 0         ? kPutPlain
                           : options.defaultIsXPressTagged != 0 ? kPutXPressTags
                                                                : kPutHostTagged;
    gExec.styleWordMode = options.defaultIsXPressTagged != 0 ? kPutXPressTags : kPutHostTagged;
    gRun.linkDownloads = options.linkDownloads != 0;
    gRun.downloadsLimit = static_cast<uint16>(options.downloadsLimit);
    SetDownloadsFolder(options);
    gRun.downloadsFolder = &gExec.downloadsFolder;
    gExec.folders = ZqResolvedFolders();
    gRun.folders = &gExec.folders;
    gInterpreter.recordNumber = 0;
    gExec.skippedMissing = 0;
    gExec.refusedValueReported = false;
    gExec.level = 0;
    execresetboxes(context, 0);
    gExec.output = std::make_unique<OutputContext>();
    const int32 characterSet = source ? source->GetOptions().characterSet : options.delimited.characterSet;
    gExec.output->InitForRun(story, characterSet);
    gExec.output->SetDownloads(gRun.linkDownloads, gRun.downloadsLimit, gRun.downloadsFolder);
    gExec.output->SetResolvedFolders(gRun.folders, documentFile ? &gRun.baseFile : nullptr);
    gRun.output = gExec.output.get();
    return 0;
}

int32 execreadrecord() {
    const int32 n = gInterpreter.recordNumber;
    gInterpreter.recordNumber = n + 1;
    if (gExec.lastRecord > 0 && n >= gExec.lastRecord)
        return -2;
    ZqDelimitedRecord** records = gInterpreter.records;
    ZqDelimitedTextStream* source = gRun.recordSource;
    if (n == 0 && source) {
        records[kNextRecord]->Read(*source);
        execsurveytitle(static_cast<int32>(records[kNextRecord]->GetTitleFieldCount()));
        SurveyRead(1, *records[kNextRecord], *source);
    }
    ZqDelimitedRecord* oldPrevious = records[kPreviousRecord];
    records[kPreviousRecord] = records[kCurrentRecord];
    records[kCurrentRecord] = records[kNextRecord];
    records[kNextRecord] = oldPrevious;
    ZqDelimitedRecord* next = records[kNextRecord];
    if (source) {
        next->Read(*source);
        SurveyRead(n + 2, *next, *source);
    } else {
        next->ClearFields();
    }
    if (!source ||
        (next->GetStatus() != kDelimitedRecordRead && next->GetStatus() != kDelimitedTooManyFields))
        next->ClearFields();
    const int32 number = gInterpreter.recordNumber;
    if (number == gRun.firstRecord)
        records[kPreviousRecord]->ClearFields();
    if (gExec.lastRecord > 0 && number == gExec.lastRecord)
        next->ClearFields();
    const ZqDelimitedRecord* current = records[kCurrentRecord];
    if (!source)
        return -2;
    switch (current->GetStatus()) {
    case kDelimitedRecordRead:
    case kDelimitedTooManyFields:
        if (gExec.agent && gExec.agent->NextRecord(
                               number, static_cast<int32>(static_cast<uint64>(current->GetPosition()))) != 0)
            return -2;
        return 0;
    case kDelimitedStreamBad:
        execerror(kExecDataBad);
        return -1;
    case kDelimitedStreamFailed:
        execerror(kExecDataFailed);
        return -1;
    case kDelimitedOutOfMemory:
        execerror(kExecDataNoMemory);
        return -1;
    default:
        return -2;
    }
}

int32 execrecord() {
    gExec.level = 1;
    bool stop = execreadrecord() != 0;
    if (!stop && gInterpreter.recordNumber >= gRun.firstRecord) {
        const int32 result = execnode(gExec.context ? gExec.context->root : nullptr);
        if (result == kExecStop) {
            stop = true;
        } else {
            if (execplacepending(1) != 0 && result == kExecContinue)
                stop = true;
            if (result == kExecExit || result == kExecExitRepeat)
                stop = true;
        }
    }
    gExec.level = 0;
    execresetboxes(gExec.context, 0);
    return stop ? -1 : 0;
}

int32 execfinish() {
    if (OutputContext* output = gExec.output.get()) {
        output->CloseTable();
        if (output->HasMarkedText())
            gInterpreter.marksPlaced = true;
        output->Release();
        gExec.output.reset();
    }
    gRun.output = nullptr;
    execskippedsummary(gExec.skippedMissing);
    return 0;
}

bool execplacedmarks() { return gInterpreter.marksPlaced; }

void execfreerun() {
    if (gExec.output) {
        gExec.output->Release();
        if (gRun.output == gExec.output.get())
            gRun.output = nullptr;
    }
    gRun.folders = nullptr;
    gExec = ExecRun();
}
