// The lexer: text between tags, control characters, numeric character codes, the header tags and
// the decision when a run of text goes to the agent.

#include "bramo_scanner.h"
#include "foundation/ascii.h"
#include "foundation/char_tables.h"
#include "foundation/text_encoding.h"
#include "foundation/unicode_codec.h"
#include "host/attributes.h"

namespace {

constexpr int32 kCR = 0x0D;
constexpr UTF32TextChar kEmDash = 0x2014;
constexpr UTF32TextChar kReplacementQuestion = '?';

enum class ControlKind : uint8 { kDrop, kCharacter, kBreak };
struct ControlEntry {
    ControlKind kind;
    char16_t value;  // the character, or the break kind
};

// Control characters of the text (unless they pass through) and numeric codes below 32.
constexpr ControlEntry kDrop{ControlKind::kDrop, 0};
constexpr ControlEntry kControlTable[32] = {
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    {ControlKind::kCharacter, 0x000A},  // 7
    kDrop,
    {ControlKind::kCharacter, 0x0009},  // 9
    kDrop,
    {ControlKind::kBreak, 1},           // 11
    {ControlKind::kBreak, 3},           // 12
    {ControlKind::kCharacter, 0x000D},  // 13
    kDrop,
    {ControlKind::kCharacter, 0x2008},  // 15
    {ControlKind::kCharacter, 0x2005},  // 16
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    kDrop,
    {ControlKind::kCharacter, 0x200B},  // 29
    {ControlKind::kCharacter, 0x0007},  // 30
    {ControlKind::kCharacter, 0x00AD},  // 31
};

// The text encodings of the encoding header's digits.
constexpr ZqTextEncoding kEncodingOfDigit[10] = {
    kZqEncodingMacRoman,        kZqEncodingWindows1252,
    kZqEncodingUnspecified8Bit, kZqEncodingUnspecified8Bit,
    kZqEncodingUnspecified8Bit, kZqEncodingUnspecified8Bit,
    kZqEncodingUnspecified8Bit, kZqEncodingUnspecified8Bit,
    kZqEncodingUTF16Native,     kZqEncodingUTF8,
};

}  // namespace

void BramoScanner::LexStep() {
    // The previous step's status was reported; a status of the previous event's second half (a
    // pop with nothing to pop) is the previous tag's, reported under its name before reading on.
    fStatus = kTagScanOK;
    FinishPreviousEvent();
    if (fNoBreakCleanUp) {
        fAttributes.Character().ClearAttribute(host::kTextAttrNoBreakBoss);
        fNoBreakCleanUp = false;
    }
    if (fStatus != kTagScanOK) {
        fEvent = kEventStatus;
        return;
    }
    fBuffered = 0;
    fTagName[0] = 0;
    fElement = 0;
    fStatus = kTagScanOK;
    fEvent = kEventNone;
    for (;;) {
        switch (fLexState) {
        case kLexTag:
            DispatchTag();
            if (fEvent != kEventNone) {
                if (fEvent == kEventApplyCharacterStyle || fEvent >= kEventBeginTextBox)
                    fLastChar = 0;
                return;
            }
            if (EndTextRun())
                return;
            if (fStatus != kTagScanOK) {
                fEvent = kEventStatus;
                return;
            }
            break;
        case kLexStyleSheet:
            if (!ReadStyleSheet()) {
                if (PutTextCharacter('@'))
                    return;
                break;
            }
            if (fEvent != kEventNone)
                return;
            if (fStatus != kTagScanOK) {
                fEvent = kEventStatus;
                return;
            }
            break;
        default:
            if (ReadText())
                return;
            break;
        }
    }
}

