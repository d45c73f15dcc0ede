/*
 * Splits, builds and checks URIs, and converts between file objects and file URIs. Components are
 * stored escaped, in fParts by component with the fragment apart, and an unset one differs from an
 * empty one. SetURI escapes a whole text and splits it, while SetComponent escapes plain text for
 * one place. GetComponent undoes the escapes, and GetURI joins the stored parts as they are. The
 * file conversions use only these component calls.
 */
#include "host/uri.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "host/url_text.h"
#include "host/volumes.h"
#include "model/ascii.h"
#include "model/utf_text.h"

namespace {

using host::HexDigitValue;
using host::IsAsciiDigit;
using host::IsAsciiLetter;

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// These characters stay plain everywhere. The bytes of a non-ASCII UTF-8 character are not among
// them, so each gets its own escape.
bool IsUnreserved(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
bool IsGeneralDelimiter(char c) { return std::string_view(":/?#[]@").find(c) != std::string_view::npos; }

// What a component set from plain text keeps unescaped; '+' is always escaped there, so a
// plus sign never reads as an encoded space.
bool StaysInComponent(URI::Component which, char c) {
    if (IsUnreserved(c))
        return true;
    if (c == '+')
        return false;
    switch (which) {
    case URI::kScheme:
        return false;
    case URI::kAuthority:
        // '@' ends the user part, ':' starts a port and brackets enclose an address, so the
        // authority keeps them.
        return IsSubDelimiter(c) || c == ':' || c == '@' || c == '[' || c == ']';
    case URI::kPath:
        // '?' and '#' are escaped in a path; left plain, they would end it when the joined URI is
        // split again.
        return IsSubDelimiter(c) || c == ':' || c == '@' || c == '/';
    case URI::kQuery:
        return IsSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
    }
    return false;
}

// The byte is unsigned so that the shift gives an index from 0 to 15; a negative char would reach
// outside the digits. '/' is 0x2F and becomes "%2F".
void AppendEscape(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

// A whole URI text: keeps the characters that may stand in a URI and well-formed escapes,
// escapes the rest.
std::string EscapeURIText(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Both digits must be there: "%41" stays, while "%zz" becomes "%25zz" and a final "%4"
        // becomes "%254". Only the '%' needs this test, as its digits pass later as unreserved
        // characters.
        const bool escape =
            c == '%' && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2]);
        if (escape || (c != '%' && (IsUnreserved(c) || IsSubDelimiter(c) || IsGeneralDelimiter(c))))
            out += c;
        else
            AppendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

// Unlike EscapeURIText, this takes '%' as plain text: "%41" is stored as "%2541", and GetComponent
// gives "%41" back.
std::string EscapeComponent(URI::Component which, std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (StaysInComponent(which, c))
            out += c;
        else
            AppendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

// Makes one pass, so a '%' that comes out of an escape is not read again. Malformed escapes stay
// as they are. The result is bytes, because one character may span several escapes, as "%C3%A9"
// does.
std::string UnescapeBytes(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            bytes += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The scheme runs to the first ':' when it starts with a letter and holds only letters,
// digits, '+', '-' and '.'; anything else means the text has no scheme.
std::size_t SchemeLength(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text[0]))
        return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':')
            return i;
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

class URIUtils final : public IURIUtils {
public:
    bool16 IDFileToURI(const IDFile& file, URI& uri) const override {
        if (!file.IsSet())
            return kFalse;
        std::u16string path(file.GetPath().GetText().View());
        bool isFolder = false;
        // An existing folder gets a closing slash. The root already has one, and a path that does
        // not exist goes without.
        if (file.GetAttribute(adobe::afl::kAFileIsFolder, isFolder) && isFolder && path.back() != u'/')
            path += u'/';
        uri.Clear();
        uri.SetComponent(URI::kScheme, WideString(u"file"));
        uri.SetComponent(URI::kAuthority, WideString());
        uri.SetComponent(URI::kPath, WideString(path));
        return kTrue;
    }

    bool16 URIToIDFile(const URI& uri, IDFile& file) const override {
        if (uri.GetComponent(URI::kScheme).View() != u"file")
            return kFalse;
        const WideString authority = uri.GetComponent(URI::kAuthority);
        // Another host would name a file on another machine, which a local path cannot express.
        if (!authority.empty() && authority.View() != u"localhost")
            return kFalse;
        const IDFile named{adobe::afl::APath(adobe::afl::AString(uri.GetComponent(URI::kPath).View()))};
        // A path that gives no usable file fails here, before the caller's file is touched.
        if (!named.IsSet())
            return kFalse;
        file = named;
        return kTrue;
    }
};

}  // namespace

void URI::Clear() {
    for (auto& part : fParts)
        part.reset();
    fFragment.reset();
}

void URI::SetURI(const std::string& text) {
    Clear();
    std::string_view rest;
    // Escaping comes before splitting, but delimiters stay plain, so they still separate the
    // parts; a "%3F" in the text does not start a query.
    const std::string escaped = EscapeURIText(text);
    rest = escaped;
    if (const std::size_t length = SchemeLength(rest)) {
        fParts[kScheme] = std::string(rest.substr(0, length));
        rest.remove_prefix(length + 1);
    }
    // The fragment is cut off before the query because it may hold a '?' itself: "a?b#c?d" has the
    // query "b" and the fragment "c?d".
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fFragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        fParts[kQuery] = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // Looked at after the query is gone, so a '/' in the query cannot be taken for the end of the
    // authority. "//host" alone gives an empty path.
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        fParts[kAuthority] = std::string(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    // Set even when empty, so HasComponent(kPath) is true after SetURI.
    fParts[kPath] = std::string(rest);
}

void URI::SetURIW(const WideString& text) { SetURI(host::UTF8FromUTF16(text.View())); }

std::string URI::GetURI() const {
    std::string text;
    if (fParts[kScheme])
        text += *fParts[kScheme] + ':';
    // Tests for presence, not content, so an empty authority still writes its "//".
    if (fParts[kAuthority])
        text += "//" + *fParts[kAuthority];
    if (fParts[kPath])
        text += *fParts[kPath];
    if (fParts[kQuery])
        text += '?' + *fParts[kQuery];
    if (fFragment)
        text += '#' + *fFragment;
    return text;
}

WideString URICommonUtils::URIEncodingToWideString(const std::string& uriText) {
    return WideString(host::UTF16FromFileBytes(UnescapeBytes(uriText)));
}

WideString URI::GetURIW() const { return WideString(host::UTF16FromFileBytes(GetURI())); }

void URI::SetComponent(Component which, const WideString& text) {
    if (which < kScheme || which > kQuery)
        return;
    // An empty text makes the component present but empty; only Clear unsets it.
    fParts[which] = EscapeComponent(which, host::UTF8FromUTF16(text.View()));
}

WideString URI::GetComponent(Component which) const {
    // An unset component and an empty one both read as empty text; HasComponent tells them apart.
    if (which < kScheme || which > kQuery || !fParts[which])
        return WideString();
    return WideString(host::UTF16FromFileBytes(UnescapeBytes(*fParts[which])));
}

bool16 URI::HasComponent(Component which) const {
    return which >= kScheme && which <= kQuery && fParts[which] ? kTrue : kFalse;
}

namespace {

// An address in brackets needs some content and no further brackets: "[::1]" passes, "[]" does
// not. Any other host may hold no delimiter that belongs to another part.
bool IsWellFormedHost(std::string_view host) {
    if (host.starts_with('['))
        return host.size() > 2 && host.ends_with(']') &&
               host.substr(1, host.size() - 2).find_first_of("[]") == std::string_view::npos;
    return host.find_first_of("[]:/?#@") == std::string_view::npos;
}

bool IsWellFormedAuthority(std::string_view authority, bool hostRequired) {
    // The last '@' ends the user part, so earlier ones count as part of it.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (authority.substr(0, at).find_first_of("[]") != std::string_view::npos)
            return false;
        authority.remove_prefix(at + 1);
    }
    // A port follows the last ':' that is not inside an address in brackets.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // In "[::1]:80" the last colon, at 5, lies behind the bracket at 4 and starts a port; in
    // "[::1]" it lies at 2 and does not. A colon with no digits after it is accepted.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        for (const char c : authority.substr(colon + 1)) {
            if (!IsAsciiDigit(c))
                return false;
        }
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        return !hostRequired;
    return IsWellFormedHost(authority);
}

}  // namespace

