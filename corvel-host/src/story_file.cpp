/*
 * Turns the bytes of a story file into UTF-16 text and prepares tagged text for import.
 * DecodeStoryFile settles the encoding from the caller's choice, a byte-order mark, a tagged-text
 * header or the UTF-8 default, in that order, then runs a Decoder over the bytes after the mark.
 * The Decoder keeps the text, line and column together, so a failure names the exact byte.
 * TaggedTextForImport takes decoded text and writes it back as marked UTF-16 with a header to
 * match. IsXmlStoryFile looks at the raw bytes and needs no decoding.
 */
#include "host_program/story_file.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace host_program {
namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page defines no character. From 0xA0 on it
// is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Mac Roman from 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The tagged-text headers by the encoding of the bytes after them.
struct TaggedHeader {
    std::string_view name;
    // Empty makes DecodeStoryFile return without text and TaggedTextForImport keep the header as
    // it is.
    std::optional<StoryEncoding> encoding;  // unset: one the program does not decode itself
};
constexpr TaggedHeader kTaggedHeaders[] = {
    {"<ASCII-MAC>", StoryEncoding::kMacRoman},
    {"<ANSI-MAC>", StoryEncoding::kMacRoman},
    {"<ASCII-WIN>", StoryEncoding::kWindows1252},
    {"<ANSI-WIN>", StoryEncoding::kWindows1252},
    {"<UNICODE-MAC>", StoryEncoding::kUtf16},
    {"<UNICODE-WIN>", StoryEncoding::kUtf16},
    {"<BIG5-MAC>", std::nullopt},
    {"<BIG5-WIN>", std::nullopt},
    {"<SJIS-MAC>", std::nullopt},
    {"<SJIS-WIN>", std::nullopt},
};

// Compares unit by unit, with case, and returns a pointer into the static table, or null. Each
// name ends in '>', so no header is the start of another and the order of the table does not
// matter.
const TaggedHeader* HeaderAtStart(std::u16string_view text) {
    for (const TaggedHeader& header : kTaggedHeaders) {
        if (text.size() < header.name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < header.name.size(); ++i)
            same = text[i] == static_cast<char16_t>(header.name[i]);
        if (same)
            return &header;
    }
    return nullptr;
}

// The marks hold bytes above 0x7F and are compared as raw bytes, before decoding begins.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// Decodes bytes from `from` on, counting lines and columns so that an error can say where it is.
class Decoder {
public:
    // Keeps a view of the bytes and a pointer to the error, so both must outlive the decoder.
    // Offsets count from the start of bytes, including a mark that from skips.
    Decoder(std::string_view bytes, std::size_t from, DecodingError* error)
        : fBytes(bytes), fAt(from), fError(error) {}

    // bigEndian matters to UTF-16 alone. On false the text holds what was decoded before the
    // error.
    bool Decode(StoryEncoding encoding, bool bigEndian) {
        switch (encoding) {
        case StoryEncoding::kUtf8:
            return Utf8();
        case StoryEncoding::kUtf16:
            return Utf16(bigEndian);
        case StoryEncoding::kWindows1252:
            return EightBit([](uint8_t byte) -> char16_t {
                // Outside 0x80 to 0x9F the byte is its own code point; inside, entry 0 of the
                // table belongs to byte 0x80.
                return byte < 0x80 || byte >= 0xA0 ? byte : kWindows1252High[byte - 0x80];
            });
        case StoryEncoding::kMacRoman:
            return EightBit(
                [](uint8_t byte) -> char16_t { return byte < 0x80 ? byte : kMacRomanHigh[byte - 0x80]; });
        }
        return false;
    }

    // Returned by reference so that DecodeStoryFile can move the text out instead of copying it.
    std::u16string& Text() { return fText; }

private:
    uint8_t Byte(std::size_t at) const { return static_cast<uint8_t>(fBytes[at]); }

    // All output passes through here, which keeps line and column at the place of the next
    // character. After an a, a CR and an LF the line is 2 and the column 1.
    void Put(char16_t unit) {
        fText.push_back(unit);
        // The CR has already started the new line. Remembering the LF makes a second LF count as a
        // line of its own.
        if (unit == u'\n' && fPrevious == u'\r') {
            fPrevious = unit;
            return;  // CR LF ends one line
        }
        if (unit == u'\r' || unit == u'\n') {
            ++fLine;
            fColumn = 1;
        } else if (unit < 0xDC00 || unit > 0xDFFF) {
            ++fColumn;  // a low surrogate is part of the character before it
        }
        fPrevious = unit;
    }

