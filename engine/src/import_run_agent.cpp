/*
 * Drives what an import shows and remembers while its records are read. NextRecord is called per
 * record and updates the progress bar, recomposes at intervals and returns the cancel state, while
 * ItemProcessed collects the UIDs of filled frames and cells. These sets are read once the run is
 * over, when the overset items are counted. BeginPlacePicture and EndPlacePicture bracket one
 * picture and share a single options object that is reused from picture to picture. The alert
 * interceptor works separately, replacing the alert handler from its construction to its
 * destruction.
 */
#include "import_run_agent.h"

#include <algorithm>
#include <limits>

#include "docmodel/document.h"
#include "docmodel/page_item.h"
#include "engine/corvel_errors.h"
#include "foundation/place_options.h"
#include "foundation/pm_string_helpers.h"
#include "foundation/resource_strings.h"
#include "host/command_data.h"
#include "host/database.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/persistence.h"
#include "host/pm_string.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"
#include "import_phases.h"
#include "language/xpage_item.h"

namespace {

constexpr int16 kImportMessagesList = 21000;
constexpr int32 kInternalErrorBefore = 1;
constexpr int32 kInternalErrorAfter = 2;

}  // namespace

// Negative values become 0 and large ones stop at the int32 maximum: 3,000,000,000 gives
// 2,147,483,647 instead of wrapping to a negative number.
int32 ClampToInt32(int64 value) {
    return static_cast<int32>(std::clamp<int64>(value, 0, std::numeric_limits<int32>::max()));
}

ImportExecAgent::ImportExecAgent(int64 dataLength, int32 firstRecord, int32 lastRecord,
                                 int32 recomposeInterval, XStory* story, IDataImportProgress* progress,
                                 IDataImportAgent* agent)
    : fDataLength(dataLength),
      fFirstRecord(firstRecord),
      fLastRecord(lastRecord),
      fRecomposeInterval(recomposeInterval),
      fStory(story),
      fProgress(progress),
      fAgent(agent) {}

// Returns 1 to ask for a stop and 0 to go on; without a progress object the run cannot be
// cancelled here.
int32 ImportExecAgent::NextRecord(int32 recordNumber, int32 position) {
    const bool counted = recordNumber >= fFirstRecord;
    if (counted)
        ++fRecordsDone;
    fCurrentRecord = recordNumber;
    // A last record equal to the first counts as unbounded, so the bar then runs on bytes rather
    // than records.
    const bool bounded = fLastRecord > fFirstRecord;
    if (fProgress) {
        // The range and phase are set only where a phase starts. With a first record of 5, record
        // 1 sets the range 1 to 4 for skipping, and record 5 switches to importing.
        if (recordNumber == 1 || recordNumber == fFirstRecord) {
            if (fFirstRecord > recordNumber) {
                fProgress->SetRecordRange(1, fFirstRecord - 1);
                fProgress->SetPhase(kImportPhaseSkipping);
            } else {
                if (bounded)
                    fProgress->SetRecordRange(fFirstRecord, fLastRecord);
                else
                    fProgress->SetRecordRange(0, ClampToInt32(fDataLength));
                fProgress->SetPhase(kImportPhaseImporting);
            }
        }
        // The shown value has to match the range set above: a record number while skipping or
        // bounded, otherwise a byte position. A negative position fills the bar.
        int32 shown = recordNumber;
        if (recordNumber >= fFirstRecord && !bounded)
            shown = position < 0 ? ClampToInt32(fDataLength) : position;
        fProgress->SetCurrentRecord(recordNumber, shown);
    }
    // Only records of the range count towards the recomposition: the skipped ones leave the
    // count at 0, which would recompose at each of them.
    if (counted && fRecomposeInterval != 0 && fRecordsDone % fRecomposeInterval == 0)
        Recompose();
    return fProgress && fProgress->IsCancelled() ? 1 : 0;
}

void ImportExecAgent::Recompose() {
    if (!fStory)
        return;
    // The recomposition runs in the middle of the import, so the story is flushed before its range
    // is selected and the layout window restored.
    fStory->Flush(kFlushEverything);
    fStory->SelectRange();
    if (ZqDocument* document = fStory->ZqBaseStory::GetDocument())
        document->RestoreLayoutWindow(true);
}

