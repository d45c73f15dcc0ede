#pragma once
// Quiet imports, for tests and benchmarks that run imports through the facade: options that show
// nothing, and an import agent that asks nothing and shows nothing: it hands over the file it was
// given (if any), accepts a workbook's own choices, and keeps what it was told.

#include <string>
#include <vector>

#include "engine/import_callbacks.h"

namespace engine_testing {

// The default options, with the data read as UTF-8 and the layout hidden while the records run.
ImportOptions QuietImportOptions();

class QuietImportAgent final : public IDataImportAgent {
public:
    QuietImportAgent() = default;
    // The data file the agent chooses when the import asks for one, a path in UTF-8.
    explicit QuietImportAgent(std::string dataFile) : fDataFile(std::move(dataFile)) {}

    bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) override;
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions*) override { return kTrue; }
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kFalse; }
    void ShowError(const PMString& text) override;
    IHeadersUpdateProgress* OpenHeadersProgress() override { return nullptr; }
    void CloseHeadersProgress(IHeadersUpdateProgress*) override {}
    void ReportItemCounts(bool, int32, int32) override {}
    void ReportDecodingErrors(int32 count) override { decodingErrors = count; }
    void ReportStatistics(int32 recordCount, int64, int32) override { records = recordCount; }
    void ReportDataNotice(int32, int32, int32, const PMString& text) override;

    // The errors shown and the notices, in UTF-8; the records and undecodable characters
    // reported.
    std::vector<std::string> errors;
    std::vector<std::string> notices;
    int32 records = 0;
    int32 decodingErrors = 0;

private:
    std::string fDataFile;
};

}  // namespace engine_testing
