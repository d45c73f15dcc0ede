// The bytes of the text tables hostrc compiles from a resource file, and the lookups in them:
// error-string tables (ERRORS blocks), key tables (KEY lines), the plug-in's record (its PLUGIN
// line) and its menu actions (ACTION lines).

#include <set>

#include "host/resources.h"
#include "utf_text.h"

namespace host {
namespace {

// Counts and text lengths are stored in two bytes, which these limits fit. The error messages
// below spell the numbers out, so they have to change along with the constants.
constexpr std::size_t kMaxTexts = 32767;
constexpr std::size_t kMaxTextBytes = 65535;

// Writes the highest byte first: 0x1234 in two bytes gives 0x12, then 0x34. Bits above byteCount
// are dropped silently, which is why callers check sizes first.
void PutBigEndian(std::vector<uint8>& bytes, uint32 value, int byteCount) {
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8>(value >> shift));
}

// The reverse of PutBigEndian. It checks no bounds itself: the caller must know that byteCount
// bytes are left from `at`.
uint32 GetBigEndian(std::span<const uint8> bytes, std::size_t at, int byteCount) {
    uint32 value = 0;
    for (int i = 0; i < byteCount; ++i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool PutText(std::vector<uint8>& bytes, const std::string& text, std::string& error) {
    if (!IsWellFormedUTF8(text)) {
        error = "not UTF-8 text: " + text;
        return false;
    }
    if (text.size() > kMaxTextBytes) {
        error = "longer than 65535 bytes: " + text.substr(0, 40);
        return false;
    }
    // The length counts bytes, not characters: "é" is stored as 00 02 C3 A9.
    PutBigEndian(bytes, static_cast<uint32>(text.size()), 2);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return true;
}

// Reads bytes from the front of a table, each read checked against its end.
class TableReader {
public:
    // Keeps a view and no copy, so the table's bytes must outlive the reader.
    explicit TableReader(std::span<const uint8> table) : fTable(table) {}
    bool Number(int byteCount, uint32& value) {
        // fAt stays at or below the size, so the subtraction cannot wrap, whatever length a
        // damaged table claims.
        if (fTable.size() - fAt < static_cast<std::size_t>(byteCount))
            return false;
        value = GetBigEndian(fTable, fAt, byteCount);
        fAt += static_cast<std::size_t>(byteCount);
        return true;
    }
    bool Text(std::string& text) {
        uint32 length = 0;
        // When the length can be read but the text is too short, the reader has already moved past
        // the length, so a failed read should end the reading.
        if (!Number(2, length) || fTable.size() - fAt < length)
            return false;
        text.assign(reinterpret_cast<const char*>(fTable.data() + fAt), length);
        fAt += length;
        return true;
    }

private:
    std::span<const uint8> fTable;
    std::size_t fAt = 0;
};

}  // namespace

// Layout: the ID in four bytes, then name and version, each behind its two-byte length. When this
// fails, bytes may hold the beginning of a record and must not be used.
bool MakePlugInRecordBytes(const PlugInRecord& record, std::vector<uint8>& bytes, std::string& error) {
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(record.id), 4);
    return PutText(bytes, record.name, error) && PutText(bytes, record.version, error);
}

bool ReadPlugInRecord(std::span<const uint8> bytes, PlugInRecord& record) {
    TableReader reader(bytes);
    uint32 id = 0;
    if (!reader.Number(4, id) || !reader.Text(record.name) || !reader.Text(record.version))
        return false;
    // Set last: after a failure the ID is still the old one, though the name and version may have
    // been overwritten.
    record.id = PluginID{id};
    return true;
}

// Layout: a two-byte count, then for each action its ID in four bytes, name, key and one byte for
// decides. An action named "Go" with an empty key takes 4 + 4 + 2 + 1 = 11 bytes. IDs and names
// must be unique, while keys may repeat.
bool MakeActionListBytes(const std::vector<ActionRecord>& actions, std::vector<uint8>& bytes,
                         std::string& error) {
    if (actions.size() > kMaxTexts) {
        error = "an action list holds at most 32767 actions";
        return false;
    }
    std::set<uint32> ids;
    std::set<std::string> names;
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(actions.size()), 2);
    for (const ActionRecord& action : actions) {
        // insert reports false in `second` if the value was there already, so one call both tests
        // and records it.
        if (!ids.insert(static_cast<uint32>(action.id)).second) {
            error = "action " + std::to_string(static_cast<uint32>(action.id)) + " listed twice";
            return false;
        }
        if (!names.insert(action.name).second) {
            error = "action name listed twice: " + action.name;
            return false;
        }
        PutBigEndian(bytes, static_cast<uint32>(action.id), 4);
        if (!PutText(bytes, action.name, error) || !PutText(bytes, action.key, error))
            return false;
        PutBigEndian(bytes, action.decides ? 1 : 0, 1);
    }
    return true;
}

