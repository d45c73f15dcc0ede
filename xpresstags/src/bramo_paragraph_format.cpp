// The handlers of the paragraph-format tags: tab stops "*t", the paragraph format "*p", rules
// "*ra" and "*rb", drop caps "*d" and keeping lines together "*kt". Each collects its elements
// into pending state and writes it into the target attribute set at commit; "$" takes the value
// of the current style sheet, or removes the override where the style sheet holds none.

#include <cmath>

#include "bramo_scanner.h"
#include "docmodel/attribute_set_mgr.h"
#include "docmodel/color_record.h"
#include "docmodel/layout_settings.h"
#include "host/attributes.h"

namespace {

// Rules, drop caps and keeping lines start with this as their apply flags, so settings the tag
// leaves out are written too, with their defaults. Tabs and "*p" start with 0 and write what was
// marked.
constexpr uint32 kAllFlags = 0x7FFFFFFF;  // the 31 reset or apply flags
// Statuses of these tags.
constexpr TagScanStatus kStatusBadTabFill = 23;        // a fill neither one character nor "1" or "2" and more
constexpr TagScanStatus kStatusBadRuleStyle = 24;      // neither a rule-style number nor a known name
constexpr TagScanStatus kStatusLanguageNotFound = 47;  // a language name no table knows
// Format versions are read as decimal numbers; compare them with a little room.
constexpr double kVersionSlack = 1e-9;

// Bits of "*p".
constexpr uint32 kLeftIndentBit = 0x01;
// The bits of the tags overlap: 0x02 is the first-line indent here, the weight of a rule and the
// characters of a drop cap. They have a meaning only within one tag, which is why each handler
// sets both flag words at its begin call.
constexpr uint32 kFirstLineIndentBit = 0x02;
constexpr uint32 kRightIndentBit = 0x04;
constexpr uint32 kLeadingBit = 0x08;
constexpr uint32 kSpaceBeforeBit = 0x10;
constexpr uint32 kSpaceAfterBit = 0x20;
constexpr uint32 kGridBit = 0x40;
constexpr uint32 kLanguageBit = 0x80;
// Bits of the rules.
constexpr uint32 kRuleOnBit = 0x01;
constexpr uint32 kRuleWeightBit = 0x02;
constexpr uint32 kRuleStrokeBit = 0x04;
constexpr uint32 kRuleColorBit = 0x08;
constexpr uint32 kRuleTintBit = 0x10;
constexpr uint32 kRuleLeftIndentBit = 0x40;
constexpr uint32 kRuleRightIndentBit = 0x80;
constexpr uint32 kRuleOffsetBit = 0x100;
constexpr uint32 kRuleWidthModeBit = 0x200;
// Bits of "*d" and "*kt".
constexpr uint32 kDropCapLinesBit = 0x01;
constexpr uint32 kDropCapCharactersBit = 0x02;
constexpr uint32 kKeepTogetherBit = 0x01;
constexpr uint32 kKeepAllLinesBit = 0x02;
constexpr uint32 kKeepStartBit = 0x04;
constexpr uint32 kKeepEndBit = 0x08;

constexpr double kLeadingLimit = 1080;
constexpr double kSpaceLimit = 1080;
constexpr double kRuleWeightLimit = 1080;
constexpr double kRuleOffsetMin = -540;
constexpr double kRuleOffsetMax = 1080;

// The attribute classes of one rule.
struct RuleClasses {
    // The two tables below fill these fields by position. The fields share one type, so a swapped
    // pair would compile and write one setting into another's attribute; keep the order the same
    // in all three places.
    ClassID on, weight, strokeType, color, tint, leftIndent, rightIndent, offset, widthMode;
};
constexpr RuleClasses kRuleAbove{
    host::kTextAttrRuleAboveOnBoss,          host::kTextAttrRuleAboveWeightBoss,
    host::kTextAttrRuleAboveStrokeTypeBoss,  host::kTextAttrRuleAboveColorBoss,
    host::kTextAttrRuleAboveTintBoss,        host::kTextAttrRuleAboveLeftIndentBoss,
    host::kTextAttrRuleAboveRightIndentBoss, host::kTextAttrRuleAboveOffsetBoss,
    host::kTextAttrRuleAboveWidthModeBoss};
constexpr RuleClasses kRuleBelow{
    host::kTextAttrRuleBelowOnBoss,          host::kTextAttrRuleBelowWeightBoss,
    host::kTextAttrRuleBelowStrokeTypeBoss,  host::kTextAttrRuleBelowColorBoss,
    host::kTextAttrRuleBelowTintBoss,        host::kTextAttrRuleBelowLeftIndentBoss,
    host::kTextAttrRuleBelowRightIndentBoss, host::kTextAttrRuleBelowOffsetBoss,
    host::kTextAttrRuleBelowWidthModeBoss};

// This and the next two functions share one signature, so that ReadFormatValue can take whichever
// fits the attribute's stored type.
bool SheetReal(const K2AttributeSetMgr& sheet, ClassID cls, double* value) {
    return sheet.GetRealAttribute(cls, value);
}
bool SheetPercent(const K2AttributeSetMgr& sheet, ClassID cls, double* value) {
    return sheet.GetPercentAttribute(cls, value);
}
// The attribute is a whole number but the parser works in double, so the value is widened here and
// the callers cast it back. It is left untouched when the style sheet holds none.
bool SheetWhole(const K2AttributeSetMgr& sheet, ClassID cls, double* value) {
    int32 whole = 0;
    if (!sheet.GetInt16Attribute(cls, &whole))
        return false;
    *value = whole;
    return true;
}

// The target's value of a real class, else the class's default of 0.
double CurrentReal(const K2AttributeSetMgr* target, ClassID cls) {
    double value = 0;
    return target && target->GetRealAttribute(cls, &value) ? value : 0;
}

// True for 2.0, false for 2.5. Callers use it after the range check and before casting to int32,
// as the cast would silently drop a fraction.
bool IsWhole(double value) { return std::trunc(value) == value; }

}  // namespace

