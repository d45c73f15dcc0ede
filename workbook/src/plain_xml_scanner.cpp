/*
 * Turns the bytes of a part into element and text events in one forward pass and gives up at the
 * first thing it does not handle. Parse asks ScanToken for one token at a time, scanned between
 * fPos and fEnd. A token cut off by fEnd answers kMore; Fill then brings more bytes and the token
 * is scanned again from its start. So a token's scan must not move fPos past it, change the open
 * elements or call the handler before the whole token is at hand. Start tags add to fOpen,
 * fOpenNames and fBindings, and end tags take the same entries off.
 */
#include "plain_xml_scanner.h"

#include <array>
#include <cstring>

#include "foundation/ascii.h"
#include "foundation/unicode_codec.h"
#include "package.h"

namespace {

// The bytes asked of the part at a time. Fill makes room for this many after the bytes it keeps,
// so together with kMaxToken the buffer stays below 1 MiB plus 64 KiB.
constexpr std::size_t kChunkSize = 64 * 1024;
// A tag or text longer than this is left to expat, which reads it in pieces.
constexpr std::size_t kMaxToken = std::size_t{1} << 20;
// Compared with the elements already open when a start tag comes: with 256 open, even an empty
// element inside them goes to expat.
constexpr std::size_t kMaxDepth = 256;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Bytes that a text or an attribute value holds as they are (0), and the ones that need a look.
// The names take ASCII letters, digits, '_', '.', '-' and one ':'.
enum ByteClass : uint8 { kAsIs = 0, kLook = 1 };

// A carriage return counts as a control character here, since it must become a line feed. The ']'
// needs a look because "]]>" may not stand in a text, and bytes from 0x80 up because their UTF-8
// must be checked.
constexpr std::array<uint8, 256> MakeTextClasses() {
    std::array<uint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool control = c < 0x20 && c != '\t' && c != '\n';
        classes[c] = control || c >= 0x80 || c == '<' || c == '&' || c == ']' ? kLook : kAsIs;
    }
    return classes;
}

// Tab and line feed need a look here, unlike in a text, because a value holds them as spaces. Both
// quotes are marked, as one table serves values in either kind; ScanValue steps over the one that
// does not close the value.
constexpr std::array<uint8, 256> MakeValueClasses() {
    std::array<uint8, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[c] = c < 0x20 || c >= 0x80 || c == '<' || c == '&' || c == '"' || c == '\'' ? kLook : kAsIs;
    return classes;
}

// Bytes of a name: 0 for none; a name starts with a letter or '_'.
constexpr uint8 kNamePart = 1;
constexpr uint8 kColon = 2;
constexpr uint8 kNameStart = 3;

// Bytes from 0x80 up stay 0, so a name outside ASCII stops at its first such byte, and the caller
// finds neither white space nor a delimiter there and answers kOutside.
constexpr std::array<uint8, 256> MakeNameClasses() {
    std::array<uint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (IsAsciiLetter(c) || c == '_')
            classes[c] = kNameStart;
        else if (IsAsciiDigit(c) || c == '.' || c == '-')
            classes[c] = kNamePart;
        else if (c == ':')
            classes[c] = kColon;
    }
    return classes;
}

constexpr std::array<uint8, 256> kTextClasses = MakeTextClasses();
constexpr std::array<uint8, 256> kValueClasses = MakeValueClasses();
constexpr std::array<uint8, 256> kNameClasses = MakeNameClasses();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A plain char may be negative for bytes from 0x80 up and would then index outside the class
// tables.
unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

bool StartsName(const char* p) { return kNameClasses[Byte(p)] == kNameStart; }

