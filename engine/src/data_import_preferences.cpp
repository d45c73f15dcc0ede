/*
 * Keeps one import options record and lets callers read it, replace it whole or change it field by
 * field. The setters call WillChange before they write, with whether the new value differs, so a
 * derived class can act while the old value is still in place. The persistent class uses that to
 * call PreDirty, starts from the session's record and passes its own through a stream. Its
 * constructor and its ReadWrite fill the record directly, without WillChange.
 */
#include "data_import_preferences.h"

#include <algorithm>
#include <cstring>

#include "corvel_classes.h"
#include "engine_impl_ids.h"
#include "host/session.h"
#include "import_options_stream/import_options_stream.h"

DataImportPreferences::DataImportPreferences(Boss* boss) : CPMUnknown(boss) {
    SetImportOptionsDefaults(&fOptions);
}

// Goes through the other object's interface and a local record, so the source may be another
// implementation, and the copy gets the same clean-up and change report as SetOptions. Null
// changes nothing.
void DataImportPreferences::CopyFrom(const IDataImportPreferences* other) {
    if (!other)
        return;
    ImportOptions options;
    other->GetOptions(&options);
    SetOptions(&options);
}

void DataImportPreferences::SetOptions(const ImportOptions* options) {
    if (!options)
        return;
    // Reported as a change without comparing, even when the records are equal.
    WillChange(true);
    fOptions = *options;
    // What the record promises whatever it was given: no padding, a terminated folder.
    fOptions.reserved = 0;
    // The folder is copied out first so that the global function gets a source apart from the
    // record it is handed, even if options points to fOptions itself.
    UTF16TextChar folder[kDownloadsFolderCapacity];
    std::copy_n(options->downloadsFolder, kDownloadsFolderCapacity, folder);
    ::SetDownloadsFolder(fOptions, folder, kDownloadsFolderCapacity);
}

void DataImportPreferences::GetOptions(ImportOptions* options) const {
    if (options)
        *options = fOptions;
}

// Shared by the setters whose int16 value is stored as given.
void DataImportPreferences::SetField(int16& field, int16 value) {
    WillChange(field != value);
    field = value;
}

void DataImportPreferences::SetPicturePosition(int32 position) {
    WillChange(fOptions.picturePosition != position);
    fOptions.picturePosition = static_cast<int16>(position);
}

// Both ends are stored as given, with one report for the pair: 10 to 5 is neither swapped nor
// refused.
void DataImportPreferences::SetRecordRange(int32 first, int32 last) {
    WillChange(fOptions.firstRecord != first || fOptions.lastRecord != last);
    fOptions.firstRecord = first;
    fOptions.lastRecord = last;
}

void DataImportPreferences::SetIgnoreMissingPictures(int16 ignore) {
    SetField(fOptions.ignoreMissingPictures, ignore);
}

void DataImportPreferences::SetDefaultIsStyled(int16 styled) { SetField(fOptions.defaultIsStyled, styled); }

void DataImportPreferences::SetDefaultIsXPressTagged(int16 tagged) {
    SetField(fOptions.defaultIsXPressTagged, tagged);
}

void DataImportPreferences::SetViewMode(int32 mode) {
    WillChange(fOptions.viewMode != mode);
    fOptions.viewMode = static_cast<int16>(mode);
}

void DataImportPreferences::SetViewFrequency(int32 frequency) {
    WillChange(fOptions.viewFrequency != frequency);
    fOptions.viewFrequency = frequency;
}

void DataImportPreferences::SetAutoStart(int16 autoStart) { SetField(fOptions.autoStart, autoStart); }

// Stored in the opposite sense: update 1 stores skip 0, and update 0 stores skip 1.
void DataImportPreferences::SetUpdateHeadersAfterImport(bool16 update) {
    WillChange(GetUpdateHeadersAfterImport() != update);
    fOptions.skipHeaderUpdate = update == 0 ? 1 : 0;
}

void DataImportPreferences::SetSkipOversetReport(int16 skip) { SetField(fOptions.skipOversetReport, skip); }

