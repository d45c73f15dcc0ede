#pragma once
// Delimited text: decoded text split into fields by a field separator, records by a record
// separator, sub-fields by a subfield separator, with a quote character that lets a field hold
// any of them.

#include <memory>

#include "foundation/delimited_stops.h"
#include "foundation/text_stream.h"
#include "foundation/u16_string.h"

// The character sets of delimited data as the options store them; any other number reads as
// Windows-1252.
enum ZqCharacterSet : int32 {
    kZqCharacterSetMacRoman = 0,
    kZqCharacterSetWindows1252 = 1,
    kZqCharacterSetUTF8 = 2,
};

// The separators and quote of new options, which the prototype's file types keep but for the
// field separator; a quote of kZqNoQuote lets no character quote a field.
constexpr int32 kZqDefaultFieldSeparator = ',';
constexpr int32 kZqDefaultSubfieldSeparator = 29;  // group separator
constexpr int32 kZqDefaultRecordSeparator = '\r';
constexpr int32 kZqDefaultQuote = '"';
constexpr int32 kZqNoQuote = -1;

struct ZqDelimitedTextOptions {
    int32 flags = 0;  // low 16 bits: skip one header record; third byte: no "" escape
    int32 fieldSeparator = kZqDefaultFieldSeparator;
    int32 subfieldSeparator = kZqDefaultSubfieldSeparator;  // stored as U+200B inside the field
    int32 recordSeparator = kZqDefaultRecordSeparator;
    int32 quote = kZqDefaultQuote;
    int32 crReplacement = '\r';                    // stored for a CR inside a field; 0 or below drops it
    int32 lfReplacement = -1;                      // the same for LF
    int32 vtReplacement = '\n';                    // the same for VT
    int32 characterSet = kZqCharacterSetMacRoman;  // a ZqCharacterSet

    void SetDefaults() { *this = ZqDelimitedTextOptions{}; }
    bool SkipsHeader() const { return (flags & kHeaderMask) != 0; }
    // Sets or clears the header half of the flags; the other half stays as it is.
    void SetSkipsHeader(bool skips) { flags = (flags & ~kHeaderMask) | (skips ? 1 : 0); }
    bool KeepsDoubledQuotes() const { return (flags & kDoubledQuotesMask) != 0; }
    // The text encoding the character set names.
    ZqTextEncoding Encoding() const {
        switch (characterSet) {
        case kZqCharacterSetMacRoman:
            return kZqEncodingMacRoman;
        case kZqCharacterSetUTF8:
            return kZqEncodingUTF8;
        default:
            return kZqEncodingWindows1252;
        }
    }

private:
    static constexpr int32 kHeaderMask = 0xFFFF;
    static constexpr int32 kDoubledQuotesMask = 0xFF0000;
};

// The separator code that a user's text names, up to its first space: one character stands
// for itself (0 for a lone surrogate), a pair for its code point, a decimal number below 256
// for that code. -1 for an empty text, -2 for one that is not all digits, -3 for 256 or more.
int32 ParseSeparatorSpec(const UTF16TextChar* text, int32 length);

class ZqDelimitedTextStream {
public:
    ZqDelimitedTextStream(std::unique_ptr<ZqTextStream> text, const ZqDelimitedTextOptions& options);
    virtual ~ZqDelimitedTextStream() = default;

    // Empties the field and reads the next one into it; nothing is read from a missing stream or
    // one whose state is not good.
    void ReadField(U16String& field);
    // Reads up to `count` fields into `fields` as that many ReadField calls would, while each
    // lies whole in the buffered bytes; answers how many it read. Stops after a field that ends
    // the record (IsEndOfRecord tells) and before one that the bytes do not hold whole, which
    // is left empty for ReadField to read from its start.
    uint32 ReadFieldsInBlocks(U16String* fields, uint32 count);

    bool IsEndOfRecord() const { return fEndOfRecord; }
    ZqTextStream* GetTextStream() const { return fText.get(); }
    ZqDelimitedTextOptions& GetOptions() { return fOptions; }
    // Whether fields are taken from blocks of buffered bytes whose stops are found at once (the
    // default), or every character is read on its own; both read the same fields.
    void SetReadsInBlocks(bool blocks) { fReadsInBlocks = blocks; }

private:
    // What ends a sub-field; kInput also stands for "nothing ends it here".
    enum class SubfieldEnd : uint8 { kSubfield, kField, kRecord, kInput };

