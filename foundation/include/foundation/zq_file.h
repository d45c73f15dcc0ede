#pragma once
// ZqFile: the object form of a file specification used throughout Corvel. Results are File
// Manager numbers as in foundation/file_identity.h.

#include "foundation/file_identity.h"
#include "foundation/u16_string.h"
#include "foundation/zq_object.h"
#include "host/files.h"
#include "host/pm_string.h"

class ZqFile : public ZqObject {
public:
    ZqFile() = default;

    void Clear() { fSpec = ZqFileSpec(); }
    void CopyFrom(const ZqFile& other) { fSpec = other.fSpec; }

    // A path text of any style; relative texts need SetRelativePath.
    OSErr SetPath(const UTF16TextChar* text, int32 length);
    OSErr SetRelativePath(const U16String& text, const ZqFile& base);
    // -50 for an empty host path.
    OSErr SetFromAPath(const adobe::afl::APath& path);
    OSErr SetFromAFile(const adobe::afl::AFile& file);
    // The folder of the other file (a file with a leaf name yields its folder); -50 when the
    // other file has no valid folder.
    OSErr AssignResolved(const ZqFile& other);
    // The host application's folder; -43 when the host has none.
    OSErr SetToAppFolder();
    // Descends along a colon path; a missing last item counts as success.
    OSErr AppendPath(const UTF16TextChar* text, int32 length);

    bool GetIDFile(IDFile& file) const;
    // The POSIX path (with the leaf when asked) and the name, not translatable.
    bool GetPathPMString(PMString& path, bool withLeaf) const;
    void GetNamePMString(PMString& name) const;

    ZqFileSpec& GetSpec() { return fSpec; }
    const ZqFileSpec& GetSpec() const { return fSpec; }

private:
    ZqFileSpec fSpec;
};
