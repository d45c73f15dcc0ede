/*
 * Runs a scan as a loop of events: LexStep is called between deliveries, and the event in `fEvent`
 * picks an entry of the action table, whose Deliver method passes the data held in the scanner's
 * fields to the agent. A non-zero answer from the agent stops the loop and becomes the result of
 * the scan. The agent and the source are set only while Scan runs, and the agent may be null.
 * Style definitions are also remembered by name as they are delivered, so that FindSheet can look
 * them up later.
 */
#include "bramo_scanner.h"

#include "host/attributes.h"

namespace {

constexpr UTF32TextChar kCR = 0x0D;
constexpr UTF32TextChar kPageNumberCharacter = 0x18;

}  // namespace

// Indexed by event; events 23 to 25 are never raised.
const BramoScanner::EventAction BramoScanner::kEventActions[kEventCount] = {
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 0 none
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 1 a status alone
    &BramoScanner::Deliver<&BramoScanner::DeliverBeginScan>,             // 2
    &BramoScanner::Deliver<&BramoScanner::DeliverText>,                  // 3
    &BramoScanner::Deliver<&BramoScanner::DeliverDefineParagraphStyle>,  // 4
    &BramoScanner::Deliver<&BramoScanner::DeliverApplyParagraphStyle>,   // 5
    &BramoScanner::Deliver<&BramoScanner::DeliverDefineCharacterStyle>,  // 6
    &BramoScanner::Deliver<&BramoScanner::DeliverApplyCharacterStyle>,   // 7
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 8 a skipped definition ended
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 9 a skipped header ended
    &BramoScanner::Deliver<&BramoScanner::DeliverBeginBox>,              // 10 text box
    &BramoScanner::Deliver<&BramoScanner::DeliverEndTextBox>,            // 11
    &BramoScanner::Deliver<&BramoScanner::DeliverBeginBox>,              // 12 other boxes
    &BramoScanner::Deliver<&BramoScanner::DeliverNumberList>,            // 13
    &BramoScanner::Deliver<&BramoScanner::DeliverMasterPage>,            // 14
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 15 first baseline
    &BramoScanner::Deliver<&BramoScanner::DeliverPageNumber>,            // 16
    &BramoScanner::Deliver<&BramoScanner::DeliverPageNumber>,            // 17
    &BramoScanner::Deliver<&BramoScanner::DeliverPageNumber>,            // 18
    &BramoScanner::Deliver<&BramoScanner::DeliverBreak>,                 // 19
    &BramoScanner::Deliver<&BramoScanner::DeliverCodedItem>,             // 20
    &BramoScanner::Deliver<&BramoScanner::DeliverMarkStart>,             // 21
    &BramoScanner::Deliver<&BramoScanner::DeliverMark>,                  // 22
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 23
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 24
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,               // 25
    &BramoScanner::Deliver<&BramoScanner::DeliverTextAnchor>,            // 26
    &BramoScanner::Deliver<&BramoScanner::DeliverHyperlinkStart>,        // 27
    &BramoScanner::Deliver<&BramoScanner::DeliverHyperlinkEnd>,          // 28
    &BramoScanner::Deliver<&BramoScanner::DeliverHyperlink>,             // 29
    &BramoScanner::Deliver<&BramoScanner::DeliverTaggedText>,            // 30
    &BramoScanner::Deliver<&BramoScanner::DeliverNothing>,  // 31 the end: the scan loop ends the scan
};

BramoScanner::BramoScanner(ZqDocument* document)
    : CTaggedTextScanner(document),
      fParagraphStyle(document),
      fCharacterStyle(document),
      fStyleSheetState(document) {
    Reset();
}

BramoScanner::~BramoScanner() = default;

// Puts the lexer and the open constructs back to their starting state. The remembered style sheets
// are not among the things cleared here.
void BramoScanner::Reset() {
    CTaggedTextScanner::Reset();
    fEvent = kEventBeginScan;
    fCodedItemCode = 0;
    fNoBreakCleanUp = false;
    fTagName[0] = 0;
    fElement = 0;
    fInput.Reset();
    fLexState = kLexText;
    fDefinitionKind = kNoDefinition;
    fMarkOpen = false;
    fHyperlinkOpen = false;
    // A definition line ends with its scan, also when a text box on it is closed later.
    for (StackEntry& entry : fAttributeStack)
        entry.definitionKind = kNoDefinition;
}

