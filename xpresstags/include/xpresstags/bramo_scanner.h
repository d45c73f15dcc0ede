#pragma once
// The XPress Tags reader. Each lexer step reads until it leaves one event, which the scan loop
// turns into calls of the agent: runs of text, paragraph ends, breaks, style sheets, boxes,
// marks, hyperlinks and the reader's own statuses. Every problem is a numbered status reported
// to the agent, whose answer decides whether the scan goes on.
//
// A scanner is made once per output and kept: the format version, the encoding, the style-sheet
// state and the attribute stack stay from one scan to the next, so a header line read once holds
// for every later scan.

#include <deque>

#include "docmodel/hyperlink_record.h"
#include "docmodel/page_item_info.h"
#include "docmodel/style_info.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/u16_string.h"
#include "xpresstags/anchored_box_record.h"
#include "xpresstags/tagged_mark_record.h"
#include "xpresstags/tags_input.h"

// The code point at code-point index `index` of a UTF-16 text, a surrogate pair joined; -1
// beyond the end or at a lone trailing surrogate.
int32 ParameterCodePointAt(const U16String& text, int32 index);

class BramoScanner : public CTaggedTextScanner {
public:
    // What a lexer step leaves for the scan loop.
    enum BramoEvent : int32 {
        kEventNone = 0,
        kEventStatus = 1,                // a status was set and nothing else happened
        kEventBeginScan = 2,             // after construction, Reset and every scan
        kEventText = 3,                  // buffered text to deliver
        kEventDefineParagraphStyle = 4,  // the line of a paragraph style-sheet definition ended
        kEventApplyParagraphStyle = 5,   // a paragraph style sheet applied by a name not set
        kEventDefineCharacterStyle = 6,  // the line of a character style-sheet definition ended
        kEventApplyCharacterStyle = 7,   // a character style sheet applied by a name not set
        kEventEndSkippedDefinition = 8,  // the line of a skipped definition ended
        kEventEndSkippedHeader = 9,      // the line of a skipped header definition ended
        kEventBeginTextBox = 10,
        kEventEndTextBox = 11,
        kEventBeginBox = 12,
        kEventNumberList = 13,
        kEventMasterPage = 14,
        kEventFirstBaseline = 15,
        kEventPageNumberCurrent = 16,  // the page-number escapes 2, 3 and 4
        kEventPageNumberNext = 17,
        kEventPageNumberPrevious = 18,
        kEventBreak = 19,
        kEventCodedItem = 20,
        kEventMarkStart = 21,
        kEventMark = 22,
        kEventTextAnchor = 26,
        kEventHyperlinkStart = 27,
        kEventHyperlinkEnd = 28,
        kEventHyperlink = 29,
        kEventTaggedText = 30,
        kEventEndOfInput = 31,
        kEventCount = 32
    };
    enum BramoLexState : int32 { kLexTag = 0, kLexStyleSheet = 1, kLexText = 2 };
    // What the rest of the current line defines; its text is dropped.
    enum BramoDefinitionKind : int32 {
        kNoDefinition = 0,
        kParagraphStyleDefinition = 1,
        kCharacterStyleDefinition = 2,
        kSkippedDefinition = 3,
        kSkippedHeaderDefinition = 4,
        kHeaderLine = 5
    };
    // The reader's statuses beyond the base's.
    enum : TagScanStatus {
        kStatusBadValue = 9,  // not a valid measurement expression
        kStatusLineEndInTag = 13,
        kStatusEmptyAttributeStack = 25,
        kStatusBadOperator = 27,        // a relative expression's operator is not + - * /
        kStatusNoStyleSheetValue = 30,  // "$" where the style sheet's value cannot be taken
        kStatusNumberTooLong = 37,      // the parameter text cannot be extended: a bare number,
        kStatusStringTooLong = 38,      // a single string,
        kStatusElementTooLong = 39,     // a list element,
        kStatusSubElementTooLong = 40   // a sub-element
    };
    // How ParseParameterValue reads the parameter text.
    enum ParameterFlags : int32 {
        kParamPercent = 0x01,         // a plain number is per cent, returned as a fraction
        kParamRelative = 0x02,        // ".", and "." with an operator and an operand
        kParamPlainNumber = 0x04,     // no unit
        kParamRangeError = 0x08,      // out of range is status 10 rather than clamped
        kParamStyleSheetValue = 0x10  // "$" allowed: answered as kParamIsStyleSheetValue
    };
    static constexpr int32 kParamIsStyleSheetValue = -1;
    // Calls of a parameter handler: begin, element i (>= 0), bare value, commit.
    enum : int32 { kHandlerBegin = -4, kHandlerBareValue = -1, kHandlerCommit = -3, kNoSubElement = -1 };
    static constexpr int32 kTagNameUnits = 32;  // 31 and a terminator
    static constexpr int32 kNumberListCapacity = 100;

