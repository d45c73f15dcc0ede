/*
 * Decides from its first bytes whether an opened data file is an Excel workbook, and sets up the
 * stream the import then reads. OfferFileAsWorkbook has TryOpenWorkbook test and open the file. A
 * workbook goes on to ImportWorkbookData, where the agent makes its choices before the rows become
 * a stream, while a text file is itself handed back as the stream, rewound. Failures come back as
 * error codes, and a refused workbook also posts a warning with its reason.
 */
#include "workbook_data_source.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/corvel_errors.h"
#include "foundation/alert_handler.h"
#include "foundation/host_strings.h"
#include "foundation/zq_file.h"
#include "host/cmd_utils.h"
#include "host/file_manager.h"

namespace {

// The package signatures: a zip archive's local header or end record, and a compound file (the
// form of an encrypted workbook).
enum class Signature : uint8 { kNone, kZip, kCompound };

// Bytes beyond `count` are not looked at. The compound form needs all eight and the zip form only
// four, so a file of three bytes matches neither.
Signature SignatureOf(const unsigned char* head, int32 count) {
    static constexpr unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (count == 8 && std::memcmp(head, kCompound, 8) == 0)
        return Signature::kCompound;
    if (count >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6) || (head[2] == 7 && head[3] == 8)))
        return Signature::kZip;
    return Signature::kNone;
}

// A read that failed, rather than one that met the end: its error; else noErr.
OSErr ReadErrorOf(const ZqFileStreamAgent& file) {
    // A file shorter than the eight bytes asked for meets its end in the first read. That must not
    // count as an error, or very short text files could not be imported.
    const OSErr error = file.GetLastError();
    return error == eofErr ? noErr : error;
}

// The file's bytes read on its fork where the package asks; the error of the first read that
// failed is kept.
class ForkSource final : public ZqWorkbookSource {
public:
    explicit ForkSource(ZqFileStreamAgent& file) : fFile(file) {}

    // A negative length is held to 0, since the cast would otherwise turn it into a huge size.
    uint64 Size() override { return static_cast<uint64>(std::max<int64>(fFile.GetLength(), 0)); }
    int64 ReadAt(uint64 offset, void* into, uint64 count) override {
        ByteCount read = 0;
        const OSErr error =
            FSReadFork(fFile.GetForkReference(), fsFromStart, static_cast<int64>(offset), count, into, &read);
        // Meeting the end is no failure: the bytes read so far are returned, which may be fewer
        // than `count` or none.
        if (error != noErr && error != eofErr) {
            if (fError == noErr)
                fError = error;
            return -1;
        }
        return static_cast<int64>(read);
    }
    OSErr Error() const { return fError; }

private:
    // Not owned. The stream must outlive this object and stay open while it reads.
    ZqFileStreamAgent& fFile;
    OSErr fError = noErr;
};

// An abortable sequence for the life of the object, always aborted: what the conversion added to
// the document (font families) goes again.
class AbortedSequence {
public:
    AbortedSequence() : fSequence(CmdUtils::BeginAbortableCmdSeq()) {}
    ~AbortedSequence() {
        // Beginning a sequence may have given null, and then there is nothing to abort.
        if (fSequence)
            CmdUtils::AbortCommandSequence(fSequence);
    }
    // A copy would abort the same sequence a second time.
    AbortedSequence(const AbortedSequence&) = delete;
    AbortedSequence& operator=(const AbortedSequence&) = delete;

private:
    ICommandSequence* fSequence;
};

}  // namespace

WorkbookTrial TryOpenWorkbook(ZqFileStreamAgent& file) {
    WorkbookTrial trial;
    // Gives the default trial without an error; OfferFileAsWorkbook tests IsOpen itself further
    // on.
    if (!file.IsOpen())
        return trial;
    unsigned char head[8] = {};
    const Signature signature = SignatureOf(head, file.Read(head, sizeof head));
    trial.readError = ReadErrorOf(file);
    if (trial.readError != noErr)
        return trial;
    if (signature == Signature::kCompound) {
        trial.refused = true;
        trial.reason = "the workbook is encrypted, or not in the .xlsx format";
        return trial;
    }
    // Only a zip archive can be a workbook; any other file is text, read from its start.
    if (signature != Signature::kZip) {
        // The signature test has moved the position past the first bytes, and without this the
        // text import would lose them.
        file.Seek(0, ZqStreamAgent::kFromStart, ZqStreamAgent::kGetPosition);
        return trial;
    }
    // Declared outside the try block so that the handler can still ask it for its error.
    auto source = std::make_unique<ForkSource>(file);
    try {
        trial.workbook = ZqWorkbook::OpenSource(*source);
    } catch (const std::exception& error) {
        // An exception alone does not tell a failed disk read from a bad package. If the source
        // kept a read error, that is the result; only without one is the workbook itself refused,
        // with the exception's text as the reason.
        trial.readError = source->Error();
        trial.refused = trial.readError == noErr;
        trial.reason = error.what();
    }
    trial.source = std::move(source);
    return trial;
}