TagScanStatus BramoScanner::Scan(ZqTextSource* source, ITagScannerAgent* agent) {
    fAgent = agent;
    fSource = source;
    fInput.SetSource(source);
    // A status left by a scan that an answer stopped was reported then.
    if (fEvent == kEventBeginScan)
        fStatus = kTagScanOK;
    const int32 result = RunScanLoop();
    // Set back even when an answer stopped the scan midway, so that the next Scan starts with the
    // begin event and a clear status.
    fEvent = kEventBeginScan;
    fAgent = nullptr;
    fSource = nullptr;
    fInput.SetSource(nullptr);
    return result;
}

// Each pass reports a pending status first, then delivers the event, then lexes on. The result is
// the answer that stopped the loop, or 0 when the input ran out; tag errors reach the caller only
// through ReportStatus.
int32 BramoScanner::RunScanLoop() {
    bool begun = false;
    int32 result = 0;
    for (;;) {
        // A definition line that the input ends before its CR defines nothing.
        if (fEvent == kEventEndOfInput &&
            (fDefinitionKind == kParagraphStyleDefinition || fDefinitionKind == kCharacterStyleDefinition)) {
            fDefinitionKind = kNoDefinition;
            // An earlier status is kept, since it names the first thing that went wrong.
            if (fStatus == kTagScanOK)
                fStatus = kTagScanEndInTag;
        }
        if (fStatus != kTagScanOK && fAgent) {
            result = fAgent->ReportStatus(fStatus, fTagName, fElement);
            if (result != 0)
                break;
        }
        if (fEvent == kEventEndOfInput)
            break;
        // Set before the delivery, so an agent that answers BeginScan with a stop still gets its
        // EndScan. If the status report stops the loop first, neither call is made.
        begun = begun || fEvent == kEventBeginScan;
        result = kEventActions[fEvent](*this);
        if (result != 0)
            break;
        LexStep();
    }
    // Whatever ended the scan, an agent that saw its beginning sees its end.
    if (begun && fAgent)
        fAgent->EndScan(&fAttributes);
    return result;
}

int32 BramoScanner::DeliverBeginScan() {
    const int32 result = fAgent ? fAgent->BeginScan(&fAttributes) : 0;
    // Taken after BeginScan, because the agent is given `fAttributes` and may fill it in. Only the
    // character part is then cleared.
    fStyleSheetState.Assign(fAttributes);
    fStyleSheetState.Character().Clear();
    return result;
}

int32 BramoScanner::DeliverText() {
    // Flushed first, so that the agent has the paragraph's text before it is told that the
    // paragraph ends.
    FlushText();
    if (fLastChar == kCR && fAgent)
        return fAgent->EndParagraph(&fAttributes);
    return 0;
}

int32 BramoScanner::DeliverDefineParagraphStyle() {
    // Remembered before the agent is asked, so the definition is kept whatever the answer is. The
    // last argument of the agent call is false for a definition and true for applying a style.
    RememberSheet(fParagraphSheets, fParagraphStyle, fParagraphStyle.GetCharacterStyle());
    return fAgent ? fAgent->DefineParagraphStyle(&fParagraphStyle, false) : 0;
}

int32 BramoScanner::DeliverApplyParagraphStyle() {
    return fAgent ? fAgent->DefineParagraphStyle(&fParagraphStyle, true) : 0;
}

int32 BramoScanner::DeliverDefineCharacterStyle() {
    // A character style sheet refers to no further character style, hence the invalid UID.
    RememberSheet(fCharacterSheets, fCharacterStyle, kInvalidUID);
    return fAgent ? fAgent->DefineCharacterStyle(&fCharacterStyle, false) : 0;
}

int32 BramoScanner::DeliverApplyCharacterStyle() {
    return fAgent ? fAgent->DefineCharacterStyle(&fCharacterStyle, true) : 0;
}

int32 BramoScanner::DeliverBeginBox() { return fAgent ? fAgent->BeginPageItem(fBox.info, &fBox) : 0; }

int32 BramoScanner::DeliverEndTextBox() { return fAgent ? fAgent->EndPageItem(&fBox) : 0; }

int32 BramoScanner::DeliverNumberList() {
    return fAgent ? fAgent->PutNumberList(fNumberList, fNumberCount) : 0;
}

int32 BramoScanner::DeliverMasterPage() {
    return fAgent ? fAgent->ApplyMasterPage(fMasterPageIndex, fMasterPagePageFlag, fMasterPageFrameFlag) : 0;
}