// Reads one element and marks what commit has to do with it. True means that the value is ready
// and its apply bit is marked. False means either a reset or an error in the status, so callers
// that copy the value do so on true only. A caller that allows relative input must put the current
// value in first.
bool BramoScanner::ReadFormatValue(double* value, int32 flags, double min, double max, ClassID cls,
                                   uint32 bit, SheetValueGetter getter) {
    const int32 result = ParseParameterValue(value, flags, min, max);
    // This result has to be handled before the error test below, since it is not 0 either and
    // would otherwise be stored as a status.
    if (result == kParamIsStyleSheetValue) {
        if (getter(fStyleSheetState.Paragraph(), cls, value)) {
            MarkApply(bit);
            return true;
        }
        // False without an error: the style sheet has no value, so the attribute is cleared at
        // commit and the tag goes on.
        MarkReset(bit);
        return false;
    }
    if (result != 0) {
        SetStatus(result);
        return false;
    }
    MarkApply(bit);
    return true;
}

bool BramoScanner::ReadBareZero() {
    double value = 0;
    // With both limits at 0 and the range flag set, any other number is an error rather than a
    // value.
    const int32 result = ParseParameterValue(&value, kParamPlainNumber | kParamRangeError, 0, 0);
    if (result != 0)
        SetStatus(result);
    return result == 0;
}

// Carries out what was marked for one attribute. With neither bit marked the target keeps what it
// has. The clearing comes first, so if both bits are set the new value is what remains.
template <class Apply>
void BramoScanner::CommitFormatValue(K2AttributeSetMgr* target, uint32 bit, ClassID cls, Apply apply) {
    if ((fResetFlags & bit) != 0)
        target->ClearAttribute(cls);
    // The setter runs inside this test, so a setting that was not marked causes no write and no
    // check.
    if ((fApplyFlags & bit) != 0)
        CheckSetter(apply(), target);
}

// The value's type is taken from the setter alone. If the argument took part in the deduction too,
// a call such as the one passing 1 or 0 for the grid would fail to compile wherever the setter's
// type is not exactly int.
template <class Value>
void BramoScanner::CommitFormatValue(K2AttributeSetMgr* target, uint32 bit, ClassID cls,
                                     bool (K2AttributeSetMgr::*setter)(ClassID, Value),
                                     std::type_identity_t<Value> value) {
    // Capturing by reference is sound because the other overload calls the function before it
    // returns.
    CommitFormatValue(target, bit, cls, [&] { return (target->*setter)(cls, value); });
}

