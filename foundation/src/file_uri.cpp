/*
 * Converts between path text, file URIs and the host's file objects. Path text may already be a
 * URL, a POSIX path or a colon-separated path, and SetURIFromPathWith tells them apart in that
 * order before SetFileURIPath stores the result. In the other direction GetURIPath sends file URIs
 * to GetURIFilePath, which can produce either path style, and other URIs to GetURIText. No state
 * is kept between calls. Functions that need a file on disk go through ZqFileSpec or through the
 * host's URI utilities, which give an IDFile.
 */
#include "foundation/file_uri.h"

#include <string_view>

#include "foundation/char_class.h"
#include "foundation/path_text.h"
#include "foundation/url_text.h"
#include "foundation/ustr.h"
#include "foundation/ustr_platform.h"
#include "host/folders.h"

namespace {

using Units = std::u16string_view;

constexpr Units kVolumesPrefix = u"/Volumes/";
constexpr int32 kHomePathCapacity = 1025;

WideString ComponentOf(const URI& uri, URI::Component which) { return uri.GetComponent(which); }

// "~/..." with the home folder's path in front; false when that path does not fit.
bool ExpandHome(Units text, U16String& path) {
    // The home path goes through a fixed buffer, and a failed copy returns before `path` is
    // touched, so the caller can clear the URI instead of storing a cut-off path.
    UTF16TextChar home[kHomePathCapacity];
    if (UStrSetNSString(home, kHomePathCapacity, NSHomeDirectory()) != kUStrNoError)
        return false;
    path.assign(home, static_cast<std::size_t>(UStrLength(home)));
    // Only the '~' is dropped. The '/' after it stays as the separator, so "~/a" with the home
    // "/Home" gives "/Home/a".
    path.append(text.substr(1));
    return true;
}

// A colon path as a POSIX one: ':' and '/' change places, and a ':' right after another ':'
// (the parent folder) is written "../".
void AppendColonPathAsPOSIX(U16String& path, Units text) {
    // For example "a::b" becomes "a/../b": the first ':' follows 'a' and gives '/', the second
    // follows a ':' and gives "../". A leading ':' has nothing before it and gives a plain '/'.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'/')
            path += u':';
        else if (text[i] != u':')
            path += text[i];
        else if (i > 0 && text[i - 1] == u':')
            path += u"../";
        else
            path += u'/';
    }
}

// Drops every ".." that is a whole component of the path, leaving its separators.
void DropParentComponents(std::u16string& path) {
    std::size_t start = 0;
    // Running while start equals the size lets the last component be checked even when it is
    // empty. The loop ends because start moves past a separator, or past the end, on each round.
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string::npos)
            end = path.size();
        if (Units(path).substr(start, end - start) == u"..") {
            path.erase(start, 2);
            // The erase moved the following separator down to start, so the scan resumes there.
            // "a/../b" becomes "a//b", which turns into "a::b" once the separators are swapped,
            // the reverse of AppendColonPathAsPOSIX.
            end = start;
        }
        start = end + 1;
    }
}

// The URI of a path text (SetURIFromPath), relative texts against the folder `baseFolder`
// gives into its argument (false: no base), asked only when the text is relative.
template <class BaseFolder>
void SetURIFromPathWith(URI& uri, const UTF16TextChar* text, int32 length, bool trailingSlash,
                        const BaseFolder& baseFolder) {
    Units units = text && length > 0 ? Units(text, static_cast<std::size_t>(length)) : Units();
    // Only trailing white space is trimmed; leading white space remains part of the name. Text
    // made up wholly of white space therefore clears the URI, and units[0] further down is valid.
    while (!units.empty() && IsWhiteSpaceChar(units.back()))
        units.remove_suffix(1);
    if (units.empty()) {
        uri.Clear();
        return;
    }
    const int32 count = static_cast<int32>(units.size());
    // This test comes first because a URL also contains ':' and '/', which the path branches would
    // rewrite. The base folder and trailingSlash play no part for a URL.
    if (IsURLText(units.data(), count)) {
        uri.SetURIW(WideString(units));
        return;
    }

    U16String path;
    if (IsPOSIXStylePath(units.data(), count, nullptr)) {
        if (units.starts_with(u"~/")) {
            if (!ExpandHome(units, path)) {
                uri.Clear();
                return;
            }
        } else if (units[0] != u'/' && baseFolder(path)) {
            path += u'/';
            path.append(units);
        } else {
            path.assign(units);
        }
        // This branch returns before trailingSlash is looked at, so that flag affects colon paths
        // and plain names only.
        SetFileURIPath(uri, adobe::afl::AString(std::u16string_view(path)));
        return;
    }

    const bool hasColon = units.find(u':') != Units::npos;
    // A colon path that does not start with ':' begins with a volume name: "Disk:a:b" becomes
    // "/Volumes/Disk/a/b".
    if (hasColon && units[0] != u':')
        path.assign(kVolumesPrefix);
    else if (baseFolder(path) && !hasColon)
        path += u'/';
    if (hasColon)
        AppendColonPathAsPOSIX(path, units);
    else
        path.append(units);
    if (trailingSlash && (path.empty() || (path.back() != u'/' && path.back() != u':')))
        path += u'/';
    SetFileURIPath(uri, adobe::afl::AString(std::u16string_view(path)));
}

}  // namespace

bool GetBaseFolderPath(const ZqFile& base, U16String& path) {
    const ZqFileSpec& spec = base.GetSpec();
    return spec.GetPath(path, spec.IsFolder());
}

