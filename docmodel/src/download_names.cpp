// Names in the downloads folder: the target path of a URI and the file-name sanitiser.

#include <array>
#include <string>
#include <vector>

#include "docmodel/downloads.h"
#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/unicode_codec.h"
#include "foundation/uri_parts.h"
#include "foundation/zq_file.h"

namespace {

using adobe::afl::AString;

// Room for the hash of a changed name: '.' and at most 7 base-36 digits of 32 bits.
constexpr std::size_t kNameBytes = 255;
// 247 bytes, the '.' and 7 digits make 255, the longest name allowed.
constexpr std::size_t kNameBytesBeforeHash = 247;

// The UTF-8 bytes of the code point at `index` (a lone surrogate as U+FFFD, as the host
// measures names) and how many units it takes.
std::size_t UTF8LengthAt(std::u16string_view units, std::size_t index, std::size_t& unitCount) {
    const UTF16TextChar unit = units[index];
    unitCount = 1;
    // The bounds test lets a high surrogate at the very end count as a lone one.
    if (IsHighSurrogate(unit) && index + 1 < units.size() && IsLowSurrogate(units[index + 1])) {
        unitCount = 2;
        return 4;
    }
    // Lone surrogates fall in the last case, and U+FFFD also takes 3 bytes.
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// Cuts the name after the last whole code point within `maximum` UTF-8 bytes; whether it cut.
bool CutToUTF8Bytes(std::u16string& name, std::size_t maximum) {
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < name.size();) {
        std::size_t unitCount = 0;
        const std::size_t length = UTF8LengthAt(name, index, unitCount);
        // With a maximum of 5, "ab€€" adds up to 1 + 1 + 3 = 5 bytes, and the second euro sign
        // would make 8, so the name is cut to "ab€".
        if (bytes + length > maximum) {
            name.erase(index);
            return true;
        }
        bytes += length;
        index += unitCount;
    }
    return false;
}

std::size_t UTF8Length(std::u16string_view name) {
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < name.size();) {
        std::size_t unitCount = 0;
        bytes += UTF8LengthAt(name, index, unitCount);
        index += unitCount;
    }
    return bytes;
}

// Only the name is folded, so the prefix must be given in upper-case ASCII.
bool StartsWithIgnoringCase(std::u16string_view name, std::u16string_view prefix) {
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ToAsciiUpper(name[i]) != prefix[i])
            return false;
    }
    return true;
}

// Control characters and the punctuation that Windows does not allow in file names.
bool IsReplacedUnit(UTF16TextChar unit) {
    return unit < 0x20 || std::u16string_view(u"\"*/:<>?\\|").find(unit) != std::u16string_view::npos;
}

// FNV-1a steps from a zero start over the units.
uint32 HashUnits(uint32 hash, std::u16string_view units) {
    // Each UTF-16 unit is mixed in whole, not byte by byte. The result becomes part of file names
    // on disk, so a change here would keep earlier downloads from being found under their names.
    for (const UTF16TextChar unit : units)
        hash = (hash ^ unit) * 16777619u;
    return hash;
}

std::u16string Base36(uint32 value) {
    std::u16string digits;
    // The loop runs at least once, so 0 gives "0"; 1295 gives "ZZ".
    do {
        const uint32 digit = value % 36;
        digits.insert(digits.begin(),
                      static_cast<UTF16TextChar>(digit < 10 ? u'0' + digit : u'A' + digit - 10));
        value /= 36;
    } while (value != 0);
    return digits;
}

// Appends a sanitised folder name; false when nothing is left of it or the host refuses it.
bool AppendFolder(IDFile& path, const AString& name) {
    // A segment of dots only, such as "..", loses them all in the sanitiser and is refused as
    // empty, so it cannot lead out of the folder.
    AString safe = name;
    SanitizeFileName(safe, nullptr);
    return !safe.empty() && path.AppendName(safe);
}

}  // namespace