// Tab stops. Elements come in triples, position, alignment and fill, one triple per stop.
void BramoScanner::TabStopParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32) {
    // The current stop is built up over up to three calls and enters the table later, either when
    // the next triple starts or at commit. A triple resets only its position, so alignment and
    // fill keep the values of the stop before until their own elements set them.
    PendingTabStops& tabs = fParagraphFormat.tabs;
    TabStop& stop = tabs.stop;
    switch (index) {
    case kHandlerBegin:
        fResetFlags = 0;
        fApplyFlags = 0;
        tabs.table.Clear();
        tabs.none = false;
        return;
    case kHandlerBareValue: {
        // Bit 1 is the only flag of this tag, as the whole table is one attribute.
        if (IsParameterChar('$', false)) {
            MarkReset(1);
            return;
        }
        // Only 0 is taken: no stops at all. The pending stop stays for the next tag.
        if (ReadBareZero())
            tabs.none = true;
        return;
    }
    case kHandlerCommit:
        // A reset is settled before the table is touched, so the pending stop is not inserted and
        // nothing is set after the clearing.
        if ((fResetFlags & 1) != 0) {
            if (fStatus == kTagScanOK)
                target->ClearAttribute(host::kTextAttrTabsBoss);
            return;
        }
        // The last stop has no following element to push it in, so it is added here. With two
        // stops, elements 0 to 5, element 3 inserts the first, as the size 0 is below 3 / 3, and
        // this line inserts the second. After a bare 0 the table stays empty and is written as
        // such.
        if (!tabs.none)
            tabs.table.Insert(stop);
        if (fStatus == kTagScanOK)
            CheckSetter(target->SetTabStopsAttribute(host::kTextAttrTabsBoss, &tabs.table), target);
        return;
    default:
        break;
    }
    if (index < 0 || subIndex != kNoSubElement)
        return;
    // The stop before enters the table when an element of the next one arrives.
    if (tabs.table.size() < index / 3)
        tabs.table.Insert(stop);
    switch (index % 3) {
    case 0: {
        // The stop before is already in the table at this point, so clearing the shared one loses
        // nothing.
        stop.position = 0;
        stop.positionCompanion = 0;
        double position = 0;
        const int32 result = ParseParameterValue(&position, 0, 0, GetMaxHorizontalCoordinate());
        if (result != 0) {
            SetStatus(result);
            return;
        }
        // Up to version 1.7 a position of 0 becomes 0.1. The slack keeps a version read as a hair
        // above 1.7 on this side of the test.
        if (position < 0.1 && fFormatVersion <= 1.7 + kVersionSlack)
            position = 0.1;
        stop.position = position;
        return;
    }
    case 1: {
        const int32 first = ParameterCodePointAt(fParameter, 0);
        // The quotes decide between character and code: a quoted 5 aligns on the character "5", a
        // bare 5 is code 5. An empty or control character in quotes goes on to the number parser.
        if (fQuoted && first > 0x1F) {
            // The align character is one UTF-16 unit.
            if (first > 0xFFFF) {
                SetStatus(kTagScanOutOfRange);
                return;
            }
            stop.alignment = TabStop::kTabAlignChar;
            stop.alignChar = static_cast<UTF16TextChar>(first);
            // This is a static member, so the character outlives this stop and this tag.
            TabStop::tl_DefaultAlignChar = stop.alignChar;
            return;
        }
        double code = 0;
        // A code such as 2.5 lies within the limits, so wholeness is tested separately and given
        // the same out-of-range status.
        int32 result = ParseParameterValue(&code, kParamPlainNumber | kParamRangeError, 0, 5);
        if (result == 0 && !IsWhole(code))
            result = kTagScanOutOfRange;
        if (result != 0) {
            SetStatus(result);
            return;
        }
        // Code 3 is a second spelling of left; 4 and 5 align on "." and ",".
        SetTabStopAlignment(stop, code == 3 ? TabStop::kTabAlignLeft : static_cast<int32>(code));
        return;
    }
    default: {
        // One character; or "1" and the character; or "2" and two characters.
        int32 count = 0;
        // Counting stops at 4, which is enough to tell a fill that is too long from the valid
        // lengths 1 to 3.
        while (count < 4 && ParameterCodePointAt(fParameter, count) >= 0)
            ++count;
        const int32 first = ParameterCodePointAt(fParameter, 0);
        const int32 second = ParameterCodePointAt(fParameter, 1);
        const int32 third = ParameterCodePointAt(fParameter, 2);
        U16String leader;
        // The length is tested before the leading digit, so a fill of just "1" or "2" is that
        // digit itself. "1." gives ".", and "2.-" gives ".-".
        if (count == 1) {
            U16AppendCodePoint(leader, static_cast<UTF32TextChar>(first));
        } else if ((count == 2 || count == 3) && first == '1') {
            // A third character after "1" is accepted but ignored: "1.-" gives "." as well.
            U16AppendCodePoint(leader, static_cast<UTF32TextChar>(second));
        } else if (count == 3 && first == '2') {
            U16AppendCodePoint(leader, static_cast<UTF32TextChar>(second));
            U16AppendCodePoint(leader, static_cast<UTF32TextChar>(third));
        }
        // The leader holds at most two units.
        if (leader.empty() || leader.size() > 2) {
            // A character above U+FFFF takes two units, so it fits alone, but with a second
            // character after "2" it makes at least three and fails here. An earlier status is
            // kept.
            if (fStatus == kTagScanOK)
                SetStatus(kStatusBadTabFill);
            return;
        }
        // The second unit is 0 for a leader of one unit. A character above U+FFFF fills both
        // places with its surrogate pair.
        SetTabStopLeader(stop, leader[0], leader.size() > 1 ? leader[1] : 0);
        return;
    }
    }
}

