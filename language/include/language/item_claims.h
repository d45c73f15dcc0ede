#pragma once
// What another component may add to the host's document root: whether it claims a page item or
// a story's frames as its own. Corvel only asks; the header update leaves a claimed item alone,
// and a story whose frames are claimed holds no mark references. Declaration only:
// whoever adds it to the document implements it.

#include "foundation/corvel_ids.h"
#include "host/database.h"
#include "host/pm_unknown.h"

class IFrameList;

class IDocumentItemClaims : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x18 };
    // 9: the item of the database is the component's.
    virtual bool16 ClaimsItem(IDataBase* db, UID item) const = 0;
    // 11: the frames of a story's frame list are the component's; such a story holds no mark
    // references.
    virtual bool16 ClaimsFrameList(const IFrameList* frames) const = 0;
};
