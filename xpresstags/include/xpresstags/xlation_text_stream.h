#pragma once
// The text stream of a translation file: read as its encoding says until a byte sequence does
// not decode, then in the fallback encoding from that byte on.

#include "foundation/text_stream.h"

class XlationTextStream : public ZqTextStream {
public:
    // The fallback is Windows-1252 or Mac Roman; with any other, undecodable input reads as
    // U+FFFD.
    XlationTextStream(ZqStreamAgent* agent, ZqTextEncoding encoding, int32 lineEndMode,
                      ZqTextEncoding fallback);

    ZqTextEncoding GetFallbackEncoding() const { return fFallback; }

protected:
    // Switches to the fallback (no byte-order-mark detection) and answers the byte through the
    // fallback's table. Replacements are not counted.
    int32 OnInvalidSequence(int32 first) override;

private:
    ZqTextEncoding fFallback;
};
