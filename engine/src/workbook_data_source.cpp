#include "workbook_data_source.h"

#include <cstdio>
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

Signature SignatureOf(const std::string& path) {
    unsigned char head[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return Signature::kNone;
    const std::size_t count = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static constexpr unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (count == 8 && std::memcmp(head, kCompound, 8) == 0)
        return Signature::kCompound;
    if (count >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6) || (head[2] == 7 && head[3] == 8)))
        return Signature::kZip;
    return Signature::kNone;
}

// An abortable sequence for the life of the object, always aborted: what the conversion added to
// the document (font families) goes again.
class AbortedSequence {
public:
    AbortedSequence() : fSequence(CmdUtils::BeginAbortableCmdSeq()) {}
    ~AbortedSequence() {
        if (fSequence)
            CmdUtils::AbortCommandSequence(fSequence);
    }
    AbortedSequence(const AbortedSequence&) = delete;
    AbortedSequence& operator=(const AbortedSequence&) = delete;

private:
    ICommandSequence* fSequence;
};

}  // namespace

WorkbookTrial TryOpenWorkbook(const std::string& path) {
    WorkbookTrial trial;
    const Signature signature = SignatureOf(path);
    if (signature == Signature::kCompound) {
        trial.refused = true;
        trial.reason = "the workbook is encrypted, or not in the .xlsx format";
        return trial;
    }
    // Only a zip archive can be a workbook; any other file is text.
    if (signature != Signature::kZip)
        return trial;
    try {
        trial.workbook = ZqWorkbook::Open(path);
    } catch (const std::exception& error) {
        trial.refused = true;
        trial.reason = error.what();
    }
    return trial;
}

std::string WorkbookExcelOptions::GetSheetName(uint64 index) {
    return index < fWorkbook.SheetCount() ? fWorkbook.SheetTitle(index) : std::string();
}

void WorkbookExcelOptions::SelectSheet(uint64 index) {
    if (index < fWorkbook.SheetCount())
        fWorkbook.SetActiveSheet(index);
}

CellTextMode CellTextModeOf(const ImportOptions& run) {
    if (run.keepCellFormatting == 0)
        return kCellTextPlain;
    return run.defaultIsXPressTagged != 0 ? kCellTextXPressTags : kCellTextTagged;
}

void ResetDelimitedForWorkbook(ImportOptions& run) {
    const bool skipsHeader = run.delimited.SkipsHeader();
    run.delimited.SetDefaults();
    run.delimited.characterSet = 2;
    run.delimited.flags = skipsHeader ? 1 : 0;
    if (run.keepCellFormatting != 0)
        run.defaultIsStyled = 1;
}

int32 ImportWorkbookData(std::unique_ptr<ZqWorkbook> workbook, ImportOptions& run, ZqDocument* document,
                         IDataImportAgent* agent, std::unique_ptr<ZqStreamAgent>& source) {
    if (workbook->SheetCount() == 0)
        return kCorvelNoSheetsErrorCode;
    WorkbookExcelOptions choices(*workbook, run);
    if (agent && !agent->ChooseWorkbookOptions(&choices))
        return userCanceledErr;
    const AbortedSequence sequence;
    const std::string title = workbook->SheetTitle(workbook->ActiveSheet());
    try {
        source =
            std::make_unique<WorkbookRowsStreamAgent>(std::move(workbook), CellTextModeOf(run), document);
    } catch (const std::exception& error) {
        PostWorkbookWarning(title, error.what());
        return kCorvelCustomErrorCode;
    } catch (...) {
        PostWorkbookWarning(title, "unknown error");
        return kCorvelCustomErrorCode;
    }
    ResetDelimitedForWorkbook(run);
    return 0;
}

int32 OfferFileAsWorkbook(const ZqFile& file, ImportOptions& run, ZqDocument* document,
                          IDataImportAgent* agent, bool flaggedWorkbook,
                          std::unique_ptr<ZqStreamAgent>& source) {
    PMString path;
    file.GetPathPMString(path, true);
    PMString leaf;
    file.GetNamePMString(leaf);
    WorkbookTrial trial = TryOpenWorkbook(path.GetUTF8String());
    if (trial.workbook)
        return ImportWorkbookData(std::move(trial.workbook), run, document, agent, source);
    if (trial.refused) {
        PostWorkbookWarning(leaf.GetUTF8String(), trial.reason);
        return kCorvelCustomErrorCode;
    }
    if (flaggedWorkbook) {
        const PMString warning = MakeParameterizedPMString("A671eNotWrkbk", leaf);
        PostWarning(AlertText{warning.GetUTF16Buffer(), warning.NumUTF16TextChars()});
        return kCorvelCustomErrorCode;
    }
    return 0;
}