// The name is written back only when it differs, and `changed` may be null. The result can be
// empty, for example for a name of only spaces or dots.
void SanitizeFileName(AString& name, uint8* changed) {
    std::u16string units(name.View());
    const std::u16string original = units;

    std::size_t leading = 0;
    while (leading < units.size() && IsWhiteSpaceChar(units[leading]))
        ++leading;
    units.erase(0, leading);

    for (UTF16TextChar& unit : units) {
        if (IsReplacedUnit(unit))
            unit = u'#';
    }
    // Windows reserves COM1 to COM9 and LPT1 to LPT9, with or without an extension: "com1.txt"
    // becomes "co#1.txt", while "COM10" stays.
    if (units.size() > 3 && units[3] >= u'1' && units[3] <= u'9' && (units.size() == 4 || units[4] == u'.') &&
        (StartsWithIgnoringCase(units, u"COM") || StartsWithIgnoringCase(units, u"LPT")))
        units[2] = u'#';
    // The same for the devices without a digit: "con.txt" becomes "co#.txt", but "console" is
    // kept.
    for (const std::u16string_view device : {u"NUL", u"AUX", u"PRN", u"CON"}) {
        if (units.size() >= 3 && StartsWithIgnoringCase(units, device) &&
            (units.size() == 3 || units[3] == u'.'))
            units[2] = u'#';
    }
    while (!units.empty() && (units.back() == u'.' || IsWhiteSpaceChar(units.back())))
        units.pop_back();

    // A changed name later gets a hash, so it must leave room for one. An untouched name of 250
    // bytes stays whole; one of 256 is cut to 247 and so counts as changed.
    const std::size_t limit = units != original ? kNameBytesBeforeHash : kNameBytes;
    if (UTF8Length(units) > limit)
        CutToUTF8Bytes(units, kNameBytesBeforeHash);

    // Compared afresh, since the cut may be the only change.
    const bool wasChanged = units != original;
    if (changed)
        *changed = wasChanged ? 1 : 0;
    if (wasChanged)
        name = AString(units);
}

// The same URI, folder and depth give the same path, which is how an earlier download is found
// again. `target` is set only when the result is 0.
int32 MakeDownloadTargetPath(IDFile& target, const URI& uri, bool ignoreQuery, const ZqFile* folder,
                             int32 depth) {
    if (!folder)
        return 2;
    if (URIEndsWithSlash(uri))
        return 21;
    IDFile path;
    if (!folder->GetIDFile(path) || !path.IsSet())
        return 22;
    std::vector<AString> segments;
    GetURIPathSegments(segments, uri);
    if (segments.empty())
        return 22;

    // Depth 0 puts the file straight into the folder, 1 adds a folder for the host, and each
    // further step adds one leading path segment. With depth 2, /a/b/c.png goes to host/a/c.png.
    // The last segment is never used as a folder.
    if (depth >= 1) {
        AString host;
        GetURIHost(host, uri);
        if (!AppendFolder(path, host))
            return 22;
        for (std::size_t i = 0;
             i + 1 < segments.size() && static_cast<int64>(i) < static_cast<int64>(depth) - 1; ++i) {
            if (!AppendFolder(path, segments[i]))
                return 22;
        }
    }

    const AString& last = segments.back();
    AString query;
    if (!ignoreQuery)
        GetURIQuery(query, uri);
    // Hashed before sanitising, so that "a:b.png" and "a*b.png", which both become "a#b.png",
    // still get different hashes.
    const uint32 hash = HashUnits(HashUnits(0, last.View()), query.View());

    AString name = last;
    uint8 changed = 0;
    SanitizeFileName(name, &changed);
    std::u16string units(name.View());
    std::size_t dot = units.rfind(u'.');
    if (dot == std::u16string::npos)
        dot = units.size();
    // An unchanged name without a query needs no hash. A dot at 0 means that nothing stands before
    // the extension, or that the name is empty, so the hash becomes the base name.
    if (changed || !query.empty() || dot == 0) {
        // An unchanged name with a query may still have up to 255 bytes. The cut can take the
        // extension away, so the dot is looked for again.
        if (CutToUTF8Bytes(units, kNameBytesBeforeHash)) {
            dot = units.rfind(u'.');
            if (dot == std::u16string::npos)
                dot = units.size();
        }
        // The hash goes before the extension, which keeps the file type: "photo.png" with hash
        // 1295 becomes "photo.ZZ.png".
        units.insert(dot, (dot > 0 ? u"." : u"") + Base36(hash));
    }
    if (!path.AppendName(AString(units)))
        return 22;
    target = path;
    return 0;
}
