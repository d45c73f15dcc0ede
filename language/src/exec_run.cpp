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

namespace {

// The folder downloads are copied into: relative to the base file's folder, or absolute.
void SetDownloadsFolder(const ImportOptions& options) {
    ZqFile& folder = CurrentRun().exec.downloadsFolder;
    // Clearing first means that an empty option leaves no folder from an earlier run.
    folder.Clear();
    const int32 length = DownloadsFolderLength(options);
    if (length == 0)
        return;
    if (IsRelativePath(options.downloadsFolder, length)) {
        // The path is appended only if the base file resolves, so the base file must be set before
        // this is called, as execprep does.
        if (folder.AssignResolved(CurrentRun().run.baseFile) == noErr)
            folder.AppendPath(options.downloadsFolder, length);
    } else {
        folder.SetPath(options.downloadsFolder, length);
    }
}

// A record read ahead as record `number`, for the run's survey of its data.
void SurveyRead(int32 number, const ZqDelimitedRecord& record, ZqDelimitedTextStream& source) {
    // Records with too many fields are still data and are surveyed; the end of the data and failed
    // reads are not.
    if (record.GetStatus() != kDelimitedRecordRead && record.GetStatus() != kDelimitedTooManyFields)
        return;
    const ZqTextStream* text = source.GetTextStream();
    execsurveyrecord(number, record, text ? text->GetReplacementCount() : 0,
                     static_cast<UTF16TextChar>(source.GetOptions().fieldSeparator));
}

}  // namespace

// Copies the options into the run state, resets the boxes and opens the main output. The order
// matters: the base file is needed for the downloads folder, the default picture position for the
// reset, and the folders for the output.
int32 execprep(XStory* story, ParseContext* context, const ImportOptions& options, IExecAgent* agent,
               ZqDelimitedTextStream* source) {
    LanguageRunState& state = CurrentRun();
    state.run.document = story ? story->ZqBaseStory::GetDocument() : nullptr;
    state.run.baseFile.Clear();
    const bool documentFile = state.run.document && state.run.document->GetDocumentFile(state.run.baseFile);
    // Without a file for the document, relative paths start from the user's documents folder.
    if (!documentFile)
        state.run.baseFile.GetSpec().SetToFolder(kUserDomain, kDocumentsFolderType, false);
    state.exec.context = context;
    state.run.firstRecord = options.firstRecord;
    state.exec.lastRecord = options.lastRecord;
    state.exec.defaultPicturePosition = options.picturePosition;
    state.exec.agent = agent;
    state.run.recordSource = source;
    state.exec.ignoreMissingPictures = options.ignoreMissingPictures != 0;
    // Unstyled text is plain even if the tagged option is set; styleWordMode ignores the styled
    // option. With styled 0 and tagged 1 the modes are kPutPlain and kPutXPressTags.
    state.exec.defaultPutMode = options.defaultIsStyled == 0         ? kPutPlain
                                : options.defaultIsXPressTagged != 0 ? kPutXPressTags
                                                                     : kPutHostTagged;
    state.exec.styleWordMode = options.defaultIsXPressTagged != 0 ? kPutXPressTags : kPutHostTagged;
    state.run.linkDownloads = options.linkDownloads != 0;
    state.run.downloadsLimit = static_cast<uint16>(options.downloadsLimit);
    SetDownloadsFolder(options);
    state.run.downloadsFolder = &state.exec.downloadsFolder;
    state.exec.folders = ZqResolvedFolders();
    state.run.folders = &state.exec.folders;
    // Zero also tells execreadrecord to fill the read-ahead buffer first.
    state.interpreter.recordNumber = 0;
    state.exec.skippedMissing = 0;
    state.exec.refusedValueReported = false;
    state.exec.level = 0;
    execresetboxes(context, 0);
    state.exec.output = std::make_unique<OutputContext>();
    const int32 characterSet = source ? source->GetOptions().characterSet : options.delimited.characterSet;
    state.exec.output->InitForRun(story, characterSet);
    state.exec.output->SetDownloads(state.run.linkDownloads, state.run.downloadsLimit,
                                    state.run.downloadsFolder);
    state.exec.output->SetResolvedFolders(state.run.folders, documentFile ? &state.run.baseFile : nullptr);
    state.run.output = state.exec.output.get();
    return 0;
}