// The length of the UTF-8 sequence at p when it encodes a character XML allows, 0 when it does
// not, -1 when it runs past the end.
int CharacterLength(const char* p, const char* end) {
    const unsigned char lead = Byte(p);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The callers come here only with a byte from 0x80 up. Of those, the ones below 0xC2 are
    // continuation bytes or could only begin an overlong form, and those above 0xF4 would pass
    // U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;    // no overlong forms
        high = lead == 0xED ? 0x9F : high;  // no surrogates
    } else {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;    // no overlong forms
        high = lead == 0xF4 ? 0x8F : high;  // nothing past U+10FFFF
    }
    // Checked before any byte after the lead is read. A sequence cut off by the end is not wrong
    // yet: ScanText and ScanValue turn the -1 into kMore and look again with more bytes.
    if (end - p < length)
        return -1;
    // Only the second byte has a narrowed range: ED A0 80 would be the surrogate U+D800 and fails,
    // as A0 is above 9F, while E0 A0 80 is U+0800 and passes.
    if (Byte(p + 1) < low || Byte(p + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((Byte(p + i) & 0xC0) != 0x80)
            return 0;
    }
    // U+FFFE and U+FFFF are no characters.
    if (lead == 0xEF && Byte(p + 1) == 0xBF && Byte(p + 2) >= 0xBE)
        return 0;
    return length;
}

// Moves p past the UTF-8 character at it: 1 when XML allows it, 0 when it does not, -1 when
// the character runs past the end.
int PassCharacter(const char*& p, const char* end) {
    const int length = CharacterLength(p, end);
    if (length > 0)
        p += length;
    return length > 0 ? 1 : length;
}

// Used for numeric references. It turns down code 0 too, so a reference cannot put a NUL inside a
// value that is to end at one.
bool IsXmlCharacter(uint32 code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

struct PredefinedEntity {
    std::string_view name;
    char character;
};

constexpr PredefinedEntity kPredefinedEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}, {"quot", '"'},
};

// Appends what the reference at p ('&', ending before `end`) stands for; the bytes it took, or
// 0 for one XML does not allow (expat's to refuse).
std::size_t DecodeReference(const char* p, const char* end, std::string& out) {
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)));
    // Turns down "&;" as well, so that name holds at least one character for name.front() below.
    if (!semicolon || semicolon - p < 2)
        return 0;
    const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
    const std::size_t taken = static_cast<std::size_t>(semicolon - p) + 1;
    if (name.front() != '#') {
        for (const PredefinedEntity& entity : kPredefinedEntities) {
            if (entity.name == name) {
                out += entity.character;
                return taken;
            }
        }
        return 0;
    }
    // For "&#x41;" name is "#x41" and digits is "41", which gives 4 * 16 + 1 = 65, the letter A,
    // and 6 bytes taken.
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep the sum within 32 bits, as both FFFFFFFF in hex and 99999999 in
    // decimal fit. A longer run, even one of leading zeros, is left to expat.
    if (digits.empty() || digits.size() > 8)
        return 0;
    uint32 code = 0;
    for (const char c : digits) {
        const int32 value = hex ? HexDigitValue(c) : IsAsciiDigit(c) ? c - '0' : -1;
        if (value < 0)
            return 0;
        const uint32 digit = static_cast<uint32>(value);
        code = code * (hex ? 16 : 10) + digit;
    }
    if (!IsXmlCharacter(code))
        return 0;
    uint8 bytes[4];
    const int32 size = EncodeUTF8(bytes, sizeof bytes, code);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return taken;
}

// Appends a text or attribute value as expat hands it on: entities stand for their characters,
// a carriage return (with a line feed after it) for a line feed, and in a value each white space
// character for a space. False for a reference XML does not allow.
bool AppendDecoded(const char* start, const char* end, bool value, std::string& out) {
    for (const char* p = start; p < end;) {
        // The character a reference stands for is appended without another look, so "&#10;" in a
        // value stays a line feed, while a line feed written directly becomes a space.
        if (*p == '&') {
            const std::size_t taken = DecodeReference(p, end, out);
            if (taken == 0)
                return false;
            p += taken;
        } else if (*p == '\r') {
            out += value ? ' ' : '\n';
            ++p;
            if (p < end && *p == '\n')
                ++p;
        } else if (value && IsSpace(*p)) {
            out += ' ';
            ++p;
        } else {
            out += *p++;
        }
    }
    return true;
}

