#pragma once
// The core's selection suite: what the user-interface plug-in and scripts do to whatever is
// selected, a text range, an insertion point or frames, without knowing which. Callers query
// the active selection (its selection manager) for it; that abstract suite forwards each call
// to the concrete suites of the selection, the layout suite for frames and the text suite for
// text, which turn the selection into stories and ranges for the facade.

#include "engine/import_callbacks.h"
#include "foundation/corvel_ids.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/import_options.h"
#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class IPMStream;

// A place in a story: its text model, start, exclusive end (equal for an insertion point) and a
// third value that text ranges carry besides, copied along and 0 for ranges made from frames.
struct ModelRange {
    UIDRef story;
    int32 start = 0;
    int32 end = 0;
    int32 extra = 0;
    friend bool operator==(const ModelRange&, const ModelRange&) = default;
};

constexpr PMIID IID_ICORVELSUITE{kCorvelPrefix + 0x0B};

class ICorvelSuite : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x0B };

    // 1: an import into the selection is possible.
    virtual bool16 CanImport() const = 0;
    // 2: imports with the document's prototype into the selection; the import's result.
    virtual int32 Import(IPMStream* data, const ImportOptions* options, int32 flags, IDataImportAgent* agent,
                         IDataImportProgress* progress) = 0;
    // 3
    virtual bool16 CanUpdate() const = 0;
    // 4: the header update of the selected story; its result.
    virtual int32 Update(IHeadersUpdateProgress* progress) = 0;
    // 5
    virtual bool16 CanFindPrototype() const = 0;
    // 6: the story shown beside the selection on its page: 0 found (in `out`), -1 none, 1 more
    // than one.
    virtual int32 FindPrototype(UIDRef* out) = 0;
    // 7: the selected story is the document's prototype.
    virtual bool16 IsPrototype() const = 0;
    // 8
    virtual bool16 CanMakePrototype() const = 0;
    // 9: makes the selected story the prototype (`set`), or clears the document's reference.
    virtual ErrorCode SetPrototype(bool16 set) = 0;
    // 10: whether the selected story has a name, copied into `name` when given.
    virtual bool16 GetStoryName(WideString* name) const = 0;
    // 11
    virtual bool16 CanNameStory() const = 0;
    // 12
    virtual ErrorCode SetStoryName(const WideString& name) = 0;
    // 13: the first run named `name` in the selected stories, into `out` when given.
    virtual bool16 FindSubStory(const WideString& name, ModelRange* out) const = 0;
    // 14: the sub-story name at the selection; the selection widens to the named run.
    virtual bool16 GetSubStoryName(WideString* name, ModelRange* out) const = 0;
    // 15
    virtual bool16 CanNameSubStory() const = 0;
    // 16: names the selection (an empty name clears it).
    virtual ErrorCode SetSubStoryName(const WideString& name) = 0;
    // 17: the mark reference at the selection; the selection widens to its run.
    virtual bool16 GetMarkRef(MarkRefData* data, ModelRange* out) const = 0;
    // 18
    virtual bool16 CanSetMarkRef() const = 0;
    // 19: puts a mark reference on the selection.
    virtual ErrorCode SetMarkRef(const MarkRefData& data) = 0;
    // 20: the selected text carries a mark reference.
    virtual bool16 HasMarkRefs() const = 0;
    // 21: removes the mark references of the selection; at an insertion point outside any,
    // makes the text typed there carry none.
    virtual ErrorCode ClearMark() = 0;
};