// The halves of events 5, 7 and 11 that follow the agent's call.
void BramoScanner::FinishPreviousEvent() {
    ZqDocument* document = fAttributes.Paragraph().GetDocument();
    switch (fEvent) {
    case kEventApplyParagraphStyle: {
        const PMString& name = fParagraphStyle.GetName();
        UID style =
            document ? document->FindParagraphStyle(name.GetUTF16Buffer(), name.NumUTF16TextChars()) : 0;
        const RememberedSheet* remembered = style == 0 ? FindSheet(fParagraphSheets, name) : nullptr;
        if (remembered) {
            // A sheet defined earlier that the document does not hold: its look, as the
            // document's style would give it.
            fAttributes.Paragraph().SetStyleAndOverrides(*remembered->attributes.GetStyle(),
                                                         remembered->attributes.GetAttributes());
            fAttributes.Character().Clear();
            if (remembered->characterStyle != kInvalidUID)
                fAttributes.Character().SetStyle(remembered->characterStyle);
            fStyleSheetState.Assign(fAttributes);
            fStyleSheetState.Character().Clear();
        } else {
            if (style == 0 && document)
                style = document->GetDefaultParagraphStyle();
            fAttributes.Paragraph().SetStyle(style);
        }
        if (fAgent)
            fAgent->ParagraphStyleChanged(&fAttributes);
        break;
    }
    case kEventApplyCharacterStyle: {
        const PMString& name = fCharacterStyle.GetName();
        UID style =
            document ? document->FindCharacterStyle(name.GetUTF16Buffer(), name.NumUTF16TextChars()) : 0;
        const RememberedSheet* remembered = style == 0 ? FindSheet(fCharacterSheets, name) : nullptr;
        if (remembered) {
            fAttributes.Character().SetStyleAndOverrides(*remembered->attributes.GetStyle(),
                                                         remembered->attributes.GetAttributes());
            fStyleSheetState.Character().SetStyleAndOverrides(*remembered->attributes.GetStyle(),
                                                              remembered->attributes.GetAttributes());
        } else {
            if (style == 0 && document)
                style = document->GetDefaultCharacterStyle();
            fAttributes.Character().SetStyle(style);
        }
        if (fAgent)
            fAgent->CharacterStyleChanged(&fAttributes);
        break;
    }
    case kEventEndTextBox:
        PopAttributes(true);
        break;
    default:
        break;
    }
}

// Reads text up to the next tag or event: true when the step returns, false when the lexer
// state changed.
bool BramoScanner::ReadText() {
    const bool markup = (fFlags & kRecognizeTags) != 0;
    const bool typographic = (fFlags & kTypographicQuotes) != 0;
    const bool keepControls = (fFlags & kKeepControlCharacters) != 0;
    for (;;) {
        int32 c = NextChar();
        if (markup && c == '<') {
            fLexState = kLexTag;
            return EndTextRun();
        }
        // "@" starts a style-sheet reference at the start of a paragraph; before version 7.0
        // anywhere. The last character carries over from one scan to the next.
        if (markup && c == '@' && (fFormatVersion < 7.0 || fLastChar == 0 || fLastChar == kCR)) {
            fLexState = kLexStyleSheet;
            return EndTextRun();
        }
        if (c < 0) {
            if (!EndTextRun())
                fEvent = kEventEndOfInput;
            return true;
        }
        if (c < 0x20) {
            if (!keepControls) {
                if (PutControlCharacter(c, false, false))
                    return true;
                continue;
            }
        } else if (IsNoncharacter(c)) {
            continue;
        } else if (typographic) {
            if (c == '"' || c == '\'') {
                const bool closing = !IsOpeningQuoteContext(fLastChar, static_cast<UTF32TextChar>(c));
                c = static_cast<int32>(fAttributes.GetTypographicQuote(c == '"', closing));
            } else if (c == '-') {
                const int32 next = NextChar();
                if (next == '-')
                    c = kEmDash;
                else
                    PutBack(next);
            }
        }
        if (PutTextCharacter(static_cast<UTF32TextChar>(c)))
            return true;
    }
}

// A control character of the text, or a numeric code below 32 from an escape (whose characters
// follow the escape's rules).
bool BramoScanner::PutControlCharacter(int32 character, bool fromEscape, bool noBreak) {
    const ControlEntry& entry = kControlTable[character];
    switch (entry.kind) {
    case ControlKind::kDrop:
        return false;
    case ControlKind::kBreak:
        // Text before the break goes first; the break then comes at the next step.
        if (EndTextRun()) {
            if (!fromEscape)
                PutBack(character);
            return true;
        }
        SetBreak(entry.value);
        return true;
    default:
        if (fromEscape)
            return PutEscapeCharacter(entry.value, noBreak);
        return PutTextCharacter(entry.value);
    }
}

bool BramoScanner::PutEscapeCharacter(UTF32TextChar character, bool noBreak) {
    if (noBreak) {
        MarkNextCharacterNoBreak();
        return PutTextCharacter(character);
    }
    if (PutTextCharacter(character))
        return true;
    // Fixed-width spaces are followed by a zero-width space, so lines may break after them.
    if (character == 0x2002 || character == 0x2005 || character == 0x2008)
        return PutTextCharacter(0x200B);
    return false;
}

// Gives the next character the no-break attribute, unless the character attributes already say
// something of it; the next step removes it again.
void BramoScanner::MarkNextCharacterNoBreak() {
    const AttributeBossList* overrides = fAttributes.Character().GetOverrides();
    if (overrides && overrides->ContainsClass(host::kTextAttrNoBreakBoss))
        return;
    fAttributes.Character().SetBoolAttribute(host::kTextAttrNoBreakBoss, true);
    fNoBreakCleanUp = true;
}

void BramoScanner::SetBreak(int32 kind) {
    fBreakKind = kind;
    fEvent = kEventBreak;
}