// The paragraph format: indents, leading, space before and after, the baseline grid and the
// language.
void BramoScanner::ParagraphFormatParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32) {
    PendingParagraphValues& values = fParagraphFormat.paragraph;
    const double maxH = GetMaxHorizontalCoordinate();
    constexpr int32 kRealFlags = kParamRelative | kParamStyleSheetValue;
    switch (index) {
    case kHandlerBegin:
        fResetFlags = 0;
        fApplyFlags = 0;
        // Commit compares the two indents even when the tag gives just one of them or neither, so
        // both must start from what the target has now.
        values.leftIndent = CurrentReal(target, host::kTextAttrIndentLeftBoss);
        values.firstLineIndent = CurrentReal(target, host::kTextAttrIndentFirstLineBoss);
        return;
    case kHandlerBareValue:
        if (IsParameterChar('$', false)) {
            MarkReset(kAllFlags);
        } else {
            SetStatus(kTagScanSyntaxError);
        }
        return;
    case kHandlerCommit:
        // Elements before a faulty one may have marked flags already; leaving here keeps the tag
        // from being written in part.
        if (fStatus != kTagScanOK)
            return;
        // A first line never starts left of the paragraph's left edge.
        if (values.firstLineIndent < -values.leftIndent) {
            // With a left indent of 12 and a first line of -18 the first line becomes -12. This
            // can happen when the tag lowers the left indent alone, so the bit is marked here to
            // have the adjusted value written although no element gave it.
            values.firstLineIndent = 0 - values.leftIndent;  // never -0
            MarkApply(kFirstLineIndentBit);
        }
        CommitFormatValue(target, kLeftIndentBit, host::kTextAttrIndentLeftBoss,
                          &K2AttributeSetMgr::SetRealAttribute, values.leftIndent);
        CommitFormatValue(target, kFirstLineIndentBit, host::kTextAttrIndentFirstLineBoss,
                          &K2AttributeSetMgr::SetRealAttribute, values.firstLineIndent);
        CommitFormatValue(target, kRightIndentBit, host::kTextAttrIndentRightBoss,
                          &K2AttributeSetMgr::SetRealAttribute, values.rightIndent);
        // Leading needs its value and its mode in one call, which does not fit the setter
        // overload; the language below is passed as a function for the same reason.
        CommitFormatValue(target, kLeadingBit, host::kTextAttrLeadBoss,
                          [&] { return target->SetLeading(values.leadingIncremental, values.leading); });
        CommitFormatValue(target, kSpaceBeforeBit, host::kTextAttrSpaceBeforeBoss,
                          &K2AttributeSetMgr::SetRealAttribute, values.spaceBefore);
        CommitFormatValue(target, kSpaceAfterBit, host::kTextAttrSpaceAfterBoss,
                          &K2AttributeSetMgr::SetRealAttribute, values.spaceAfter);
        CommitFormatValue(target, kGridBit, host::kTextAttrGridAlignmentBoss,
                          &K2AttributeSetMgr::SetGridAlignAttribute, values.grid ? 1 : 0);
        CommitFormatValue(target, kLanguageBit, host::kTextAttrLanguageBoss,
                          [&] { return target->SetLanguage(values.language); });
        return;
    default:
        break;
    }
    if (index < 0 || subIndex != kNoSubElement)
        return;
    switch (index) {
    case 0:
        // Reads the target again, so that a relative parameter starts from its present value and
        // not from what an earlier tag left in the pending state.
        values.leftIndent = CurrentReal(target, host::kTextAttrIndentLeftBoss);
        ReadFormatValue(&values.leftIndent, kRealFlags, 0, maxH, host::kTextAttrIndentLeftBoss,
                        kLeftIndentBit, SheetReal);
        return;
    case 1:
        values.firstLineIndent = CurrentReal(target, host::kTextAttrIndentFirstLineBoss);
        // A negative first line is accepted down to the full width here. Its limit against the
        // left indent is checked at commit, when both values are known.
        ReadFormatValue(&values.firstLineIndent, kRealFlags, -maxH, maxH, host::kTextAttrIndentFirstLineBoss,
                        kFirstLineIndentBit, SheetReal);
        return;
    case 2:
        values.rightIndent = CurrentReal(target, host::kTextAttrIndentRightBoss);
        ReadFormatValue(&values.rightIndent, kRealFlags, 0, maxH, host::kTextAttrIndentRightBoss,
                        kRightIndentBit, SheetReal);
        return;
    case 3: {
        // "+" or "-" first: an increment; otherwise an absolute leading, 0 being automatic. "$"
        // is 0 in both forms.
        double leading = 0;
        bool incremental = false;
        if (!target->GetLeading(&leading, &incremental)) {
            leading = 0;
            incremental = false;
        }
        // The sign has to be looked at before parsing, because it selects the mode: "+2" adds 2 to
        // automatic leading, "2" is a leading of 2.
        const bool increment = !fParameter.empty() && (fParameter[0] == '+' || fParameter[0] == '-');
        // A plus is removed but a minus stays for the parser, so "+2" gives 2 and "-2" gives -2.
        // The increment is parsed without the relative flag, as the sign has been used up as the
        // choice of mode.
        if (increment && fParameter[0] == '+')
            fParameter.erase(0, 1);
        const int32 result =
            increment ? ParseParameterValue(&leading, kParamStyleSheetValue, -kLeadingLimit, kLeadingLimit)
                      : ParseParameterValue(&leading, kRealFlags, 0, kLeadingLimit);
        // Errors are the positive results. The style-sheet result is not positive and passes on to
        // the line that turns it into 0.
        if (result > 0) {
            SetStatus(result);
            return;
        }
        values.leading = result == kParamIsStyleSheetValue ? 0 : leading;
        values.leadingIncremental = increment;
        MarkApply(kLeadingBit);
        return;
    }
    case 4:
        values.spaceBefore = CurrentReal(target, host::kTextAttrSpaceBeforeBoss);
        ReadFormatValue(&values.spaceBefore, kRealFlags, 0, kSpaceLimit, host::kTextAttrSpaceBeforeBoss,
                        kSpaceBeforeBit, SheetReal);
        return;
    case 5:
        values.spaceAfter = CurrentReal(target, host::kTextAttrSpaceAfterBoss);
        ReadFormatValue(&values.spaceAfter, kRealFlags, 0, kSpaceLimit, host::kTextAttrSpaceAfterBoss,
                        kSpaceAfterBit, SheetReal);
        return;
    case 6:
        // Unlike the indents, the grid setting is not copied from the style sheet; the override is
        // simply cleared.
        if (IsParameterChar('$', false)) {
            MarkReset(kGridBit);
        } else {
            // Just a single capital "G" turns the grid on. Any other text, "g" included, turns it
            // off without an error.
            values.grid = fParameter.size() == 1 && fParameter[0] == 'G';
            MarkApply(kGridBit);
        }
        return;
    case 7:
        // The element is a name, so "$" has no special treatment here. A status that is already
        // set is kept in favour of the not-found one.
        if (SetLanguageByName(&values.language, fParameter, GetDocument()))
            MarkApply(kLanguageBit);
        else if (fStatus == kTagScanOK)
            SetStatus(kStatusLanguageNotFound);
        return;
    default:
        return;
    }
}

