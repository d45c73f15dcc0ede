#pragma once
// The plain abstract interfaces through which an import or a header update talks back to whoever
// started it, and through which the core offers the workbook choices. They are not host
// interfaces: no interface ID, no reference count. The caller owns its objects and hands them in
// for one call, or null; the core checks every pointer before each use and keeps none. Nobody
// deletes one through these interfaces, so none has a destructor slot. Both plug-ins compile
// this header.

#include <string>

#include "foundation/import_options.h"
#include "host/ids.h"

class IDFile;
class PMString;
class WideString;
class ZqFile;
class IHeadersUpdateProgress;
class ICorvelExcelOptions;

// What an import read that the user may not have meant, told once per kind after a run that
// succeeded: the import went on as the data says.
enum ImportDataNotice : int32 {
    kNoticeNothingRead = 1,  // no record of the range was read
    kNoticeFieldCount,       // records of another number of fields than the title line or fields
    kNoticeOneField,         // every record one field long, the first holding another separator
    kNoticeNotWorkbook,      // a file named as a workbook that is none, read as delimited text
    kNoticeUndecodable,      // characters of the data replaced because they could not be decoded
    kNoticeNameAsText,       // a put of a name that names no field, which puts the name itself
    kNoticeUntitledField,    // a name of the fields statement beyond the title line's fields
    kNoticeEmptyLines,       // data of empty lines only, each read as a record of one empty field
};

class IDataImportAgent {
public:
    // 0: false stops the import as cancelled. True: `file` holds the data file, a non-zero
    // `isWorkbook` says it is a workbook whatever it looks like, and `runOptions`, the import's
    // own copy, holds whatever the agent changed in it.
    virtual bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) = 0;
    // 1: the sheet and workbook options, through the object given; false stops the import as
    // cancelled.
    virtual bool16 ChooseWorkbookOptions(ICorvelExcelOptions* options) = 0;
    // 2: false: ask statements keep their default answers.
    virtual bool16 CanAsk() = 0;
    // 3: `answer` holds the default on entry; false cancels the ask statement.
    virtual bool16 Ask(const WideString& prompt, WideString* answer) = 0;
    // 4: every message of an import, not translatable.
    virtual void ShowError(const PMString& text) = 0;
    // 5: may answer null.
    virtual IHeadersUpdateProgress* OpenHeadersProgress() = 0;
    // 6: receives what OpenHeadersProgress answered, null included, and disposes of it.
    virtual void CloseHeadersProgress(IHeadersUpdateProgress* progress) = 0;
    // 7: the frames and table cells the run filled whose text does not fit.
    virtual void ReportItemCounts(bool storyOverset, int32 oversetFrames, int32 oversetCells) = 0;
    // 8: byte sequences of the data that could not be decoded.
    virtual void ReportDecodingErrors(int32 count) = 0;
    // 9: records from the first record on, time of the record loop, passes of the loop.
    virtual void ReportStatistics(int32 records, int64 elapsedNanoseconds, int32 loops) = 0;
    // 10: an ImportDataNotice: how many records (characters, puts) show it, the first record
    // that does (0: none) and the whole message, not translatable.
    virtual void ReportDataNotice(int32 kind, int32 count, int32 firstRecord, const PMString& text) = 0;
    // 11: after 8, the encoding those sequences were read in (a ZqTextEncoding: the import's
    // character set, or UTF-16 or UTF-32 as a byte-order mark said) and whether it was guessed
    // from the zero bytes of data without a mark. Agents that do not name it need not listen.
    virtual void ReportReadEncoding(int32 /*encoding*/, bool16 /*guessed*/) {}

protected:
    ~IDataImportAgent() = default;
};

class IDataImportProgress {
public:
    // 0: the range of the positions SetCurrentRecord reports.
    virtual void SetRecordRange(int32 first, int32 last) = 0;
    // 1: the record number and the position in the units of SetRecordRange.
    virtual void SetCurrentRecord(int32 record, int32 position) = 0;
    // 2: 0 begin, 1 parse, 2 dump, 3 choose the file, 4 open it, 5 before the record loop,
    // 6 skipping records, 7 importing records, 8 after the loop.
    virtual void SetPhase(int32 phase) = 0;
    // 3: true stops the record loop.
    virtual bool16 IsCancelled() = 0;
    // 4, 5: the caller's name of the data source; the core neither sets nor reads it.
    virtual void SetSourceName(const PMString& name) = 0;
    virtual PMString GetSourceName() = 0;
    // 6: the data file of the run.
    virtual void SetSourceFile(const ZqFile& file) = 0;

protected:
    ~IDataImportProgress() = default;
};

class IHeadersUpdateProgress {
public:
    // 0: the first and last record of the update.
    virtual void SetRange(int32 first, int32 last) = 0;
    // 1: the record about to be updated.
    virtual void SetCurrent(int32 current) = 0;
    // 2: 0 begins, 1 records follow, 2 finished (not sent when cancelled).
    virtual void SetPhase(int32 phase) = 0;
    // 3: asked before each record; true ends the update as cancelled.
    virtual bool16 IsCancelled() = 0;

protected:
    ~IHeadersUpdateProgress() = default;
};

// The workbook choices of one import, valid only during IDataImportAgent::ChooseWorkbookOptions.
class ICorvelExcelOptions {
public:
    // 0
    virtual uint64 GetSheetCount() = 0;
    // 1: the title of sheet `index` (from 0) in UTF-8; empty past the last sheet.
    virtual std::string GetSheetName(uint64 index) = 0;
    // 2: the sheet imported; an index past the last sheet changes nothing.
    virtual void SelectSheet(uint64 index) = 0;
    // 3
    virtual uint64 GetSelectedSheet() = 0;
    // 4, 5: the run's workbookFlag.
    virtual bool16 GetWorkbookFlag() = 0;
    virtual void SetWorkbookFlag(int16 flag) = 0;
    // 6 to 8: the run's workbookFirstRecord and workbookLastRecord.
    virtual int32 GetFirstRecord() = 0;
    virtual int32 GetLastRecord() = 0;
    virtual void SetRecordRange(int32 first, int32 last) = 0;
    // 9, 10: the run's keepCellFormatting.
    virtual bool16 GetKeepCellFormatting() = 0;
    virtual void SetKeepCellFormatting(int16 keep) = 0;

protected:
    ~ICorvelExcelOptions() = default;
};
