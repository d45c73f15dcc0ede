// Writing a ZqJsonValue as compact JSON.

#include <charconv>
#include <cmath>

#include "foundation/json_value.h"

namespace {

// The longest 64-bit integers take 20 characters, so the buffer always suffices and the result
// needs no error check.
template <class Number>
void AppendNumber(std::string& out, Number value) {
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, result.ptr);
}

// Sixteen significant digits, as "%.16g" gives them, whatever the process locale. JSON has
// no NaN or infinity: they are written as null.
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[32];
    // Sixteen digits do not tell all doubles apart: the sum of 0.1 and 0.2 is written as 0.3. A
    // whole value gets no point: 5.0 becomes 5.
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, 16);
    out.append(digits, result.ptr);
}

// A run of bytes that need no escape is appended at once; bytes from 0x7F, UTF-8 sequences
// included, are written unchanged.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    out += '"';
    // runStart marks the first byte not yet written. For the text a, newline, b the loop appends a
    // and then the escape, and the append after the loop adds b.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint8 byte = static_cast<uint8>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
            break;
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

}  // namespace

// Replaces what out held, while AppendSerialized keeps it and adds at the end.
bool ZqJsonValue::Serialize(std::string& out) const {
    out.clear();
    return AppendSerialized(out);
}

// Recurses into elements and member values, all appending to the same string. The result is true
// for each type; a string that cannot grow throws instead.
bool ZqJsonValue::AppendSerialized(std::string& out) const {
    switch (Type()) {
    case ZqJsonType::kNull:
        out += "null";
        break;
    case ZqJsonType::kBoolFalse:
        out += "false";
        break;
    case ZqJsonType::kBoolTrue:
        out += "true";
        break;
    case ZqJsonType::kInt64:
        AppendNumber(out, AsInt64());
        break;
    case ZqJsonType::kUInt64:
        AppendNumber(out, AsUInt64());
        break;
    case ZqJsonType::kDouble:
        AppendDouble(out, AsDouble());
        break;
    case ZqJsonType::kString:
        AppendString(out, AsString());
        break;
    case ZqJsonType::kArray: {
        out += '[';
        // Empty before the first element and a comma from then on, so no comma leads or trails.
        const char* separator = "";
        for (const ZqJsonValue& element : *GetArray()) {
            out += separator;
            element.AppendSerialized(out);
            separator = ",";
        }
        out += ']';
        break;
    }
    case ZqJsonType::kObject: {
        out += '{';
        const char* separator = "";
        // Members come out in stored order, and duplicate keys are each written.
        for (const ZqJsonMember& member : *GetMembers()) {
            out += separator;
            AppendString(out, member.key.AsString());
            out += ':';
            member.value.AppendSerialized(out);
            separator = ",";
        }
        out += '}';
        break;
    }
    }
    return true;
}