// Moves on by one record, always keeping one read ahead. On the first call record 1 is read and
// becomes current, then record 2 is read as next; on the second call record 2 is current and
// record 3 is read. Returns 0 with a record, -2 when the run should end quietly and -1 after a
// posted error.
int32 execreadrecord() {
    LanguageRunState& state = CurrentRun();
    const int32 n = state.interpreter.recordNumber;
    state.interpreter.recordNumber = n + 1;
    // With lastRecord 5 the sixth call finds n = 5 and stops before reading; 0 means no limit.
    if (state.exec.lastRecord > 0 && n >= state.exec.lastRecord)
        return -2;
    ZqDelimitedRecord** records = state.interpreter.records;
    ZqDelimitedTextStream* source = state.run.recordSource;
    if (n == 0 && source) {
        records[kNextRecord]->Read(*source);
        execsurveytitle(static_cast<int32>(records[kNextRecord]->GetTitleFieldCount()));
        SurveyRead(1, *records[kNextRecord], *source);
    }
    ZqDelimitedRecord* oldPrevious = records[kPreviousRecord];
    records[kPreviousRecord] = records[kCurrentRecord];
    records[kCurrentRecord] = records[kNextRecord];
    // The three buffers only change roles: the oldest one is reused for the record to be read.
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
    const int32 number = state.interpreter.recordNumber;
    // Earlier records are read but not run, so the first one that runs must not see a previous
    // record. With firstRecord 3, record 2 is cleared when record 3 becomes current.
    if (number == state.run.firstRecord)
        records[kPreviousRecord]->ClearFields();
    // In the same way the last record of the range sees no next one, even if the data goes on.
    if (state.exec.lastRecord > 0 && number == state.exec.lastRecord)
        next->ClearFields();
    const ZqDelimitedRecord* current = records[kCurrentRecord];
    if (!source)
        return -2;
    // The status is judged when the record becomes current, not when it was read ahead, so a bad
    // record is reported only after the one before it has had its turn.
    switch (current->GetStatus()) {
    case kDelimitedRecordRead:
    case kDelimitedTooManyFields:
        if (state.exec.agent && state.exec.agent->NextRecord(number, static_cast<int32>(static_cast<uint64>(
                                                                         current->GetPosition()))) != 0)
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

// Handles one record at level 1: read it, run the prototype, place the waiting files, reset the
// boxes. Returns 0 if the run may go on and -1 if it should end. A record before firstRecord is
// only read and also returns 0.
int32 execrecord() {
    LanguageRunState& state = CurrentRun();
    state.exec.level = 1;
    bool stop = execreadrecord() != 0;
    if (!stop && state.interpreter.recordNumber >= state.run.firstRecord) {
        const int32 result = execnode(state.exec.context ? state.exec.context->root : nullptr);
        if (result == kExecStop) {
            stop = true;
        } else {
            // Files are placed after an exit or a jump to the next record too; a failure here ends
            // the run only if the prototype had run through normally.
            if (execplacepending(1) != 0 && result == kExecContinue)
                stop = true;
            if (result == kExecExit || result == kExecExitRepeat)
                stop = true;
        }
    }
    state.exec.level = 0;
    // Resetting comes after placing, because it drops the created items and file names that
    // placing uses.
    execresetboxes(state.exec.context, 0);
    return stop ? -1 : 0;
}

// Ends the run in the order the output needs: close the table, ask for marks, release. The output
// is then dropped, so execfreerun finds nothing left to release.
int32 execfinish() {
    LanguageRunState& state = CurrentRun();
    if (OutputContext* output = state.exec.output.get()) {
        output->CloseTable();
        if (output->HasMarkedText())
            state.interpreter.marksPlaced = true;
        output->Release();
        state.exec.output.reset();
    }
    state.run.output = nullptr;
    execskippedsummary(state.exec.skippedMissing);
    return 0;
}

bool execplacedmarks() { return CurrentRun().interpreter.marksPlaced; }

// Frees the state of a run, also one that never reached execfinish, whose output is then released
// here.
void execfreerun() {
    LanguageRunState& state = CurrentRun();
    if (state.exec.output) {
        state.exec.output->Release();
        if (state.run.output == state.exec.output.get())
            state.run.output = nullptr;
    }
    // This pointer leads into the exec state, which is replaced by an empty one next.
    state.run.folders = nullptr;
    state.exec = ExecRun();
}
