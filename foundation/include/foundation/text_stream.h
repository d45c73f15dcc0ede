#pragma once
// A text stream decodes the bytes of a stream agent into Unicode characters: it recognises
// byte-order marks, guesses UTF-16 from the zero bytes of a text without one, reads 8-bit text through the
// Windows-1252 and Mac Roman tables while accepting UTF-8 sequences met in it, replaces undecodable input by
// U+FFFD and counts it, and folds line ends. It is the text source of files and other byte
// input; its positions are byte offsets.

#include "foundation/byte_stream.h"
#include "foundation/text_source.h"
#include "foundation/u16_string.h"

class ZqTextStream : public ZqStream, public ZqTextSource {
public:
    // The agent's default encoding (Mac Roman without an agent), or the given one. Both arm
    // byte-order-mark detection for the first read.
    ZqTextStream(ZqStreamAgent* agent, int32 lineEndMode);
    ZqTextStream(ZqStreamAgent* agent, ZqTextEncoding encoding, int32 lineEndMode);
    ~ZqTextStream() override = default;

    // The next code point, or -1 at the end of input and once the stream failed or went bad.
    // Declared inline, so that the class's vtable is made with its first out-of-line virtual in
    // text_stream.cpp, not in every file that includes this one.
    inline int32 GetChar() final;
    // The bytes ahead in the agent's buffer, `count` of them, while GetChar reads an ASCII byte
    // other than CR and LF as that one character; null with a count of 0 while it does not (a
    // byte-order mark may still come, a wide encoding, a stream that is not good).
    const uint8* GetDirectBytes(int64& count) const {
        count = IsFastPathOpen() ? fAgent->GetBufferedCount() : 0;
        return count > 0 ? fAgent->GetBuffered() : nullptr;
    }
    // Takes `count` bytes that GetDirectBytes showed, as GetChar would: ASCII, line ends as the
    // line-end mode reads them, and whole sequences that DecodeBufferedUTF8 read when
    // `decodedUTF8` says so; the last character taken had `lastCharBytes` bytes.
    void SkipDirectBytes(int64 count, bool decodedUTF8 = false, int32 lastCharBytes = 1) {
        fAgent->Skip(count);
        fLastCharBytes = lastCharBytes;
        if (decodedUTF8)
            fFlags |= kSettled;
    }
    // The code point of the UTF-8 sequence at `p`, when the stream reads UTF-8 and the sequence
    // lies whole and valid before `end`, with its byte count in `length`; -1 otherwise, for
    // GetChar to read. Takes nothing.
    int32 DecodeBufferedUTF8(const uint8* p, const uint8* end, int32& length) const;
    // Decodes into `out` up to `max` characters ahead that are in the agent's buffer and need
    // nothing but their bytes read, as that many GetChar calls would: ASCII other than CR and LF
    // where GetChar reads ASCII bytes as they are, and in UTF-16 every unit that is not a
    // surrogate (nor CR or LF when line ends fold). Stops before the first other character;
    // answers the count taken, 0 while a byte-order mark may still come or the stream is not good.
    int32 TakeDirectRun(UTF32TextChar* out, int32 max) final;
    // Moves back to where the last GetChar started.
    void UngetChar() final;
    int64 Tell() final { return ZqStream::Tell(); }
    void SeekTo(int64 position) final { ZqStream::SeekTo(position); }
    void ClearEndOfInput() final { ZqStream::ClearEndOfInput(); }
    // Switches the encoding, unless the agent refuses it or a settled encoding would change
    // between the 8-bit/UTF-8 group and the UTF-16/UTF-32 group. Resets the replacement count.
    void SetEncoding(ZqTextEncoding encoding, bool detectByteOrderMark) final;

    ZqTextEncoding GetEncoding() const final { return fEncoding; }
    bool IsEncodingSettled() const final { return (fFlags & kSettled) != 0; }
    // Whether the encoding is UTF-16 guessed from the zero bytes of a text without a mark.
    bool IsEncodingGuessed() const { return (fFlags & kGuessed) != 0; }
    // Sequences replaced since the stream was made or its encoding set.
    int32 GetReplacementCount() const { return fReplacements; }

protected:
    // The character to deliver for an undecodable sequence starting with `first` (a byte, or a
    // unit in UTF-16 and UTF-32). Counts one replacement and answers U+FFFD.
    virtual int32 OnInvalidSequence(int32 first);
    // The same for a sequence that the end of input cuts off.
    virtual int32 OnTruncatedSequence(int32 first);

    void CountReplacement() { ++fReplacements; }

private:
    enum Flags : uint8 { kDetectMark = 0x01, kSettled = 0x02, kGuessed = 0x04 };

    int32 ReadChar();
    int32 DetectByteOrderMark(int32 first);
    bool ReadsAsUTF16(int32 first, bool bigEndian);
    void SettleOn(ZqTextEncoding encoding);
    int32 DecodeSingleByte(int32 lead);
    int32 TakeUTF8Sequence(int32 lead);
    int32 DecodeUTF8Sequence(int32 lead);
    int32 DecodeWide(int32 first);
    int32 TakeUnit(int32 first, int32 unitSize, bool bigEndian, uint32& unit);
    bool TakeLineFeed();
    int32 Take();
    void GiveBack(int32 count);
    bool IsFastPathOpen() const { return fState == kGood && fFastEncoding; }
    void UpdateFastPath();

    int32 fReplacements = 0;
    ZqTextEncoding fEncoding;
    uint8 fFlags = kDetectMark;
    bool fFastEncoding = false;  // ASCII bytes need no decoding and no mark detection is armed
    int32 fLastCharBytes = 0;    // bytes the last GetChar took for its character
};

inline int32 ZqTextStream::GetChar() {
    if (IsFastPathOpen()) {
        const int32 byte = fAgent->BufferedByte();
        if (byte >= 0 && byte < 0x80 && byte != '\r' && byte != '\n') {
            fAgent->Skip();
            fLastCharBytes = 1;
            return byte;
        }
    }
    return ReadChar();
}