// Rules above (variant 1) and below (variant 0). Every setting not given is applied with its
// default; "$" is taken only when the style sheet shows the rule.
void BramoScanner::RuleParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32 variant) {
    PendingRule& rule = fParagraphFormat.rule;
    const RuleClasses& classes = variant == 1 ? kRuleAbove : kRuleBelow;
    const double maxH = GetMaxHorizontalCoordinate();
    switch (index) {
    case kHandlerBegin: {
        // Starts from fresh defaults, so nothing carries over from an earlier rule tag, be it
        // above or below.
        rule = PendingRule{};
        bool sheetRule = false;
        // The style sheet must both hold the attribute and have it true; a rule switched off there
        // counts as no rule.
        rule.styleHasRule =
            fStyleSheetState.Paragraph().GetBoolAttribute(classes.on, &sheetRule) && sheetRule;
        rule.strokeType.SetBuiltIn(0);
        rule.color.SetBuiltIn(kColorBlack);
        fResetFlags = 0;
        // With the bits set from the start, elements that just store a value, such as the stroke
        // style or the width mode, need not mark anything.
        fApplyFlags = kAllFlags;
        return;
    }
    case kHandlerBareValue: {
        if (IsParameterChar('$', false)) {
            // A bare "$" concerns the nine attributes of the rule together, and unlike the single
            // elements it does not ask whether the style sheet shows a rule.
            MarkReset(kAllFlags);
            return;
        }
        if (ReadBareZero())
            rule.on = false;
        return;
    }
    case kHandlerCommit:
        if (fStatus != kTagScanOK)
            return;
        // Switching a rule off writes this one attribute and leaves the others of the target as
        // they are.
        if (!rule.on) {
            CheckSetter(target->SetBoolAttribute(classes.on, false), target);
            return;
        }
        CommitFormatValue(target, kRuleOnBit, classes.on, &K2AttributeSetMgr::SetBoolAttribute, true);
        CommitFormatValue(target, kRuleWeightBit, classes.weight, &K2AttributeSetMgr::SetRealAttribute,
                          rule.weight);
        CommitFormatValue(target, kRuleStrokeBit, classes.strokeType,
                          &K2AttributeSetMgr::SetStrokeTypeAttribute, &rule.strokeType);
        // No colour of its own ("T"): the rule takes the colour of the text, the class's default.
        CommitFormatValue(target, kRuleColorBit, classes.color, [&] {
            // "T" is kept as a built-in index that means no colour given. It must be caught here,
            // before it could be written as if it were a real colour.
            return rule.color.kind == ColorSpec::kBuiltIn && rule.color.data.builtIn == kColorNotGiven
                       ? target->SetUIDAttribute(classes.color, kInvalidUID)
                       : target->SetColorAttribute(classes.color, &rule.color);
        });
        CommitFormatValue(target, kRuleTintBit, classes.tint, &K2AttributeSetMgr::SetPercentAttribute,
                          rule.tint);
        CommitFormatValue(target, kRuleLeftIndentBit, classes.leftIndent,
                          &K2AttributeSetMgr::SetRealAttribute, rule.leftIndent);
        CommitFormatValue(target, kRuleRightIndentBit, classes.rightIndent,
                          &K2AttributeSetMgr::SetRealAttribute, rule.rightIndent);
        CommitFormatValue(target, kRuleOffsetBit, classes.offset, &K2AttributeSetMgr::SetRealAttribute,
                          rule.offset);
        CommitFormatValue(target, kRuleWidthModeBit, classes.widthMode,
                          &K2AttributeSetMgr::SetRuleWidthAttribute, rule.textWidth ? 1 : 0);
        return;
    default:
        break;
    }
    if (index < 0 || subIndex != kNoSubElement)
        return;
    // Lists of versions before 7.0 have no element 4.
    const int32 element = index >= 4 && fFormatVersion < 7.0 - kVersionSlack ? index + 1 : index;
    // When the style sheet shows no rule the flag is left out, so the parser is not told to take
    // "$" for the numeric elements that use it.
    const int32 dollar = rule.styleHasRule ? kParamStyleSheetValue : 0;
    const bool isDollar = IsParameterChar('$', false);
    // In a list of version 6, index 4 is handled as element 5, the left indent, and index 6 as
    // element 7, the offset. Elements 0 to 3 are the same in both forms.
    switch (element) {
    case 0:
        ReadFormatValue(&rule.weight, dollar, 0, kRuleWeightLimit, classes.weight, kRuleWeightBit, SheetReal);
        return;
    case 1: {
        // A "$" for the stroke style clears the override, while one for the weight copies the
        // style sheet's number. These branches do not go through ReadFormatValue, so they test for
        // the missing rule themselves.
        if (isDollar) {
            if (!rule.styleHasRule) {
                SetStatus(kStatusNoStyleSheetValue);
                return;
            }
            MarkReset(kRuleStrokeBit);
            return;
        }
        // In quotes it is a name, without quotes a number; a style whose name is made of digits
        // can be reached by quoting it.
        if (fQuoted) {
            if (!ParseRuleStyleName(fParameter, &rule.strokeType))
                SetStatus(kStatusBadRuleStyle);
            return;
        }
        double number = 0;
        const int32 result = ParseParameterValue(&number, kParamPlainNumber | kParamRangeError, 0, 255);
        if (result != 0) {
            SetStatus(result);
            return;
        }
        // 128 to 133 are other numbers for 5 to 10.
        if (number >= 128 && number <= 133)
            number -= 123;
        // The shift keeps fractions, so 128.5 arrives as 5.5 and fails here. So do 11 to 127 and
        // 134 to 255, which the parser's limits let through.
        if (!IsWhole(number) || number > 10) {
            SetStatus(kStatusBadRuleStyle);
            return;
        }
        rule.strokeType.SetBuiltIn(static_cast<int32>(number));
        return;
    }
    case 2:
        if (isDollar) {
            if (!rule.styleHasRule) {
                SetStatus(kStatusNoStyleSheetValue);
                return;
            }
            MarkReset(kRuleColorBit);
            return;
        }
        // Tested before the colour names, so a swatch called "T" cannot be chosen for a rule.
        if (IsParameterChar('T', true)) {
            rule.color.SetBuiltIn(kColorNotGiven);
        } else if (!ParseColorName(fParameter, &rule.color)) {
            SetStatus(kStatusColorNotFound);
            return;
        }
        MarkApply(kRuleColorBit);
        return;
    case 3:
        // The limits 0 and 1 apply to the fraction, not to the number of per cent.
        ReadFormatValue(&rule.tint, kParamPercent | dollar, 0, 1, classes.tint, kRuleTintBit, SheetPercent);
        return;
    case 4: {
        double second = 1;
        const int32 result = ParseParameterValue(&second, kParamPercent | kParamStyleSheetValue, 0, 1);
        if (result > 0)
            SetStatus(result);
        else
            rule.secondTint = result == kParamIsStyleSheetValue ? 1 : second;
        return;
    }
    case 5: {
        // "T" first: the rule is as wide as the text rather than the column.
        const int32 first = ParameterCodePointAt(fParameter, 0);
        // "T12" sets the width mode and leaves "12" to be read as the left indent. The letter must
        // be removed first, since the parser expects a number.
        rule.textWidth = first == 'T' || first == 't';
        if (rule.textWidth)
            fParameter.erase(0, 1);
        ReadFormatValue(&rule.leftIndent, dollar, -maxH, maxH, classes.leftIndent, kRuleLeftIndentBit,
                        SheetReal);
        return;
    }
    case 6:
        ReadFormatValue(&rule.rightIndent, dollar, -maxH, maxH, classes.rightIndent, kRuleRightIndentBit,
                        SheetReal);
        return;
    case 7: {
        // A "%" last: a fraction of the line, given in per cent; otherwise points.
        rule.offsetInPercent = !fParameter.empty() && fParameter.back() == '%';
        if (!rule.offsetInPercent) {
            ReadFormatValue(&rule.offset, dollar, kRuleOffsetMin, kRuleOffsetMax, classes.offset,
                            kRuleOffsetBit, SheetReal);
            return;
        }
        // The sign goes before parsing, so that the parser receives the number alone.
        fParameter.pop_back();
        double fraction = 0;
        const int32 result = ParseParameterValue(&fraction, kParamPercent | dollar, 0, 1);
        if (result > 0) {
            SetStatus(result);
            return;
        }
        rule.offset = result == kParamIsStyleSheetValue ? 0 : fraction;
        MarkApply(kRuleOffsetBit);
        return;
    }
    default:
        return;
    }
}