// The scheme is compared exactly, without case folding here.
bool IsFileURI(const URI& uri) { return ComponentOf(uri, URI::kScheme).View() == u"file"; }

void SetFileURIPath(URI& uri, const adobe::afl::AString& path) {
    // Clearing first keeps other components of the previous URI from surviving beside the new
    // path. Callers that derive the path from the same URI must have read it before this call.
    uri.Clear();
    uri.SetComponent(URI::kScheme, WideString(u"file"));
    uri.SetComponent(URI::kAuthority, WideString());
    uri.SetComponent(URI::kPath, WideString(path.View()));
}

void SetURIFromPath(URI& uri, const UTF16TextChar* text, int32 length, bool trailingSlash,
                    const ZqFile* base) {
    // The lambda captures only the pointer and runs before the call returns, so `base` need not
    // outlive it. A null base counts as no base.
    SetURIFromPathWith(uri, text, length, trailingSlash,
                       [base](U16String& path) { return base && GetBaseFolderPath(*base, path); });
}

void SetURIFromPathInFolder(URI& uri, const UTF16TextChar* text, int32 length, bool trailingSlash,
                            const U16String* baseFolder) {
    // A null pointer means no base, but an empty string is still a base: the text "a" then becomes
    // "/a".
    SetURIFromPathWith(uri, text, length, trailingSlash, [baseFolder](U16String& path) {
        if (baseFolder)
            path = *baseFolder;
        return baseFolder != nullptr;
    });
}

void ResolveFileURI(URI& uri) {
    if (!IsFileURI(uri))
        return;
    const WideString path = ComponentOf(uri, URI::kPath);
    ZqFileSpec spec;
    const OSErr error = spec.SetFromPath(path.GrabUTF16Buffer(), path.Length(), nullptr, true);
    // A missing file is accepted, so its path is still rewritten in the form the spec returns.
    // Other errors leave the URI unchanged.
    if (error != noErr && error != fnfErr)
        return;
    if (error == noErr)
        spec.ResolveAlias(nullptr, nullptr);  // a broken alias keeps its own path
    U16String resolved;
    if (spec.GetPath(resolved, true))
        SetFileURIPath(uri, adobe::afl::AString(std::u16string_view(resolved)));
}

void GetURIText(const URI& uri, U16String& text) {
    text.clear();
    // A URI without a scheme gives empty text, even if it has other components.
    if (ComponentOf(uri, URI::kScheme).empty())
        return;
    const WideString whole = uri.GetURIW();
    adobe::afl::AString decoded;
    DecodePercentEscapes(decoded, whole.GrabUTF16Buffer(), whole.Length());
    text.assign(decoded.View());
}

void GetURIFilePath(adobe::afl::AString& path, const URI& uri, bool colonStyle) {
    std::u16string text(ComponentOf(uri, URI::kPath).View());
    if (!colonStyle) {
        path = adobe::afl::AString(text);
        return;
    }
    // The volume name has to lead a colon path. "/Volumes/Disk/a" loses its prefix and ends as
    // "Disk:a"; "/a" on a volume named "Disk" becomes "Disk/a" and then also "Disk:a". If the
    // volume can't be found, the leading '/' stays and becomes ':'.
    if (text.starts_with(kVolumesPrefix)) {
        text.erase(0, kVolumesPrefix.size());
    } else {
        IDFile file;
        PMString volume;
        if (GetIDFileFromURI(uri, file) && FileUtils::GetVolumeName(file, volume))
            text.insert(0, volume.View());
    }
    // This must run while '/' is still the separator, before the swap below.
    DropParentComponents(text);
    for (UTF16TextChar& unit : text) {
        if (unit == u'/')
            unit = u':';
        else if (unit == u':')
            unit = u'/';
    }
    path = adobe::afl::AString(text);
}

bool GetURIPath(const URI& uri, U16String& path, bool colonStyle) {
    if (!IsFileURI(uri)) {
        // False does not mean that `path` is empty: it receives the decoded text of the whole URI.
        GetURIText(uri, path);
        return false;
    }
    adobe::afl::AString filePath;
    GetURIFilePath(filePath, uri, colonStyle);
    path.assign(filePath.View());
    return true;
}

OSErr GetFileFromURI(const URI& uri, ZqFile& file) {
    // Cleared before the scheme check, so a rejected URI does not leave the caller with the
    // previous file.
    file.Clear();
    if (!IsFileURI(uri))
        return permErr;
    const WideString path = ComponentOf(uri, URI::kPath);
    return file.GetSpec().SetFromPath(path.GrabUTF16Buffer(), path.Length(), nullptr, false);
}

bool URIFileExists(const URI& uri, bool* isFolder) {
    // Set up front so that the caller gets a defined value on every return. It also stays false
    // when the file exists but its folder attribute can't be read.
    if (isFolder)
        *isFolder = false;
    IDFile file;
    if (!GetIDFileFromURI(uri, file) || !file.Exists())
        return false;
    bool folder = false;
    if (isFolder && file.GetAttribute(adobe::afl::kAFileIsFolder, folder))
        *isFolder = folder;
    return true;
}

bool SetURIFromIDFile(URI& uri, const IDFile& file) {
    return host::QueryURIUtils()->IDFileToURI(file, uri) != 0;
}

bool GetIDFileFromURI(const URI& uri, IDFile& file) {
    return host::QueryURIUtils()->URIToIDFile(uri, file) != 0;
}
