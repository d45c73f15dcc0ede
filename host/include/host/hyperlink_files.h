#pragma once
// Hyperlinks to files: a file destination keeps the path the user gave (relative or absolute), and
// the hyperlink itself is the item of a link whose resource names the file, so the file can be
// found wherever the path leads. The hyperlink answers its links (35906), and the hyperlink utility
// 79146 tells a hyperlink from other objects (host/src/text/README.md, "Hyperlinks to files").

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class IDFile;

// A destination that is a file (class host::kFileDestinationBoss).
class IFileDestination : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(950) };
    // The path as it was given: relative or absolute, in the platform's form.
    virtual PMString GetPath() const = 0;
    virtual void SetPath(const PMString& path) = 0;
};

// The links whose item an object is (hyperlinks).
class ILinkedObject : public IPMUnknown {
public:
    enum { kDefaultIID = 35906 };
    // 15: its links in the order they were made; empty when it has none.
    virtual UIDList GetLinks() const = 0;
};

class IHyperlinkObjectUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 79146 };
    // 3: whether the object is a hyperlink (answers 79106).
    virtual bool16 IsHyperlink(const UIDRef& object) const = 0;
};

namespace host {
constexpr ClassID kFileDestinationBoss = HostClass(950);

// A hyperlink from the text start..start+length of `story` to a new file destination holding
// `path`, in the document's table. With a file, the hyperlink is the item of a new link to the
// document's link resource of the file's URI (made when there is none). Answers the hyperlink;
// kInvalidUID when `story` is no story of the database.
UID NewFileHyperlink(IDataBase* db, UID story, int32 start, int32 length, const PMString& path,
                     const IDFile* file = nullptr);
}  // namespace host
