#pragma once
// The two objects that live on an import's stack while it runs. ImportExecAgent is the
// interpreter's callback: it turns the records read into progress, cancel requests and periodic
// recomposition, passes ask statements to the caller's agent and keeps the items the run filled
// for the overset report. ImportAlertInterceptor takes the thread's messages for the length of
// the import, so that none is shown: each reaches the caller's agent and becomes the thread's
// custom error text.

#include <set>
#include <utility>

#include "docmodel/ref_counted.h"
#include "engine/import_callbacks.h"
#include "foundation/alert_handler.h"
#include "host/subject.h"
#include "language/exec.h"
#include "language/xstory.h"

class ImportExecAgent final : public IExecAgent {
public:
    // `story` is the output story, of which the agent keeps a reference.
    ImportExecAgent(int64 dataLength, int32 firstRecord, int32 lastRecord, int32 recomposeInterval,
                    XStory* story, IDataImportProgress* progress, IDataImportAgent* agent);
    ImportExecAgent(const ImportExecAgent&) = delete;
    ImportExecAgent& operator=(const ImportExecAgent&) = delete;
    ~ImportExecAgent() = default;

    int32 NextRecord(int32 recordNumber, int32 position) override;
    int32 Ask(const U16String& prompt, U16String& answer) override;
    void BeginPlacePicture(int32 pdfPage, int32 pdfCrop) override;
    void EndPlacePicture() override;
    void ItemProcessed(const XPageItem& item) override;

    // Fills the byte-based bar to the end when the run was not bounded by a last record.
    void ShowFinalProgress();
    // Counts the overset frames and cells once; true when either count is not 0.
    bool HasOversetItems();
    void CountOversetItems();

    int32 GetRecordsDone() const { return fRecordsDone; }
    int32 GetOversetFrames() const { return fOversetFrames; }
    int32 GetOversetCells() const { return fOversetCells; }
    // The place-options holder, null before the first picture; whether it is attached.
    IObserver* GetPlaceOptions() const { return fPlaceOptions.get(); }
    bool IsPlaceOptionsAttached() const { return fPlaceOptionsAttached; }
    // The distinct frames and cells the run filled.
    std::size_t GetFrameCount() const { return fFrames.size(); }
    std::size_t GetCellCount() const { return fCells.size(); }

private:
    void Recompose();

    int64 fDataLength;
    int32 fFirstRecord;
    int32 fLastRecord;
    int32 fRecordsDone = 0;
    int32 fCurrentRecord = 0;
    int32 fOversetFrames = -1;
    int32 fOversetCells = -1;
    int32 fRecomposeInterval;
    ZqCounted<XStory> fStory;
    IDataImportProgress* fProgress;
    IDataImportAgent* fAgent;
    // The place-options holder, made at the first picture placed, attached around a picture
    // with a PDF page or crop.
    InterfacePtr<IObserver> fPlaceOptions;
    bool fPlaceOptionsAttached = false;
    // A frame or cell filled several times counts once.
    std::set<UID> fFrames;
    // Each cell by its table and grid ID.
    std::set<std::pair<UID, GridID>> fCells;
};

class ImportAlertInterceptor final : public CZqAlertHandler {
public:
    // Resets the thread's alert counts and becomes its handler; `agent` may be null.
    explicit ImportAlertInterceptor(IDataImportAgent* agent);
    // Puts the previous handler back.
    ~ImportAlertInterceptor() override;

    int32 ShowError(const AlertText& text) override;
    // The text "<string 1>routine<string 2>" of the import's message list, as a warning.
    int32 ShowInternalError(const AlertText& routine) override;

private:
    CZqAlertHandler* fPrevious;
    IDataImportAgent* fAgent;
};

// The clamp of a length or position to what the int32 progress calls take.
int32 ClampToInt32(int64 value);