// Returns 0 with the answer unchanged when nobody can be asked, and -1, also leaving it unchanged,
// when the agent's Ask fails. The reply starts out holding the current answer.
int32 ImportExecAgent::Ask(const U16String& prompt, U16String& answer) {
    if (!fAgent || !fAgent->CanAsk())
        return 0;
    const WideString question(std::u16string_view(prompt.data(), prompt.size()));
    WideString reply(std::u16string_view(answer.data(), answer.size()));
    if (!fAgent->Ask(question, &reply))
        return -1;
    const std::u16string_view units = reply.View();
    answer.assign(units.data(), units.size());
    return 0;
}

void ImportExecAgent::BeginPlacePicture(int32 pdfPage, int32 pdfCrop) {
    // The holder is created once and pointed at the root of the output document's database; later
    // pictures skip this block.
    if (!fPlaceOptions) {
        fPlaceOptions = CreateObject2<IObserver>(kCorvelPlaceOptionsBoss);
        ZqDocument* document = fStory ? fStory->ZqBaseStory::GetDocument() : nullptr;
        IDataBase* db = document ? document->GetDataBase() : nullptr;
        InterfacePtr<IUIDData> root(fPlaceOptions.get(), UseDefaultIID());
        if (root && db)
            root->Set(UIDRef(db, db->GetRootUID()));
    }
    if (!fPlaceOptions)
        return;
    const bool pageGiven = pdfPage > 0;
    const bool cropGiven = pdfCrop >= 1 && pdfCrop <= 3;
    // With neither value given the holder stays detached, and the matching EndPlacePicture then
    // does nothing.
    if (!pageGiven && !cropGiven)
        return;
    if (InterfacePtr<IPDFPlacePrefs> prefs(fPlaceOptions.get(), UseDefaultIID()); prefs) {
        if (pageGiven)
            prefs->SetPageNumber(pdfPage);
        if (cropGiven) {
            // Crops 1 to 3 index this table from 0, so crop 2 selects kCropToPDF; cropGiven has
            // already excluded values outside it.
            constexpr int32 kHostCrops[] = {IPDFPlacePrefs::kCropToMedia, IPDFPlacePrefs::kCropToPDF,
                                            IPDFPlacePrefs::kCropToArt};
            prefs->SetCrop(kHostCrops[pdfCrop - 1]);
        }
    }
    // The holder is reused, so its preferences may still carry an earlier picture's page or crop.
    // The flags are rewritten each time to tell which values belong to this one: page 3 with crop
    // 0 gives true, false.
    if (InterfacePtr<IBoolListData> flags(fPlaceOptions.get(), UseDefaultIID()); flags)
        flags->Set({pageGiven ? kTrue : kFalse, cropGiven ? kTrue : kFalse});
    fPlaceOptions->AutoAttach();
    fPlaceOptionsAttached = true;
}

void ImportExecAgent::EndPlacePicture() {
    if (!fPlaceOptionsAttached)
        return;
    fPlaceOptions->AutoDetach();
    fPlaceOptionsAttached = false;
}

// An item without a grid ID is recorded as a frame, one with a grid ID as a cell of its table.
// Only IDs are kept, so the overset check looks the objects up again later.
void ImportExecAgent::ItemProcessed(const XPageItem& item) {
    if (item.GetUID() == kInvalidUID)
        return;
    if (item.GetGridID() == kInvalidGridID) {
        fFrames.insert(item.GetUID());
        return;
    }
    InterfacePtr<ITableModel> table(item.QueryCellTableModel());
    if (!table)
        return;
    fCells.emplace(host::GetUIDRef(table.get()).GetUID(), item.GetGridID());
}

void ImportExecAgent::ShowFinalProgress() {
    if (!fProgress || fProgress->IsCancelled())
        return;
    // If the run ended while still skipping, the bar has the range of skipped records, which a
    // byte length would not fit.
    if (fLastRecord > fFirstRecord || fCurrentRecord < fFirstRecord)
        return;
    fProgress->SetCurrentRecord(fCurrentRecord, ClampToInt32(fDataLength));
}