// The page-number character goes out alone, carrying the kind of page number it shows.
int32 BramoScanner::DeliverPageNumber() {
    static constexpr int32 kKinds[] = {1, 0, 2};  // the escapes 2, 3 and 4
    ZqCharacterAttributeMgr& character = fAttributes.Character();
    character.SetPageNumberKindAttribute(host::kTextAttrPageNumberKindBoss,
                                         kKinds[fEvent - kEventPageNumberCurrent]);
    PutChar(kPageNumberCharacter);
    // The attribute must be set while the character is flushed and gone before later text; without
    // the flush here the two would part.
    FlushText();
    character.ClearAttribute(host::kTextAttrPageNumberKindBoss);
    return 0;
}

// A break is a paragraph end that carries its kind.
int32 BramoScanner::DeliverBreak() {
    ZqCharacterAttributeMgr& character = fAttributes.Character();
    character.SetBreakKindAttribute(host::kTextAttrBreakBeforeBoss, fBreakKind);
    PutChar(kCR);
    FlushText();
    // Cleared after the flush but before EndParagraph, so the break kind goes with the CR alone.
    character.ClearAttribute(host::kTextAttrBreakBeforeBoss);
    return fAgent ? fAgent->EndParagraph(&fAttributes) : 0;
}

int32 BramoScanner::DeliverCodedItem() {
    return fAgent ? fAgent->PutCodedItem(fCodedItemCode, fCodedItemText.data(),
                                         static_cast<int32>(fCodedItemText.size()))
                  : 0;
}

// A null mark with -1 announces the start; DeliverMark later passes the mark itself, with -1 if it
// has no identifier.
int32 BramoScanner::DeliverMarkStart() { return fAgent ? fAgent->MarkSpan(nullptr, -1) : 0; }

int32 BramoScanner::DeliverMark() {
    return fAgent ? fAgent->MarkSpan(&fMark, fNoIdentifier ? -1 : fIdentifier) : 0;
}

int32 BramoScanner::DeliverTextAnchor() { return fAgent ? fAgent->PlaceTextAnchor(fAnchor) : 0; }

int32 BramoScanner::DeliverHyperlinkStart() { return fAgent ? fAgent->ApplyHyperlink(nullptr, -1) : 0; }

// The agent tells the three hyperlink calls apart by their arguments: null for a start, a
// hyperlink with -1 for an end, and a hyperlink with `fIdentifier` for DeliverHyperlink.
int32 BramoScanner::DeliverHyperlinkEnd() { return fAgent ? fAgent->ApplyHyperlink(&fHyperlink, -1) : 0; }

int32 BramoScanner::DeliverHyperlink() {
    return fAgent ? fAgent->ApplyHyperlink(&fHyperlink, fIdentifier) : 0;
}

int32 BramoScanner::DeliverTaggedText() {
    return fAgent ? fAgent->PutTaggedText(fEmbeddedText.data(), static_cast<int32>(fEmbeddedText.size()),
                                          static_cast<int32>(fFlags & kRecognizeTags))
                  : 0;
}

// Stores a sheet's attributes under its name; defining a name again overwrites the earlier entry.
void BramoScanner::RememberSheet(std::map<U16String, RememberedSheet>& sheets,
                                 const ZqCharacterStyleInfo& sheet, UID characterStyle) {
    const PMString& name = sheet.GetName();
    U16String key(name.GetUTF16Buffer(), static_cast<std::size_t>(name.NumUTF16TextChars()));
    auto found = sheets.find(key);
    if (found == sheets.end()) {
        // The limit applies to new names only. Once the map is full, known names are still updated
        // and new ones are silently not remembered.
        if (static_cast<int32>(sheets.size()) >= kRememberedSheetCapacity)
            return;
        found = sheets.emplace(std::move(key), RememberedSheet{}).first;
    }
    found->second.attributes.CopyFrom(sheet.GetAgent());
    found->second.characterStyle = characterStyle;
}

// Matches the name unit by unit, so case counts. Null means that the name was not remembered,
// perhaps because the map was full. The pointer leads into the map: it survives later insertions,
// but a redefinition changes what it points to.
const BramoScanner::RememberedSheet* BramoScanner::FindSheet(
    const std::map<U16String, RememberedSheet>& sheets, const PMString& name) {
    const auto found =
        sheets.find(U16String(name.GetUTF16Buffer(), static_cast<std::size_t>(name.NumUTF16TextChars())));
    return found == sheets.end() ? nullptr : &found->second;
}
