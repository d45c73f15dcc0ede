/*
 * Moves text between UTF-16, UTF-8 and the host's PMString. Both UTF-8 writers share
 * ForEachUTF8Piece and differ only in where the pieces go, while the PMString functions decode one
 * code point at a time through AppendUTF8ToPMString.
 */
#include "foundation/host_strings.h"

#include <new>
#include <stdexcept>

#include "foundation/unicode_codec.h"
#include "foundation/ustr.h"
#include "host/string_utils.h"

namespace {

// UTF-8 is gathered in pieces of this size and handed on whenever fewer than 4 bytes of room
// are left, and at the end.
constexpr int32 kPieceSize = 128;

// The sink gets a pointer into a local buffer that is reused, so it must consume the bytes before
// returning.
template <class Sink>
void ForEachUTF8Piece(const UTF16TextChar* units, int32 count, Sink&& sink) {
    uint8 piece[kPieceSize];
    int32 used = 0;
    for (int32 i = 0; i < count; ++i) {
        UTF32TextChar codePoint = units[i];
        // A valid pair is consumed as one code point, and ++i skips its second half. An unpaired
        // surrogate goes to EncodeUTF8 as it is.
        if (IsHighSurrogate(codePoint) && i + 1 < count && IsLowSurrogate(units[i + 1]))
            codePoint = CombineSurrogates(codePoint, units[++i]);
        const int32 written = EncodeUTF8(piece + used, kPieceSize - used, codePoint);
        if (written > 0)
            used += written;
        // A code point takes at most 4 bytes in UTF-8, so this leaves enough room for the next
        // one. After 125 ASCII characters only 3 bytes are free, and the piece is handed on.
        if (kPieceSize - used < 4) {
            sink(piece, used);
            used = 0;
        }
    }
    if (used > 0)
        sink(piece, used);
}

}  // namespace

int32 AppendUTF16AsUTF8(std::string& out, const UTF16TextChar* units, int32 count) {
    if (!units || count < 1)
        return 0;
    try {
        ForEachUTF8Piece(units, count, [&out](const uint8* bytes, int32 n) {
            out.append(reinterpret_cast<const char*>(bytes), n);
        });
    } catch (const std::bad_alloc&) {
        // Pieces appended before the failure remain in `out`.
        return 12;
    } catch (const std::length_error&) {
        return 12;
    }
    return 0;
}

void WriteUTF16AsUTF8(IXferBytes* out, const UTF16TextChar* units, int32 count) {
    if (!out || !units || count < 1)
        return;
    ForEachUTF8Piece(units, count,
                     [out](const uint8* bytes, int32 n) { out->Write(bytes, static_cast<uint32>(n)); });
}

void AppendUTF8ToPMString(PMString& text, const char* bytes, int32 length) {
    const auto* in = reinterpret_cast<const uint8*>(bytes);
    for (int32 at = 0; in && at < length;) {
        int32 consumed = 0;
        const int32 codePoint = DecodeUTF8(in + at, length - at, &consumed);
        // Decoding stops at the first invalid sequence and keeps the text before it.
        if (codePoint < 0)
            break;
        text.AppendW(static_cast<UTF32TextChar>(codePoint));
        at += consumed;
    }
    // Marks the text as literal, even when nothing was appended.
    text.SetTranslatable(kFalse);
}

void SetPMStringFromUTF8(PMString& text, const char* bytes, int32 length) {
    text.clear();
    AppendUTF8ToPMString(text, bytes, length);
}

PMString MakePMStringFromUTF8(const char* bytes, int32 length) {
    PMString text;
    AppendUTF8ToPMString(text, bytes, length);
    return text;
}

PMString MakeParameterizedPMString(const char* key, const PMString& p1, const PMString& p2,
                                   const PMString& p3) {
    PMString text(key, kTranslateDuringCall);
    // The parameters are filled in after the key has been translated, so they land in the
    // translated text.
    StringUtils::ReplaceStringParameters(&text, p1, p2, p3);
    text.SetTranslatable(kFalse);
    return text;
}

UTF16TextChar* CopyPMStringToUStr(const PMString& text, UTF16TextChar* buffer, int32 capacity) {
    if (UStrCopyN(buffer, capacity, text.GetUTF16Buffer(), text.NumUTF16TextChars()) != kUStrNoError &&
        buffer && capacity > 0)
        buffer[0] = 0;
    return buffer;
}