    void PutCode(char32_t code) {
        if (code > 0xFFFF) {
            // Splits a code above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            Put(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            Put(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            Put(static_cast<char16_t>(code));
        }
    }

    // Returns false so that callers can return it directly. It must be called before the bad
    // character is put, while line and column still point at it.
    bool Fail(std::size_t offset, std::string reason) {
        fError->offset = offset;
        fError->line = fLine;
        fError->column = fColumn;
        fError->reason = std::move(reason);
        return false;
    }

    static std::string Hex(uint8_t byte) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", byte);
        return text;
    }

    template <typename Map>
    bool EightBit(Map map) {
        for (; fAt < fBytes.size(); ++fAt) {
            const char16_t unit = map(Byte(fAt));
            // 0 from the map means no character, except for byte 0, which maps to itself. The Mac
            // Roman table has no 0, so this can fail only for Windows-1252.
            if (unit == 0 && Byte(fAt) != 0)
                return Fail(fAt, "byte " + Hex(Byte(fAt)) + " is no character in this encoding");
            Put(unit);
        }
        return true;
    }

    bool Utf8() {
        while (fAt < fBytes.size()) {
            const uint8_t lead = Byte(fAt);
            if (lead < 0x80) {
                Put(lead);
                ++fAt;
                continue;
            }
            // Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin an
            // overlong form, and from 0xF5 on the code would pass 0x10FFFF.
            const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                       : lead >= 0xE0 && lead <= 0xEF ? 3
                                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                      : 0;
            if (length == 0)
                return Fail(fAt, "byte " + Hex(lead) + " cannot start a UTF-8 character");
            // The mask keeps the lead's data bits: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four. For C3 A9 that gives 3, and 3 << 6 | 0x29 is 0xE9.
            char32_t code = lead & (0x7F >> length);
            for (std::size_t i = 1; i < length; ++i) {
                // Tested for each byte before it is read. Failures report the lead's offset, where
                // the character begins.
                if (fAt + i >= fBytes.size())
                    return Fail(fAt, "the file ends inside a UTF-8 character");
                const uint8_t next = Byte(fAt + i);
                if ((next & 0xC0) != 0x80)
                    return Fail(fAt,
                                "byte " + Hex(lead) + " is not followed by the rest of a UTF-8 character");
                code = code << 6 | (next & 0x3F);
            }
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // Well-formed bytes can still be wrong: E0 80 80 is below 0x800 and so overlong, ED A0
            // 80 is the surrogate 0xD800, and F4 90 80 80 lies above 0x10FFFF.
            if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return Fail(fAt, "bytes from " + Hex(lead) + " are no valid UTF-8 character");
            PutCode(code);
            fAt += length;
        }
        return true;
    }

    bool Utf16(bool bigEndian) {
        // Reads two bytes without a check, so callers make sure that at + 1 is inside the data.
        auto unitAt = [&](std::size_t at) {
            return static_cast<char16_t>(bigEndian ? Byte(at) << 8 | Byte(at + 1)
                                                   : Byte(at + 1) << 8 | Byte(at));
        };
        while (fAt < fBytes.size()) {
            if (fAt + 1 >= fBytes.size())
                return Fail(fAt, "the file ends in half a UTF-16 character (an odd number of bytes)");
            const char16_t unit = unitAt(fAt);
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return Fail(fAt, "a UTF-16 low surrogate without a high one before it");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // The length is tested first, so unitAt does not read past the end when the file
                // stops after a high surrogate.
                if (fAt + 3 >= fBytes.size() || unitAt(fAt + 2) < 0xDC00 || unitAt(fAt + 2) > 0xDFFF)
                    return Fail(fAt, "a UTF-16 high surrogate without a low one after it");
                Put(unit);
                // The pair is copied as it is, and Put counts it as one column.
                Put(unitAt(fAt + 2));
                fAt += 4;
                continue;
            }
            Put(unit);
            fAt += 2;
        }
        return true;
    }

    std::string_view fBytes;
    std::size_t fAt;
    DecodingError* fError;
    std::u16string fText;
    std::size_t fLine = 1;
    std::size_t fColumn = 1;
    char16_t fPrevious = 0;
};

std::string_view EncodingName(StoryEncoding encoding) {
    switch (encoding) {
    case StoryEncoding::kUtf8:
        return "UTF-8";
    case StoryEncoding::kUtf16:
        return "UTF-16";
    case StoryEncoding::kWindows1252:
        return "Windows-1252";
    case StoryEncoding::kMacRoman:
        return "Mac Roman";
    }
    return {};
}

}  // namespace

