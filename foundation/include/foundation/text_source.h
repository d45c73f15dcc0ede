#pragma once
// What the tagged-text readers read their text from: code points one at a time or in runs,
// with one step back, positions to return to, and the encoding the text is read in. A file is
// read through a text stream over its bytes; text already in memory as UTF-16 is read through a
// view of its units, with nothing copied or decoded twice.

#include "foundation/text_encoding.h"

class ZqTextSource {
public:
    virtual ~ZqTextSource() = default;

    // The next code point, or -1 at the end of the text and once reading failed.
    virtual int32 GetChar() = 0;
    // Moves back to where the last GetChar (or the last code point of TakeDirectRun) started.
    virtual void UngetChar() = 0;
    // Takes up to `max` code points ahead into `out` that need no more than a copy, as that many
    // GetChar calls would; answers the count taken, 0 when the next one needs GetChar.
    virtual int32 TakeDirectRun(UTF32TextChar* out, int32 max) = 0;

    // Where reading stands, as a position SeekTo returns to (-1 after the end of the text until
    // ClearEndOfInput). Position 0 is the start.
    virtual int64 Tell() = 0;
    virtual void SeekTo(int64 position) = 0;
    // Forgets that the text ended, so that the source can tell and seek again.
    virtual void ClearEndOfInput() = 0;

    virtual ZqTextEncoding GetEncoding() const = 0;
    // Whether the encoding can no longer change: a byte-order mark or the input fixed it.
    virtual bool IsEncodingSettled() const = 0;
    // Reads on in the encoding, when the source can switch to it.
    virtual void SetEncoding(ZqTextEncoding encoding, bool detectByteOrderMark) = 0;
};
