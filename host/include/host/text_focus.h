#pragma once
// Text focuses: ranges that a story's text model keeps for those working on it. A text selection
// holds one on its story (host/src/text/README.md, "Text focuses"); the model's focus list (517)
// holds every focus on it, oldest first.

#include "host/database.h"
#include "host/host_ids.h"

class ITextModel;

namespace host {
constexpr ClassID kTextFocusBoss{734};
}  // namespace host

// A focus's range in absolute text indexes, with the side an insertion point leans to.
struct FocusRange {
    int32 start = 0;
    int32 end = 0;
    int32 lean = 0;
    friend bool operator==(const FocusRange&, const FocusRange&) = default;
};

class ITextFocus : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(734) };
    // 3: the story whose model the focus lies on (empty once the model is gone).
    virtual UIDRef GetStoryRef() const = 0;
    // 4: its text model, or null.
    virtual ITextModel* QueryTextModel() const = 0;
    // 5: an auxiliary focus is one the host keeps for its own work, not a selection's.
    virtual void SetAuxiliary(bool16 auxiliary) = 0;
    // 6: moves the focus; `which` and `notify` are accepted and not used.
    virtual void SetRange(int32 which, const FocusRange& range, bool16 notify) = 0;
    // 7: the current range.
    virtual FocusRange GetCurrentRange() const = 0;
    // 8: the start (`which` not used); 9: the end.
    virtual int32 GetStart(int32 which) const = 0;
    virtual int32 GetEnd() const = 0;
    // 10: whether the focus is auxiliary.
    virtual bool16 IsAuxiliary() const = 0;
    // The model goes: the focus lets go of it.
    virtual void Detach() = 0;
};

class ITextFocusList : public IPMUnknown {
public:
    enum { kDefaultIID = 517 };
    // Host edits: a new focus at the end of the list (it holds a reference, the caller gets
    // another); taking one out (false when it is not in the list).
    virtual ITextFocus* NewFocus(const FocusRange& range) = 0;
    virtual bool16 RemoveFocus(const ITextFocus* focus) = 0;
    // 6: how many focuses; 7: the n-th (oldest first) with its class, or null.
    virtual int32 GetFocusCount() const = 0;
    virtual ITextFocus* QueryNthFocus(int32 n, ClassID* focusClass) const = 0;
};
