#include "workbook_data_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "engine/corvel_errors.h"
#include "foundation/alert_handler.h"
#include "foundation/host_strings.h"
#include "foundation/zq_file.h"
#include "host/cmd_utils.h"
#include "workbook/workbook_error.h"
#include "workbook/worksheet_reader.h"

namespace {

constexpr int32 kUserCancelled = -128;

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

// Whether a field's bytes must stand between double quotes.
bool NeedsQuotes(const std::string& text) { return text.find_first_of(",\"\n\r") != std::string::npos; }

void AppendField(std::string& out, const std::string& text) {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Where each written row ends and how many cell positions it wrote (0 for a row of no values).
struct WrittenRow {
    std::size_t end = 0;
    uint32 positions = 0;
};

// Brings every row to the area's width: a row ending early gets the commas of the positions it
// left out.
std::string PadRows(std::string text, const std::vector<WrittenRow>& rows, uint32 columns) {
    std::size_t missing = 0;
    for (const WrittenRow& row : rows)
        missing += columns - std::max<uint32>(row.positions, 1);
    if (missing == 0 || columns == 0)
        return text;
    std::string padded;
    padded.reserve(text.size() + missing);
    std::size_t start = 0;
    for (const WrittenRow& row : rows) {
        padded.append(text, start, row.end - start);
        padded.append(columns - std::max<uint32>(row.positions, 1), ',');
        padded += '\n';
        start = row.end + 1;
    }
    return padded;
}

void PostWorkbookWarning(const std::string& subject, const std::string& reason) {
    const PMString warning = MakeParameterizedPMString(
        "A671eExcelImp", MakePMStringFromUTF8(subject.data(), static_cast<int32>(subject.size())),
        MakePMStringFromUTF8(reason.data(), static_cast<int32>(reason.size())));
    PostWarning(AlertText{warning.GetUTF16Buffer(), warning.NumUTF16TextChars()});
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

CSVStringStreamAgent::CSVStringStreamAgent(std::string text)
    : ZqStringStreamAgent(std::move(text), kZqEncodingUTF8) {}

bool CSVStringStreamAgent::AcceptsEncoding(ZqTextEncoding encoding, bool) {
    return static_cast<int32>(encoding) < static_cast<int32>(kZqEncodingUTF8) + 1;
}

void CSVStringStreamAgent::Rebase() { SetRange(fText.data(), fText.data() + fText.size()); }

int32 CSVStringStreamAgent::Overflow(int32 byte) {
    if (byte == -1)
        return 0;
    fText += static_cast<char>(byte);
    Rebase();
    return byte & 0xFF;
}

int32 CSVStringStreamAgent::Write(const void* buffer, int32 n) {
    if (n <= 0)
        return 0;
    fText.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    Rebase();
    return n;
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

std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document) {
    ZqWorksheetReader reader(workbook, workbook.ActiveSheet());
    std::string text;
    std::vector<WrittenRow> rows;
    while (reader.NextRow()) {
        // Rows without values before this one are lines of commas only.
        while (rows.size() < reader.RowIndex()) {
            text += '\n';
            rows.push_back({text.size() - 1, 0});
        }
        uint32 position = 0;
        for (const ZqWorkbookCell& cell : reader.Cells()) {
            for (; position <= cell.column; ++position) {
                if (position > 0)
                    text += ',';
            }
            AppendField(text, WorkbookCellToText(workbook, reader, cell, mode, document));
        }
        text += '\n';
        rows.push_back({text.size() - 1, position});
    }
    return PadRows(std::move(text), rows, reader.Extent().columns);
}

void ResetDelimitedForWorkbook(ImportOptions& run) {
    const bool skipsHeader = run.delimited.flags != 0;
    run.delimited.SetDefaults();
    run.delimited.characterSet = 2;
    run.delimited.flags = skipsHeader ? 1 : 0;
    if (run.keepCellFormatting != 0)
        run.defaultIsStyled = 1;
}

int32 ImportWorkbookData(ZqWorkbook& workbook, ImportOptions& run, ZqDocument* document,
                         IDataImportAgent* agent, std::unique_ptr<ZqStreamAgent>& source) {
    if (workbook.SheetCount() == 0)
        return kCorvelNoSheetsErrorCode;
    WorkbookExcelOptions choices(workbook, run);
    if (agent && !agent->ChooseWorkbookOptions(&choices))
        return kUserCancelled;
    const AbortedSequence sequence;
    const std::string title = workbook.SheetTitle(workbook.ActiveSheet());
    try {
        source = std::make_unique<CSVStringStreamAgent>(
            ConvertActiveSheet(workbook, CellTextModeOf(run), document));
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
    const WorkbookTrial trial = TryOpenWorkbook(path.GetUTF8String());
    if (trial.workbook)
        return ImportWorkbookData(*trial.workbook, run, document, agent, source);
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