// Drop caps: the characters and the lines they drop.
void BramoScanner::DropCapParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32) {
    PendingDropCap& dropCap = fParagraphFormat.dropCap;
    constexpr int32 kFlags = kParamPlainNumber | kParamStyleSheetValue;
    double value = 0;
    switch (index) {
    case kHandlerBegin:
        // Both counts start from their defaults and both are written at commit, so an element that
        // is left out does not keep the target's old count.
        dropCap = PendingDropCap{};
        fResetFlags = 0;
        fApplyFlags = kAllFlags;
        return;
    case kHandlerBareValue: {
        // A number of lines, one character when it is not 0; "$" the style sheet's lines and no
        // character count of its own.
        const bool isDollar = IsParameterChar('$', false);
        // A bare number means lines, while in a list the characters come first. "3" gives 3 lines
        // and 1 character, "0" gives 0 and 0, which turns off a drop cap set by the style sheet.
        if (ReadFormatValue(&value, kFlags, 0, 25, host::kTextAttrDropCapLinesBoss, kDropCapLinesBit,
                            SheetWhole))
            dropCap.lines = static_cast<int32>(value);
        if (isDollar) {
            // The lines are copied from the style sheet if it has them; the character count is
            // cleared either way.
            MarkReset(kDropCapCharactersBit);
        } else {
            dropCap.characters = dropCap.lines != 0 ? 1 : 0;
        }
        return;
    }
    case kHandlerCommit:
        if (fStatus != kTagScanOK)
            return;
        CommitFormatValue(target, kDropCapLinesBit, host::kTextAttrDropCapLinesBoss,
                          &K2AttributeSetMgr::SetInt16Attribute, dropCap.lines);
        CommitFormatValue(target, kDropCapCharactersBit, host::kTextAttrDropCapCharsBoss,
                          &K2AttributeSetMgr::SetInt16Attribute, dropCap.characters);
        return;
    default:
        break;
    }
    if (subIndex != kNoSubElement)
        return;
    // The limits differ: 1 to 150 characters but 0 to 25 lines, as 0 lines is how a drop cap is
    // turned off. The cast drops a fraction. Other indices, negative ones included, match neither
    // branch.
    if (index == 0 && ReadFormatValue(&value, kFlags, 1, 150, host::kTextAttrDropCapCharsBoss,
                                      kDropCapCharactersBit, SheetWhole))
        dropCap.characters = static_cast<int32>(value);
    else if (index == 1 && ReadFormatValue(&value, kFlags, 0, 25, host::kTextAttrDropCapLinesBoss,
                                           kDropCapLinesBit, SheetWhole))
        dropCap.lines = static_cast<int32>(value);
}

