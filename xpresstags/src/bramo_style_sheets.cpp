// Style sheets: "@name:" at the start of a paragraph applies a paragraph style sheet,
// "@name=" defines one (the rest of its line fills the description), and "<@name>" applies a
// character style sheet. A name the document lacks goes to the agent, which defines it.

#include "bramo_scanner.h"

namespace {

constexpr int32 kCR = 0x0D;

bool IsQuotationMark(int32 c) { return c == '"' || c == 0x201C || c == 0x201D; }

PMString ToPMString(const U16String& text) { return PMString(text.data(), static_cast<int32>(text.size())); }

bool IsDefining(int32 kind) {
    return kind == BramoScanner::kParagraphStyleDefinition || kind == BramoScanner::kCharacterStyleDefinition;
}

}  // namespace

// "<@name>", "<@name:…>": a character style sheet by name; empty, "$" and "$P" are the default,
// the normal and the paragraph's character style.
void BramoScanner::TagCharacterStyleSheet(const TagEntry&) {
    static constexpr int32 kNameEnds[] = {':', '>', kCR};
    static constexpr int32 kRestEnds[] = {'>', kCR};
    int32 end = ReadName(kNameEnds, 3);
    // The copy is taken before the second ReadName runs over the text behind ":", so
    // "<@Body:rest>" looks up "Body" and the rest is dropped.
    const U16String name = fDisplay;
    if (end == ':')
        end = ReadName(kRestEnds, 2);
    if (NameEndedTag(end))
        return;
    fLexState = kLexText;
    if (static_cast<int32>(name.size()) > kStyleNameUnits)
        SetStatus(kStatusStyleNameTooLong);
    // A definition line never applies a style sheet to the description it defines.
    if (IsDefining(fDefinitionKind)) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    ZqCharacterAttributeMgr& character = fAttributes.Character();
    // fStyleSheetState records what the style sheets set, beside the current attributes in
    // fAttributes. A path that applies a style must update both, or the two drift apart.
    ZqCharacterAttributeMgr& sheet = fStyleSheetState.Character();
    const bool paragraphStyle = name.size() == 2 && name[0] == '$' && (name[1] == 'P' || name[1] == 'p');
    // "$P" and "$p" ask for the character style of the current paragraph style. Where that is the
    // document's default paragraph style, the tag takes the same path as the empty "<@>".
    const bool flatten = name.empty() || (paragraphStyle && fAttributes.Paragraph().GetStyleUID() ==
                                                                GetDocument()->GetDefaultParagraphStyle());
    PMString missing;
    bool set = true;
    if (flatten) {
        character.FlattenStyle(nullptr);
        sheet.SetStyleAndOverrides(sheet.GetNormalStyle(), nullptr);
    } else {
        if (paragraphStyle) {
            character.SetStyle(fAttributes.Paragraph().GetCharacterStyleForParagraphStyle());
            character.Clear();
        } else if (name.size() == 1 && name[0] == '$') {
            // Clear runs only after the style was set, here and for a style given by name, so a
            // name that is not found does not clear the current character attributes.
            set = character.SetStyle(character.GetNormalStyle());
            if (set)
                character.Clear();
            else
                missing = PMString("Normal");
        } else {
            missing = ToPMString(name);
            if (!character.IsStyleNameUnambiguous(missing))
                SetStatus(kStatusStyleNotSingle);
            set = character.SetStyleByName(missing);
            if (set)
                character.Clear();
        }
        if (!set) {
            // fCharacterStyle becomes the description of the missing style that goes with the
            // event below. It is emptied first so that nothing of an earlier definition stays in
            // it; a remembered sheet of that name then supplies its style as the base and its
            // attributes as the overrides.
            fCharacterStyle.Clear();
            fCharacterStyle.SetNextStyleUID(kInvalidUID);
            if (const RememberedSheet* remembered = FindSheet(fCharacterSheets, missing)) {
                const UID basedOn = *remembered->attributes.GetStyle();
                fCharacterStyle.SetStyleAndOverrides(basedOn, remembered->attributes.GetAttributes());
                fCharacterStyle.SetBasedOnStyle(basedOn);
            }

            fCharacterStyle.SetName(missing);
            fEvent = kEventApplyCharacterStyle;
            return;
        }
        sheet.SetStyleAndOverrides(character.GetStyleUID(), character.GetOverrides());
    }
    if (fAgent)
        fAgent->CharacterStyleChanged(&fAttributes);
}

