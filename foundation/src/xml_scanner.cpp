#include "foundation/xml_scanner.h"

#include <cstring>
#include <optional>

namespace {

// ASCII white space only: bytes from 0x80 are parts of UTF-8 sequences, never separators.
bool IsXmlSpace(uint8 byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

bool SpanEquals(const uint8* data, uint64 length, const char* bytes, uint64 bytesLength) {
    return length == bytesLength && (length == 0 || std::memcmp(data, bytes, length) == 0);
}

// One pass over the buffer. Every operation answers the offset it stopped at, or nothing
// when the buffer ends first (the construct is not complete yet).
class TagReader {
public:
    TagReader(const uint8* buffer, uint64 length) : fBuffer(buffer), fLength(length) {}

    uint8 At(uint64 offset) const { return fBuffer[offset]; }
    const uint8* Pointer(uint64 offset) const { return fBuffer + offset; }
    uint64 Remaining(uint64 offset) const { return fLength - offset; }
    bool Has(uint64 offset) const { return offset < fLength; }

    std::optional<uint64> Find(uint64 from, uint8 byte) const {
        for (uint64 i = from; i < fLength; ++i) {
            if (fBuffer[i] == byte)
                return i;
        }
        return std::nullopt;
    }

    std::optional<uint64> SkipSpace(uint64 from) const {
        for (uint64 i = from; i < fLength; ++i) {
            if (!IsXmlSpace(fBuffer[i]))
                return i;
        }
        return std::nullopt;
    }

    // The first offset from `from` on whose byte is white space or one of the stop bytes.
    std::optional<uint64> FindSpaceOr(uint64 from, const char* stops) const {
        for (uint64 i = from; i < fLength; ++i) {
            if (IsXmlSpace(fBuffer[i]) || (fBuffer[i] != 0 && std::strchr(stops, fBuffer[i]) != nullptr))
                return i;
        }
        return std::nullopt;
    }

    // A comment ends at a '>' preceded by "--" and a byte other than '-'; the byte right
    // after "<!--" (at `first`) may only be that leading byte, never the '>'.
    std::optional<uint64> FindCommentEnd(uint64 first) const {
        for (uint64 i = first + 1; i < fLength; ++i) {
            if (fBuffer[i] == '>' && fBuffer[i - 1] == '-' && fBuffer[i - 2] == '-' && fBuffer[i - 3] != '-')
                return i;
        }
        return std::nullopt;
    }

    // A CDATA section ends at the first "]]>" whose '>' lies at or after `from`.
    std::optional<uint64> FindCDATAEnd(uint64 from) const {
        for (uint64 i = from; i < fLength; ++i) {
            if (fBuffer[i] == '>' && fBuffer[i - 1] == ']' && fBuffer[i - 2] == ']')
                return i;
        }
        return std::nullopt;
    }

    // The '>' that ends a processing instruction: the first "?>" from `from` on.
    std::optional<uint64> FindInstructionEnd(uint64 from) const {
        for (uint64 i = from; i + 1 < fLength; ++i) {
            if (fBuffer[i] == '?' && fBuffer[i + 1] == '>')
                return i + 1;
        }
        return std::nullopt;
    }

    // The end of the <! construct that opens at `open`, or nothing when it is not complete.
    std::optional<uint64> SkipDeclaration(uint64 open) const {
        const uint64 bang = open + 1;
        if (Remaining(bang) < 4)
            return std::nullopt;
        if (At(bang + 1) == '-' && At(bang + 2) == '-' && At(bang + 3) != '-')
            return FindCommentEnd(bang + 3);
        if (Remaining(open) < 9)
            return std::nullopt;
        if (std::memcmp(Pointer(open), "<![CDATA[", 9) == 0)
            return FindCDATAEnd(open + 9);
        return Find(bang + 1, '>');
    }

private:
    const uint8* fBuffer;
    uint64 fLength;
};

// Reads an attribute value that starts at `start` into the attribute. Answers where reading
// goes on: after the closing quote of a quoted value, at the byte that ended any other.
std::optional<uint64> ReadValue(const TagReader& reader, uint64 start, ZqXmlAttribute& attribute) {
    const uint8 quote = reader.At(start);
    if (quote == '"' || quote == '\'') {
        const std::optional<uint64> closing = reader.Find(start + 1, quote);
        if (!closing || !reader.Has(*closing + 1))
            return std::nullopt;
        attribute.value = reader.Pointer(start + 1);
        attribute.valueLength = *closing - (start + 1);
        return *closing + 1;
    }
    // Unquoted: up to white space, "/>" or '>'; a '>' right after '=' gives an empty value.
    uint64 end = start;
    for (;; ++end) {
        if (!reader.Has(end))
            return std::nullopt;
        const uint8 byte = reader.At(end);
        if (IsXmlSpace(byte) || byte == '>')
            break;
        if (byte == '/') {
            if (!reader.Has(end + 1))
                return std::nullopt;
            if (reader.At(end + 1) == '>')
                break;
        }
    }
    attribute.value = reader.Pointer(start);
    attribute.valueLength = end - start;
    return end;
}

// Reads the attributes of a start tag from the byte that ended its name. Answers the offset
// of the '/' or '>' that ends them, or nothing when the buffer ends first.
std::optional<uint64> ReadAttributes(const TagReader& reader, uint64 cursor,
                                     ZqXmlScanner::AttributeVector& attributes) {
    bool atName = false;  // after an attribute without '=' the cursor is on the next name
    for (;;) {
        if (!atName) {
            if (!reader.Has(cursor))
                return std::nullopt;
            if (reader.At(cursor) == '/' || reader.At(cursor) == '>')
                return cursor;
            // Pass over the separator after the name or the previous attribute.
            const std::optional<uint64> name = reader.SkipSpace(cursor + 1);
            if (!name)
                return std::nullopt;
            cursor = *name;
        }
        atName = false;
        const uint64 nameStart = cursor;
        const std::optional<uint64> nameEnd = reader.FindSpaceOr(nameStart, "=/>");
        if (!nameEnd)
            return std::nullopt;
        if (reader.At(*nameEnd) == '/' || reader.At(*nameEnd) == '>')
            return *nameEnd;  // a name cut by the end of the tag is not recorded
        const std::optional<uint64> afterName = reader.SkipSpace(*nameEnd);
        if (!afterName)
            return std::nullopt;
        cursor = *afterName;
        ZqXmlAttribute attribute{reader.Pointer(nameStart), *nameEnd - nameStart, nullptr, 0};
        if (reader.At(cursor) == '=') {
            const std::optional<uint64> valueStart = reader.SkipSpace(cursor + 1);
            if (!valueStart)
                return std::nullopt;
            const std::optional<uint64> valueEnd = ReadValue(reader, *valueStart, attribute);
            if (!valueEnd)
                return std::nullopt;
            cursor = *valueEnd;
        } else {
            atName = true;
        }
        if (attribute.nameLength > 0)
            attributes.push_back(attribute);
    }
}

}  // namespace

void ZqXmlScanner::Init() {
    fTagName = nullptr;
    fTagNameLength = 0;
    AttributeVector().swap(fAttributes);
    fKind = kZqXmlNone;
    fScanPosition = 0;
    fTagStart = 0;
    fContentStart = 0;
}

void ZqXmlScanner::Reset() {
    fKind = kZqXmlNone;
    fScanPosition = 0;
    fContentStart = 0;
    fAttributes.clear();
}

void ZqXmlScanner::AdjustForEdit(uint64 offset, uint64 oldLength, uint64 newLength) {
    if (newLength > oldLength)
        fKind = kZqXmlNone;
    if (offset < fScanPosition)
        fScanPosition += newLength - oldLength;  // modular: a shrinking edit moves it back
}

ZqXmlScanner& ZqXmlScanner::Next(const uint8* buffer, uint64 length) {
    fKind = kZqXmlNone;
    if (!buffer || fScanPosition >= length)
        return *this;
    const TagReader reader(buffer, length);

    // Find the next '<' that opens a tag, skipping text and <! constructs.
    uint64 open = fScanPosition;
    for (;;) {
        const std::optional<uint64> lt = reader.Find(open, '<');
        if (!lt || !reader.Has(*lt + 1))
            return *this;
        open = *lt;
        if (reader.At(open + 1) != '!')
            break;
        const std::optional<uint64> end = reader.SkipDeclaration(open);
        if (!end)
            return *this;
        open = *end + 1;
    }

    std::optional<uint64> close;
    ZqXmlTokenKind kind = kZqXmlStartTag;
    const uint8 marker = reader.At(open + 1);
    if (marker == '/') {
        kind = kZqXmlEndTag;
        fAttributes.clear();
        close = reader.Find(open + 2, '>');
        if (!close)
            return *this;
        uint64 nameEnd = *close;
        while (nameEnd > open + 2 && IsXmlSpace(reader.At(nameEnd - 1)))
            --nameEnd;
        fTagName = reader.Pointer(open + 2);
        fTagNameLength = nameEnd - (open + 2);
    } else if (marker == '?') {
        kind = kZqXmlEmptyTag;
        fAttributes.clear();
        const std::optional<uint64> nameEnd = reader.FindSpaceOr(open + 2, "?");
        if (!nameEnd)
            return *this;
        fTagName = reader.Pointer(open + 1);
        fTagNameLength = *nameEnd - (open + 1);
        close = reader.FindInstructionEnd(*nameEnd);
        if (!close)
            return *this;
    } else {
        fAttributes.clear();
        const std::optional<uint64> nameEnd = reader.FindSpaceOr(open + 1, "/>");
        if (!nameEnd)
            return *this;
        fTagName = reader.Pointer(open + 1);
        fTagNameLength = *nameEnd - (open + 1);
        const std::optional<uint64> attributesEnd = ReadAttributes(reader, *nameEnd, fAttributes);
        if (!attributesEnd)
            return *this;
        if (reader.At(*attributesEnd) == '/') {
            kind = kZqXmlEmptyTag;
            close = reader.Find(*attributesEnd, '>');
            if (!close)
                return *this;
        } else {
            close = attributesEnd;
            fContentStart = *close + 1;
        }
    }
    fKind = kind;
    fTagStart = open;
    fScanPosition = *close + 1;
    return *this;
}

ZqXmlSpan ZqXmlScanner::GetAttribute(const char* name, uint64 nameLength) const {
    for (const ZqXmlAttribute& attribute : fAttributes) {
        if (SpanEquals(attribute.name, attribute.nameLength, name, nameLength))
            return {attribute.value, attribute.valueLength};
    }
    return {};
}

bool ZqXmlScanner::NameIs(const char* literal, uint64 literalLength) const {
    return SpanEquals(fTagName, fTagNameLength, literal, literalLength);
}