bool BramoScanner::EndTextRun() {
    if (fBuffered == 0)
        return false;
    if (fDefinitionKind == kNoDefinition) {
        fEvent = kEventText;
        return true;
    }
    // The text of a definition or header line is dropped; its CR ends the line.
    fBuffered = 0;
    if (fLastChar != kCR)
        return false;
    const int32 kind = fDefinitionKind;
    fDefinitionKind = kNoDefinition;
    switch (kind) {
    case kParagraphStyleDefinition:
        fEvent = kEventDefineParagraphStyle;
        return true;
    case kCharacterStyleDefinition:
        fEvent = kEventDefineCharacterStyle;
        return true;
    case kSkippedDefinition:
        fEvent = kEventEndSkippedDefinition;
        return true;
    case kSkippedHeaderDefinition:
        fEvent = kEventEndSkippedHeader;
        return true;
    default:
        return false;
    }
}

int32 BramoScanner::ReadCharCode() {
    int32 c = NextChar();
    if (c == 'U') {
        c = NextChar();
        if (c == '+')
            c = NextChar();
        int32 value = 0;
        for (int32 digits = 0; digits < 6 && HexDigitValue(c) >= 0; ++digits) {
            value = value * 16 + HexDigitValue(c);
            c = NextChar();
        }
        PutBack(c);
        return IsSurrogate(static_cast<uint32>(value)) || value > 0x10FFFF ? kReplacementQuestion : value;
    }
    int32 value = 0;
    for (int32 digits = 0; digits < 3 && IsAsciiDigit(c); ++digits) {
        value = value * 10 + (c - '0');
        c = NextChar();
    }
    PutBack(c);
    if (value > 255)
        return kReplacementQuestion;
    if (value < 128)
        return value;
    const auto byte = static_cast<uint8>(value);
    const UTF16TextChar mapped = fEncodingIndex == 1 ? Windows1252ToUnicode(byte) : MacRomanToUnicode(byte);
    return mapped == 0 ? value : mapped;
}

int32 BramoScanner::ReadEscapedChar() {
    const int32 c = NextChar();
    if (c == '#') {
        const int32 code = ReadCharCode();
        return code < 0x20 ? 0 : code;
    }
    if (c < 0x20 || IsSurrogate(static_cast<uint32>(c)) || c > 0x10FFFF) {
        PutBack(c);
        return 0;
    }
    return c;
}

void BramoScanner::ReadVersionTag() {
    SetTagName("v");
    fDefinitionKind = kHeaderLine;
    double version = 0;
    const int32 result = ReadNumberParameter(&version, kParamPlainNumber, 0, 10000);
    if (result == 0)
        fFormatVersion = version;
    else if (result > 0)
        SetStatus(result);
}

void BramoScanner::ReadEncodingTag() {
    SetTagName("e");
    const int32 c = NextChar();
    if (!IsAsciiDigit(c)) {
        PutBack(c);
        return;
    }
    fDefinitionKind = kHeaderLine;
    fEncodingIndex = c - '0';
    SwitchEncoding(EncodingOfHeaderDigit(fEncodingIndex));
}

void BramoScanner::SetHeader(double formatVersion, int32 encodingIndex) {
    fFormatVersion = formatVersion;
    fEncodingIndex = encodingIndex;
}

ZqTextEncoding EncodingOfHeaderDigit(int32 digit) {
    return digit >= 0 && digit <= 9 ? kEncodingOfDigit[digit] : kZqEncodingMacRoman;
}

void BramoScanner::SwitchEncoding(int32 encoding) { fInput.SwitchEncoding(encoding); }

void BramoScanner::LineEndInTag() {
    SetStatus(kStatusLineEndInTag);
    PutBack(kCR);
    fLexState = kLexText;
}

void BramoScanner::SetTagName(const char* name) {
    int32 i = 0;
    for (; name[i] != 0 && i < kTagNameUnits - 1; ++i)
        fTagName[i] = static_cast<UTF16TextChar>(static_cast<uint8>(name[i]));
    fTagName[i] = 0;
}

// Appends to the tag name; a name that would pass 31 units is cut.
void BramoScanner::AppendTagName(UTF32TextChar character) {
    int32 length = 0;
    while (fTagName[length] != 0)
        ++length;
    const bool pair = character > 0xFFFF;
    if (length + (pair ? 2 : 1) > kTagNameUnits - 1)
        return;
    if (pair) {
        fTagName[length++] = HighSurrogateOf(character);
        fTagName[length++] = LowSurrogateOf(character);
    } else {
        fTagName[length++] = static_cast<UTF16TextChar>(character < 0x20 ? '?' : character);
    }
    fTagName[length] = 0;
}
