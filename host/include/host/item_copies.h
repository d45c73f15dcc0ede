#pragma once
// Copies of page items kept apart from the layout: the copy command (3846) copies items with
// everything under them into a database without putting them anywhere, and the inline-item
// utility (11353) releases such a copy of an inline frame from being inline, so that it can be
// anchored in text again.

#include "host/database.h"
#include "host/host_ids.h"

// Data of the copy command (class 3846).
class IItemCopyCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 3841 };
    // The items to copy and the database the copies go into.
    virtual void Set(const UIDList& items, IDataBase* target) = 0;
    virtual const UIDList& GetItems() const = 0;
    virtual IDataBase* GetTarget() const = 0;
};

class IInlineItemUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 11353 };
    // 18: the item is marked inline but held by no inline holder (a copy of an inline frame).
    virtual bool16 IsReleasable(const UIDRef& item) const = 0;
    // 20: the item is no longer marked inline; kFailure for an item that is not releasable.
    virtual ErrorCode ReleaseInline(const UIDRef& item) const = 0;
};

namespace host {
// Copies the items of its data with everything under them, without parent (a text frame's copy
// shows a copy of its story); the copies are its item list, first copy first. Items that are
// missing or may not be copied (11320 method 25), or a target that is not the items' database,
// fail it (kFailure) before anything is copied.
constexpr ClassID kCopyItemsApartCmdBoss{3846};
}  // namespace host
