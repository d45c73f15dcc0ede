#pragma once
// The document-file utility (351): saving a document to its own file, and the file handler that
// saves copies. A save that fails shows the host's error alert with the error's text, as the
// host's own save does.

#include "host/database.h"
#include "host/files.h"
#include "host/pm_unknown.h"

// The file types a copy may be saved as: a document (0x111) or a template (0x112). The stand-in
// writes both as its document file.
constexpr uint32 kDocumentFileType = 0x111;
constexpr uint32 kTemplateFileType = 0x112;

class IDocFileHandler : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2620) };
    virtual bool16 CanSaveACopy(const UIDRef& document) const = 0;
    // Saves a copy of the document to the file: the copy is made in memory and the save-a-copy
    // responders are signalled with it; when one of them set the global error code nothing is
    // written and that error is the answer (the code is cleared). Otherwise the copy is written:
    // 0, or the File Manager's error. The document itself is unchanged. A failure is shown in an
    // error alert.
    virtual ErrorCode SaveACopy(const UIDRef& document, const IDFile& file, int32 uiFlags,
                                uint32 fileType) = 0;
};

class IDocFileUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 351 };
    // The file handler of the document, with one reference; null for an object that is no
    // open document.
    virtual IDocFileHandler* QueryFileHandler(const UIDRef& document) const = 0;
    // Saves the document to its own file (the one it was opened from or saved to), which a
    // failed save leaves as it was: 0, or the error, shown in an error alert. A document that
    // has no file yet, or an object that is no open document, answers kFailure.
    virtual ErrorCode SaveDocument(const UIDRef& document, int32 uiFlags) = 0;
};
