#pragma once
// The implementations of IDataImportPreferences: the scratch record, and the stored record of
// the session workspace and of each document workspace.

#include "engine/data_import_preferences.h"
#include "host/boss.h"
#include "host/pm_stream.h"

class DataImportPreferences : public CPMUnknown<IDataImportPreferences> {
public:
    // Starts from the defaults.
    explicit DataImportPreferences(Boss* boss);

    void CopyFrom(const IDataImportPreferences* other) override;
    void SetOptions(const ImportOptions* options) override;
    void GetOptions(ImportOptions* options) const override;
    void SetPicturePosition(int32 position) override;
    void SetRecordRange(int32 first, int32 last) override;
    void SetIgnoreMissingPictures(int16 ignore) override;
    void SetDefaultIsStyled(int16 styled) override;
    void SetDefaultIsXPressTagged(int16 tagged) override;
    int16 GetPicturePosition() const override { return fOptions.picturePosition; }
    int32 GetFirstRecord() const override { return fOptions.firstRecord; }
    int32 GetLastRecord() const override { return fOptions.lastRecord; }
    int16 GetIgnoreMissingPictures() const override { return fOptions.ignoreMissingPictures; }
    int16 GetDefaultIsStyled() const override { return fOptions.defaultIsStyled; }
    int16 GetDefaultIsXPressTagged() const override { return fOptions.defaultIsXPressTagged; }
    void SetViewMode(int32 mode) override;
    void SetViewFrequency(int32 frequency) override;
    void SetAutoStart(int16 autoStart) override;
    void SetUpdateHeadersAfterImport(bool16 update) override;
    void SetSkipOversetReport(int16 skip) override;
    void SetShowImportSummary(bool16 show) override;
    void SetSpareCount(int32 count) override;
    int16 GetViewMode() const override { return fOptions.viewMode; }
    int32 GetViewFrequency() const override { return fOptions.viewFrequency; }
    int16 GetAutoStart() const override { return fOptions.autoStart; }
    bool16 GetUpdateHeadersAfterImport() const override {
        return fOptions.skipHeaderUpdate == 0 ? kTrue : kFalse;
    }
    int16 GetSkipOversetReport() const override { return fOptions.skipOversetReport; }
    bool16 GetShowImportSummary() const override { return fOptions.skipImportSummary == 0 ? kTrue : kFalse; }
    int32 GetSpareCount() const override { return fOptions.spareCount; }
    const ZqDelimitedTextOptions* GetDelimitedOptions() const override { return &fOptions.delimited; }
    void SetDelimitedOptions(const ZqDelimitedTextOptions* options) override;
    int16 GetLinkDownloads() const override { return fOptions.linkDownloads; }
    void SetLinkDownloads(int16 link) override;
    int16 GetDownloadsLimit() const override { return fOptions.downloadsLimit; }
    void SetDownloadsLimit(int16 limit) override;
    const UTF16TextChar* GetDownloadsFolder(int32* count) const override;
    void SetDownloadsFolder(const UTF16TextChar* units, int32 count) override;
    int16 GetWorkbookFlag() const override { return fOptions.workbookFlag; }
    void SetWorkbookFlag(int16 flag) override;
    int32 GetWorkbookFirstRecord() const override { return fOptions.workbookFirstRecord; }
    int32 GetWorkbookLastRecord() const override { return fOptions.workbookLastRecord; }
    void SetWorkbookRecordRange(int32 first, int32 last) override;
    int16 GetKeepCellFormatting() const override { return fOptions.keepCellFormatting; }
    void SetKeepCellFormatting(int16 keep) override;
    bool16 NeedsSaving() const override { return kFalse; }

protected:
    // Called by every setter before it stores, with whether the value it stores differs as the
    // stored record counts it. The scratch record stores without looking.
    virtual void WillChange(bool differs) { (void)differs; }
    // A 16-bit field set from a 16-bit argument.
    void SetField(int16& field, int16 value);

    ImportOptions fOptions;
};

// The stored record: marks itself dirty before each change and knows whether it has been
// transferred yet. A new one takes a copy of the session's record, unless it is the session's.
class PersistDataImportPreferences final : public DataImportPreferences {
public:
    explicit PersistDataImportPreferences(Boss* boss);
    bool16 NeedsSaving() const override { return fStored ? kFalse : kTrue; }
    void ReadWrite(IPMStream* stream, ImplementationID impl);

protected:
    void WillChange(bool differs) override;

private:
    bool16 fStored = kFalse;
};