// Moves p past a name of ASCII name characters with at most one ':' inside it, where `colon`
// says (npos for none). False for what is no such name; p stops where the name went wrong.
bool ScanName(const char*& p, const char* end, std::string_view& name, std::size_t& colon) {
    // False with p at the end may only mean that the name is cut off, so the tag scanners answer
    // kMore when p has reached fEnd and kOutside otherwise. A name that runs right up to the end
    // gives true; they then find no byte after it and ask for more as well.
    const char* start = p;
    if (p == end || !StartsName(p))
        return false;
    const char* found = nullptr;
    for (++p; p < end; ++p) {
        const uint8 kind = kNameClasses[Byte(p)];
        if (kind == 0)
            break;
        if (kind == kColon) {
            if (found)
                return false;
            found = p;
        }
    }
    name = std::string_view(start, static_cast<std::size_t>(p - start));
    colon = found ? static_cast<std::size_t>(found - start) : std::string_view::npos;
    // What follows the colon must itself start a name: "a:b" passes, "a:" and "a:1" do not.
    return !found || (found + 1 < p && StartsName(found + 1));
}

void SkipSpace(const char*& p, const char* end) {
    while (p < end && IsSpace(*p))
        ++p;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToAsciiLower(a[i]) != ToAsciiLower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

PlainXmlScanner::PlainXmlScanner(PartStream& part, XmlPartHandler& handler)
    : fPart(part), fHandler(handler), fBuffer(kChunkSize) {
    // An empty range, so that the first round of Parse fills the buffer.
    fPos = fEnd = fBuffer.data();
}

// Moves the unread bytes to the front of the buffer and reads up to a chunk behind them. Pointers
// and views into the buffer are stale afterwards, so nothing taken from a token may be kept across
// this call. A read of no bytes is what marks the part as ended.
bool PlainXmlScanner::Fill() {
    const std::size_t kept = static_cast<std::size_t>(fEnd - fPos);
    // Taken before the resize, which may move the buffer and leave fPos pointing into the old one.
    const std::size_t offset = static_cast<std::size_t>(fPos - fBuffer.data());
    if (fBuffer.size() < kept + kChunkSize)
        fBuffer.resize(kept + kChunkSize);
    std::memmove(fBuffer.data(), fBuffer.data() + offset, kept);
    const std::size_t count = fPart.Read(fBuffer.data() + kept, kChunkSize);
    fPos = fBuffer.data();
    fEnd = fPos + kept + count;
    fPartEnded = count == 0;
    return count > 0;
}

PlainXmlScanner::Result PlainXmlScanner::Parse() {
    for (;;) {
        if (fPos == fEnd && !fPartEnded) {
            Fill();
            continue;
        }
        // With no bytes left, only a closed root element makes the part complete; one that is
        // empty or stops inside an element goes to expat.
        if (fPos == fEnd)
            return fRootClosed ? Result::kEnded : Result::kOutside;
        const Step step = ScanToken();
        if (step == Step::kOutside)
            return Result::kOutside;
        if (step == Step::kMore) {
            // Without the first test an unfinished token at the end of the part would be scanned
            // again forever; the second keeps one huge token from growing the buffer without
            // limit.
            if (fPartEnded || static_cast<std::size_t>(fEnd - fPos) >= kMaxToken)
                return Result::kOutside;
            Fill();
            continue;
        }
        // Looked at only after a finished step, when fPos is past the token, so the next call to
        // Parse goes on with the token after it.
        if (fPaused) {
            fPaused = false;
            return Result::kPaused;
        }
    }
}

PlainXmlScanner::Step PlainXmlScanner::ScanToken() {
    if (!fStarted)
        return ScanDeclaration();
    if (fOpen.empty()) {
        // Before and after the root element only white space may stand.
        SkipSpace(fPos, fEnd);
        if (fPos == fEnd)
            return Step::kDone;
        if (*fPos != '<' || fRootClosed)
            return Step::kOutside;
    } else if (*fPos != '<') {
        return ScanText();
    }
    // The byte after '<' tells an end tag from a start tag, so both must be at hand.
    if (fEnd - fPos < 2)
        return Step::kMore;
    if (fPos[1] == '/')
        return ScanEndTag();
    if (!StartsName(fPos + 1))
        return Step::kOutside;  // a comment, CDATA, a DOCTYPE, a processing instruction, or damage
    // An element taken here starts and ends within this step, so it adds nothing to fOpen or
    // fBindings.
    if (fShortcut && !fOpen.empty()) {
        if (const char* after = fShortcut->TakeElement(fPos, fEnd, fDefaultSpace)) {
            fPos = after;
            return Step::kDone;
        }
    }
    return ScanStartTag();
}

PlainXmlScanner::Step PlainXmlScanner::ScanDeclaration() {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    static constexpr std::string_view kOpening = "<?xml";
    const std::string_view ahead(fPos, static_cast<std::size_t>(fEnd - fPos));
    // Nine bytes settle both questions below: 3 for the mark, 5 for "<?xml" and 1 for the white
    // space after it. A part shorter than that is judged once it has ended.
    if (ahead.size() < kByteOrderMark.size() + kOpening.size() + 1 && !fPartEnded)
        return Step::kMore;
    // Returns after this check even without a mark, because ahead still begins at the old
    // position; the next call looks for the declaration with a fresh view.
    if (!fByteOrderMarkPassed) {
        fByteOrderMarkPassed = true;
        if (ahead.starts_with(kByteOrderMark))
            fPos += kByteOrderMark.size();
        return Step::kDone;
    }
    // Holds if there is no declaration. It is taken back below when one is found, since that may
    // still need more bytes and another call.
    fStarted = true;
    if (!ahead.starts_with(kOpening) || ahead.size() == kOpening.size() || !IsSpace(ahead[kOpening.size()]))
        return Step::kDone;
    fStarted = false;
    const std::size_t close = ahead.find("?>");
    if (close == std::string_view::npos)
        return Step::kMore;
    // version, then encoding and standalone if stated, each with white space before it.
    const char* p = fPos + kOpening.size();
    const char* end = fPos + close;
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    std::size_t next = 0;
    for (;;) {
        const char* before = p;
        SkipSpace(p, end);
        if (p == end)
            break;
        std::string_view name;
        std::size_t colon;
        if (p == before || !ScanName(p, end, name, colon))
            return Step::kOutside;
        // The search starts behind the last name matched, which keeps the order and turns down a
        // repeated name: after "encoding" next is 2 and only "standalone" can still be found.
        std::size_t index = next;
        while (index < std::size(kNames) && kNames[index] != name)
            ++index;
        if (index == std::size(kNames) || (next == 0 && index != 0))
            return Step::kOutside;
        next = index + 1;
        SkipSpace(p, end);
        if (p == end || *p != '=')
            return Step::kOutside;
        ++p;
        SkipSpace(p, end);
        if (p == end || (*p != '"' && *p != '\''))
            return Step::kOutside;
        const char* closing =
            static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(end - p - 1)));
        if (!closing)
            return Step::kOutside;
        const std::string_view value(p + 1, static_cast<std::size_t>(closing - p - 1));
        p = closing + 1;
        // The tables and character checks here are for XML 1.0 in UTF-8, so any other version or
        // encoding goes to expat.
        const bool known = name == "version"    ? value == "1.0"
                           : name == "encoding" ? EqualsIgnoringAsciiCase(value, "UTF-8")
                                                : value == "yes" || value == "no";
        if (!known)
            return Step::kOutside;
    }
    if (next == 0)
        return Step::kOutside;
    fPos = end + 2;
    fStarted = true;
    return Step::kDone;
}