bool MakePanelListBytes(const std::vector<WidgetID>& panels, std::vector<uint8>& bytes, std::string& error) {
    if (panels.size() > kMaxTexts) {
        error = "a panel list holds at most 32767 panels";
        return false;
    }
    std::set<uint32> ids;
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(panels.size()), 2);
    for (const WidgetID panel : panels) {
        if (!ids.insert(static_cast<uint32>(panel)).second) {
            error = "panel " + std::to_string(static_cast<uint32>(panel)) + " listed twice";
            return false;
        }
        PutBigEndian(bytes, static_cast<uint32>(panel), 4);
    }
    return true;
}

// Bytes after the last counted panel are ignored. If the table ends early, the result is false and
// panels holds those read up to there.
bool ReadPanelList(std::span<const uint8> bytes, std::vector<WidgetID>& panels) {
    TableReader reader(bytes);
    uint32 count = 0;
    if (!reader.Number(2, count))
        return false;
    panels.clear();
    for (uint32 n = 0; n < count; ++n) {
        uint32 id = 0;
        if (!reader.Number(4, id))
            return false;
        panels.push_back(WidgetID{id});
    }
    return true;
}

bool ReadActionList(std::span<const uint8> bytes, std::vector<ActionRecord>& actions) {
    TableReader reader(bytes);
    uint32 count = 0;
    if (!reader.Number(2, count))
        return false;
    actions.clear();
    for (uint32 n = 0; n < count; ++n) {
        ActionRecord action;
        uint32 id = 0;
        uint32 decides = 0;
        // The fields must be read in the order in which MakeActionListBytes writes them; || keeps
        // that order and stops at the first one that is cut short.
        if (!reader.Number(4, id) || !reader.Text(action.name) || !reader.Text(action.key) ||
            !reader.Number(1, decides))
            return false;
        action.id = ActionID{id};
        action.decides = decides != 0;
        actions.push_back(std::move(action));
    }
    return true;
}

// Layout: a two-byte count, then for each text its code in four bytes, its length in two and its
// bytes. FindErrorTableText reads the same layout without TableReader, so a change has to be made
// in both.
bool MakeErrorTableBytes(const std::vector<ErrorText>& texts, std::vector<uint8>& bytes, std::string& error) {
    if (texts.size() > kMaxTexts) {
        error = "an error table holds at most 32767 texts";
        return false;
    }
    std::set<ErrorCode> codes;
    bytes.clear();
    PutBigEndian(bytes, static_cast<uint32>(texts.size()), 2);
    for (const ErrorText& text : texts) {
        if (!codes.insert(text.code).second) {
            error = "error code " + std::to_string(text.code) + " listed twice";
            return false;
        }
        if (!IsWellFormedUTF8(text.utf8)) {
            error = "not UTF-8 text: " + text.utf8;
            return false;
        }
        if (text.utf8.size() > kMaxTextBytes) {
            error = "longer than 65535 bytes: error " + std::to_string(text.code);
            return false;
        }
        // A negative code survives the trip: -43 is stored as FF FF FF D5 and becomes -43 again
        // when it is read.
        PutBigEndian(bytes, static_cast<uint32>(text.code), 4);
        PutBigEndian(bytes, static_cast<uint32>(text.utf8.size()), 2);
        bytes.insert(bytes.end(), text.utf8.begin(), text.utf8.end());
    }
    return true;
}

// Walks the entries from the front, since their lengths vary and there is no index. Bounds are
// checked entry by entry, so texts ahead of a cut in the table are still found. utf8 is left alone
// unless the code is found.
bool FindErrorTableText(std::span<const uint8> table, ErrorCode code, std::string& utf8) {
    if (table.size() < 2)
        return false;
    const uint32 count = GetBigEndian(table, 0, 2);
    std::size_t at = 2;
    for (uint32 n = 0; n < count; ++n) {
        // Six bytes are the fixed start of an entry: four of code and two of length.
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
        // Skips the text of an entry that does not match: with a text of 10 bytes the next entry
        // starts 16 bytes after this one.
        at += length;
    }
    return false;
}

// Layout: a two-byte count, then each key and its text, both behind two-byte lengths. A key may
// occur once, because a lookup would stop at the first one.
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
        // Key first, then text: takePart in FindKeyTableText relies on this order.
        for (const std::string* part : {&text.key, &text.utf8}) {
            if (!IsWellFormedUTF8(*part)) {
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
        // A view into the table, so entries that are passed over cost no copy; the text is copied
        // just for the matching key.
        part = std::string_view(reinterpret_cast<const char*>(table.data() + at), length);
        at += length;
        return true;
    };
    for (uint32 n = 0; n < count; ++n) {
        std::string_view entryKey;
        std::string_view text;
        if (!takePart(entryKey) || !takePart(text))
            return false;
        // Compares the bytes exactly, so upper and lower case make different keys.
        if (entryKey == key) {
            utf8.assign(text);
            return true;
        }
    }
    return false;
}

}  // namespace host