// After "@" where a style sheet may start. False when the "@" is text; the input is then as it
// was before the name.
bool BramoScanner::ReadStyleSheet() {
    fLexState = kLexText;
    const bool atStart = fLastChar == 0 || fLastChar == kCR;
    // Each exit after this mark has to restore or free it; otherwise a later refill would copy the
    // input layers for a mark that is no longer needed.
    if (!fInput.SaveInput())
        return false;
    // At a paragraph start "=" ends the name, so a definition can begin only there, and "<" or "@"
    // may be part of the name. Elsewhere "=" belongs to the name, and "@", "<" or ">" ends the
    // attempt: in "a@b<" the "@" is text.
    static constexpr int32 kStartEnds[] = {':', '=', kCR};
    static constexpr int32 kMiddleEnds[] = {':', kCR, '@', '<', '>'};
    const int32 end = atStart ? ReadName(kStartEnds, 3) : ReadName(kMiddleEnds, 5);
    const bool tooLong = static_cast<int32>(fDisplay.size()) > kStyleNameUnits;
    // A too long name before ":" is text in mid-paragraph, but at a paragraph start it remains a
    // style sheet and is reported below.
    if ((end != ':' && end != '=') || (end == ':' && tooLong && !atStart)) {
        // Whatever ReadName reported belongs to a name that turned out to be text. The reset comes
        // before the restore, whose own failure must stay visible.
        fStatus = kTagScanOK;
        // Without the memory to go back, what was read is lost: said, not hidden.
        if (!fInput.RestoreInput())
            SetStatus(kStatusStringTooLong);
        return false;
    }
    fInput.FreeSavedInput();
    const U16String name = fDisplay;
    SetQuotedTagName("@", name, end == ':' ? ":" : "=");
    if (tooLong)
        SetStatus(kStatusStyleNameTooLong);
    if (end == '=') {
        fParameter = name;
        DefineStyleSheet();
        return true;
    }
    // A definition line drops an application with its text.
    if (!IsDefining(fDefinitionKind)) {
        fParameter = name;
        ApplyParagraphStyleSheet();
    }
    // True also when the style is missing and ApplyParagraphStyleSheet returned false: the "@" has
    // been used up as a tag either way.
    return true;
}

// "@name:": the paragraph style sheet by name; empty is the default styles with the look kept,
// "$" the normal styles.
bool BramoScanner::ApplyParagraphStyleSheet() {
    const U16String name = fParameter;
    PMString missing;
    if (name.empty()) {
        fAttributes.FlattenStyles();
        fStyleSheetState.ResetToNormalStyles();
    } else {
        bool set = false;
        if (name.size() == 1 && name[0] == '$') {
            set = fAttributes.ResetToNormalStyles();
            if (!set)
                missing = PMString("Normal");
        } else {
            missing = ToPMString(name);
            if (!fAttributes.Paragraph().IsStyleNameUnambiguous(missing))
                SetStatus(kStatusStyleNotSingle);
            set = fAttributes.ResetToParagraphStyle(missing);
        }
        if (!set) {
            // The agent defines it; a description of another style must not come with it.
            fParagraphStyle.Clear();
            fParagraphStyle.SetNextStyleUID(kInvalidUID);
            if (const RememberedSheet* remembered = FindSheet(fParagraphSheets, missing)) {
                const UID basedOn = *remembered->attributes.GetStyle();
                fParagraphStyle.SetStyleAndOverrides(basedOn, remembered->attributes.GetAttributes());
                fParagraphStyle.SetBasedOnStyle(basedOn);
            }

            fParagraphStyle.SetName(missing);
            fEvent = kEventApplyParagraphStyle;
            // Leaving here keeps fStyleSheetState as it was and skips ParagraphStyleChanged, since
            // no style has been applied; fEvent carries the request instead.
            return false;
        }
        // The state is copied whole and its character part then cleared, so character overrides in
        // the copy do not count as set by the style sheet.
        fStyleSheetState.Assign(fAttributes);
        fStyleSheetState.Character().Clear();
    }
    if (fAgent)
        fAgent->ParagraphStyleChanged(&fAttributes);
    return true;
}