std::string WorkbookExcelOptions::GetSheetName(uint64 index) {
    return index < fWorkbook.SheetCount() ? fWorkbook.SheetTitle(index) : std::string();
}

// An index past the last sheet is ignored and the active sheet stays as it was.
void WorkbookExcelOptions::SelectSheet(uint64 index) {
    if (index < fWorkbook.SheetCount())
        fWorkbook.SetActiveSheet(index);
}

CellTextMode CellTextModeOf(const ImportOptions& run) {
    // Without cell formatting the tag setting has no effect, so it is tested second.
    if (run.keepCellFormatting == 0)
        return kCellTextPlain;
    return run.defaultIsXPressTagged != 0 ? kCellTextXPressTags : kCellTextTagged;
}

void ResetDelimitedForWorkbook(ImportOptions& run) {
    // Read before SetDefaults, which would overwrite it. It is the one delimited setting carried
    // over from the run.
    const bool skipsHeader = run.delimited.SkipsHeader();
    run.delimited.SetDefaults();
    run.delimited.characterSet = kZqCharacterSetUTF8;
    run.delimited.SetSkipsHeader(skipsHeader);
    if (run.keepCellFormatting != 0)
        run.defaultIsStyled = 1;
}

int32 ImportWorkbookData(std::unique_ptr<ZqWorkbook> workbook, const std::string& fileName,
                         ImportOptions& run, ZqDocument* document, IDataImportAgent* agent,
                         std::unique_ptr<ZqStreamAgent>& source) {
    if (workbook->SheetCount() == 0)
        return kCorvelNoSheetsErrorCode;
    WorkbookExcelOptions choices(*workbook, run);
    // Must come before the workbook is moved into the stream, because the sheet is selected on it
    // through `choices`. Without an agent the run's options and the active sheet stand.
    if (agent && !agent->ChooseWorkbookOptions(&choices))
        return userCanceledErr;
    // Opened before the conversion and aborted on each way out from here, success included.
    const AbortedSequence sequence;
    try {
        // If the constructor throws, `source` keeps what it held, and the handlers turn the
        // exception into a warning and a code.
        source = std::make_unique<WorkbookRowsStreamAgent>(std::move(workbook), fileName, CellTextModeOf(run),
                                                           document);
    } catch (const std::exception& error) {
        PostWorkbookWarning(fileName, error.what());
        return kCorvelCustomErrorCode;
    } catch (...) {
        PostWorkbookWarning(fileName, "unknown error");
        return kCorvelCustomErrorCode;
    }
    // Reached only on success, so a failed conversion leaves the delimited settings alone.
    ResetDelimitedForWorkbook(run);
    return 0;
}

int32 OfferFileAsWorkbook(std::unique_ptr<ZqFileStreamAgent> file, ImportOptions& run, ZqDocument* document,
                          IDataImportAgent* agent, bool flaggedWorkbook,
                          std::unique_ptr<ZqStreamAgent>& source) {
    WorkbookTrial trial = TryOpenWorkbook(*file);
    if (trial.readError != noErr)
        return trial.readError;
    ZqFile named;
    file->GetFile(named);
    PMString leaf;
    named.GetNamePMString(leaf);
    if (trial.workbook)
        return ImportWorkbookData(std::move(trial.workbook), leaf.GetUTF8String(), run, document, agent,
                                  source);
    if (trial.refused) {
        PostWorkbookWarning(leaf.GetUTF8String(), trial.reason);
        return kCorvelCustomErrorCode;
    }
    // A file the caller declared a workbook but which has no zip signature is refused here instead
    // of being read as text.
    if (flaggedWorkbook) {
        const PMString warning = MakeParameterizedPMString("A671eNotWrkbk", leaf);
        PostWarning(AlertText{warning.GetUTF16Buffer(), warning.NumUTF16TextChars()});
        return kCorvelCustomErrorCode;
    }
    // Catches the unopened file that TryOpenWorkbook let pass. ioErr stands in when no error was
    // recorded, so the result cannot be 0 without a source.
    if (!file->IsOpen())
        return file->GetLastError() != noErr ? file->GetLastError() : ioErr;
    source = std::move(file);
    return 0;
}
