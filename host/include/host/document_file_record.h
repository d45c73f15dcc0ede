#pragma once
// The document's file record (90913 on the document's root): the file the document belongs to
// as its plug-ins keep it, which may differ from the file its database was read from.

#include "host/files.h"
#include "host/pm_unknown.h"

class IDocumentFileRecord : public IPMUnknown {
public:
    enum { kDefaultIID = 90913 };
    // 4: the recorded file; unset when none was recorded.
    virtual IDFile GetFile() const = 0;
    virtual void SetFile(const IDFile& file) = 0;
};
