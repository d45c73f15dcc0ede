#pragma once
// An .xlsx workbook opened for reading: its sheets and the active one, its calendar, styles,
// shared strings and theme. Nothing is ever written to the file. Every failure throws
// ZqWorkbookError; a file that does not open is no workbook.

#include <memory>
#include <string>

#include "host/ids.h"

#include "workbook/number_format.h"
#include "workbook/shared_strings.h"
#include "workbook/workbook_styles.h"
#include "workbook/workbook_theme.h"

struct WorkbookData;

// A workbook file as a caller reads it its own way, a piece at a time where the package asks:
// a large file is then never held whole in fresh memory.
class ZqWorkbookSource {
public:
    virtual ~ZqWorkbookSource() = default;
    virtual uint64 Size() = 0;
    // Up to `count` bytes from `offset` into `into`: the count read, or -1 when the read fails.
    // Throws nothing.
    virtual int64 ReadAt(uint64 offset, void* into, uint64 count) = 0;
};

class ZqWorkbook {
public:
    // The file at the POSIX path (UTF-8).
    static std::unique_ptr<ZqWorkbook> Open(const std::string& path);
    // The bytes of a file, held by the workbook.
    static std::unique_ptr<ZqWorkbook> OpenBytes(std::string bytes);
    // The file the source reads, which the workbook reads again whenever a sheet is read: the
    // source outlives the workbook. A read that fails fails as damage does.
    static std::unique_ptr<ZqWorkbook> OpenSource(ZqWorkbookSource& source);

    ~ZqWorkbook();
    ZqWorkbook(const ZqWorkbook&) = delete;
    ZqWorkbook& operator=(const ZqWorkbook&) = delete;

    std::size_t SheetCount() const;
    // The sheet's title; empty past the last sheet.
    const std::string& SheetTitle(std::size_t sheet) const;
    // The sheet the workbook opens on, until SetActiveSheet; the first sheet when the workbook
    // names one past the end.
    std::size_t ActiveSheet() const;
    // Past the last sheet nothing changes.
    void SetActiveSheet(std::size_t sheet);

    ZqDateBase DateBase() const;
    const ZqWorkbookStyles& Styles() const;
    const ZqSharedStrings& SharedStrings() const;
    // Null when the workbook has no theme part.
    const ZqWorkbookTheme* Theme() const;

    const WorkbookData& Data() const { return *fData; }

private:
    explicit ZqWorkbook(std::unique_ptr<WorkbookData> data);

    std::unique_ptr<WorkbookData> fData;
};
