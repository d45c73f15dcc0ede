// The bytes of the text tables hostrc compiles from a resource file, and the lookups in them:
// error-string tables (ERRORS blocks) and key tables (KEY lines).

#include <set>

#include <unicode/utf8.h>

#include "host/resources.h"

namespace host {
namespace {

constexpr std::size_t kMaxTexts = 32767;
// The largest length the two-byte length fields can hold.
constexpr std::size_t kMaxTextBytes = 65535;

bool IsUTF8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves i past the character and sets c negative for an ill-formed sequence. Empty
        // text passes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Writes the highest byte first: 258 in two bytes gives 1 (258 >> 8), then 2, the low byte.
void PutBigEndian(std::vector<uint8>& bytes, uint32 value, int byteCount) {
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8>(value >> shift));
}

// Reads what PutBigEndian wrote. It checks no bounds, so callers first make sure the bytes are
// there.
uint32 GetBigEndian(std::span<const uint8> bytes, std::size_t at, int byteCount) {
    uint32 value = 0;
    for (int i = 0; i < byteCount; ++i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

// Writes a two-byte count, then for each text a four-byte code, a two-byte length and the bytes.
// One text "ab" with code 5 gives 0 1, 0 0 0 5, 0 2, a b: ten bytes. After a failure, bytes may
// hold a partial table and must not be used.
bool MakeErrorTableBytes(const std::vector<ErrorText>& texts, std::vector<uint8>& bytes, std::string& error) {
    if (texts.size() > kMaxTexts) {
        error = "an error table holds at most 32767 texts";
        return false;
    }
    std::set<ErrorCode> codes;
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(texts.size()), 2);
    for (const ErrorText& text : texts) {
        // The lookup stops at the first match, so a second text for a code could never be found.
        if (!codes.insert(text.code).second) {
            error = "error code " + std::to_string(text.code) + " listed twice";
            return false;
        }
        if (!IsUTF8(text.utf8)) {
            error = "not UTF-8 text: " + text.utf8;
            return false;
        }
        if (text.utf8.size() > kMaxTextBytes) {
            error = "longer than 65535 bytes: error " + std::to_string(text.code);
            return false;
        }
        PutBigEndian(bytes, static_cast<uint32>(text.code), 4);
        PutBigEndian(bytes, static_cast<uint32>(text.utf8.size()), 2);
        bytes.insert(bytes.end(), text.utf8.begin(), text.utf8.end());
    }
    return true;
}

// Walks the entries from the start, as their lengths vary. False means the code is absent or the
// table ends too early; utf8 is then left alone.
bool FindErrorTableText(std::span<const uint8> table, ErrorCode code, std::string& utf8) {
    if (table.size() < 2)
        return false;
    const uint32 count = GetBigEndian(table, 0, 2);
    std::size_t at = 2;
    for (uint32 n = 0; n < count; ++n) {
        // at never passes the table's size, so this subtraction cannot wrap.
        if (table.size() - at < 6)
            return false;
        const auto entryCode = static_cast<ErrorCode>(GetBigEndian(table, at, 4));
        const std::size_t length = GetBigEndian(table, at + 4, 2);
        at += 6;
        if (table.size() - at < length)
            return false;
        if (entryCode == code) {
            utf8.assign(reinterpret_cast<const char*>(table.data() + at), length);
            return true;
        }
        at += length;
    }
    return false;
}

// Same scheme as the error table, but each entry is a length and key followed by a length and
// text.
bool MakeKeyTableBytes(const std::vector<KeyText>& texts, std::vector<uint8>& bytes, std::string& error) {
    if (texts.size() > kMaxTexts) {
        error = "a key table holds at most 32767 keys";
        return false;
    }
    std::set<std::string> keys;
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(texts.size()), 2);
    for (const KeyText& text : texts) {
        if (!keys.insert(text.key).second) {
            error = "key listed twice: " + text.key;
            return false;
        }
        // The key goes first, the order in which FindKeyTableText takes the parts.
        for (const std::string* part : {&text.key, &text.utf8}) {
            if (!IsUTF8(*part)) {
                error = "not UTF-8 text: " + *part;
                return false;
            }
            if (part->size() > kMaxTextBytes) {
                error = "longer than 65535 bytes: key " + text.key;
                return false;
            }
            PutBigEndian(bytes, static_cast<uint32>(part->size()), 2);
            bytes.insert(bytes.end(), part->begin(), part->end());
        }
    }
    return true;
}

bool FindKeyTableText(std::span<const uint8> table, std::string_view key, std::string& utf8) {
    if (table.size() < 2)
        return false;
    const uint32 count = GetBigEndian(table, 0, 2);
    std::size_t at = 2;
    // Each entry: the key's length and bytes, then the text's.
    const auto takePart = [&](std::string_view& part) {
        if (table.size() - at < 2)
            return false;
        const std::size_t length = GetBigEndian(table, at, 2);
        at += 2;
        if (table.size() - at < length)
            return false;
        part = std::string_view(reinterpret_cast<const char*>(table.data() + at), length);
        at += length;
        return true;
    };
    for (uint32 n = 0; n < count; ++n) {
        std::string_view entryKey;
        std::string_view text;
        // The text is taken even when the key differs, since that is what moves at on to the next
        // entry.
        if (!takePart(entryKey) || !takePart(text))
            return false;
        if (entryKey == key) {
            utf8.assign(text);
            return true;
        }
    }
    return false;
}

}  // namespace host
