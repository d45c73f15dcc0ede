#pragma once
// The XPress Tags reader. Each lexer step reads until it leaves one event, which the scan loop
// turns into calls of the agent: runs of text, paragraph ends, breaks, style sheets, boxes,
// marks, hyperlinks and the reader's own statuses. Every problem is a numbered status reported
// to the agent, whose answer decides whether the scan goes on.
//
// A scanner is made once per output and kept: the format version, the encoding, the style-sheet
// state and the attribute stack stay from one scan to the next, so a header line read once holds
// for every later scan. Text without a header line of its own gets the line's settings from
// SetHeader.

#include <deque>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "docmodel/hyperlink_record.h"
#include "docmodel/open_type_features.h"
#include "docmodel/page_item_info.h"
#include "docmodel/style_info.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/host_allocator.h"
#include "foundation/text_encoding.h"
#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "xpresstags/anchored_box_record.h"
#include "xpresstags/paragraph_format_state.h"
#include "xpresstags/tagged_mark_record.h"
#include "xpresstags/tags_input.h"
#include "xpresstags/translation_table.h"

class ZqTextStream;

// The code point at code-point index `index` of a UTF-16 text, a surrogate pair joined; -1
// beyond the end or at a lone trailing surrogate.
int32 ParameterCodePointAt(const U16String& text, int32 index);
// Appends the code points of UTF-16 units to `points`, surrogate pairs joined, until `capacity`
// code points are there. With `escapes` a backslash and the next character give: a backslash,
// b U+0008, n U+000A, r U+000D, t U+0009, v U+000B; any other character is dropped with it.
// False when not everything fitted.
bool AppendParameterCodePoints(std::vector<UTF32TextChar, ZqHostAllocator<UTF32TextChar>>& points,
                               const UTF16TextChar* units, std::size_t count, std::size_t capacity,
                               bool escapes = false);
// The character a backslash escape of a translation source stands for: "\\" a backslash, b U+0008,
// n U+000A, r U+000D, t U+0009, v U+000B; -1 for any other letter (both are dropped).
int32 TranslationEscapeValue(int32 letter);
// The text encoding of the encoding header's digit (0 to 9).
ZqTextEncoding EncodingOfHeaderDigit(int32 digit);

