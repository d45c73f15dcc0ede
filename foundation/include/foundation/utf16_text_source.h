#pragma once
// A text source over UTF-16 units in memory, read as a text stream reads the same units as
// bytes: a surrogate pair is one code point, a lone surrogate reads as U+FFFD, line ends stay as
// they are, and a U+FEFF that starts the text is taken for a byte-order mark and skipped. Its
// encoding is UTF-16 and stays so. Positions count units from the first; the units are the
// caller's and must outlive the source.

#include <string_view>

#include "foundation/text_source.h"

class ZqUTF16TextSource final : public ZqTextSource {
public:
    explicit ZqUTF16TextSource(std::u16string_view text);

    int32 GetChar() override;
    void UngetChar() override;
    int32 TakeDirectRun(UTF32TextChar* out, int32 max) override;

    int64 Tell() override { return fEnded ? -1 : fNext - fBegin; }
    // A position outside the text ends reading, as a failed seek of a stream does.
    void SeekTo(int64 position) override;
    void ClearEndOfInput() override { fEnded = false; }

    ZqTextEncoding GetEncoding() const override { return kZqEncodingUTF16Native; }
    bool IsEncodingSettled() const override { return true; }
    void SetEncoding(ZqTextEncoding, bool) override {}

private:
    const UTF16TextChar* fBegin;
    const UTF16TextChar* fNext;
    const UTF16TextChar* fEnd;
    int32 fLastCharUnits = 0;  // units the last GetChar took for its code point
    bool fEnded = false;
};