    // The handler of a tag's parameter list: (index, sub-index, target, variant).
    using ParameterHandler = void (BramoScanner::*)(int32 index, int32 subIndex, K2AttributeSetMgr* target,
                                                    int32 variant);

    explicit BramoScanner(ZqDocument* document);
    ~BramoScanner() override;

    // Reads the stream with the flags of the base as the mode word; answers 0 at the end of the
    // input, or the first non-zero answer of the agent.
    TagScanStatus Scan(ZqTextStream* stream, ITagScannerAgent* agent) override;
    // Prepares the next scan. The format version, the encoding, the style-sheet state and the
    // attribute stack stay.
    void Reset() override;

    double GetFormatVersion() const { return fFormatVersion; }
    int32 GetEncodingIndex() const { return fEncodingIndex; }

protected:
    struct StackEntry {
        K2AttributeSet paragraph;
        K2AttributeSet character;
        int32 definitionKind;
    };

    // The scan loop's side of the events.
    using EventAction = int32 (*)(BramoScanner& scanner);
    static const EventAction kEventActions[kEventCount];
    template <int32 (BramoScanner::*action)()>
    static int32 Deliver(BramoScanner& scanner) {
        return (scanner.*action)();
    }
    int32 DeliverBeginScan();
    int32 DeliverText();
    int32 DeliverDefineParagraphStyle();
    int32 DeliverApplyParagraphStyle();
    int32 DeliverDefineCharacterStyle();
    int32 DeliverApplyCharacterStyle();
    int32 DeliverBeginBox();
    int32 DeliverEndTextBox();
    int32 DeliverNumberList();
    int32 DeliverMasterPage();
    int32 DeliverPageNumber();
    int32 DeliverBreak();
    int32 DeliverCodedItem();
    int32 DeliverMarkStart();
    int32 DeliverMark();
    int32 DeliverTextAnchor();
    int32 DeliverHyperlinkStart();
    int32 DeliverHyperlinkEnd();
    int32 DeliverHyperlink();
    int32 DeliverTaggedText();
    int32 DeliverNothing() { return 0; }
    int32 RunScanLoop();

    // The lexer.
    void LexStep();
    void FinishPreviousEvent();
    bool ReadText();
    // Whether buffered text ends here; true when that left an event.
    bool EndTextRun();
    // Appends a character of the text; true when the step must return.
    bool PutTextCharacter(UTF32TextChar character);
    // A control character of the text or of a numeric code: true when the step must return.
    bool PutControlCharacter(int32 character, bool fromEscape, bool noBreak);
    // A character of an escape, in its plain or its no-break form.
    bool PutEscapeCharacter(UTF32TextChar character, bool noBreak);
    // Gives the character put next the no-break attribute for it alone.
    void MarkNextCharacterNoBreak();
    void SetBreak(int32 kind);
    int32 ReadCharCode();
    int32 ReadEscapedChar();
    void ReadEscape();
    void ReadVersionTag();
    void ReadEncodingTag();
    void SwitchEncoding(int32 encoding);