std::optional<StoryText> DecodeStoryFile(std::string_view bytes, std::optional<StoryEncoding> encoding,
                                         DecodingError* error) {
    // The byte-order mark, if any.
    std::optional<StoryEncoding> marked;
    bool bigEndian = false;
    std::size_t start = 0;
    if (bytes.starts_with(kUtf8Mark)) {
        marked = StoryEncoding::kUtf8;
        start = kUtf8Mark.size();
    } else if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        marked = StoryEncoding::kUtf16;
        bigEndian = bytes.starts_with(kUtf16BigMark);
        // Both UTF-16 marks are two bytes long.
        start = 2;
    }
    if (encoding && marked && *encoding != *marked) {
        *error = DecodingError{0, 1, 1,
                               "the file starts with the byte-order mark of " +
                                   std::string(EncodingName(*marked)) + ", not " +
                                   std::string(EncodingName(*encoding))};
        return std::nullopt;
    }
    // With UTF-16 chosen by the caller and no mark, bigEndian stays false and the bytes are read
    // low byte first.
    if (!encoding)
        encoding = marked;
    if (!encoding) {
        // A tagged-text header says what follows it; a UTF-16 one without a mark shows its
        // byte order by where its zero bytes are.
        std::u16string head;
        // Widens the first bytes to units so that HeaderAtStart can compare them; the longest
        // header has 13 characters, so 16 are enough. The cast keeps bytes above 0x7F from turning
        // negative.
        for (std::size_t i = 0; i < bytes.size() && i < 16; ++i)
            head.push_back(static_cast<uint8_t>(bytes[i]));
        const TaggedHeader* header = HeaderAtStart(head);
        // A '<' followed by a zero byte means low byte first, and a zero byte followed by '<'
        // means high byte first.
        const bool wide =
            bytes.size() >= 2 && ((bytes[0] == '<' && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == '<'));
        // The encoding is known but not decoded here, so the text is empty and both flags are set
        // to tell the caller.
        if (header && !header->encoding)
            return StoryText{{}, true, true};
        // A UTF-16 header found here is written in single bytes, so its claim cannot hold; wide is
        // then false and the file is read as UTF-8.
        if (header && header->encoding != StoryEncoding::kUtf16)
            encoding = header->encoding;
        else if (wide)
            encoding = StoryEncoding::kUtf16;
        else
            encoding = StoryEncoding::kUtf8;
        bigEndian = wide && bytes[0] == 0;
    }
    Decoder decoder(bytes, start, error);
    if (!decoder.Decode(*encoding, bigEndian))
        return std::nullopt;
    StoryText story;
    story.text = std::move(decoder.Text());
    // Tested on the decoded text, so a header is also found in UTF-16 or behind a mark.
    story.tagged = HeaderAtStart(story.text) != nullptr;
    return story;
}

// Text without a header gets none added, and a header with no encoding in the table stays in
// place.
std::string TaggedTextForImport(std::u16string_view text) {
    const TaggedHeader* header = HeaderAtStart(text);
    std::u16string unicode;
    if (header && header->encoding) {
        // The result is UTF-16 whatever the file was, so the header has to say so; its WIN or MAC
        // ending is kept. <ASCII-WIN>abc becomes <UNICODE-WIN>abc, 16 units, which with the mark
        // makes 34 bytes.
        unicode = header->name.ends_with("WIN>") ? u"<UNICODE-WIN>" : u"<UNICODE-MAC>";
        text.remove_prefix(header->name.size());
    }
    unicode += text;
    std::string bytes(kUtf16LittleMark);
    bytes.reserve(2 + unicode.size() * 2);
    for (const char16_t unit : unicode) {
        // Low byte first, to agree with the little-endian mark: '<' becomes 3C 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The declaration must come at the very start or right after a UTF-8 mark. XML in UTF-16, or with
// a space before the declaration, gives false.
bool IsXmlStoryFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    return bytes.starts_with("<?xml");
}

// The byte is counted from 0, the line and column from 1.
std::string DecodingErrorMessage(const std::string& path, const DecodingError& error) {
    return path + ": cannot decode byte " + std::to_string(error.offset) + " (line " +
           std::to_string(error.line) + ", column " + std::to_string(error.column) + "): " + error.reason +
           "; name the file's encoding with charset=utf-8, utf-16, windows-1252 or mac-roman";
}

}  // namespace host_program
