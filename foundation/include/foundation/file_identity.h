#pragma once
// ZqFileSpec: a file named by the folder that holds it and its leaf name, which need not
// exist yet. Made from path texts in colon or POSIX style (relative ones against a base),
// walking "." and "..", following aliases and symbolic links of folders on the way.
// Results are File Manager numbers: 0 done, -35 no such volume (or no base for a relative
// path), -37 bad name, -43 not found, -50 bad argument, -120 folder not found.

#include "foundation/u16_string.h"
#include "host/core_foundation.h"
#include "host/file_manager.h"
#include "host/files.h"

class ZqFileSpec {
public:
    static constexpr int32 kMaxNameLength = 255;

    // Sets the ZqFileSpec from a path text, relative ones against `base` (null for none). The style
    // is POSIX when `posixOnly`, else as IsPOSIXStylePath tells, else colon style. A walk
    // that stops at a missing last item answers -43 with the ZqFileSpec naming that item; the ZqFileSpec
    // is left as far as the walk got.
    OSErr SetFromPath(const UTF16TextChar* text, int32 length, const ZqFileSpec* base, bool posixOnly);
    // The existing item of the reference; a volume's root is held as the reference itself.
    OSErr SetFromFSRef(const FSRef& ref);
    // A standard folder (FSFindFolder).
    OSErr SetToFolder(FSVolumeRefNum domain, OSType folderType, bool create);

    // The item's reference: -43 when the leaf does not exist, -120 when the folder is gone,
    // -50 for an unset ZqFileSpec.
    OSErr GetFSRef(FSRef& ref) const;
    // A leaf name or a valid reference.
    bool IsSet() const;
    bool Exists() const;
    bool IsFolder() const;
    // Resolves the item when it is an alias and names the target.
    OSErr ResolveAlias(bool* isFolder, bool* wasAlias);
    OSErr OpenDataFork(int8 permission, FSIORefNum* fork) const;
    // Descends along a relative path in POSIX or colon style; 0 for an empty text.
    OSErr AppendPath(const UTF16TextChar* text, int32 length, bool posixStyle);

    // The leaf name, or without one the name of the referenced item (a volume's name).
    void GetName(U16String& name) const;
    // A file URL of the folder, with the leaf appended (its '/' as ':') when asked; null
    // when the folder is gone. The caller releases it.
    CFURLRef CopyURL(bool withLeaf) const;
    CFStringRef CopyPOSIXPath(bool withLeaf) const;
    bool GetPath(U16String& path, bool withLeaf) const;
    // The POSIX path with the leaf; false when it cannot be made or exceeds 1023 units.
    bool GetPathAString(adobe::afl::AString& path) const;

    const FSRef& GetFolderRef() const { return fFolder; }
    uint16 GetLeafLength() const { return fLeafLength; }
    const UTF16TextChar* GetLeaf() const { return fLeaf; }

private:
    void SetItem(const FSRef& folder, const UTF16TextChar* name, int32 length);
    // The folder that relative paths start from: the item when it is a folder (or an alias
    // of one), else the folder holding it.
    OSErr GetBaseFolder(FSRef& folder) const;
    OSErr SetRelative(const UTF16TextChar* text, int32 length, const ZqFileSpec* base, bool posixStyle);

    FSRef fFolder{};
    uint16 fLeafLength = 0;
    UTF16TextChar fLeaf[kMaxNameLength]{};
};

// Resolves the referenced item when it is an alias (or bookmark) file, without asking the
// user, and replaces the reference by the target (*wasAlias true). *isFolder tells whether
// the final item is a folder. -43 when the item or the alias's target is missing.
OSErr ResolveAliasFSRef(FSRef& ref, bool* isFolder, bool* wasAlias);
