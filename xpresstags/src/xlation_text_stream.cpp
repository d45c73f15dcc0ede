/*
 * Answers an invalid sequence by switching the stream to its one-byte fallback encoding,
 * Windows-1252 or Mac Roman, and mapping the byte through that encoding's table; with another
 * fallback it yields U+FFFD.
 */
#include "xpresstags/xlation_text_stream.h"

#include "foundation/char_tables.h"

namespace {

constexpr int32 kReplacementCharacter = 0xFFFD;

}  // namespace

XlationTextStream::XlationTextStream(ZqStreamAgent* agent, ZqTextEncoding encoding, int32 lineEndMode,
                                     ZqTextEncoding fallback)
    : ZqTextStream(agent, encoding, lineEndMode), fFallback(fallback) {}

int32 XlationTextStream::OnInvalidSequence(int32 first) {
    if (fFallback != kZqEncodingWindows1252 && fFallback != kZqEncodingMacRoman)
        return kReplacementCharacter;
    // The switch comes before the range check, so a value that fits no byte still changes the
    // encoding.
    SetEncoding(fFallback, false);
    if (first < 0 || first > 0xFF)
        return kReplacementCharacter;
    const auto byte = static_cast<uint8>(first);
    const UTF16TextChar mapped =
        fFallback == kZqEncodingWindows1252 ? Windows1252ToUnicode(byte) : MacRomanToUnicode(byte);
    return mapped == 0 ? kReplacementCharacter : mapped;
}
