/*
 * Opens a workbook from a path, bytes or a source, and answers questions about it. Each way of
 * opening wraps its input in a package and has ReadWorkbook load the data, which the accessors
 * then read without going back to the package.
 */
#include "workbook/workbook.h"

#include "workbook_data.h"

ZqWorkbook::ZqWorkbook(std::unique_ptr<WorkbookData> data) : fData(std::move(data)) {}

// Deleting the data needs its complete type, which workbook_data.h supplies here.
ZqWorkbook::~ZqWorkbook() = default;

std::unique_ptr<ZqWorkbook> ZqWorkbook::Open(const std::string& path) {
    return std::unique_ptr<ZqWorkbook>(new ZqWorkbook(ReadWorkbook(WorkbookPackage::OpenFile(path))));
}

std::unique_ptr<ZqWorkbook> ZqWorkbook::OpenBytes(std::string bytes) {
    return std::unique_ptr<ZqWorkbook>(
        new ZqWorkbook(ReadWorkbook(WorkbookPackage::OpenBytes(std::move(bytes)))));
}

std::unique_ptr<ZqWorkbook> ZqWorkbook::OpenSource(ZqWorkbookSource& source) {
    return std::unique_ptr<ZqWorkbook>(new ZqWorkbook(ReadWorkbook(WorkbookPackage::OpenSource(source))));
}

std::size_t ZqWorkbook::SheetCount() const { return fData->sheets.size(); }

// An index past the end gets a static empty string, so the returned reference outlives the call.
const std::string& ZqWorkbook::SheetTitle(std::size_t sheet) const {
    static const std::string kNone;
    return sheet < fData->sheets.size() ? fData->sheets[sheet].title : kNone;
}

std::size_t ZqWorkbook::ActiveSheet() const { return fData->activeSheet; }

void ZqWorkbook::SetActiveSheet(std::size_t sheet) {
    if (sheet < fData->sheets.size())
        fData->activeSheet = sheet;
}

ZqDateBase ZqWorkbook::DateBase() const { return fData->dateBase; }

const ZqWorkbookStyles& ZqWorkbook::Styles() const { return fData->styles; }

const ZqSharedStrings& ZqWorkbook::SharedStrings() const { return fData->sharedStrings; }

// Null when the workbook has no theme.
const ZqWorkbookTheme* ZqWorkbook::Theme() const { return fData->theme ? &*fData->theme : nullptr; }