// Keeping lines together: all lines, or so many at the start and the end of the paragraph.
void BramoScanner::KeepLinesParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32) {
    PendingKeepLines& keep = fParagraphFormat.keep;
    constexpr int32 kFlags = kParamPlainNumber | kParamStyleSheetValue;
    double value = 0;
    switch (index) {
    case kHandlerBegin:
        keep = PendingKeepLines{};
        fResetFlags = 0;
        fApplyFlags = kAllFlags;
        return;
    case kHandlerBareValue: {
        if (IsParameterChar('$', false)) {
            // Clears the four attributes together; unlike the counts in a list, nothing is copied
            // from the style sheet.
            MarkReset(kAllFlags);
            return;
        }
        // Must come before the number, because ReadBareZero would report the letter as an error.
        if (IsParameterChar('A', true)) {
            keep.allLines = true;
            return;
        }
        // Any number but 0 is an error here; line counts have to be given as a list.
        if (ReadBareZero())
            keep.together = false;
        return;
    }
    case kHandlerCommit:
        if (fStatus != kTagScanOK)
            return;
        // The four attributes go together: elements 3 and 2 write 3 lines at the start and 2 at
        // the end, along with the defaults of the two switches, which replace what the target had.
        CommitFormatValue(target, kKeepTogetherBit, host::kTextAttrKeepTogetherBoss,
                          &K2AttributeSetMgr::SetBoolAttribute, keep.together);
        CommitFormatValue(target, kKeepAllLinesBit, host::kTextAttrKeepAllLinesBoss,
                          &K2AttributeSetMgr::SetBoolAttribute, keep.allLines);
        CommitFormatValue(target, kKeepStartBit, host::kTextAttrKeepFirstLinesBoss,
                          &K2AttributeSetMgr::SetInt16Attribute, keep.startLines);
        CommitFormatValue(target, kKeepEndBit, host::kTextAttrKeepLastLinesBoss,
                          &K2AttributeSetMgr::SetInt16Attribute, keep.endLines);
        return;
    default:
        break;
    }
    if (subIndex != kNoSubElement)
        return;
    // The first element is either "A" or the start count. After "A" a second element may still set
    // the end count, and both are then written.
    if (index == 0 && IsParameterChar('A', true))
        keep.allLines = true;
    else if (index == 0 && ReadFormatValue(&value, kFlags, 1, 50, host::kTextAttrKeepFirstLinesBoss,
                                           kKeepStartBit, SheetWhole))
        keep.startLines = static_cast<int32>(value);
    else if (index == 1 && ReadFormatValue(&value, kFlags, 1, 50, host::kTextAttrKeepLastLinesBoss,
                                           kKeepEndBit, SheetWhole))
        keep.endLines = static_cast<int32>(value);
}
