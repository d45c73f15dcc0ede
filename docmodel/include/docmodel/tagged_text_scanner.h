#pragma once
// The base of the tagged-text readers: the formatting state the tags change, the caller's flags,
// the scan's status and the buffer that hands text to the agent in runs of at most 1024 units,
// each run reaching the agent before the state change that follows it.

#include <memory>

#include "docmodel/tag_scanner_agent.h"
#include "docmodel/text_attribute_mgr.h"
#include "foundation/unicode_codec.h"

class ZqTextSource;

class CTaggedTextScanner {
public:
    // The flags the caller sets before a scan.
    enum Flags : uint32 {
        kRecognizeTags = 0x1,         // without it '<' is ordinary text
        kTypographicQuotes = 0x2,     // straight quotes become typographic, two hyphens a dash
        kKeepControlCharacters = 0x4  // characters below 32 pass unfiltered
    };
    static constexpr int32 kBufferUnits = 1024;

    // Flags kRecognizeTags, status 0.
    explicit CTaggedTextScanner(ZqDocument* document);
    CTaggedTextScanner(const CTaggedTextScanner&) = delete;
    CTaggedTextScanner& operator=(const CTaggedTextScanner&) = delete;
    virtual ~CTaggedTextScanner() = default;

    // Reads the source and hands what it finds to the agent; answers the scan's status.
    virtual TagScanStatus Scan(ZqTextSource* source, ITagScannerAgent* agent) = 0;
    // Sets what a header line would, for text that comes without one: the format version and
    // the digit of the encoding that the text's character codes name. The setting holds for
    // every later scan until the text's own header changes it. Readers without a header line
    // ignore it.
    virtual void SetHeader(double /*formatVersion*/, int32 /*encodingIndex*/) {}
    // Prepares the next scan: no buffered text, status 0. The formatting state stays.
    virtual void Reset();

    uint32 GetFlags() const { return fFlags; }
    void SetFlags(uint32 flags) { fFlags = flags; }
    TagScanStatus GetStatus() const { return fStatus; }
    ZqTextAttributeMgr& GetAttributes() { return fAttributes; }

    static TagScanStatus MapAttributeStatus(AttributeSetStatus status);

protected:
    // Appends one code point (a surrogate pair above U+FFFF) and records it as the last
    // character; the caller makes room first.
    void PutChar(UTF32TextChar character);
    // 1023 units or more: a surrogate pair always still fits.
    bool IsBufferFull() const { return fBuffered >= kBufferUnits - 1; }
    // Hands the buffered text to the agent, if any, and empties the buffer.
    void FlushText();
    // The same, then records the position of the tag about to be handled.
    bool FlushTextAt(int64 position);
    // Puts a character of the text, flushing after a paragraph end and when the buffer is full.
    void PutTextChar(UTF32TextChar character);
    // Puts an ordinary character, with kTypographicQuotes turning straight quotes into
    // typographic ones and two hyphens into a dash.
    void PutTypographicChar(UTF32TextChar character);

    ITagScannerAgent* fAgent = nullptr;  // during a scan only
    ZqTextAttributeMgr fAttributes;
    uint32 fFlags = kRecognizeTags;
    TagScanStatus fStatus = kTagScanOK;
    int64 fTagPosition = 0;
    std::unique_ptr<UTF16TextChar[]> fBuffer;
    int32 fBuffered = 0;
    // The code point most recently put; 0 at the start and after each paragraph end. It carries
    // over from one scan to the next.
    UTF32TextChar fLastChar = 0;
};

// Inline: the readers put every character of the text through it.
inline void CTaggedTextScanner::PutChar(UTF32TextChar character) {
    if (character > 0xFFFF) {
        fBuffer[fBuffered++] = HighSurrogateOf(character);
        fBuffer[fBuffered++] = LowSurrogateOf(character);
    } else {
        fBuffer[fBuffered++] = static_cast<UTF16TextChar>(character);
    }
    fLastChar = character;
}

// The character unchanged when it is 32 or above or one of the control characters 3, 7, 8, 9,
// 10, 13 and 24; -2 (drop it) for every other character below 32.
int32 FilterControlCharacter(UTF32TextChar character);
// Whether a straight quote after `previous` opens a quotation: at the start of the text, after
// white space, an opening double quote or an opening bracket, or after an opening single quote
// when the quote is not the apostrophe.
bool IsOpeningQuoteContext(UTF32TextChar previous, UTF32TextChar quote);

// The XPress Tags reader is a library of its own that registers how it is made; until one is
// registered, none can be made. Registration and making happen on the main thread.
using TaggedTextScannerFactory = CTaggedTextScanner* (*)(ZqDocument* document);
// Replaces the registered maker (null: none) and answers the one it replaced.
TaggedTextScannerFactory RegisterXPressTagsScannerFactory(TaggedTextScannerFactory factory);
// A new XPress Tags reader for the document, which the caller deletes; null when no maker is
// registered or the maker could not make one.
CTaggedTextScanner* MakeXPressTagsScanner(ZqDocument* document);
