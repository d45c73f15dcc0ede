/*
 * Classifies, joins and converts path text in three styles: POSIX with slashes, colon-separated,
 * and Windows with backslashes. The style test decides how a path is judged relative and which
 * separator a join uses. Windows conversion works in two stages: the drive or server prefix is
 * first rewritten to a place under /Volumes, then the remaining backslashes are turned into
 * slashes. Everything here works on the text alone, except the file type query, which asks the
 * host's registry.
 */
#include "foundation/path_text.h"

#include <string_view>

#include "foundation/ascii.h"
#include "foundation/url_text.h"
#include "host/file_type_registry.h"

namespace {

using Units = std::u16string_view;

Units View(const UTF16TextChar* text, int32 length) {
    return text && length > 0 ? Units(text, static_cast<std::size_t>(length)) : Units();
}

bool StartsWithHome(Units text) { return text.size() >= 2 && text[0] == u'~' && text[1] == u'/'; }

bool IsSeparator(UTF16TextChar unit) { return unit == u':' || unit == u'/'; }

// Every '\' becomes '/', except that a '\' right after a '/' is dropped.
void TurnBackslashes(U16String& path) {
    U16String turned;
    turned.reserve(path.size());
    for (const UTF16TextChar unit : path) {
        // Only backslashes collapse: two in a row give one '/', while slashes already doubled in
        // the text stay doubled.
        if (unit != u'\\')
            turned += unit;
        else if (turned.empty() || turned.back() != u'/')
            turned += u'/';
    }
    path = std::move(turned);
}

// "C:..." -> "/Volumes/C/...": the drive becomes a volume.
void ConvertDrive(U16String& path) {
    // Needs at least two units, which both callers have checked. For "C:\dir" the result is
    // "/Volumes/C/\dir", and TurnBackslashes later drops the backslash after the slash.
    path[1] = u'/';
    path.insert(0, u"/Volumes/");
}

// Only the text is lowered, so the prefix has to be given in lower case.
bool StartsWithCaseless(Units text, Units prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const UTF16TextChar unit = ToAsciiLower(text[i]);
        if (unit != prefix[i])
            return false;
    }
    return true;
}

// \\server\share\..., \\?\C:\..., \\?\UNC\server\share\...: the two backslashes already gone.
void ConvertNetworkPath(U16String& path) {
    if (path.starts_with(u"?\\"))
        path.erase(0, 2);
    if (path.size() >= 2 && path[1] == u':') {
        ConvertDrive(path);
        return;
    }
    if (StartsWithCaseless(path, u"unc\\"))
        path.erase(0, 4);
    // The server name is dropped and the share becomes the volume: "server\share\f" gives
    // "/Volumes/share\f". Without a backslash after the server nothing but "/Volumes/" is left.
    const std::size_t serverEnd = path.find(u'\\');
    path.erase(0, serverEnd == U16String::npos ? path.size() : serverEnd + 1);
    path.insert(0, u"/Volumes/");
}

}  // namespace

bool IsPOSIXStylePath(const UTF16TextChar* text, int32 length, bool* hasColon) {
    const Units units = View(text, length);
    const std::size_t colon = units.find(u':');
    if (hasColon)
        *hasColon = colon != Units::npos;
    if (units.empty())
        return false;
    if (units[0] == u'/' || StartsWithHome(units))
        return true;
    const std::size_t slash = units.find(u'/');
    // The first separator decides: "a/b:c" is POSIX style and "a:b/c" is not. With no colon,
    // `colon` is npos, so any slash comes before it.
    return slash != Units::npos && slash < colon && !IsURLText(text, length);
}

bool IsRelativePath(const UTF16TextChar* text, int32 length) {
    const Units units = View(text, length);
    if (units.empty())
        return true;
    if (IsPOSIXStylePath(text, length, nullptr))
        return units[0] != u'/';
    // In colon style a leading colon marks a relative path: ":dir" and a bare "name" are relative,
    // "HD:dir" is absolute.
    return units.find(u':') == Units::npos || units[0] == u':';
}

void JoinPaths(U16String& joined, const UTF16TextChar* base, int32 baseLength, const UTF16TextChar* relative,
               int32 relativeLength) {
    const Units baseUnits = View(base, baseLength);
    const Units relativeUnits = View(relative, relativeLength);
    if (baseUnits.empty() || relativeUnits.empty()) {
        joined.assign(baseUnits.empty() ? relativeUnits : baseUnits);
        return;
    }
    bool baseHasColon = false;
    bool relativeHasColon = false;
    const bool baseIsColonStyle = !IsPOSIXStylePath(base, baseLength, &baseHasColon);
    const bool relativeIsColonStyle = !IsPOSIXStylePath(relative, relativeLength, &relativeHasColon);
    // A bare name is not POSIX style but has no colon either, so it does not force colons.
    // "HD:dir" joined with "a/b" gives "HD:dir:a:b", since separators in the relative part are
    // converted too.
    const UTF16TextChar separator =
        (baseIsColonStyle && baseHasColon) || (relativeIsColonStyle && relativeHasColon) ? u':' : u'/';

    // `relative` must not point into `joined`, because its text is read only after this overwrites
    // the string.
    joined.assign(baseUnits);
    const bool baseEndsWithSeparator = IsSeparator(joined.back());
    const bool relativeStartsWithSeparator = IsSeparator(relativeUnits.front());
    Units rest = relativeUnits;
    if (baseEndsWithSeparator && relativeStartsWithSeparator)
        rest.remove_prefix(1);
    else if (!baseEndsWithSeparator && !relativeStartsWithSeparator)
        joined += separator;
    for (const UTF16TextChar unit : rest)
        joined += IsSeparator(unit) ? separator : unit;
}

// Answers false with the path untouched when it does not look like a Windows path. A single
// leading backslash skips the checks below, so "\a\b" becomes "/a/b".
bool ConvertWindowsPath(U16String& path) {
    if (path.empty() || path[0] == u'/' || path[0] == u':' || StartsWithHome(path))
        return false;
    if (path.starts_with(u"\\\\")) {
        path.erase(0, 2);
        ConvertNetworkPath(path);
    } else if (path[0] != u'\\') {
        if (path.find_first_of(u"*?\"<>|") != U16String::npos || path.back() == u' ' || path.back() == u'.')
            return false;
        const std::size_t colon = path.find(u':');
        // A drive needs a slash or backslash somewhere after its colon and no second colon.
        // "C:\dir" passes; "C:name" does not and is refused below because of its colon.
        const bool isDrive = colon == 1 && IsAsciiLetter(path[0]) && path.find(u':', 2) == U16String::npos &&
                             path.find_first_of(u"\\/", 2) != U16String::npos;
        if (isDrive)
            ConvertDrive(path);
        else if (colon != U16String::npos || path.find(u'\\') == U16String::npos)
            return false;
    }
    TurnBackslashes(path);
    return true;
}

uint32 GetFileTypeOfPath(const UTF16TextChar* text, int32 length) {
    U16String leaf(View(text, length));
    if (leaf.empty())
        return 0;
    // The type follows the name's extension, so the leaf name serves for a path of any style.
    U16StripToLeafName(leaf);
    // Makes the bare leaf an absolute path from which the host's file object can be built.
    leaf.insert(0, u"/");
    const IDFile file{adobe::afl::APath(adobe::afl::AString(std::u16string_view(leaf)))};
    return FileTypeRegistry::GetCurrentFileType(FileTypeRegistry::GetFileTypeInfoIDForFile(file));
}