bool16 URI::VerifyURI() const {
    if (!fParts[kScheme] || fParts[kScheme]->empty())
        return kFalse;
    std::string scheme = *fParts[kScheme];
    // Lowers a copy for the comparison, so "HTTP" counts as a network scheme while the stored
    // scheme keeps its case.
    for (char& c : scheme)
        c = host::ToAsciiLower(c);
    const bool file = scheme == "file";
    const bool network = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps";
    // SetURI leaves brackets plain wherever they stand, but only an authority may hold them.
    for (const auto& part : {fParts[kPath], fParts[kQuery], fFragment}) {
        if (part && part->find_first_of("[]") != std::string::npos)
            return kFalse;
    }
    if (fParts[kAuthority])
        return IsWellFormedAuthority(*fParts[kAuthority], !file) ? kTrue : kFalse;
    if (network)
        return kFalse;
    // Without an authority there must be a path: "mailto:x" passes, "mailto:" does not.
    return fParts[kPath] && !fParts[kPath]->empty() ? kTrue : kFalse;
}

namespace host {

const IURIUtils* QueryURIUtils() {
    // Built once, at the first call, and shared by all callers, who must not delete it. It has no
    // state of its own.
    static const URIUtils utilities;
    return &utilities;
}

}  // namespace host

std::string FileUtils::UTF8ToURL(std::string_view text, char kept) {
    std::string out;
    for (const char c : text) {
        // Besides the unreserved characters one more may stay plain: with '/' kept, "a b/c"
        // becomes "a%20b/c". A null character as kept means none.
        if (IsUnreserved(c) || (c == kept && c != '\0'))
            out += c;
        else
            AppendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}
