#pragma once
// Labels of page items: a text that users and scripts attach to an item. An item's label owner
// (45835) names the object holding its label text (30467); on the host's items that is the item
// itself.

#include "host/database.h"
#include "host/pm_string.h"

class ILabelOwner : public IPMUnknown {
public:
    enum { kDefaultIID = 45835 };
    virtual UID GetLabelHolderUID() const = 0;  // 4
};

class ILabelText : public IPMUnknown {
public:
    enum { kDefaultIID = 30467 };
    virtual PMString GetLabel() const = 0;  // 4
    virtual void SetLabel(const PMString& label) = 0;
};
