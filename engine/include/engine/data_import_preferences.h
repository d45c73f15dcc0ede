#pragma once
// The data-import preferences: one ImportOptions record on the session workspace (the
// application's) and one on each document's workspace, saved with them; a scratch record of the
// same interface on the set-preferences command and on the user-interface plug-in's file
// dialogs. Stored records change through the set-preferences command, so that the change is
// undoable and broadcast. Declarations only: the implementations live in the core plug-in.

#include "foundation/corvel_ids.h"
#include "foundation/import_options.h"
#include "host/pm_unknown.h"

constexpr PMIID IID_IDATAIMPORTPREFERENCES{kCorvelPrefix + 0x05};

// The command whose data (this interface and the host's UID reference data, 4100, naming the
// workspace) replaces a workspace's record.
constexpr ClassID kCorvelSetPrefsCmdBoss{kCorvelPrefix + 0x0A};

class IDataImportPreferences : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x05 };

    // 3: the other's record into this one.
    virtual void CopyFrom(const IDataImportPreferences* other) = 0;
    // 4, 5: the whole record in and out.
    virtual void SetOptions(const ImportOptions* options) = 0;
    virtual void GetOptions(ImportOptions* options) const = 0;
    // 6: the low 16 bits.
    virtual void SetPicturePosition(int32 position) = 0;
    // 7
    virtual void SetRecordRange(int32 first, int32 last) = 0;
    // 8 to 10
    virtual void SetIgnoreMissingPictures(int16 ignore) = 0;
    virtual void SetDefaultIsStyled(int16 styled) = 0;
    virtual void SetDefaultIsXPressTagged(int16 tagged) = 0;
    // 11 to 16
    virtual int16 GetPicturePosition() const = 0;
    virtual int32 GetFirstRecord() const = 0;
    virtual int32 GetLastRecord() const = 0;
    virtual int16 GetIgnoreMissingPictures() const = 0;
    virtual int16 GetDefaultIsStyled() const = 0;
    virtual int16 GetDefaultIsXPressTagged() const = 0;
    // 17: the low 16 bits.
    virtual void SetViewMode(int32 mode) = 0;
    // 18, 19
    virtual void SetViewFrequency(int32 frequency) = 0;
    virtual void SetAutoStart(int16 autoStart) = 0;
    // 20: stored inverted, as skipHeaderUpdate.
    virtual void SetUpdateHeadersAfterImport(bool16 update) = 0;
    // 21
    virtual void SetSkipOversetReport(int16 skip) = 0;
    // 22: stored inverted, as skipImportSummary.
    virtual void SetShowImportSummary(bool16 show) = 0;
    // 23
    virtual void SetSpareCount(int32 count) = 0;
    // 24 to 30
    virtual int16 GetViewMode() const = 0;
    virtual int32 GetViewFrequency() const = 0;
    virtual int16 GetAutoStart() const = 0;
    virtual bool16 GetUpdateHeadersAfterImport() const = 0;
    virtual int16 GetSkipOversetReport() const = 0;
    virtual bool16 GetShowImportSummary() const = 0;
    virtual int32 GetSpareCount() const = 0;
    // 31: valid while the object lives.
    virtual const ZqDelimitedTextOptions* GetDelimitedOptions() const = 0;
    // 32
    virtual void SetDelimitedOptions(const ZqDelimitedTextOptions* options) = 0;
    // 33 to 36
    virtual int16 GetLinkDownloads() const = 0;
    virtual void SetLinkDownloads(int16 link) = 0;
    virtual int16 GetDownloadsLimit() const = 0;
    virtual void SetDownloadsLimit(int16 limit) = 0;
    // 37: the folder's units and their number before the terminator; valid while the object
    // lives and the folder is unchanged.
    virtual const UTF16TextChar* GetDownloadsFolder(int32* count) const = 0;
    // 38: the first 63 units at most.
    virtual void SetDownloadsFolder(const UTF16TextChar* units, int32 count) = 0;
    // 39, 40: stored as 1 for non-zero.
    virtual int16 GetWorkbookFlag() const = 0;
    virtual void SetWorkbookFlag(int16 flag) = 0;
    // 41 to 43
    virtual int32 GetWorkbookFirstRecord() const = 0;
    virtual int32 GetWorkbookLastRecord() const = 0;
    virtual void SetWorkbookRecordRange(int32 first, int32 last) = 0;
    // 44, 45: stored as 1 for non-zero.
    virtual int16 GetKeepCellFormatting() const = 0;
    virtual void SetKeepCellFormatting(int16 keep) = 0;
    // 46: whether a stored record has never been read from or written to the host's stream.
    virtual bool16 NeedsSaving() const = 0;
};