PlainXmlScanner::Step PlainXmlScanner::ScanText() {
    // A text ends only at a '<'. One that reaches fEnd asks for more bytes, so the handler gets it
    // whole in one Characters call.
    const char* p = fPos;
    bool plain = true;
    for (;;) {
        while (p < fEnd && kTextClasses[Byte(p)] == kAsIs)
            ++p;
        if (p == fEnd)
            return Step::kMore;
        const unsigned char c = Byte(p);
        if (c == '<')
            break;
        if (c == ']') {
            // Telling "]]>" takes two more bytes. A well-formed part loses nothing by waiting,
            // because a text stands inside an open element whose end tag, at least four bytes
            // long, is still to come.
            if (fEnd - p < 3)
                return Step::kMore;
            if (p[1] == ']' && p[2] == '>')
                return Step::kOutside;
            ++p;
        } else if (c >= 0x80) {
            const int passed = PassCharacter(p, fEnd);
            if (passed <= 0)
                return passed < 0 ? Step::kMore : Step::kOutside;
        } else if (c == '&' || c == '\r') {
            plain = false;
            ++p;
        } else {
            return Step::kOutside;
        }
    }
    const char* start = fPos;
    const std::size_t length = static_cast<std::size_t>(p - start);
    // A plain text goes out without a copy, as a view of the buffer that holds only until the next
    // Fill.
    if (plain) {
        fPos = p;
        fHandler.Characters(std::string_view(start, length));
        return Step::kDone;
    }
    fText.clear();
    if (!AppendDecoded(start, p, false, fText))
        return Step::kOutside;
    fPos = p;
    fHandler.Characters(fText);
    return Step::kDone;
}