void DataImportPreferences::SetShowImportSummary(bool16 show) {
    WillChange(GetShowImportSummary() != show);
    fOptions.skipImportSummary = show == 0 ? 1 : 0;
}

void DataImportPreferences::SetSpareCount(int32 count) {
    WillChange(fOptions.spareCount != count);
    fOptions.spareCount = count;
}

void DataImportPreferences::SetDelimitedOptions(const ZqDelimitedTextOptions* options) {
    if (!options)
        return;
    // Compares raw bytes, so a difference in padding, if the struct has some, also counts as a
    // change.
    WillChange(std::memcmp(&fOptions.delimited, options, sizeof fOptions.delimited) != 0);
    fOptions.delimited = *options;
}

void DataImportPreferences::SetLinkDownloads(int16 link) { SetField(fOptions.linkDownloads, link); }

void DataImportPreferences::SetDownloadsLimit(int16 limit) { SetField(fOptions.downloadsLimit, limit); }

const UTF16TextChar* DataImportPreferences::GetDownloadsFolder(int32* count) const {
    if (count)
        *count = DownloadsFolderLength(fOptions);
    // Points into the record itself, so a later change of the folder shows through it.
    return fOptions.downloadsFolder;
}

// Null units or a negative count give an empty folder.
void DataImportPreferences::SetDownloadsFolder(const UTF16TextChar* units, int32 count) {
    if (!units || count < 0)
        count = 0;
    const int32 length = DownloadsFolderLength(fOptions);
    // The lengths are compared first, which keeps std::equal within the stored text. An identical
    // folder returns here with no change reported.
    if (length == count && std::equal(units, units + count, fOptions.downloadsFolder))
        return;
    WillChange(true);
    ::SetDownloadsFolder(fOptions, units, count);
}

void DataImportPreferences::SetWorkbookFlag(int16 flag) {
    WillChange(fOptions.workbookFlag != flag);
    // A nonzero flag is stored as 1, so 2 becomes 1.
    fOptions.workbookFlag = flag != 0 ? 1 : 0;
}

void DataImportPreferences::SetWorkbookRecordRange(int32 first, int32 last) {
    WillChange(fOptions.workbookFirstRecord != first || fOptions.workbookLastRecord != last);
    fOptions.workbookFirstRecord = first;
    fOptions.workbookLastRecord = last;
}

void DataImportPreferences::SetKeepCellFormatting(int16 keep) {
    WillChange(fOptions.keepCellFormatting != keep);
    fOptions.keepCellFormatting = keep != 0 ? 1 : 0;
}

PersistDataImportPreferences::PersistDataImportPreferences(Boss* boss) : DataImportPreferences(boss) {
    // The session's own record keeps the defaults; any other starts as a copy of the session's,
    // so that a new document takes the application's preferences.
    if (host::IsClassDerivedFrom(boss->GetClass(), host::kSessionWorkspaceBoss))
        return;
    InterfacePtr<IDataImportPreferences> session(GetExecutionContextSession()->GetWorkspace(),
                                                 IID_IDATAIMPORTPREFERENCES);
    // Without the session's preferences, the defaults set by the base constructor stay.
    if (session)
        session->GetOptions(&fOptions);
}

void PersistDataImportPreferences::ReadWrite(IPMStream* stream, ImplementationID) {
    ReadWriteImportOptions(&fOptions, stream);
    fStored = kTrue;
}

void PersistDataImportPreferences::WillChange(bool differs) {
    if (differs)
        PreDirty();
}

std::span<const ImplementationInfo> DataImportPreferencesImplementations() {
    // Static because the returned span points into it. Only the persistent class registers a
    // stream function.
    static const ImplementationInfo kImplementations[] = {
        {kDataImportPreferencesImpl, &host::MakeImplementation<DataImportPreferences>},
        {kPersistDataImportPreferencesImpl, &host::MakeImplementation<PersistDataImportPreferences>,
         &host::ReadWriteImplementation<PersistDataImportPreferences>},
    };
    return kImplementations;
}