    // How far a sub-field read from the buffered bytes got: to its end, or to a character that
    // the character-at-a-time readers take on with (inside plain or quoted content, or before
    // the sub-field's first character).
    enum class BlockRead : uint8 { kEnded, kInPlain, kInQuoted, kNotStarted };

    // Fills the ASCII tables from the options when they changed since they were made.
    void UpdateAsciiClasses() {
        const ZqDelimitedTextOptions& made = fClassifiedOptions;
        if (!fClassified || made.fieldSeparator != fOptions.fieldSeparator ||
            made.subfieldSeparator != fOptions.subfieldSeparator ||
            made.recordSeparator != fOptions.recordSeparator || made.quote != fOptions.quote)
            ClassifyAscii();
    }
    void ClassifyAscii();

    // The stops of up to 64 buffered bytes, found once and used by every run in them while the
    // agent's get area stays the one they were found in.
    struct StopBlock {
        const uint8* begin = nullptr;
        int32 count = 0;
        uint32 fills = 0;
        uint64 plain = 0;
        uint64 quoted = 0;
    };

    // Where a read from the buffered bytes stands: the next byte, the end of the bytes, the
    // stops found last, and what the text stream must learn of the bytes taken.
    struct BlockCursor {
        const uint8* p = nullptr;
        const uint8* last = nullptr;
        uint32 fills = 0;
        StopBlock block;
        bool decodedUTF8 = false;
        int32 lastLength = 1;  // the bytes of the last character taken
    };
    // A cursor over the text stream's buffered bytes; false when there are none to read so.
    bool StartBlockCursor(BlockCursor& cursor);
    // Takes the cursor's bytes as read.
    void Commit(const BlockCursor& cursor, const uint8* begin);
    // Reads a sub-field from the cursor's bytes as far as they go; kNotStarted when it took
    // nothing.
    BlockRead ScanSubfield(U16String& field, BlockCursor& cursor, SubfieldEnd& end);
    BlockRead ReadSubfieldInBlocks(U16String& field, SubfieldEnd& end);
    // A plain field of printable ASCII that ends at a field or record separator in the cursor's
    // bytes, taken whole; false, with nothing taken, for any other.
    bool TakePlainField(U16String& field, BlockCursor& cursor, SubfieldEnd& end);
    // The first stop at or after `p` for plain or quoted content, or `end`, the end of the
    // buffered bytes; finds the stops of the next block into `block` when `p` is past its
    // bytes or the agent's get area was set anew (its `fills` differ).
    const uint8* FindRunEnd(StopBlock& block, const uint8* p, const uint8* end, bool quoted,
                            uint32 fills) const;
    // Appends the ASCII content ahead that needs no decoding, up to its first stop, as that
    // many GetChar calls would.
    void TakeContentRun(U16String& field, bool quoted);
    SubfieldEnd ReadPlain(U16String& field, int32 c);
    SubfieldEnd ReadQuoted(U16String& field);
    SubfieldEnd EndAt(int32 c) const;
    SubfieldEnd EndOf(int32 c) const { return c < 128 ? fAsciiEnds[c] : EndAt(c); }
    // The character at `p` of the buffered bytes before `last` as GetChar would read it, with
    // the bytes it takes in `length`: ASCII as it is, CR LF and LF as CR when line ends fold, a
    // whole UTF-8 sequence in UTF-8 text. -1 where GetChar must read it (an 8-bit byte outside
    // UTF-8, a cut or invalid sequence, a CR whose follower is not buffered).
    int32 CharAt(const uint8* p, const uint8* last, int32& length) const;
    void StoreContent(U16String& field, int32 c) const;

    std::unique_ptr<ZqTextStream> fText;
    ZqDelimitedTextOptions fOptions;
    bool fEndOfRecord = false;
    // What ASCII characters do, from the options: what each ends in a plain sub-field, and
    // which are stored as they are in plain and in quoted sub-fields.
    ZqDelimitedTextOptions fClassifiedOptions;
    bool fClassified = false;
    SubfieldEnd fAsciiEnds[128];
    ZqDelimitedStops fStops;
    bool fReadsInBlocks = true;
    StopBlock fBlock;
    // How the text stream reads the bytes of the sub-field being read in blocks.
    bool fBlockFoldsLineEnds = false;
    bool fBlockReadsUTF8 = false;
};
