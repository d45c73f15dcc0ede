/*
 * Gathers scanned characters in a UTF-16 buffer and passes them to an agent in runs. A run ends at
 * a carriage return, when the buffer is full or when the scanner marks a tag's position. Quotes
 * and double hyphens can be turned into typographic characters on the way in. The free functions
 * classify characters and create a scanner through a registered factory.
 */
#include "docmodel/tagged_text_scanner.h"

#include <new>
#include <utility>

#include "host/unicode_class.h"

namespace {

constexpr UTF32TextChar kCR = 0x0D;
constexpr UTF32TextChar kQuotationMark = 0x22;
constexpr UTF32TextChar kApostrophe = 0x27;
constexpr UTF32TextChar kHyphen = 0x2D;
constexpr UTF32TextChar kEmDash = 0x2014;

}  // namespace

CTaggedTextScanner::CTaggedTextScanner(ZqDocument* document)
    : fAttributes(document), fBuffer(std::make_unique<UTF16TextChar[]>(kBufferUnits)) {}

void CTaggedTextScanner::Reset() {
    fBuffered = 0;
    fStatus = kTagScanOK;
}

TagScanStatus CTaggedTextScanner::MapAttributeStatus(AttributeSetStatus status) {
    // Indexed by the attribute status: 2 gives 10, while 1 and 3 both give 28. A value outside the
    // table gives kTagScanNotAvailable.
    static constexpr TagScanStatus kMap[] = {0, 28, 10, 28, 3, 4, 47, 48, 5, 49, 6};
    return status >= 0 && status < static_cast<int32>(std::size(kMap)) ? kMap[status] : kTagScanNotAvailable;
}

void CTaggedTextScanner::FlushText() {
    if (fBuffered == 0)
        return;
    // Without an agent the buffered text is dropped.
    if (fAgent)
        fAgent->PutText(fBuffer.get(), fBuffered);
    fBuffered = 0;
}

bool CTaggedTextScanner::FlushTextAt(int64 position) {
    // Text before the tag must reach the agent before the tag takes effect.
    FlushText();
    fTagPosition = position;
    return true;
}

void CTaggedTextScanner::PutTextChar(UTF32TextChar character) {
    PutChar(character);
    if (character == kCR || IsBufferFull())
        FlushText();
}

void CTaggedTextScanner::PutTypographicChar(UTF32TextChar character) {
    if (fFlags & kTypographicQuotes) {
        if (character == kQuotationMark || character == kApostrophe) {
            const bool closing = !IsOpeningQuoteContext(fLastChar, character);
            // Once the first hyphen has been flushed it cannot be taken back, so the second then
            // stays a hyphen.
            character = fAttributes.GetTypographicQuote(character == kQuotationMark, closing);
        } else if (character == kHyphen && fLastChar == kHyphen && fBuffered > 0 &&
                   fBuffer[fBuffered - 1] == kHyphen) {
            // The hyphen before it is still buffered: the two become one dash.
            --fBuffered;
            character = kEmDash;
        }
    }
    PutTextChar(character);
}

int32 FilterControlCharacter(UTF32TextChar character) {
    if (character >= 32)
        return static_cast<int32>(character);
    switch (character) {
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 24:
        return static_cast<int32>(character);
    default:
        // Negative, so it cannot be mistaken for a character that was let through.
        return -2;
    }
}

bool IsOpeningQuoteContext(UTF32TextChar previous, UTF32TextChar quote) {
    switch (previous) {
    case 0:
    case 0x201C:
    case '(':
    case '[':
    case '{':
        return true;
    case 0x2018:
        // After an opening single quote a double quote opens a nested quotation, but an apostrophe
        // closes the one just opened.
        return quote != kApostrophe;
    default:
        return UnicodeClass::IsWhiteSpace(previous) != 0;
    }
}

namespace {
TaggedTextScannerFactory gXPressTagsScannerFactory = nullptr;
}  // namespace

TaggedTextScannerFactory RegisterXPressTagsScannerFactory(TaggedTextScannerFactory factory) {
    // The former factory is returned so that a caller can put it back.
    return std::exchange(gXPressTagsScannerFactory, factory);
}

CTaggedTextScanner* MakeXPressTagsScanner(ZqDocument* document) {
    if (!gXPressTagsScannerFactory)
        return nullptr;
    try {
        // Only a lack of memory becomes nullptr; other exceptions reach the caller.
        return gXPressTagsScannerFactory(document);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