namespace {

// The frame (or a cell's text frame) is shown: not anchored in overset text, up the chain.
bool IsShown(const UIDRef& item) {
    InterfacePtr<ILayoutUtils> utils(UtilsBoss::QueryUtils<ILayoutUtils>());
    // Without the layout utilities an item counts as shown, so its overset state is still checked.
    return !utils || utils->IsShown(item);
}

bool IsFrameOverset(IDataBase* db, UID frame) {
    InterfacePtr<IGraphicFrameData> data(db, frame, UseDefaultIID());
    if (!data || !IsShown(UIDRef(db, frame)))
        return false;
    InterfacePtr<IMultiColumnTextFrame> textFrame(
        static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()));
    return textFrame && textFrame->IsOverset();
}

bool IsCellOverset(IDataBase* db, UID table, GridID cell) {
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    if (!model)
        return false;
    const UID frame = model->GetCellTextFrameUID(cell);
    // A cell without a text frame of its own skips this test and is judged by its text thread
    // alone.
    if (frame != kInvalidUID && !IsShown(UIDRef(db, frame)))
        return false;
    InterfacePtr<ITextModel> text(model->GetTextModelRef(), UseDefaultIID());
    int32 start = 0;
    int32 length = 0;
    if (!text || !text->GetThreadRangeByID(model->GetCellThread(cell), &start, &length))
        return false;
    InterfacePtr<IStoryThread> thread(text->QueryStoryThread(start));
    return thread && thread->IsOverset(0);
}

}  // namespace

void ImportExecAgent::CountOversetItems() {
    // Both counts start at -1, meaning not counted yet. Setting them to 0 before the early return
    // makes a missing database a final result of no overset items.
    fOversetFrames = 0;
    fOversetCells = 0;
    ZqDocument* document = fStory ? fStory->ZqBaseStory::GetDocument() : nullptr;
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    if (!db)
        return;
    for (UID frame : fFrames) {
        if (IsFrameOverset(db, frame))
            ++fOversetFrames;
    }
    for (const auto& [table, cell] : fCells) {
        if (IsCellOverset(db, table, cell))
            ++fOversetCells;
    }
}

bool ImportExecAgent::HasOversetItems() {
    // Items processed after the first count are not included unless CountOversetItems is called
    // directly.
    if (fOversetFrames < 0 || fOversetCells < 0)
        CountOversetItems();
    return fOversetFrames != 0 || fOversetCells != 0;
}

ImportAlertInterceptor::ImportAlertInterceptor(IDataImportAgent* agent) : fAgent(agent) {
    ResetAlertCounts();
    // Each interceptor restores the handler it replaced, so nested ones must be destroyed in
    // reverse order of construction.
    fPrevious = SetAlertHandler(this);
}

ImportAlertInterceptor::~ImportAlertInterceptor() { SetAlertHandler(fPrevious); }

int32 ImportAlertInterceptor::ShowError(const AlertText& text) {
    // The error text is stored even when there is no agent to tell.
    SetCustomErrorText(text);
    if (fAgent) {
        PMString message = MakePMStringFromUTF16(text.text, text.length);
        message.SetTranslatable(kFalse);
        fAgent->ShowError(message);
    }
    return -1;
}

int32 ImportAlertInterceptor::ShowInternalError(const AlertText& routine) {
    constexpr int32 kCapacity = 256;
    constexpr int32 kSecondCapacity = 128;
    U16String text;
    U16AppendResourceString(text, kImportMessagesList, kInternalErrorBefore);
    // A negative length would turn into a huge size_t, hence the lower bound of 0 here and on the
    // second string.
    text.append(routine.text, static_cast<std::size_t>(std::max(routine.length, 0)));
    UTF16TextChar second[kSecondCapacity];
    const int32 secondLength =
        GetResourceString(second, kSecondCapacity, kImportMessagesList, kInternalErrorAfter);
    text.append(second, static_cast<std::size_t>(std::clamp(secondLength, 0, kSecondCapacity)));
    // The whole message is cut at 256 units: parts of 20, 250 and 30 make 300, so the last 44 are
    // dropped.
    if (text.size() > static_cast<std::size_t>(kCapacity))
        text.resize(kCapacity);
    // An internal error fails the import as a warning does.
    CountWarning();
    return ShowWarning(AlertText{text.data(), static_cast<int32>(text.size())});
}
