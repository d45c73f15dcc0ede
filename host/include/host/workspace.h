#pragma once
// A workspace (8705): the document's (document method 17) holds its resource lists, and its page
// set-up (1301).

#include "host/pm_unknown.h"

class IWorkspace : public IPMUnknown {
public:
    enum { kDefaultIID = 8705 };
};

// The document's page set-up (1301), on its workspace: how many pages a spread holds. A new
// document has 1; a layout of facing pages sets 2. Saved with the document.
class IPageSetupPrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 1301 };
    // 17: 1 or more.
    virtual int32 GetPagesPerSpread() const = 0;
    // Values below 1 are taken as 1.
    virtual void SetPagesPerSpread(int32 pages) = 0;
};
