#pragma once
// For the life of the object, the document's show-text-threads setting has a wanted value; the
// previous one comes back at the end, unless a global error code is pending then (so a failing
// command sequence is not extended by another command).

#include "foundation/zq_object.h"
#include "host/database.h"

class FrameThreadsShownState : public ZqObject {
public:
    // Reads the setting and changes it when it differs; without a database nothing happens.
    FrameThreadsShownState(IDataBase* db, bool16 wanted);
    ~FrameThreadsShownState() override;
    FrameThreadsShownState(const FrameThreadsShownState&) = delete;
    FrameThreadsShownState& operator=(const FrameThreadsShownState&) = delete;

private:
    IDataBase* fDataBase;
    // The document whose setting was changed; 0 when nothing was changed.
    UID fDocumentUID = kInvalidUID;
    int16 fPrevious = 0;
};
