/*
 * Writes and reads the fields that make up a value text. Writing goes by code point: a surrogate
 * pair is joined, tested for a backslash and split again, so that the backslash lands before the
 * pair and not inside it. Reading goes by code unit and needs no word of which escapes were used,
 * since a backslash passes whatever unit follows it. A caller takes several fields from one text
 * by handing the same position on from call to call.
 */
#include "attribute_value_text.h"

#include "foundation/unicode_codec.h"
#include "host/attribute_tags.h"
#include "host/pm_stream.h"
#include "host/unicode_class.h"
#include "host/unicode_translator.h"

namespace {

bool NeedsBackslash(UTF32TextChar c, ValueTextEscapes escapes) {
    if (c == u'\\' || (c == u',' && escapes.commas))
        return true;
    if (!escapes.punctuation || c == u'.' || c == u'-')
        return false;
    // Unicode counts '<' and '>' as symbols, not punctuation, so they are named here and do not
    // rest on the host's test.
    return c == u'<' || c == u'>' || UnicodeClass::IsPunctuation(c);
}

void AppendCodePoint(std::u16string& out, UTF32TextChar c) {
    if (c > 0xFFFF) {
        out += HighSurrogateOf(c);
        out += LowSurrogateOf(c);
    } else {
        out += static_cast<char16_t>(c);
    }
}

}  // namespace

void AppendValueField(std::u16string& out, std::u16string_view text, ValueTextEscapes escapes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        UTF32TextChar c = text[i];
        // A high surrogate without its low half stays a single unit and is not dropped.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = CombineSurrogates(text[i], text[i + 1]);
            ++i;
        } else if (c < 0x20) {
            continue;
        }
        if (NeedsBackslash(c, escapes))
            out += u'\\';
        AppendCodePoint(out, c);
    }
}

void AppendValueField(std::u16string& out, UTF32TextChar codePoint, ValueTextEscapes escapes) {
    // Goes through the text form so that a code point below 0x20 is left out here too.
    std::u16string units;
    AppendCodePoint(units, codePoint);
    AppendValueField(out, units, escapes);
}

bool ReadValueField(std::u16string_view text, std::size_t* at, bool toComma, std::u16string* field,
                    bool* endedAtComma) {
    field->clear();
    if (endedAtComma)
        *endedAtComma = false;
    while (*at < text.size()) {
        // The position moves on before the unit is judged, so at a comma it already stands behind
        // it: a\,b,c read to the comma gives the field a,b and leaves the position at 5, on the c.
        const char16_t unit = text[(*at)++];
        char16_t taken = unit;
        if (unit == u'\\') {
            if (*at >= text.size())
                return false;
            taken = text[(*at)++];
        } else if (unit == u',' && toComma) {
            // Tells an empty last field from no field: after "a," the position is at the end of
            // the text, yet one more field, an empty one, follows.
            if (endedAtComma)
                *endedAtComma = true;
            return true;
        }
        // Left out as the writer leaves it out, so that the value read writes the text it was
        // read from.
        if (taken >= 0x20)
            field->push_back(taken);
    }
    return true;
}

int32 SingleCharacterOf(std::u16string_view field) {
    if (field.size() == 2 && IsHighSurrogate(field[0]) && IsLowSurrogate(field[1]))
        return static_cast<int32>(CombineSurrogates(field[0], field[1]));
    if (field.size() != 1 || field[0] < 0x20)
        return -1;
    return field[0];
}

void WriteValueTextTo(IPMStream* stream, int32 format, std::u16string_view text) {
    if (!stream || !stream->IsWriting() || text.empty())
        return;
    if (format == IAttrImportExport::kUTF16Format) {
        for (char16_t unit : text) {
            // Low byte first: U+20AC goes out as AC 20.
            uint8 bytes[2] = {static_cast<uint8>(unit & 0xFF), static_cast<uint8>(unit >> 8)};
            stream->XferByte(bytes, 2);
        }
        return;
    }
    // Mac Roman has at most one byte per unit.
    std::string bytes(text.size(), '\0');
    bytes.resize(static_cast<std::size_t>(CTUnicodeTranslator::Instance()->TextCharToChar(
        text.data(), static_cast<int32>(text.size()), bytes.data(), static_cast<int32>(bytes.size()))));
    if (!bytes.empty())
        stream->XferByte(reinterpret_cast<uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
}