// "@name=": the rest of the line defines a style sheet of that name.
void BramoScanner::DefineStyleSheet() {
    const U16String name = fParameter;
    ZqDocument* document = GetDocument();
    const int32 c = NextChar();
    if (c != '[') {
        PutBack(c);
        // Without "[" the format version chooses the kind: "@Body=" defines a paragraph style at
        // 1.7 and a character style at 2.0. The character just read went back because the
        // description begins with it.
        if (fFormatVersion < 2.0) {
            fParagraphStyle.Load(fAttributes.Paragraph().GetNormalStyle());
            fParagraphStyle.SetName(ToPMString(name));
            const UID defaultStyle = document ? document->GetDefaultParagraphStyle() : kInvalidUID;
            fParagraphStyle.SetBasedOnStyle(defaultStyle);
            fParagraphStyle.SetStyleUID(defaultStyle);
            fParagraphStyle.SetNextStyleUID(defaultStyle);
            fParagraphStyle.SetCharacterStyle(kInvalidUID);
            fDefinitionKind = kParagraphStyleDefinition;
        } else {
            fCharacterStyle.Load(fAttributes.Character().GetNormalStyle());
            fCharacterStyle.SetName(ToPMString(name));
            const UID defaultStyle = document ? document->GetDefaultCharacterStyle() : kInvalidUID;
            fCharacterStyle.SetBasedOnStyle(defaultStyle);
            fCharacterStyle.SetStyleUID(defaultStyle);
            fCharacterStyle.SetNextStyleUID(defaultStyle);
            fDefinitionKind = kCharacterStyleDefinition;
        }
        return;
    }
    fParagraphStyle.Clear();
    const int32 letter = NextChar();
    switch (letter) {
    case 'C':
    case 'c':
        // Only the kind is set; the rest of the header, "]" included, is left in the input.
        fDefinitionKind = kSkippedDefinition;
        return;
    case 'H':
    case 'h':
        fDefinitionKind = kSkippedHeaderDefinition;
        return;
    case 'S':
    case 's':
        SetQuotedTagName("@", name, "=[S]");
        fParameter = name;
        ReadStyleSheetHeader();
        break;
    default:
        // The letter goes back so that the test for "]" sees it: "[]" reports a bad header and
        // still consumes its "]", while "[x]" leaves "x]" in the input.
        PutBack(letter);
        SetStatus(kStatusBadStyleSheetHeader);
        break;
    }
    const int32 close = NextChar();
    if (close != ']') {
        PutBack(close);
        SetStatus(kStatusBadStyleSheetHeader);
    }
}

// Reads element `element` of a "[S" header into the display text; false when it cannot be used.
bool BramoScanner::ReadHeaderElement(int32 element) {
    fElement = element;
    if (ReadStringParameter() != 0) {
        SetStatus(kStatusBadStyleSheetHeader);
        return false;
    }
    if (static_cast<int32>(fDisplay.size()) > kStyleNameUnits) {
        SetStatus(kStatusStyleNameTooLong);
        return false;
    }
    return true;
}

// "[S" then, each optional: "based-on", "next", "character style", "character based-on".
void BramoScanner::ReadStyleSheetHeader() {
    const U16String defined = fParameter;
    ZqDocument* document = GetDocument();
    const UID defaultStyle = document ? document->GetDefaultParagraphStyle() : kInvalidUID;
    const UID normal = fAttributes.Paragraph().GetNormalStyle();
    int32 c = NextChar();
    if (c != 'p' && c != 't')
        PutBack(c);
    // This character is only looked at: a quotation mark has to be in the input again when
    // ReadHeaderElement reads the string.
    c = NextChar();
    PutBack(c);
    if (IsQuotationMark(c)) {
        if (ReadHeaderElement(1)) {
            const PMString basedOn = ToPMString(fDisplay);
            if (!fParagraphStyle.SetBasedOn(basedOn)) {
                if (!fDisplay.empty())
                    SetStatus(kStatusBasedOnNotFound);
                fParagraphStyle.Load(normal);
                fParagraphStyle.SetBasedOnStyle(defaultStyle);
                fParagraphStyle.SetStyleUID(defaultStyle);
            }
        }
    } else {
        fParagraphStyle.Load(normal);
    }
    // Both links are reset whichever way the base was found, so that none taken over from it stays
    // unless an element below names one.
    fParagraphStyle.SetCharacterStyle(kInvalidUID);
    fParagraphStyle.SetNextStyleUID(kInvalidUID);
    fParagraphStyle.SetName(ToPMString(defined));
    fDefinitionKind = kParagraphStyleDefinition;
    int32 element = 2;
    // Below 2.0 only element 2 is read. Given three elements at 1.7, the loop ends before the
    // second ",", and DefineStyleSheet then finds it in place of "]" and reports a bad header.
    for (; element <= (fFormatVersion >= 2.0 ? 4 : 2); ++element) {
        c = NextChar();
        if (c != ',') {
            PutBack(c);
            break;
        }
        if (!ReadHeaderElement(element))
            continue;
        const PMString text = ToPMString(fDisplay);
        if (element == 2) {
            // An empty name means the default style. The style's own name leaves kInvalidUID
            // without a lookup, as the style being defined need not exist yet.
            if (fDisplay.empty())
                fParagraphStyle.SetNextStyleUID(defaultStyle);
            else if (fDisplay != defined && !fParagraphStyle.SetNextStyle(text))
                SetStatus(kStatusNextStyleNotFound);
        } else if (element == 3) {
            if (!fDisplay.empty() && !fParagraphStyle.SetCharacterStyleByName(text))
                SetStatus(kStatusCharacterStyleNotFound);
        } else {
            // A fourth element that can be read, even an empty one, turns the line into a
            // character style definition; fParagraphStyle keeps what the earlier elements put
            // there.
            fCharacterStyle.Clear();
            if (!fCharacterStyle.SetBasedOn(text))
                SetStatus(kStatusCharacterStyleNotFound);
            fCharacterStyle.SetName(ToPMString(defined));
            fDefinitionKind = kCharacterStyleDefinition;
        }
    }
}