class ColorSpec;
struct StrokeTypeSpec;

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
        kStatusFontNotFound = 3,
        kStatusTypeStyleNotApplied = 4,  // outline or shadow
        kStatusColorNotFound = 5,
        kStatusCharacterStyleNotFound = 6,
        kStatusBadValue = 9,  // not a valid measurement expression
        kStatusBadFlag = 10,  // a flag other than "0", "1" or "$"
        kStatusLineEndInTag = 13,
        kStatusTranslationMemory = 15,   // the translation table cannot grow
        kStatusTranslationFile = 16,     // no translation file, or it cannot be read
        kStatusSourceTooLong = 17,       // a translation source of more than 4096 code points
        kStatusReplacementTooLong = 18,  // a replacement of more than 16384
        kStatusMasterNotFound = 19,
        kStatusBadStyleSheetHeader = 20,
        kStatusBasedOnNotFound = 21,
        kStatusEmptyAttributeStack = 25,
        kStatusBadOperator = 27,        // a relative expression's operator is not + - * /
        kStatusNoStyleSheetValue = 30,  // "$" where the style sheet's value cannot be taken
        kStatusNumberTooLong = 37,      // the parameter text cannot be extended: a bare number,
        kStatusStringTooLong = 38,      // a single string,
        kStatusElementTooLong = 39,     // a list element,
        kStatusSubElementTooLong = 40,  // a sub-element
        kStatusStyleNameTooLong = 41,   // more than 100 units
        kStatusMarkOutOfOrder = 43,
        kStatusParagraphTagInCharacterStyle = 45,
        kStatusStyleNotSingle = 51,  // an applied name that names no single style
        kStatusHyperlinkOutOfOrder = 52,
        kStatusNextStyleNotFound = 29,
        kStatusMacroInExpansion = 31,  // a call read from another call's expansion
        kStatusMacroNotDefined = 32,
        kStatusMacroBodyTooLong = 33,
        kStatusMacroTableFull = 34,
        kStatusBadPlaceholder = 35,
        kStatusExpansionTooLong = 36
    };
    static constexpr int32 kStyleNameUnits = 100;
    // At most this many style sheets of each kind are remembered by name.
    static constexpr int32 kRememberedSheetCapacity = 256;
    // At most this many entries on the attribute stack.
    static constexpr int32 kAttributeStackCapacity = 256;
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

    // One row of the tag vocabulary (bramo_tags.cpp).
    struct TagEntry;
    using TagAction = void (BramoScanner::*)(const TagEntry& tag);
    // Which attribute set a tag works on.
    enum class TagTarget : uint8 { kNone, kCharacter, kParagraph };
    // What "$" does for a value or string tag.
    enum class DollarRule : uint8 {
        kNotAllowed,  // not a parameter the tag takes
        kStyleSheet,  // the style sheet's value, else the override is removed
        kIgnored,     // accepted, nothing changes
        kStatus30     // "$" cannot be taken here
    };
    struct TagEntry {
        const char* text;  // one to four characters as written
        TagAction action;
        TagTarget target;
        ClassID cls;  // the attribute, when the tag sets one
        int32 flags;  // how the number is read (ParameterFlags)
        double min;   // range of the number
        double max;
        double current;  // the value relative expressions start from when none is set
        DollarRule dollar;
        ParameterHandler list;  // a list tag's handler
        int32 variant;          // a small number the action or the handler tells cases by
    };

    // The name tables. A language by its French, German or English name, else by the
    // document's name for it.
    static bool SetLanguageByName(UID* language, const U16String& name, ZqDocument* document);
    // A one-letter built-in colour, a swatch of the document, else a colour of the name table.
    bool ParseColorName(const U16String& name, ColorSpec* color) const;
    // A rule style of the name table, else a stroke style of the document by name (the
    // record names it even when the document lacks it, and the answer is false).
    bool ParseRuleStyleName(const U16String& name, StrokeTypeSpec* stroke) const;

    explicit BramoScanner(ZqDocument* document);
    ~BramoScanner() override;

    // Reads the source with the flags of the base as the mode word; answers 0 at the end of the
    // input, or the first non-zero answer of the agent.
    TagScanStatus Scan(ZqTextSource* source, ITagScannerAgent* agent) override;
    // As "<v...>" and "<e...>" set them, without a text source to switch.
    void SetHeader(double formatVersion, int32 encodingIndex) override;
    // Prepares the next scan. The format version, the encoding, the style-sheet state and the
    // attribute stack stay.
    void Reset() override;

    // Replaces the translation table by the entries of the named file, as "&tt" does: `escapes`
    // reads backslash escapes in its sources, `quiet` reports nothing when there is no file to
    // read. Statuses: 15 memory, 16 no file, 17 a source too long, 18 a replacement too long.
    void LoadTranslationFile(const U16String& name, bool escapes, bool quiet);
    // Makes `folder` the item of the relative name in the folder's "Bramo" folder, an alias
    // there resolved: 0 for a file, -1302 for a folder, else the error met. Absolute names and
    // names with a ".." part are refused (-37), so the item stays inside the "Bramo" folder.
    static OSErr FindInBramoFolder(ZqFile& folder, const U16String& name);

    double GetFormatVersion() const { return fFormatVersion; }
    int32 GetEncodingIndex() const { return fEncodingIndex; }

    // The actions of the tag vocabulary, reached through its table.
    void TagEndGroup(const TagEntry& tag);
    void TagSkip(const TagEntry& tag);
    void TagLessThan(const TagEntry& tag);
    void TagLineEnd(const TagEntry& tag);
    void TagColon(const TagEntry& tag);
    void TagComment(const TagEntry& tag);
    void TagCodedItem(const TagEntry& tag);
    void TagCodedItemList(const TagEntry& tag);
    void TagSheetCharacterAttributes(const TagEntry& tag);
    void TagOpenType(const TagEntry& tag);
    void TagSkipCharacter(const TagEntry& tag);
    void TagIgnoredFlag(const TagEntry& tag);
    void TagFlag(const TagEntry& tag);
    void TagAnchor(const TagEntry& tag);
    void TagMacroCall(const TagEntry& tag);
    void TagEscape(const TagEntry& tag);
    void TagEncoding(const TagEntry& tag);
    void TagVersion(const TagEntry& tag);
    void TagCharacterStyleSheet(const TagEntry& tag);
    void TagSheetTypeStyle(const TagEntry& tag);
    void TagPlain(const TagEntry& tag);
    void TagToggle(const TagEntry& tag);
    void TagTypeStyleOn(const TagEntry& tag);
    void TagSetInt(const TagEntry& tag);
    void TagValue(const TagEntry& tag);
    void TagKerning(const TagEntry& tag);
    void TagColor(const TagEntry& tag);
    void TagFont(const TagEntry& tag);
    void TagIgnoredString(const TagEntry& tag);
    void TagAlignment(const TagEntry& tag);
    void TagList(const TagEntry& tag);
    void TagTextBox(const TagEntry& tag);
    void TagEndTextBox(const TagEntry& tag);
    void TagBox(const TagEntry& tag);
    void TagNumberList(const TagEntry& tag);
    void TagTranslationFile(const TagEntry& tag);
    void TagEmbeddedText(const TagEntry& tag);
    void TagMasterPage(const TagEntry& tag);
    void TagPush(const TagEntry& tag);
    void TagPop(const TagEntry& tag);
    void TagMarkStart(const TagEntry& tag);
    void TagMark(const TagEntry& tag);
    void TagHyperlinkStart(const TagEntry& tag);
    void TagHyperlink(const TagEntry& tag);
    void TagFirstBaseline(const TagEntry& tag);
    // A list whose handler is not there yet: read to its end and dropped.
    void DropParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    // The handlers of the list tags "&g", "&d", "A", "o(", "&Cb"/"&Ce" and "&Yb"/"&Yx"/"&Ye".
    void NumberListParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void ModeBitParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void CodedItemParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void OpenTypeParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void MarkParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void MacroDefinitionParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void MacroCallParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void TranslationEntryParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void TagTranslationEntry(const TagEntry& tag);
    void HyperlinkParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    enum class BoxKind : uint8 { kText, kPicture, kEmpty, kLine };
    // The box tags "&tb", "&pb", "&nb" and "&lb" in their forms (variant bit 0x01 "u", 0x02
    // "2"), the first-baseline tag "^f" and the page origin "&o".
    void TextBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void PictureBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void EmptyBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void LineParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void FirstBaselineParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void OriginParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    // The box record the box tags fill, and the page origin "&o" keeps; for tests and agents.
    const TaggedBoxSettings& GetBoxSettings() const { return fBox; }
    struct PageOrigin {
        bool set = false;
        bool clearedByBare = false;
        bool stay = false;
        double x = 0;
        double y = 0;
        double pendingX = 0;
        double pendingY = 0;
    };
    const PageOrigin& GetPageOrigin() const { return fOrigin; }
    // The text-box record, whose first-baseline fields "^f" sets as well.
    const ZqTextItemInfo& GetTextItemInfo() const { return fTextItemInfo; }
    // The handlers of the paragraph-format tags "*t", "*p", "*ra"/"*rb" (variant 1 above, 0 below),
    // "*d" and "*kt".
    void TabStopParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void ParagraphFormatParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void RuleParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void DropCapParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);
    void KeepLinesParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant);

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
    ZqDocument* GetDocument() const { return fAttributes.Paragraph().GetDocument(); }
    void DispatchTag();
    const TagEntry* MatchTag(int32 first);
    void ChooseTargets();
    K2AttributeSetMgr* TargetOf(const TagEntry& tag);
    // A refusing setter's status, mapped as the framework maps attribute statuses.
    void CheckSetter(bool done, const K2AttributeSetMgr* target);
    // A name read inside a tag that ended at a CR (status 13) or at the end of the input (status
    // 12, the scan ends): true, the tag is over.
    bool NameEndedTag(int32 end);
    void SkipComment();
    void SkipDefinitionTagGroup();
    void EndGroupAtFamilyEnd(int32 c, const char* family);
    // The value "$" takes from the style-sheet state, or false when it holds none.
    bool StyleSheetValue(const TagEntry& tag, double* value);
    bool CurrentValue(const TagEntry& tag, double* value);
    bool ApplyValue(const TagEntry& tag, K2AttributeSetMgr* target, double value);
    // A name tag's tag name: the tag and its parameter in quotes, cut to 26 units and an ellipsis.
    void SetQuotedTagName(const char* tag, const U16String& name, const char* suffix);

    // Style sheets.
    bool ReadStyleSheet();
    bool ApplyParagraphStyleSheet();
    void DefineStyleSheet();
    void ReadStyleSheetHeader();
    bool ReadHeaderElement(int32 element);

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
    // Macros.
    static constexpr int32 kMacroNameCapacity = 256;
    static constexpr int32 kMacroBodyCapacity = 4096;
    static constexpr std::size_t kMacroTableBytes = 16u << 20;
    using CodePoints = std::vector<UTF32TextChar, ZqHostAllocator<UTF32TextChar>>;
    struct Macro {
        CodePoints name;
        CodePoints body;
        int32 separator;
    };
    void DefineMacro();
    const Macro* FindMacro(const CodePoints& name) const;
    void SubstituteMacroParameter(int32 number, const U16String& text);
    bool ReplaceMacroText(int32 start, int32 end, const UTF32TextChar* text, int32 count);
    std::vector<Macro, ZqHostAllocator<Macro>> fMacros;  // newest last
    std::size_t fMacroBytes = 0;
    CodePoints fMacroName;
    CodePoints fMacroBody;
    int32 fMacroSeparator = ',';
    bool fListOpenRead = false;
    // Translations.
    bool FindTranslationFile(const U16String& name, ZqFile& file);
    void ReadTranslationFile(ZqTextStream& stream, bool escapes, CodePoints& source, CodePoints& replacement);
    static constexpr int32 kSourceCapacity = 4096;
    static constexpr int32 kReplacementCapacity = 16384;
    std::unique_ptr<TranslationTable> fTranslations;
    CodePoints fEntrySource;
    CodePoints fEntryReplacement;
    bool fKeepFirstBackslashes = false;  // element 0 of the list keeps its backslashes
    bool fKeepBackslashes =
        false;  // the element being read keeps them  // the next list's open character was read by the tag

    // Box tags (bramo_box_common.cpp, bramo_box_kinds.cpp).
    static constexpr int32 kCommonBoxSlots = 16;
    void BoxParameters(BoxKind kind, int32 index, int32 subIndex, int32 variant);
    void BoxSlot(BoxKind kind, int32 slot, int32 subIndex, int32 form);
    void BeginBox(ZqPageItemInfo* info, int32 variant);
    void BoxCommonParameter(int32 slot, int32 subIndex, int32 variant);
    void CommitBox(int32 variant, bool line);
    void BoxHorizontalPosition(int32 subIndex);
    void SwitchToRelativePosition();
    void BoxSize(bool width, int32 subIndex, bool textBox);
    void BoxSizeLetters(bool width, const char* allowed);
    void BoxAnchoring(int32 subIndex);
    void BoxTextWrap(int32 subIndex);
    void BoxStroke(int32 subIndex);
    bool BoxColor(ColorSpec* color);
    void BoxStrokeType();
    void BoxNamedSlot(int32 which, int32 subIndex);
    void BoxObjectStyle();
    void TextBoxSlot(int32 slot, int32 subIndex);
    void PictureBoxSlot(int32 slot, int32 subIndex);
    void LineSlot(int32 slot, int32 subIndex);
    void CommitTextBox();
    void CommitPictureBox();
    void CheckBoxSize();
    // The parameter text as a number; on a status the status is set and false answered. With
    // `quiet` a text that does not parse is ignored without a status.
    bool ReadBoxValue(double* value, int32 flags, double min, double max, bool quiet = false);
    // The same for the parameter text from `start` on.
    bool ReadBoxValueAfter(std::size_t start, double* value, int32 flags, double min, double max);
    U16String fBoxScratch;    // keeps its storage from one box to the next
    int32 fBoxPairName = -1;  // the sub-element that named the last pair of the list
    PageOrigin fOrigin;

    bool ReadWholeNumber(double* value, double min, double max);
    void ReadLetterCode(int16* code, const char* letters);
    int32 RecordField(int32 index, int32 subIndex, bool identified);
    void AppendEscapedParameterChar();
    void AppendParameterEscape();

    void PushAttributes();
    void PopAttributes(bool restoreKind);

    // Paragraph formats.
    PendingParagraphFormat fParagraphFormat;
    // How "$" finds the style sheet's value of an attribute class.
    using SheetValueGetter = bool (*)(const K2AttributeSetMgr& sheet, ClassID cls, double* value);
    // Reads the element as a value of `cls`: true with `value` set when it is to be applied (the
    // apply flag `bit` set), for "$" the style sheet's value; a "$" that the style sheet cannot
    // answer sets the reset flag instead, and a bad element the status.
    bool ReadFormatValue(double* value, int32 flags, double min, double max, ClassID cls, uint32 bit,
                         SheetValueGetter getter);
    // Sets `bits` among the apply flags and clears them among the reset flags, or the reverse.
    void MarkApply(uint32 bits) {
        fApplyFlags |= bits;
        fResetFlags &= ~bits;
    }
    void MarkReset(uint32 bits) {
        fResetFlags |= bits;
        fApplyFlags &= ~bits;
    }
    // Whether a bare value is the number 0; another number is status 10, a text status 9.
    bool ReadBareZero();
    // The pending value's fate at commit: its override removed on the reset flag `bit`, then
    // `apply` called on the apply flag, a refusing setter reported as a status.
    template <class Apply>
    void CommitFormatValue(K2AttributeSetMgr* target, uint32 bit, ClassID cls, Apply apply);
    // The same where `apply` sets the class to `value` through the typed setter.
    template <class Value>
    void CommitFormatValue(K2AttributeSetMgr* target, uint32 bit, ClassID cls,
                           bool (K2AttributeSetMgr::*setter)(ClassID, Value),
                           std::type_identity_t<Value> value);

    TagsInput fInput;
    ZqTextSource* fSource = nullptr;  // during a scan only
    double fFormatVersion = 7.0;
    int32 fEvent = kEventBeginScan;
    int32 fEncodingIndex = 0;
    int32 fLexState = kLexText;
    int32 fDefinitionKind = kNoDefinition;

    ZqParagraphStyleInfo fParagraphStyle;
    ZqCharacterStyleInfo fCharacterStyle;
    AnchoredBoxRecord fBox;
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
    OpenTypeFeatureList fOpenTypeRequested;
    OpenTypeFeatureList fOpenTypeCurrent;
    bool fOpenTypeDollar = false;
    HyperlinkSpec fAnchor;  // its name is the anchor's
    U16String fEmbeddedText;
    std::deque<StackEntry> fAttributeStack;
    // The style sheets that definition lines defined, by name: an agent that cannot add them to
    // the document still sees them applied by later pieces of output.
    struct RememberedSheet {
        K2AttributeSet attributes;
        UID characterStyle = kInvalidUID;
    };
    std::map<U16String, RememberedSheet> fParagraphSheets;
    std::map<U16String, RememberedSheet> fCharacterSheets;
    void RememberSheet(std::map<U16String, RememberedSheet>& sheets, const ZqCharacterStyleInfo& sheet,
                       UID characterStyle);
    // The remembered sheet of the name, or null.
    static const RememberedSheet* FindSheet(const std::map<U16String, RememberedSheet>& sheets,
                                            const PMString& name);
    int32 fRefusedPushes = 0;  // pushes refused at the stack's capacity, not yet popped
    K2AttributeSetMgr* fCharacterTarget = nullptr;
    K2AttributeSetMgr* fParagraphTarget = nullptr;

    U16String fParameter;  // the element handed to a handler, unescaped and unquoted
    U16String fDisplay;    // the same with every unescaped "|" as the style-group separator
    U16String fRaw;        // in raw mode, the element as typed
    bool fQuoted = false;
    UTF16TextChar fTagName[kTagNameUnits] = {};
    int32 fElement = 0;
    uint32 fResetFlags = 0;
    uint32 fApplyFlags = 0;
};

// Inline: every character of the text comes through here.
inline bool BramoScanner::PutTextCharacter(UTF32TextChar character) {
    PutChar(character);
    if ((IsBufferFull() || character == '\r') && EndTextRun())
        return true;
    if (fStatus != kTagScanOK) {
        fEvent = kEventStatus;
        return true;
    }
    return false;
}