// Takes a quoted value, p at its opening quote. A value as it stands is left in the buffer, to
// end at a NUL in place of its closing quote once the whole tag is read; a value with entities
// or white space to replace goes to fValues, decoded, with a NUL after it.
PlainXmlScanner::Step PlainXmlScanner::ScanValue(const char*& p, char quote, ScannedAttribute& attribute) {
    const char* start = ++p;
    bool plain = true;
    for (;;) {
        while (p < fEnd && kValueClasses[Byte(p)] == kAsIs)
            ++p;
        if (p == fEnd)
            return Step::kMore;
        const unsigned char c = Byte(p);
        if (c == static_cast<unsigned char>(quote))
            break;
        if (c == '"' || c == '\'') {
            ++p;
        } else if (c >= 0x80) {
            const int passed = PassCharacter(p, fEnd);
            if (passed <= 0)
                return passed < 0 ? Step::kMore : Step::kOutside;
        } else if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
            plain = false;
            ++p;
        } else {
            return Step::kOutside;  // '<' or a control character
        }
    }
    const char* end = p++;
    if (plain) {
        attribute.value = start;
        attribute.valueLength = static_cast<std::size_t>(end - start);
        return Step::kDone;
    }
    attribute.value = nullptr;
    // Noted as an offset because fValues may move as later values are added; ScanStartTag makes it
    // a pointer once the tag is read.
    attribute.valueOffset = fValues.size();
    if (!AppendDecoded(start, end, true, fValues))
        return Step::kOutside;
    attribute.valueLength = fValues.size() - attribute.valueOffset;
    fValues += '\0';
    return Step::kDone;
}

// Searches from the newest binding back, so an inner declaration of a prefix hides an outer one.
// False means no open element declares the prefix, and the caller answers kOutside.
bool PlainXmlScanner::Resolve(std::string_view prefix, XmlSpace& space) const {
    if (prefix.empty()) {
        space = fDefaultSpace;
        return true;
    }
    for (auto binding = fBindings.rbegin(); binding != fBindings.rend(); ++binding) {
        if (binding->prefix == prefix) {
            space = binding->bound ? binding->space : XmlSpace::kNone;
            return binding->bound || prefix.empty();
        }
    }
    space = XmlSpace::kNone;
    return prefix.empty();
}

bool PlainXmlScanner::Bind(std::string_view prefix, std::string_view uri) {
    // The xml and xmlns prefixes and their namespaces are fixed; a prefix cannot be unbound.
    if (prefix == "xml" || prefix == "xmlns" || uri == kXmlNamespace || uri == kXmlnsNamespace)
        return false;
    if (uri.empty() && !prefix.empty())
        return false;
    // The element being read is not in fOpen yet, so its depth is one more than the size:
    // declarations on the root get depth 1.
    fBindings.push_back({std::string(prefix), ClassifyXmlSpace(uri), !uri.empty(), fOpen.size() + 1});
    if (prefix.empty())
        fDefaultSpace = uri.empty() ? XmlSpace::kNone : fBindings.back().space;
    return true;
}

