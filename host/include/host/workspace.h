#pragma once
// A workspace (8705): the document's (document method 17) holds its resource lists.

#include "host/pm_unknown.h"

class IWorkspace : public IPMUnknown {
public:
    enum { kDefaultIID = 8705 };
};
