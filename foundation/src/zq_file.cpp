/*
 * Points a file at a location given as text, a host path object, another file or the application's
 * folder, and turns it back into host types. All of it goes through fSpec, which holds a folder
 * reference and a leaf name. Setters that take a path or another file clear it first, so their
 * failure loses the old location.
 */
#include "foundation/zq_file.h"

#include <algorithm>
#include <string>

OSErr ZqFile::SetPath(const UTF16TextChar* text, int32 length) {
    Clear();
    return fSpec.SetFromPath(text, length, nullptr, false);
}

OSErr ZqFile::SetRelativePath(const U16String& text, const ZqFile& base) {
    const ZqFileSpec baseSpec = base.fSpec;  // the base may be this file
    Clear();
    return fSpec.SetFromPath(text.data(), static_cast<int32>(text.size()), &baseSpec, false);
}

OSErr ZqFile::SetFromAPath(const adobe::afl::APath& path) {
    Clear();
    const adobe::afl::AString& text = path.GetText();
    if (text.empty())
        return paramErr;
    return fSpec.SetFromPath(text.c_str(), static_cast<int32>(text.size()), nullptr, false);
}

OSErr ZqFile::SetFromAFile(const adobe::afl::AFile& file) { return SetFromAPath(file.GetPath()); }

OSErr ZqFile::AssignResolved(const ZqFile& other) {
    // Copied before Clear, since other may be this same file; its leaf is not carried over.
    const FSRef folder = other.fSpec.GetFolderRef();
    Clear();
    // Asks for no information: the call only shows whether the reference still names an existing
    // item.
    if (FSGetCatalogInfo(&folder, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) != noErr)
        return paramErr;
    return fSpec.SetFromFSRef(folder);
}

OSErr ZqFile::SetToAppFolder() {
    IDFile folder;
    // Returning here comes before any Clear, so the old location stays.
    if (!FileUtils::GetAppInstallationFolder(&folder))
        return fnfErr;
    return SetFromAFile(folder);
}

OSErr ZqFile::AppendPath(const UTF16TextChar* text, int32 length) {
    const OSErr error = fSpec.AppendPath(text, length, false);
    // A missing item is no error here, so a path can be built before its file exists.
    return error == fnfErr ? noErr : error;
}

bool ZqFile::GetIDFile(IDFile& file) const {
    if (!FileUtils::FSRefToIDFile(fSpec.GetFolderRef(), file))
        return false;
    if (fSpec.GetLeafLength() == 0)
        return true;
    // The leaf in its POSIX form, where the file system's '/' is ':'.
    std::u16string leaf(fSpec.GetLeaf(), fSpec.GetLeafLength());
    std::replace(leaf.begin(), leaf.end(), u'/', u':');
    return file.AppendName(adobe::afl::AString(leaf));
}

bool ZqFile::GetPathPMString(PMString& path, bool withLeaf) const {
    U16String text;
    if (!fSpec.GetPath(text, withLeaf))
        return false;
    AssignPMString(path, text);
    return true;
}

void ZqFile::GetNamePMString(PMString& name) const {
    U16String text;
    fSpec.GetName(text);
    AssignPMString(name, text);
}