// Call it once the element is off fOpen, or for an empty element that never was on it. With two
// elements still open, bindings of depth 3 go and those of depth 1 and 2 stay.
void PlainXmlScanner::EndBindings() {
    // Most elements declare nothing: nothing ends with them.
    if (fBindings.empty() || fBindings.back().depth <= fOpen.size())
        return;
    bool defaultEnded = false;
    while (!fBindings.empty() && fBindings.back().depth > fOpen.size()) {
        defaultEnded = defaultEnded || fBindings.back().prefix.empty();
        fBindings.pop_back();
    }
    if (!defaultEnded)
        return;
    // The default namespace of an enclosing element comes back into force, so the innermost
    // default binding that is left is looked up again.
    fDefaultSpace = XmlSpace::kNone;
    for (auto binding = fBindings.rbegin(); binding != fBindings.rend(); ++binding) {
        if (binding->prefix.empty()) {
            fDefaultSpace = binding->bound ? binding->space : XmlSpace::kNone;
            break;
        }
    }
}

// First reads the tag into fScanned, then binds its declarations, and last resolves its names and
// sends the events. Only the first stage can answer kMore, so it may run several times for one
// tag, while the later ones run once.
PlainXmlScanner::Step PlainXmlScanner::ScanStartTag() {
    const char* p = fPos + 1;
    std::string_view name;
    std::size_t colon;
    if (!ScanName(p, fEnd, name, colon))
        return p == fEnd ? Step::kMore : Step::kOutside;
    // Emptied at each try: one cut off by kMore may have left attributes of this same tag, which
    // would then seem given twice, with views of bytes that have since moved.
    fScanned.clear();
    fValues.clear();
    fNames.Clear();
    bool declares = false;
    bool qualified = false;
    bool empty = false;
    for (;;) {
        const char* before = p;
        SkipSpace(p, fEnd);
        if (p == fEnd)
            return Step::kMore;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == fEnd)
                return Step::kMore;
            if (p[1] != '>')
                return Step::kOutside;
            p += 2;
            empty = true;
            break;
        }
        ScannedAttribute attribute;
        // White space must stand before an attribute: in a="1"b="2" the name b starts where the
        // value ended, so p equals before.
        if (p == before || !ScanName(p, fEnd, attribute.name, attribute.colon))
            return p == fEnd ? Step::kMore : Step::kOutside;
        SkipSpace(p, fEnd);
        if (p == fEnd)
            return Step::kMore;
        if (*p != '=')
            return Step::kOutside;
        ++p;
        SkipSpace(p, fEnd);
        if (p == fEnd)
            return Step::kMore;
        if (*p != '"' && *p != '\'')
            return Step::kOutside;
        const Step value = ScanValue(p, *p, attribute);
        if (value != Step::kDone)
            return value;
        // "xmlns" and "xmlns:r", with its colon at 5, are declarations; "xmlnsx" is an ordinary
        // name.
        attribute.declaration =
            attribute.name.starts_with("xmlns") && (attribute.name.size() == 5 || attribute.colon == 5);
        declares = declares || attribute.declaration;
        qualified = qualified || attribute.colon != std::string_view::npos;
        if (!fNames.Add(attribute.name, fScanned, [](const ScannedAttribute& other) { return other.name; }))
            return Step::kOutside;
        fScanned.push_back(attribute);
    }
    if (fOpen.size() >= kMaxDepth)
        return Step::kOutside;
    // The tag is whole: values left in the buffer end where their closing quotes were.
    for (ScannedAttribute& scanned : fScanned) {
        // Done only now because the NUL replaces a closing quote that another scan of the tag
        // would still need.
        if (scanned.value) {
            fBuffer[static_cast<std::size_t>(scanned.value - fBuffer.data()) + scanned.valueLength] = '\0';
        } else {
            scanned.value = fValues.data() + scanned.valueOffset;
        }
    }

    // Declarations first: they hold for the element's own name and attributes.
    for (const ScannedAttribute& scanned : fScanned) {
        if (!declares)
            break;
        if (!scanned.declaration)
            continue;
        const std::string_view uri(scanned.value, scanned.valueLength);
        // "xmlns:r" gives the prefix "r", and "xmlns" alone the empty prefix of the default
        // namespace.
        if (!Bind(scanned.colon == std::string_view::npos ? std::string_view() : scanned.name.substr(6), uri))
            return Step::kOutside;
    }
    const bool prefixed = colon != std::string_view::npos;
    const std::string_view local = prefixed ? name.substr(colon + 1) : name;
    XmlSpace space = fDefaultSpace;  // of an element without a prefix, as most are
    if (prefixed && !Resolve(name.substr(0, colon), space))
        return Step::kOutside;
    fAttributes.clear();
    if (qualified) {
        fQualifiedNames.Clear();
        fQualifiedLocals.clear();
    }
    for (const ScannedAttribute& scanned : fScanned) {
        // An attribute without a prefix is in no namespace, as the default one holds for elements
        // only.
        XmlAttribute attribute{XmlSpace::kNone, scanned.name, scanned.value};
        if (qualified && scanned.colon != std::string_view::npos) {
            if (scanned.declaration)
                continue;
            const std::string_view prefix = scanned.name.substr(0, scanned.colon);
            attribute.local = scanned.name.substr(scanned.colon + 1);
            // This prefix needs no declaration and Bind accepts none for it, so Resolve would not
            // find it.
            if (prefix == "xml")
                attribute.space = XmlSpace::kOther;
            else if (!Resolve(prefix, attribute.space))
                return Step::kOutside;
            // Two prefixes may name one namespace; expat decides whether two such attributes clash.
            if (!fQualifiedNames.Add(attribute.local, fQualifiedLocals,
                                     [](std::string_view other) { return other; }))
                return Step::kOutside;
            fQualifiedLocals.push_back(attribute.local);
        } else if (scanned.declaration) {
            continue;
        }
        fAttributes.push_back(attribute);
    }

    fPos = p;
    if (!empty) {
        // For "x:row" local is "row" and the offset is 5 - 3 = 2, which ScanEndTag uses to cut the
        // local name from the end tag.
        fOpen.push_back({fOpenNames.size(), space, static_cast<uint32>(name.size() - local.size())});
        fOpenNames += name;
        fHandler.StartElement(space, local, XmlAttributes(fAttributes));
        return Step::kDone;
    }
    // The declarations of an empty element end with it.
    EndBindings();
    fRootClosed = fOpen.empty();
    // Both events belong to one step, so a pause asked for in StartElement takes hold after
    // EndElement.
    fHandler.StartElement(space, local, XmlAttributes(fAttributes));
    fHandler.EndElement(space, local);
    return Step::kDone;
}

PlainXmlScanner::Step PlainXmlScanner::ScanEndTag() {
    const char* p = fPos + 2;
    std::string_view name;
    std::size_t colon;
    if (!ScanName(p, fEnd, name, colon))
        return p == fEnd ? Step::kMore : Step::kOutside;
    SkipSpace(p, fEnd);
    if (p == fEnd)
        return Step::kMore;
    if (*p != '>' || fOpen.empty())
        return Step::kOutside;
    const OpenElement open = fOpen.back();
    // The innermost name is the last in fOpenNames, so all from nameStart on is that name: with
    // "ab" and "c" open the string is "abc" and "c" starts at 2.
    if (std::string_view(fOpenNames).substr(open.nameStart) != name)
        return Step::kOutside;
    fPos = p + 1;
    fOpen.pop_back();
    fOpenNames.resize(open.nameStart);
    EndBindings();
    fRootClosed = fOpen.empty();
    // name is a view of the buffer, so shortening fOpenNames above has not touched it.
    fHandler.EndElement(open.space, name.substr(open.localOffset));
    return Step::kDone;
}