    int32 NextChar() { return fInput.NextChar(); }
    // Puts a character back; the end of the input (-1) stays where it is.
    void PutBack(int32 character) {
        if (character >= 0)
            fInput.UngetChar();
    }
    void SetTagName(const char* name);
    void AppendTagName(UTF32TextChar character);
    void SetStatus(TagScanStatus status) { fStatus = status; }
    // Status 13 for a CR met inside a tag: the CR is read again as text.
    void LineEndInTag();

    // The tag dispatcher.
    void DispatchTag();
    void SkipComment();
    void SkipDefinitionTagGroup();

    // Parameters.
    bool ReadParameterList(ParameterHandler handler, K2AttributeSetMgr* target, int32 variant, int32 open,
                           int32 close, int32 separator, bool raw);
    int32 ParseParameterValue(double* value, int32 flags, double min, double max) const;
    int32 ReadNumberParameter(double* value, int32 flags, double min, double max);
    int32 ReadStringParameter();
    int32 ReadName(const int32* terminators, int32 count);
    bool IsParameterChar(UTF32TextChar character, bool ignoreCase) const;

    struct ListSyntax {
        ParameterHandler handler;
        K2AttributeSetMgr* target;
        int32 variant;
        int32 open;
        int32 close;
        int32 separator;
        bool raw;
    };
    enum class ElementEnd { kSeparator, kClose, kError };
    void ReadBareValue(int32 first, ParameterHandler handler, K2AttributeSetMgr* target, int32 variant);
    bool ReadListElements(const ListSyntax& syntax, int32 parentIndex);
    ElementEnd ReadElement(const ListSyntax& syntax, int32 index, bool nested);
    ElementEnd ReadQuotedElement(const ListSyntax& syntax);
    ElementEnd SkipToListEnd(const ListSyntax& syntax);
    void AppendParameterChar(UTF32TextChar character);
    void AppendEscapedParameterChar();

    void PushAttributes();
    void PopAttributes(bool restoreKind);

    TagsInput fInput;
    ZqTextStream* fStream = nullptr;  // during a scan only
    double fFormatVersion = 7.0;
    int32 fEvent = kEventBeginScan;
    int32 fEncodingIndex = 0;
    int32 fLexState = kLexText;
    int32 fDefinitionKind = kNoDefinition;

    ZqParagraphStyleInfo fParagraphStyle;
    ZqCharacterStyleInfo fCharacterStyle;
    AnchoredBoxRecord fBox;
    ZqBasePageItemInfo* fBoxInfo = nullptr;  // the record of the open box's kind
    ZqPageItemInfo fPageItemInfo;
    ZqTextItemInfo fTextItemInfo;
    ZqImageItemInfo fImageItemInfo;
    int32 fNumberList[kNumberListCapacity] = {};
    int32 fNumberCount = 0;
    int32 fMasterPageIndex = 0;
    bool fMasterPageFrameFlag = false;
    bool fMasterPagePageFlag = false;
    int32 fBreakKind = 1;
    int32 fPageNumberKind = 0;
    bool fNoIdentifier = true;
    int16 fIdentifier = 0;
    int32 fCodedItemCode = 0;
    U16String fCodedItemText;
    bool fNoBreakCleanUp = false;
    TaggedMarkRecord fMark = {};
    ZqTextAttributeMgr fStyleSheetState;
    bool fMarkOpen = false;
    bool fHyperlinkOpen = false;
    HyperlinkSpec fHyperlink;
    HyperlinkSpec fAnchor;  // its name is the anchor's
    U16String fEmbeddedText;
    std::deque<StackEntry> fAttributeStack;

    U16String fParameter;  // the element handed to a handler, unescaped and unquoted
    U16String fDisplay;    // the same with every unescaped "|" as the style-group separator
    U16String fRaw;        // in raw mode, the element as typed
    bool fQuoted = false;
    UTF16TextChar fTagName[kTagNameUnits] = {};
    int32 fElement = 0;
    uint32 fResetFlags = 0;
    uint32 fApplyFlags = 0;
};
