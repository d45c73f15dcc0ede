// The tag dispatcher: one tag of a tag group at a time, recognised by its first one to four
// characters in the vocabulary table, then read and performed by the table row's action.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "bramo_scanner.h"
#include "docmodel/color_record.h"
#include "docmodel/fonts.h"
#include "foundation/measurement.h"
#include "host/attributes.h"
#include "host/fonts.h"

namespace {

constexpr int32 kCR = 0x0D;
constexpr int32 kLF = 0x0A;
// TagCodedItem stores this in fCodedItemCode along with the text of a "#" item.
constexpr int32 kCodedItemCode = 0x416D411A;
constexpr int32 kEllipsis = 0x2026;
// The limit counts UTF-16 units of the name alone. A name of 30 units is reported as its first 26
// and one ellipsis, while a name of exactly 26 stays whole.
constexpr int32 kCutNameUnits = 26;

bool IsQuotationMark(int32 c) { return c == '"' || c == 0x201C || c == 0x201D; }
// A CR is not a blank here, so the loops that skip blanks before a parameter stop at a line end
// and leave it to the reader that follows.
bool IsBlank(int32 c) { return c == ' ' || c == '\t'; }

// What a value tag sets; the row's variant.
enum ValueKind : int32 {
    // The kinds pick the branch in CurrentValue, StyleSheetValue and ApplyValue. A kind without
    // its own case falls to the default there, and the defaults differ: no current value, a read
    // of a real attribute, a write of a real attribute. Check all three when adding a kind.
    kPointSize,
    kBaselineShift,
    kBaselineFraction,  // a fraction of the point size
    kHorizontalScale,
    kVerticalScale,
    kKerning,
    kTracking,
    kLanguage,
    kShade,
    // A number of this kind is parsed and range-checked, but TagValue returns before it is
    // applied.
    kIgnoredValue,
    kLeading,
    kKeepWithNext
};

using S = BramoScanner;
using Target = S::TagTarget;
using Dollar = S::DollarRule;
// It marks rows that are not tied to one attribute class. TagFont also relies on it to tell "f"
// from "ff" and "fs".
constexpr ClassID kNoClass{0};

// Shorthands for rows of the table.
constexpr S::TagEntry Row(const char* text, S::TagAction action, int32 variant = 0,
                          Target target = Target::kNone) {
    // The braces fill the entry by position: text, action, target, class, flags, minimum, maximum,
    // current value, dollar rule, list handler, variant. The rows written out in full in the table
    // follow the same order.
    return {text, action, target, kNoClass, 0, 0, 0, 0, Dollar::kNotAllowed, nullptr, variant};
}
constexpr S::TagEntry Toggle(const char* text, int32 bit) {
    // The argument is a bit position and not a mask. TagToggle shifts by it, so "K" with 9 works
    // on the flag 1 << 9 = 512.
    return Row(text, &S::TagToggle, bit, Target::kCharacter);
}
constexpr S::TagEntry Value(const char* text, ValueKind kind, Target target, ClassID cls, int32 flags,
                            double min, double max, double current, Dollar dollar) {
    // The bounds go to ReadNumberParameter, after scaling for "b". The current value is what a
    // relative expression starts from when no target holds one.
    return {text, &S::TagValue, target, cls, flags, min, max, current, dollar, nullptr, kind};
}
constexpr S::TagEntry Setter(const char* text, ClassID cls, int32 value) {
    // The value travels in the variant field, and TagSetInt picks the setter by the class.
    return {text, &S::TagSetInt, Target::kCharacter, cls, 0, 0, 0, 0, Dollar::kNotAllowed, nullptr, value};
}
constexpr S::TagEntry String(const char* text, S::TagAction action, ClassID cls,
                             Target target = Target::kCharacter) {
    return {text, action, target, cls, 0, 0, 0, 0, Dollar::kStyleSheet, nullptr, 0};
}
constexpr S::TagEntry ListWith(const char* text, S::TagAction action, S::ParameterHandler handler,
                               int32 variant) {
    return {text, action, Target::kNone, kNoClass, 0, 0, 0, 0, Dollar::kNotAllowed, handler, variant};
}

// A list tag of the paragraph target.
constexpr S::TagEntry ParagraphList(const char* text, S::ParameterHandler handler, int32 variant) {
    return {text, &S::TagList, Target::kParagraph,  kNoClass, 0,      0,
            0,    0,           Dollar::kNotAllowed, handler,  variant};
}

// The vocabulary. Rows of a family sit together; a row whose text starts another row's is
// matched only when the longer text does not follow.
constexpr S::TagEntry kTags[] = {
    // Framing and single characters.
    Row(">", &S::TagEndGroup),
    Row("\t", &S::TagSkip),
    Row(" ", &S::TagSkip),
    Row("x", &S::TagSkip),
    Row("<", &S::TagLessThan),
    Row("\r", &S::TagLineEnd),
    Row(":", &S::TagColon),
    Row("'", &S::TagComment),
    Row("#", &S::TagCodedItem),
    {"A", &S::TagCodedItemList, Target::kNone, kNoClass, 0, 0, 0, 0, Dollar::kNotAllowed,
     &S::CodedItemParameters, 2},
    Row("a", &S::TagSheetCharacterAttributes, 0, Target::kCharacter),
    {"o", &S::TagOpenType, Target::kParagraph, kNoClass, 0, 0, 0, 0, Dollar::kNotAllowed,
     &S::OpenTypeParameters, 0},
    Row("M", &S::TagSkipCharacter),
    Row("L", &S::TagIgnoredFlag),
    Row("Y", &S::TagIgnoredFlag),
    {"G", &S::TagFlag, Target::kCharacter, host::kTextAttrNoBreakFlagBoss, 0, 0, 0, 0, Dollar::kStyleSheet,
     nullptr, 0},
    {"N", &S::TagFlag, Target::kCharacter, host::kTextAttrNoBreakBoss, 0, 0, 0, 0, Dollar::kStyleSheet,
     nullptr, 0},
    Row("e", &S::TagEncoding),
    Row("v", &S::TagVersion),
    Row("w", &S::TagAnchor),
    Row("!", &S::TagMacroCall),
    Row("\\", &S::TagEscape),
    Row("@", &S::TagCharacterStyleSheet, 0, Target::kCharacter),
    Row("$", &S::TagSheetTypeStyle, 0, Target::kCharacter),
    Row("$$", &S::TagSheetTypeStyle, 1, Target::kCharacter),
    Row("P", &S::TagPlain, 0, Target::kCharacter),
    // Type-style toggles by flag bit.
    Toggle("B", 0),
    Toggle("I", 1),
    Toggle("U", 2),
    Toggle("O", 3),
    Toggle("S", 4),
    Toggle("+", 5),
    Toggle("-", 6),
    Toggle("V", 7),
    Toggle("/", 8),
    Toggle("K", 9),
    Toggle("H", 10),
    Toggle("W", 11),
    // Explicit type styles.
    Row("~B", &S::TagTypeStyleOn, 0, Target::kCharacter),
    Row("~I", &S::TagTypeStyleOn, 1, Target::kCharacter),
    Row("~O", &S::TagTypeStyleOn, 3, Target::kCharacter),
    Row("~S", &S::TagTypeStyleOn, 4, Target::kCharacter),
    Setter("~U", host::kTextAttrUnderlineBoss, 1),
    Setter("~W", host::kTextAttrUnderlineBoss, 2),
    Setter("~H", host::kTextAttrCapitalModeBoss, 1),
    Setter("~K", host::kTextAttrCapitalModeBoss, 2),
    Setter("~+", host::kTextAttrPositionModeBoss, 1),
    Setter("~-", host::kTextAttrPositionModeBoss, 2),
    Setter("~V", host::kTextAttrPositionModeBoss, 7),
    Setter("~/", host::kTextAttrStrikethroughBoss, 1),
    // Value tags.
    Value("z", kPointSize, Target::kCharacter, host::kTextAttrPointSizeBoss, 0x12, 2, 720, 0,
          Dollar::kStyleSheet),
    Value("b", kBaselineShift, Target::kCharacter, host::kTextAttrBaselineShiftBoss, 0x10, -3, 3, 0,
          Dollar::kStyleSheet),
    Value("br", kBaselineFraction, Target::kCharacter, host::kTextAttrBaselineShiftBoss, 0x11, -3, 3, 0,
          Dollar::kStyleSheet),
    Value("h", kHorizontalScale, Target::kCharacter, host::kTextAttrXGlyphScaleBoss, 0x13, 0.25, 4, 1,
          Dollar::kStyleSheet),
    Value("y", kVerticalScale, Target::kCharacter, host::kTextAttrYGlyphScaleBoss, 0x13, 0.25, 4, 1,
          Dollar::kStyleSheet),
    Value("&h", kHorizontalScale, Target::kCharacter, host::kTextAttrXGlyphScaleBoss, 0x13, 0, 4, 1,
          Dollar::kStyleSheet),
    {"k", &S::TagKerning, Target::kCharacter, host::kTextAttrPairKernBoss, 0x16, -200, 2000, 0,
     Dollar::kStyleSheet, nullptr, kKerning},
    Value("t", kTracking, Target::kCharacter, host::kTextAttrTrackBoss, 0x16, -200, 2000, 0,
          Dollar::kStyleSheet),
    Value("n", kLanguage, Target::kCharacter, host::kTextAttrLanguageBoss, 0x14, 0, 21, 0,
          Dollar::kStyleSheet),
    Value("s", kShade, Target::kCharacter, host::kTextAttrShadeBoss, 0x13, 0, 1, 1, Dollar::kStyleSheet),
    Value("p", kIgnoredValue, Target::kNone, kNoClass, 0x13, 0, 1, 0, Dollar::kIgnored),
    Value("&L", kLeading, Target::kCharacter, host::kTextAttrLeadBoss, 0x12, 0, 5000, 0, Dollar::kStyleSheet),
    Value("*kn", kKeepWithNext, Target::kParagraph, host::kTextAttrKeepWithNextBoss, 0x04, 0, 5, 0,
          Dollar::kStatus30),
    // String tags.
    String("c", &S::TagColor, host::kTextAttrColorBoss),
    String("f", &S::TagFont, kNoClass),
    String("ff", &S::TagFont, host::kTextAttrFontUIDBoss),
    String("fs", &S::TagFont, host::kTextAttrFontStyleBoss),
    String("*h", &S::TagIgnoredString, kNoClass, Target::kParagraph),
    String("*m", &S::TagIgnoredString, kNoClass, Target::kParagraph),
    String("*s", &S::TagIgnoredString, kNoClass, Target::kParagraph),
    // Paragraph alignment.
    Row("*L", &S::TagAlignment, 0, Target::kParagraph),
    Row("*C", &S::TagAlignment, 1, Target::kParagraph),
    Row("*R", &S::TagAlignment, 2, Target::kParagraph),
    Row("*F", &S::TagAlignment, 3, Target::kParagraph),
    Row("*J", &S::TagAlignment, 4, Target::kParagraph),
    Row("*N", &S::TagAlignment, 5, Target::kParagraph),
    Row("*G", &S::TagAlignment, 6, Target::kParagraph),
    Row("*A", &S::TagAlignment, 7, Target::kParagraph),
    Row("*I", &S::TagAlignment, 8, Target::kParagraph),
    Row("*O", &S::TagAlignment, 9, Target::kParagraph),
    // Paragraph list tags.
    ParagraphList("*t", &S::TabStopParameters, 0),
    ParagraphList("*p", &S::ParagraphFormatParameters, 0),
    ParagraphList("*ra", &S::RuleParameters, 1),
    ParagraphList("*rb", &S::RuleParameters, 0),
    ParagraphList("*d", &S::DropCapParameters, 0),
    ParagraphList("*kt", &S::KeepLinesParameters, 0),
    // Extension tags.
    ListWith("&tb", &S::TagTextBox, &S::TextBoxParameters, 0),
    ListWith("&tbu", &S::TagTextBox, &S::TextBoxParameters, 1),
    ListWith("&tb2", &S::TagTextBox, &S::TextBoxParameters, 2),
    ListWith("&tbu2", &S::TagTextBox, &S::TextBoxParameters, 3),
    Row("&te", &S::TagEndTextBox),
    ListWith("&pb", &S::TagBox, &S::PictureBoxParameters, 0),
    ListWith("&pbu", &S::TagBox, &S::PictureBoxParameters, 1),
    ListWith("&pb2", &S::TagBox, &S::PictureBoxParameters, 2),
    ListWith("&pbu2", &S::TagBox, &S::PictureBoxParameters, 3),
    ListWith("&nb", &S::TagBox, &S::EmptyBoxParameters, 0x10),
    ListWith("&nbu", &S::TagBox, &S::EmptyBoxParameters, 0x11),
    ListWith("&nb2", &S::TagBox, &S::EmptyBoxParameters, 0x12),
    ListWith("&nbu2", &S::TagBox, &S::EmptyBoxParameters, 0x13),
    ListWith("&lb", &S::TagBox, &S::LineParameters, 0x20),
    ListWith("&lbu", &S::TagBox, &S::LineParameters, 0x21),
    ListWith("&o", &S::TagList, &S::OriginParameters, 0),
    ListWith("&d", &S::TagList, &S::ModeBitParameters, 0),
    ListWith("&g", &S::TagNumberList, &S::NumberListParameters, 0),
    ListWith("&!", &S::TagList, &S::MacroDefinitionParameters, 0),
    ListWith("&!2", &S::TagList, &S::MacroDefinitionParameters, 1),
    Row("&tt", &S::TagTranslationFile, 0),
    Row("&tt2", &S::TagTranslationFile, 1),
    Row("&ttw", &S::TagTranslationFile, 2),
    Row("&tt2w", &S::TagTranslationFile, 3),
    ListWith("&tte", &S::TagTranslationEntry, &S::TranslationEntryParameters, 0),
    ListWith("&tt2e", &S::TagTranslationEntry, &S::TranslationEntryParameters, 2),
    Row("&it", &S::TagEmbeddedText),
    Row("&m", &S::TagMasterPage, 0),
    Row("&mp", &S::TagMasterPage, 1),
    Row("&mf", &S::TagMasterPage, 2),
    Row("&mpf", &S::TagMasterPage, 3),
    Row("&+", &S::TagPush),
    Row("&-", &S::TagPop),
    Row("&Cs", &S::TagMarkStart),
    ListWith("&Cb", &S::TagMark, &S::MarkParameters, 1),
    ListWith("&Ce", &S::TagMark, &S::MarkParameters, 0),
    Row("&Ys", &S::TagHyperlinkStart),
    ListWith("&Yb", &S::TagHyperlink, &S::HyperlinkParameters, 'b'),
    ListWith("&Ye", &S::TagHyperlink, &S::HyperlinkParameters, 'e'),
    ListWith("&Yx", &S::TagHyperlink, &S::HyperlinkParameters, 'x'),
    Row("&Ya", &S::TagAnchor),
    Row("&Yp", &S::TagAnchor),
    // Other families.
    ListWith("^f", &S::TagFirstBaseline, &S::FirstBaselineParameters, 0),
    Row("^m", &S::TagMasterPage, 0),
    Row("^mp", &S::TagMasterPage, 1),
    Row("^mf", &S::TagMasterPage, 2),
    Row("^mpf", &S::TagMasterPage, 3),
};
// Derived from the table, so a new row is counted and indexed without further changes.
constexpr int32 kTagCount = static_cast<int32>(std::size(kTags));

// Per first character, the rows that start with it (the table order kept).
struct TagIndex {
    // Row numbers are kept as bytes, which is why MakeTagIndex limits the size of the table.
    std::array<uint8, kTagCount> rows{};
    // There is one entry more than there are ASCII characters, so that start[c + 1] also exists
    // for c = 127.
    std::array<uint8, 129> start{};  // rows of character c: rows[start[c]] .. rows[start[c + 1] - 1]
};

constexpr TagIndex MakeTagIndex() {
    // The entries of start can hold the row count itself, not just row numbers, so 256 rows would
    // already wrap to 0 in a byte and empty the last ranges.
    static_assert(kTagCount < 256);
    TagIndex index;
    int32 next = 0;
    for (int32 c = 0; c < 128; ++c) {
        index.start[c] = static_cast<uint8>(next);
        // The whole table is scanned again for each character. This groups rows by first character
        // without needing the table to be sorted.
        for (int32 i = 0; i < kTagCount; ++i) {
            if (kTags[i].text[0] == c)
                index.rows[next++] = static_cast<uint8>(i);
        }
    }
    // This closes the range of character 127. A character that starts no row gets start[c] equal
    // to start[c + 1], and MatchTag then finds nothing in the empty range.
    index.start[128] = static_cast<uint8>(next);
    return index;
}
constexpr TagIndex kTagIndex = MakeTagIndex();

int32 Length(const char* text) { return static_cast<int32>(std::strlen(text)); }

}  // namespace

// Each call handles one tag: it picks the targets, clears the results of the tag before, matches
// the name and runs the row's action through a member pointer. The outcome is left in fStatus,
// fEvent and fLexState. An action reads its own parameters, so the next call must start where the
// action stopped reading.
void BramoScanner::DispatchTag() {
    if (fDefinitionKind == kSkippedDefinition || fDefinitionKind == kSkippedHeaderDefinition) {
        SkipDefinitionTagGroup();
        return;
    }
    // The targets are chosen again for each tag because an action can change fDefinitionKind, as
    // TagTextBox does.
    ChooseTargets();
    fTagName[0] = 0;
    fElement = 0;
    // The status is reset before anything is read, so a status found after the call belongs to
    // this tag. Actions such as TagCodedItemList test it to decide whether to raise their event.
    fStatus = kTagScanOK;
    const int32 c = NextChar();
    // The input ended between two tags, so the event is raised without a status. An end within a
    // tag's letters is reported by EndGroupAtFamilyEnd as kTagScanEndInTag.
    if (c < 0) {
        fEvent = kEventEndOfInput;
        return;
    }
    const TagEntry* tag = MatchTag(c);
    if (tag) {
        // The name is set before the action runs, so an action can extend it with AppendTagName,
        // replace it, or clear it when the character is mere framing.
        SetTagName(tag->text);
        (this->*tag->action)(*tag);
    }
}

// Finds the row of the tag that starts with `first`, reading as many characters as the longest
// row that fits takes. Null when there is none; the status then says why.
const BramoScanner::TagEntry* BramoScanner::MatchTag(int32 first) {
    // The index covers 0 to 127, and this test keeps the lookups below within its arrays. The
    // caller has already dealt with negative values.
    if (first >= 128) {
        AppendTagName(static_cast<UTF32TextChar>(first));
        SetStatus(kTagScanUnknownTag);
        return nullptr;
    }
    const int32 begin = kTagIndex.start[first];
    const int32 end = kTagIndex.start[first + 1];
    // The text grows only while some row continues with the next character, so it stays no longer
    // than the longest row. That is five characters, as in "&tbu2", and the terminator still fits.
    char text[8] = {static_cast<char>(first), 0};
    int32 length = 1;
    // The longest match wins. For "&tt2(" the loop passes "&", "&t" and "&tt"; at "&tt2" it has an
    // exact row, but "&tt2w" and "&tt2e" are longer, so it reads "(". As no row continues with
    // that, "(" is put back and "&tt2" is returned.
    for (;;) {
        const TagEntry* exact = nullptr;
        bool longer = false;
        for (int32 i = begin; i < end; ++i) {
            const TagEntry& row = kTags[kTagIndex.rows[i]];
            // The comparison covers just the characters read so far, so it accepts the exact row
            // and the rows that go on from it.
            if (std::strncmp(row.text, text, static_cast<std::size_t>(length)) != 0)
                continue;
            if (Length(row.text) == length)
                exact = &row;
            else
                longer = true;
        }
        // When no row is longer, the decision falls without reading ahead. "B" is therefore
        // returned before the character after it is touched.
        if (!longer) {
            // This can happen just for the first character. Later characters are accepted only if
            // a row continues with them, so some row then matches exactly or is longer.
            if (!exact) {
                // Control characters are shown as "?" in the reported name; a stray LF, for
                // example, is named "?".
                AppendTagName(static_cast<UTF32TextChar>(first < 0x20 && first != kCR ? '?' : first));
                SetStatus(kTagScanUnknownTag);
            }
            return exact;
        }
        const int32 next = NextChar();
        bool extends = false;
        // End of input, NUL and characters outside ASCII cannot extend a tag, since the rows hold
        // none of them.
        if (next > 0 && next < 128) {
            for (int32 i = begin; i < end && !extends; ++i) {
                const TagEntry& row = kTags[kTagIndex.rows[i]];
                extends = Length(row.text) > length &&
                          std::strncmp(row.text, text, static_cast<std::size_t>(length)) == 0 &&
                          row.text[length] == next;
            }
        }
        if (extends) {
            text[length++] = static_cast<char>(next);
            text[length] = 0;
            continue;
        }
        if (exact) {
            // The character read ahead belongs to the parameter or to the next tag. In "b3" the
            // "3" is read to rule out "br", and must go back so that ReadNumberParameter sees it.
            PutBack(next);
            return exact;
        }
        // The letters read are the start of longer rows but no row themselves, such as "&t" or
        // "*".
        EndGroupAtFamilyEnd(next, text);
        return nullptr;
    }
}

// A family's letters ended before they made a tag.
void BramoScanner::EndGroupAtFamilyEnd(int32 c, const char* family) {
    // For the "&" family an unfitting character is consumed but not named: "&tx" is reported as
    // "&". In the other families the name is the character that did not fit, so "*x" is reported
    // as "x". The branches for a line end, end of input and ">" name the letters read instead.
    if (family[0] == '&')
        SetTagName("&");
    if (c == kCR) {
        SetTagName(family);
        LineEndInTag();
        return;
    }
    if (c < 0) {
        SetTagName(family);
        SetStatus(kTagScanEndInTag);
        fEvent = kEventEndOfInput;
        return;
    }
    // The ">" has been consumed and closes the group, so the reader must return to text here.
    // Otherwise the text after it would be taken for tags. The unknown-tag status below still
    // applies.
    if (c == '>') {
        SetTagName(family);
        fLexState = kLexText;
    } else if (family[0] != '&') {
        AppendTagName(static_cast<UTF32TextChar>(c));
    }
    SetStatus(kTagScanUnknownTag);
}

// Within a style definition the tags build the style description; elsewhere they change the
// running attributes. The pointers refer to members of this object and stay in force until the
// next tag.
void BramoScanner::ChooseTargets() {
    switch (fDefinitionKind) {
    case kParagraphStyleDefinition:
        fCharacterTarget = &fParagraphStyle;
        // Both targets are the same object here, because a paragraph style description takes
        // character attributes as well.
        fParagraphTarget = &fParagraphStyle;
        break;
    case kCharacterStyleDefinition:
        fCharacterTarget = &fCharacterStyle;
        // The null target tells TargetOf that a paragraph tag is out of place. Actions that use
        // fParagraphTarget directly must allow for it.
        fParagraphTarget = nullptr;
        break;
    default:
        fCharacterTarget = &fAttributes.Character();
        fParagraphTarget = &fAttributes.Paragraph();
        break;
    }
}

// A paragraph tag inside a character style-sheet definition is reported and then works on the
// paragraph style description.
K2AttributeSetMgr* BramoScanner::TargetOf(const TagEntry& tag) {
    switch (tag.target) {
    case TagTarget::kCharacter:
        return fCharacterTarget;
    case TagTarget::kParagraph:
        if (fParagraphTarget)
            return fParagraphTarget;
        SetStatus(kStatusParagraphTagInCharacterStyle);
        return &fParagraphStyle;
    default:
        // Rows without a target get null, so their actions must not use the result without a test.
        // TagValue leaves before applying anything in that case.
        return nullptr;
    }
}

// True means that the tag is over and already dealt with, so the caller must return at once. A ">"
// is not covered, and callers test for it themselves.
bool BramoScanner::NameEndedTag(int32 end) {
    if (end == kCR) {
        LineEndInTag();
        return true;
    }
    if (end < 0) {
        SetStatus(kTagScanEndInTag);
        fEvent = kEventEndOfInput;
        return true;
    }
    return false;
}

// The reason for a failure is read from the target itself, so call this directly after the setter,
// before another call on that target can replace it. A null target reports nothing.
void BramoScanner::CheckSetter(bool done, const K2AttributeSetMgr* target) {
    if (!done && target)
        SetStatus(MapAttributeStatus(target->GetStatus()));
}

// The result is the prefix, the possibly shortened name and the suffix. TagFont passes ff" and "
// so that a missing family Abc is reported as ff"Abc".
void BramoScanner::SetQuotedTagName(const char* tag, const U16String& name, const char* suffix) {
    SetTagName(tag);
    const auto cut = std::min<std::size_t>(name.size(), kCutNameUnits);
    for (std::size_t i = 0; i < cut; ++i)
        AppendTagName(name[i]);
    if (name.size() > cut)
        AppendTagName(kEllipsis);
    for (const char* s = suffix; *s; ++s)
        AppendTagName(static_cast<UTF32TextChar>(*s));
}

void BramoScanner::DropParameters(int32, int32, K2AttributeSetMgr*, int32) {}

// Framing.

void BramoScanner::TagEndGroup(const TagEntry&) {
    // The name that DispatchTag set is cleared again, because the closing ">" is framing and not a
    // tag to be named.
    fTagName[0] = 0;
    fLexState = kLexText;
}

void BramoScanner::TagSkip(const TagEntry&) { fTagName[0] = 0; }

void BramoScanner::TagLessThan(const TagEntry&) {
    // A "<" within a group stands for the character itself and also ends the group, so what
    // follows is read as text.
    fLexState = kLexText;
    PutTextCharacter('<');
}

void BramoScanner::TagLineEnd(const TagEntry&) {
    fTagName[0] = 0;
    LineEndInTag();
}

// Drops the next character; after a CR also a LF, so a group can go on in the next line.
void BramoScanner::TagColon(const TagEntry&) {
    const int32 next = NextChar();
    // CR LF counts as one line end. After a lone CR the next character is put back, as it is
    // already part of the continued group.
    if (next == kCR) {
        const int32 lineFeed = NextChar();
        if (lineFeed != kLF)
            PutBack(lineFeed);
    } else if (next == '>') {
        // The ">" is taken as the end of the group and not dropped like other characters, since
        // otherwise the group would run on into the text.
        SetStatus(kTagScanSyntaxError);
        fLexState = kLexText;
    }
}

void BramoScanner::TagComment(const TagEntry&) { SkipComment(); }

// A comment runs to the next "'"; a backslash keeps the "'" after it from ending it.
void BramoScanner::SkipComment() {
    for (;;) {
        const int32 c = NextChar();
        if (c == '\'')
            return;
        if (c < 0) {
            SetStatus(kTagScanEndInTag);
            fEvent = kEventEndOfInput;
            return;
        }
        // A comment cannot span lines: the CR is handled as a line end within a tag, and the
        // comment stops there.
        if (c == kCR) {
            LineEndInTag();
            return;
        }
        if (c == '\\') {
            const int32 next = NextChar();
            // Any other character goes back, so that a CR or the end of input is still noticed. A
            // second backslash also goes back and is then read as an escape of its own, so in \\'
            // the quotation mark does not end the comment.
            if (next != '\'')
                PutBack(next);
        }
    }
}

// The tags of a skipped definition are read and ignored.
void BramoScanner::SkipDefinitionTagGroup() {
    // The loop consumes characters up to and including the first ">", wherever it stands, and line
    // ends do not stop it. TagCodedItem also uses it to drop the rest of a group that it cannot
    // store.
    for (int32 c = NextChar(); c >= 0 && c != '>'; c = NextChar()) {
    }
    fLexState = kLexText;
}

void BramoScanner::TagEscape(const TagEntry&) { ReadEscape(); }

void BramoScanner::TagEncoding(const TagEntry&) { ReadEncodingTag(); }

void BramoScanner::TagVersion(const TagEntry&) { ReadVersionTag(); }

// Coded items: "#" takes the rest of the group as its text; a line end or the end of the input
// ends it with a status, as in every tag, and nothing is delivered.
void BramoScanner::TagCodedItem(const TagEntry&) {
    // The buffer is a member that is reused, so the text of an earlier item must go first.
    fCodedItemText.clear();
    try {
        for (;;) {
            const int32 c = NextChar();
            if (c == '>')
                break;
            // This is tested before the character is stored, because a negative value or a CR must
            // not reach the text.
            if (NameEndedTag(c))
                return;
            // Control characters, such as a tab, are dropped without a status.
            if (c >= 0x20)
                U16AppendCodePoint(fCodedItemText, static_cast<UTF32TextChar>(c));
        }
    } catch (const std::bad_alloc&) {
        // When memory runs out, the rest of the group is skipped too. Without that, the remaining
        // text of the item would be read as tags.
        SetStatus(kStatusStringTooLong);
        SkipDefinitionTagGroup();
        return;
    }
    // This is reached only through the closing ">", which the loop consumed, so the group ends
    // along with the item.
    fLexState = kLexText;
    fCodedItemCode = kCodedItemCode;
    fNoIdentifier = true;
    fEvent = kEventCodedItem;
}

void BramoScanner::TagCodedItemList(const TagEntry& tag) {
    // Reading the list can succeed and still leave a status, so both are tested. An item with any
    // status raises no event.
    if (ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', true) && fStatus == kTagScanOK) {
        fNoIdentifier = true;
        fEvent = kEventCodedItem;
    }
}

// "a$": the paragraph style sheet's character attributes; "a$$": the character style sheet's.
void BramoScanner::TagSheetCharacterAttributes(const TagEntry& tag) {
    // The target is not null here: the row asks for the character target, and ChooseTargets sets
    // one in each of its branches.
    K2AttributeSetMgr* target = TargetOf(tag);
    int32 c = NextChar();
    if (c != '$') {
        PutBack(c);
        SetStatus(kTagScanSyntaxError);
        return;
    }
    c = NextChar();
    if (c == '$') {
        AppendTagName('$');
        AppendTagName('$');
        // The target keeps its own style and takes over just the overrides held by the character
        // part of the style-sheet state.
        target->SetStyleAndOverrides(target->GetStyleUID(), fStyleSheetState.Character().GetOverrides());
        return;
    }
    PutBack(c);
    AppendTagName('$');
    // Here the attributes come from the paragraph style in the document and not from overrides in
    // the state. They become overrides on the target, whose own style stays as it is.
    const ZqParagraphStyleInfo sheet(fStyleSheetState.Paragraph().GetStyleUID(), GetDocument());
    K2AttributeSet characters;
    sheet.GetCharacterAttributes(&characters);
    target->SetStyleAndOverrides(target->GetStyleUID(), characters.GetAttributes());
}

void BramoScanner::TagOpenType(const TagEntry& tag) {
    // One character of look-ahead decides: without "(" the tag has no effect and the character is
    // left for the next tag.
    const int32 c = NextChar();
    PutBack(c);
    // The paragraph target is passed directly and not through TargetOf. In a character style
    // definition the list is thus read with a null target and without the status for a misplaced
    // paragraph tag.
    if (c == '(')
        ReadParameterList(tag.list, fParagraphTarget, tag.variant, '(', ')', ',', false);
}

void BramoScanner::TagSkipCharacter(const TagEntry&) {
    if (NextChar() < 0)
        fEvent = kEventEndOfInput;
}

// A flag accepted for its syntax only.
void BramoScanner::TagIgnoredFlag(const TagEntry&) {
    // It accepts the same four forms as TagFlag ("0", "1", "$", "$$") and must consume them whole,
    // or the rest would be read as further tags.
    const int32 c = NextChar();
    if (c == '0' || c == '1')
        return;
    if (c == '$') {
        const int32 next = NextChar();
        if (next != '$')
            PutBack(next);
        return;
    }
    // The character is not part of the flag, so it goes back and is read as the next tag after the
    // status is reported.
    PutBack(c);
    SetStatus(kStatusBadFlag);
}

// An on/off attribute of the character target: "1", "0", "$" (the paragraph's value) or "$$"
// (no override).
void BramoScanner::TagFlag(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    const int32 c = NextChar();
    if (c == '0' || c == '1') {
        CheckSetter(target->SetBoolAttribute(tag.cls, c == '1'), target);
        return;
    }
    if (c != '$') {
        PutBack(c);
        SetStatus(kStatusBadFlag);
        return;
    }
    const int32 next = NextChar();
    bool value = false;
    if (next != '$') {
        PutBack(next);
        // The paragraph's value is copied to the target as an explicit setting. In a character
        // style definition there is no paragraph target, and "$" then clears the attribute just as
        // "$$" does.
        if (fParagraphTarget && fParagraphTarget->GetBoolAttribute(tag.cls, &value)) {
            CheckSetter(target->SetBoolAttribute(tag.cls, value), target);
            return;
        }
    }
    target->ClearAttribute(tag.cls);
}

// A text anchor by name; "$" does nothing.
void BramoScanner::TagAnchor(const TagEntry&) {
    const int32 result = ReadStringParameter();
    // This must be tested before the next condition, which takes any other non-zero result for an
    // error.
    if (result == kParamIsStyleSheetValue)
        return;
    if (result != 0) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    fAnchor.name = PMString(fParameter.data(), static_cast<int32>(fParameter.size()));
    fEvent = kEventTextAnchor;
}

// Type styles.

void BramoScanner::TagSheetTypeStyle(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    // "$" takes the flags of the paragraph part. "$$" takes those of the character part, worked
    // out with the paragraph part at hand.
    const uint32 flags = tag.variant == 0
                             ? fStyleSheetState.Paragraph().GetTypeStyleFlags(nullptr)
                             : fStyleSheetState.Character().GetTypeStyleFlags(&fStyleSheetState.Paragraph());
    // The whole set of flags is replaced, so styles that the sheet does not have are switched off.
    target->SetTypeStyleFlags(flags, fParagraphTarget);
}

void BramoScanner::TagPlain(const TagEntry& tag) { TargetOf(tag)->SetTypeStyleFlags(0, fParagraphTarget); }

void BramoScanner::TagToggle(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    const uint32 bit = 1u << tag.variant;
    // The flags are taken before and after the toggle, because success is judged by whether the
    // bit changed. For bold going from 0 to 1 the exclusive or has bit 0 set and the tag is done;
    // if the flags stay equal, the style did not take.
    const uint32 before = target->GetTypeStyleFlags(fParagraphTarget);
    target->ToggleTypeStyle(tag.variant, fParagraphTarget);
    if (((before ^ target->GetTypeStyleFlags(fParagraphTarget)) & bit) != 0)
        return;
    // Outline and shadow have a status of their own, an unchanged bold or italic is passed over
    // silently, and the remaining styles count as not available.
    if (bit == kTypeStyleOutline || bit == kTypeStyleShadow)
        SetStatus(kStatusTypeStyleNotApplied);
    else if (bit != kTypeStyleBold && bit != kTypeStyleItalic)
        SetStatus(kTagScanNotAvailable);
}

void BramoScanner::TagTypeStyleOn(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    const uint32 bit = 1u << tag.variant;
    target->AddTypeStyle(tag.variant, fParagraphTarget);
    // Here the bit itself is tested and not a change of it, since switching on a style that is
    // already on is no failure. Bold and italic are not checked.
    if ((bit == kTypeStyleOutline || bit == kTypeStyleShadow) &&
        (target->GetTypeStyleFlags(fParagraphTarget) & bit) == 0) {
        SetStatus(kStatusTypeStyleNotApplied);
    }
}

void BramoScanner::TagSetInt(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    bool done = false;
    // The class selects the setter because the attributes are stored in different forms. The last
    // branch serves "~/", whose variant 1 becomes true.
    if (tag.cls == host::kTextAttrUnderlineBoss)
        done = target->SetUnderlineAttribute(tag.cls, true);
    else if (tag.cls == host::kTextAttrCapitalModeBoss)
        done = target->SetCapitalizationAttribute(tag.cls, tag.variant);
    else if (tag.cls == host::kTextAttrPositionModeBoss)
        done = target->SetPositionAttribute(tag.cls, tag.variant);
    else
        done = target->SetBoolAttribute(tag.cls, tag.variant != 0);
    // Unlike CheckSetter, this reports a fixed status and not the target's own reason.
    if (!done)
        SetStatus(kTagScanNotAvailable);
}

// Value tags.

// The value relative expressions start from: the character target's, else the paragraph
// target's; false when neither holds one.
bool BramoScanner::CurrentValue(const TagEntry& tag, double* value) {
    // The order matters: a value on the character target hides the one on the paragraph target. A
    // null target is passed over, as in a character style definition.
    for (const K2AttributeSetMgr* source : {fCharacterTarget, fParagraphTarget}) {
        if (!source)
            continue;
        int32 whole = 0;
        int32 which = 0;
        bool incremental = false;
        switch (tag.variant) {
        case kPointSize:
        case kBaselineShift:
        case kBaselineFraction:
            if (source->GetRealAttribute(tag.cls, value))
                return true;
            break;
        case kHorizontalScale:
        case kVerticalScale:
            if (source->GetScale(value, &which)) {
                // GetScale yields one scale and the direction it applies to, so the other
                // direction is unscaled. If the source holds a horizontal scale of 0.5, "h" starts
                // from 0.5 but "y" starts from 1.
                if (which != (tag.variant == kVerticalScale ? 1 : 0))
                    *value = 1;
                return true;
            }
            break;
        case kKerning:
        case kTracking:
            if (tag.variant == kKerning ? source->GetKerning(&whole) : source->GetTracking(&whole)) {
                *value = whole;
                return true;
            }
            break;
        case kShade:
            if (source->GetPercentAttribute(tag.cls, value))
                return true;
            break;
        case kLeading:
            if (source->GetLeading(value, &incremental))
                return true;
            break;
        case kKeepWithNext:
            if (source->GetInt16Attribute(tag.cls, &whole)) {
                *value = whole;
                return true;
            }
            break;
        default:
            // Languages and ignored values have no current value to calculate with, so the caller
            // falls back to the row's own.
            return false;
        }
    }
    return false;
}

// The style-sheet state's value: its character part, else its paragraph part.
bool BramoScanner::StyleSheetValue(const TagEntry& tag, double* value) {
    // The character part comes first, so a character style sheet outranks the paragraph's.
    const K2AttributeSetMgr* sheets[] = {&fStyleSheetState.Character(), &fStyleSheetState.Paragraph()};
    for (const K2AttributeSetMgr* sheet : sheets) {
        int32 whole = 0;
        bool incremental = false;
        LanguageCode code = 0;
        switch (tag.variant) {
        case kKerning:
        case kTracking:
            if (tag.variant == kKerning ? sheet->GetKerning(&whole) : sheet->GetTracking(&whole)) {
                *value = whole;
                return true;
            }
            break;
        case kLanguage:
            if (sheet->GetLanguageCode(&code)) {
                *value = code;
                return true;
            }
            break;
        case kShade:
            if (sheet->GetPercentAttribute(tag.cls, value))
                return true;
            break;
        case kLeading:
            if (sheet->GetLeading(value, &incremental))
                return !incremental;
            break;
        default:
            if (sheet->GetRealAttribute(tag.cls, value))
                return true;
            break;
        }
    }
    return false;
}

bool BramoScanner::ApplyValue(const TagEntry& tag, K2AttributeSetMgr* target, double value) {
    switch (tag.variant) {
    case kHorizontalScale:
    case kVerticalScale:
        return target->SetScale(tag.variant == kVerticalScale, value);
    case kKerning:
        // Kerning and tracking are whole numbers. std::lround rounds halves away from zero, so
        // 12.5 becomes 13 and -12.5 becomes -13.
        return target->SetKerning(static_cast<int32>(std::lround(value)));
    case kTracking:
        return target->SetTracking(static_cast<int32>(std::lround(value)));
    case kLanguage:
        return target->SetLanguageByCode(static_cast<LanguageCode>(value));
    case kShade:
        return target->SetPercentAttribute(tag.cls, value);
    case kLeading:
        return target->SetLeading(false, value);
    case kKeepWithNext:
        return target->SetInt16Attribute(tag.cls, static_cast<int32>(value));
    case kIgnoredValue:
        return true;
    default:
        return target->SetRealAttribute(tag.cls, value);
    }
}

// The steps depend on their order: bounds first, then the starting value, then the parameter, and
// last the setter. ReadNumberParameter needs both the bounds and the start, and a failure there
// leaves the target unchanged.
void BramoScanner::TagValue(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    double min = tag.min;
    double max = tag.max;
    double size = 0;
    if (tag.variant == kBaselineShift || tag.variant == kBaselineFraction) {
        // Baseline shift is bounded by three times the point size.
        TagEntry sizeTag = tag;
        // A copy of the row, changed to ask for the point size, lets CurrentValue look it up on
        // the same targets.
        sizeTag.variant = kPointSize;
        sizeTag.cls = host::kTextAttrPointSizeBoss;
        if (!CurrentValue(sizeTag, &size))
            size = 0;
        if (tag.variant == kBaselineShift) {
            // The row's bounds are factors here. At 12 points, -3 and 3 become -36 and 36. Without
            // a known size both become 0. The fraction of "br" keeps the plain bounds, as it is
            // multiplied by the size after reading.
            min *= size;
            max *= size;
        }
    }
    if (tag.variant == kLeading) {
        int32 c = NextChar();
        while (IsBlank(c))
            c = NextChar();
        // A letter A in place of the number sets a leading of 0 and skips the number parser.
        // Blanks before it are dropped for good; any other character is put back for the parser.
        if (c == 'A' || c == 'a') {
            CheckSetter(target->SetLeading(false, 0), target);
            return;
        }
        PutBack(c);
    }
    // Only relative expressions start from the current value.
    double value = tag.current;
    // The row's value is assigned again in case the failed lookup wrote to the variable.
    if ((tag.flags & kParamRelative) != 0 && !CurrentValue(tag, &value))
        value = tag.current;
    // The variable goes in as the start of a relative expression and comes back as the number
    // read. A positive result is a status, and kParamIsStyleSheetValue means that "$" was given
    // instead of a number.
    const int32 result = ReadNumberParameter(&value, tag.flags, min, max);
    if (result > 0) {
        SetStatus(result);
        return;
    }
    // The parameter of an ignored row has been read by now, so it is not mistaken for tags, and
    // its syntax errors have been reported.
    if (tag.dollar == DollarRule::kIgnored || !target)
        return;
    if (result == kParamIsStyleSheetValue) {
        double sheet = 0;
        int32 which = 0;
        if (tag.variant == kHorizontalScale || tag.variant == kVerticalScale) {
            if (fStyleSheetState.Character().GetScale(&sheet, &which) ||
                fStyleSheetState.Paragraph().GetScale(&sheet, &which)) {
                // The sheet's scale is applied in the sheet's own direction and not in that of the
                // tag. "h$" therefore sets a vertical scale if that is what the sheet holds, and
                // without a sheet scale both directions are cleared.
                CheckSetter(target->SetScale(which == 1, sheet), target);
            } else {
                target->ClearAttribute(host::kTextAttrXGlyphScaleBoss);
                target->ClearAttribute(host::kTextAttrYGlyphScaleBoss);
            }
            return;
        }
        if (tag.variant == kLanguage) {
            LanguageCode code = 0;
            if (fStyleSheetState.Character().GetLanguageCode(&code) ||
                fStyleSheetState.Paragraph().GetLanguageCode(&code)) {
                CheckSetter(target->SetLanguageByCode(code), target);
            } else {
                target->ClearAttribute(tag.cls);
            }
            return;
        }
        if (StyleSheetValue(tag, &sheet)) {
            CheckSetter(ApplyValue(tag, target, sheet), target);
        } else {
            target->ClearAttribute(tag.cls);
            // Kerning is held in a value and a method, so going back to no override has to clear
            // both.
            if (tag.variant == kKerning)
                target->ClearAttribute(host::kTextAttrPairKernMethodBoss);
        }
        return;
    }
    // In formats up to version 0 the sign of the shift is reversed: 2 is applied as -2. This
    // affects numbers given in the tag; a style-sheet value has already returned above.
    if (tag.variant == kBaselineShift && fFormatVersion <= 0)
        value = -value;
    if (tag.variant == kBaselineFraction)
        value *= size;
    CheckSetter(ApplyValue(tag, target, value), target);
}

// "k" with a number is kerning; with a quoted name, the kerning method.
void BramoScanner::TagKerning(const TagEntry& tag) {
    int32 c = NextChar();
    while (IsBlank(c))
        c = NextChar();
    // The first character after the blanks is put back in both cases, because TagValue and
    // ReadStringParameter each read their parameter from its beginning.
    PutBack(c);
    if (!IsQuotationMark(c)) {
        TagValue(tag);
        return;
    }
    K2AttributeSetMgr* target = TargetOf(tag);
    const int32 result = ReadStringParameter();
    // A kerning method has no style-sheet form, so any non-zero result is an error. Positive ones
    // are statuses already, and the others are reported as a syntax error.
    if (result != 0) {
        SetStatus(result > 0 ? result : kTagScanSyntaxError);
        return;
    }
    CheckSetter(target->SetKerningMethod(PMString(fParameter.data(), static_cast<int32>(fParameter.size()))),
                target);
}

// String tags.

void BramoScanner::TagColor(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    const int32 result = ReadStringParameter();
    if (result > 0) {
        SetStatus(result);
        return;
    }
    ColorSpec color;
    if (result == kParamIsStyleSheetValue) {
        // The || stops at the first part that holds a color, so the paragraph part is asked just
        // when the character part has none.
        if (fStyleSheetState.Character().GetColorAttribute(tag.cls, &color) ||
            fStyleSheetState.Paragraph().GetColorAttribute(tag.cls, &color)) {
            CheckSetter(target->SetColorAttribute(tag.cls, &color), target);
        } else {
            target->ClearAttribute(tag.cls);
        }
        return;
    }
    // The name is resolved before the target is touched, so an unknown color leaves the current
    // one in place.
    if (!ParseColorName(fParameter, &color)) {
        SetStatus(kStatusColorNotFound);
        return;
    }
    CheckSetter(target->SetColorAttribute(tag.cls, &color), target);
}

// "f" a font by family and style, "ff" a family, "fs" a style; a status names the tag with its
// parameter.
void BramoScanner::TagFont(const TagEntry& tag) {
    K2AttributeSetMgr* target = TargetOf(tag);
    const int32 result = ReadStringParameter();
    const PMString name(fParameter.data(), static_cast<int32>(fParameter.size()));
    if (result > 0) {
        SetStatus(result);
    } else if (result == kParamIsStyleSheetValue) {
        ZqCharacterAttributeMgr& sheet = fStyleSheetState.Character();
        U16String value;
        if (tag.cls == kNoClass) {
            // For "f$" the character part works out the complete font with the paragraph part at
            // hand, instead of one attribute being copied.
            CheckSetter(target->SetFont(sheet.GetFont(&fStyleSheetState.Paragraph()), fParagraphTarget),
                        target);
        } else if (tag.cls == host::kTextAttrFontUIDBoss
                       ? sheet.GetFontFamilyName(tag.cls, &value) ||
                             fStyleSheetState.Paragraph().GetFontFamilyName(tag.cls, &value)
                       : sheet.GetStringAttribute(tag.cls, &value) ||
                             fStyleSheetState.Paragraph().GetStringAttribute(tag.cls, &value)) {
            const PMString text(value.data(), static_cast<int32>(value.size()));
            CheckSetter(tag.cls == host::kTextAttrFontUIDBoss ? target->SetFontFamilyByName(tag.cls, text)
                                                              : target->SetFontStyleName(text),
                        target);
        } else {
            target->ClearAttribute(tag.cls);
        }
    } else if (tag.cls == kNoClass) {
        IPMFont* face =
            FindFontByName(fParameter.data(), static_cast<int32>(fParameter.size()), GetDocument());
        if (!face) {
            SetStatus(kStatusFontNotFound);
        } else {
            CheckSetter(target->SetFontFromHostFont(face, fParagraphTarget), target);
            // FindFontByName hands over a reference that must be given back here, whether or not
            // the setter succeeded. The null case has no reference to release.
            face->Release();
        }
    } else if (tag.cls == host::kTextAttrFontUIDBoss) {
        CheckSetter(target->SetFontFamilyByName(tag.cls, name), target);
    } else {
        CheckSetter(target->SetFontStyleName(name), target);
    }
    // Statuses from reading the parameter keep the plain tag name. Those from finding or setting
    // the font get the quoted name, so that it shows which font failed.
    if (fStatus != kTagScanOK && result <= 0) {
        char prefix[8] = {};
        std::snprintf(prefix, sizeof prefix, "%s\"", tag.text);
        SetQuotedTagName(prefix, fParameter, "\"");
    }
}

void BramoScanner::TagIgnoredString(const TagEntry&) {
    const int32 result = ReadStringParameter();
    if (result > 0)
        SetStatus(result);
}

// Paragraph tags.

void BramoScanner::TagAlignment(const TagEntry& tag) {
    // The extra letter is looked for just above version 7.0. There "*AL" is consumed whole and
    // sets nothing. At 7.0 or below, "*A" sets the alignment, and the "L" is read as the next tag,
    // an ignored flag.
    if (tag.variant == 7 && fFormatVersion > 7.0) {
        // Later versions add letters after "*A" that this reader leaves alone.
        const int32 c = NextChar();
        if (c == 'B' || c == 'C' || c == 'L' || c == 'M' || c == 'O' || c == 'T') {
            AppendTagName(static_cast<UTF32TextChar>(c));
            return;
        }
        PutBack(c);
    }
    K2AttributeSetMgr* target = TargetOf(tag);
    CheckSetter(target->SetAlignmentAttribute(host::kTextAttrAlignmentBoss, tag.variant), target);
}

void BramoScanner::TagList(const TagEntry& tag) {
    // The row's handler does the work for the parameters, so no event is raised here. Through
    // TargetOf, paragraph lists report their use in a character style definition, while rows
    // without a target pass null.
    ReadParameterList(tag.list, TargetOf(tag), tag.variant, '(', ')', ',', false);
}

void BramoScanner::TagFirstBaseline(const TagEntry& tag) {
    // The row names no target, yet the paragraph target is passed, and it is null in a character
    // style definition. The event is raised just when the list could be read.
    if (ReadParameterList(tag.list, fParagraphTarget, tag.variant, '(', ')', ',', false))
        fEvent = kEventFirstBaseline;
}

// Boxes.

// A text box keeps the attributes as they were before it, whatever its list held.
void BramoScanner::TagTextBox(const TagEntry& tag) {
    // The result is not tested: even after a faulty list the box begins and the attributes are
    // pushed.
    ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', false);
    // The even variants, "&tb" and "&tb2", may not start while a mark is open. The mark is closed
    // with a status, and the box still begins. The variants with "u" leave the mark alone.
    if ((tag.variant & 1) == 0 && fMarkOpen) {
        fMarkOpen = false;
        SetStatus(kStatusMarkOutOfOrder);
    }
    PushAttributes();
    // This comes after the push, so that the stacked entry keeps the former kind and
    // PopAttributes(true) can bring it back.
    fDefinitionKind = kNoDefinition;
    fEvent = kEventBeginTextBox;
}

void BramoScanner::TagEndTextBox(const TagEntry&) {
    if (fMarkOpen) {
        fMarkOpen = false;
        SetStatus(kStatusMarkOutOfOrder);
    }
    fEvent = kEventEndTextBox;
}

// Picture boxes (variants 0 to 3), boxes without content (0x10 on) and lines (0x20 on).
void BramoScanner::TagBox(const TagEntry& tag) {
    // The high digit of the variant just tells the families apart and is removed, so 0x21 reaches
    // the handler as 1. The handlers see the same low bits for all three families.
    if (ReadParameterList(tag.list, nullptr, tag.variant & 0xF, '(', ')', ',', false))
        fEvent = kEventBeginBox;
}

void BramoScanner::TagNumberList(const TagEntry& tag) {
    // The count must be reset before the list is read, or numbers of an earlier list would remain
    // if this one fails. The event is raised even then.
    fNumberCount = 0;
    ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', false);
    fEvent = kEventNumberList;
}

// A translation file is named; the name is read and the file left alone.
// "&tt": variant bit 0 reads backslash escapes in the file, bit 1 ("w") is quiet about a missing
// file. "$" names no file.
void BramoScanner::TagTranslationFile(const TagEntry& tag) {
    const int32 result = ReadStringParameter();
    if (result > 0) {
        SetStatus(result);
        return;
    }
    const U16String name = result == kParamIsStyleSheetValue ? U16String() : fParameter;
    LoadTranslationFile(name, (tag.variant & 1) != 0, (tag.variant & 2) != 0);
}

// "&it" and three quotation marks: host tagged text up to three quotation marks and ">".
void BramoScanner::TagEmbeddedText(const TagEntry&) {
    for (int32 i = 0; i < 3; ++i) {
        const int32 c = NextChar();
        if (!IsQuotationMark(c)) {
            PutBack(c);
            SetStatus(kTagScanSyntaxError);
            return;
        }
    }
    fEmbeddedText.clear();
    int32 quotes = 0;
    try {
        for (;;) {
            const int32 c = NextChar();
            if (c < 0) {
                SetStatus(kTagScanEndInTag);
                fEvent = kEventEndOfInput;
                return;
            }
            // The run of quotation marks is counted as it is stored. For ab""">, five units are
            // stored and the count is 3 at the ">", so cutting three leaves ab. With four marks
            // the first one stays in the text, and a ">" after fewer than three is ordinary text.
            if (c == '>' && quotes >= 3) {
                // Cutting three units is exact, since each accepted quotation mark takes one
                // UTF-16 unit.
                fEmbeddedText.resize(fEmbeddedText.size() - 3);
                break;
            }
            // The three kinds of quotation marks count alike and may be mixed within a run.
            quotes = IsQuotationMark(c) ? quotes + 1 : 0;
            U16AppendCodePoint(fEmbeddedText, static_cast<UTF32TextChar>(c));
        }
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusStringTooLong);
        return;
    }
    fLexState = kLexText;
    fEvent = kEventTaggedText;
}

// A master spread by number (from 1) or by name; "$" the first.
void BramoScanner::TagMasterPage(const TagEntry& tag) {
    static const char* const kNames[] = {"&m", "&mp", "&mf", "&mpf"};
    // The "^m" rows share these variants, so their statuses are reported under the "&" names.
    SetTagName(kNames[tag.variant]);
    const int32 result = ReadStringParameter();
    if (result > 0) {
        SetStatus(result);
        return;
    }
    ZqDocument* document = GetDocument();
    // Without a document the count is 0, so the range checks below refuse any number, name or "$".
    const int32 count = document ? document->GetMasterSpreadCount() : 0;
    int32 index = 0;
    double number = 0;
    if (result == kParamIsStyleSheetValue) {
        index = 0;
    } else if (!fParameter.empty() &&
               ParseMeasurement(number, fParameter.data(), static_cast<int32>(fParameter.size()),
                                kZqMeasureDefault)) {
        // The range is checked before the conversion, because converting a non-finite or too large
        // double to an integer is undefined. Fractions are cut off: with two spreads, 2.5 passes
        // and gives index 1.
        if (!std::isfinite(number) || number < 1 || number >= static_cast<double>(count) + 1) {
            SetStatus(kStatusMasterNotFound);
            return;
        }
        index = static_cast<int32>(number) - 1;
    } else {
        index = document
                    ? document->FindMasterSpread(fParameter.data(), static_cast<int32>(fParameter.size()))
                    : -1;
    }
    if (index < 0 || index >= count) {
        SetStatus(kStatusMasterNotFound);
        return;
    }
    fMasterPageIndex = index;
    fMasterPagePageFlag = (tag.variant & 1) != 0;
    fMasterPageFrameFlag = (tag.variant & 2) != 0;
    fEvent = kEventMasterPage;
}

// The attribute stack.

void BramoScanner::TagPush(const TagEntry&) { PushAttributes(); }

void BramoScanner::TagPop(const TagEntry&) { PopAttributes(false); }

void BramoScanner::PushAttributes() {
    if (static_cast<int32>(fAttributeStack.size()) >= kAttributeStackCapacity) {
        // A push beyond the capacity is counted and not just dropped, so that its pop can be
        // recognised and does not take an entry of an outer level.
        ++fRefusedPushes;
        SetStatus(kTagScanSyntaxError);
        return;
    }
    // The definition kind is stored with the attributes, though just a pop that asks for it puts
    // it back.
    fAttributeStack.push_back(StackEntry{K2AttributeSet(fAttributes.Paragraph().GetAgent()),
                                         K2AttributeSet(fAttributes.Character().GetAgent()),
                                         fDefinitionKind});
}

// A pop first matches a refused push, which restores nothing.
void BramoScanner::PopAttributes(bool restoreKind) {
    // With two refused pushes, the next two pops merely count down and the third one restores the
    // top entry. This keeps nested pairs matched.
    if (fRefusedPushes > 0) {
        --fRefusedPushes;
        return;
    }
    if (fAttributeStack.empty()) {
        SetStatus(kStatusEmptyAttributeStack);
        return;
    }
    // The entry is a reference into the stack, so pop_back must come after its last use.
    const StackEntry& entry = fAttributeStack.back();
    fAttributes.AssignFromAgents(&entry.paragraph, &entry.character);
    if (restoreKind)
        fDefinitionKind = entry.definitionKind;
    // The style-sheet state is rebuilt from the restored attributes. Its character part is cleared
    // afterwards, as the assignment would otherwise fill it again.
    fStyleSheetState.Assign(fAttributes);
    fStyleSheetState.Character().Clear();
    fAttributeStack.pop_back();
}

// Marks and hyperlinks.

void BramoScanner::TagMarkStart(const TagEntry&) {
    // A second start raises no event and leaves the open mark as it is.
    if (fMarkOpen) {
        SetStatus(kStatusMarkOutOfOrder);
        return;
    }
    fMarkOpen = true;
    fNoIdentifier = true;
    fEvent = kEventMarkStart;
}

void BramoScanner::TagMark(const TagEntry& tag) {
    const bool end = tag.variant == 0;
    // The end is checked before the list is read. With no open mark, the status set here
    // suppresses the event, but the list is still read so that its parameters are not taken for
    // tags.
    if (end) {
        if (fMarkOpen)
            fMarkOpen = false;
        else
            SetStatus(kStatusMarkOutOfOrder);
    }
    if (ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', false) && fStatus == kTagScanOK) {
        fNoIdentifier = end;
        fEvent = kEventMark;
    }
}

void BramoScanner::TagHyperlinkStart(const TagEntry&) {
    if (fHyperlinkOpen) {
        SetStatus(kStatusHyperlinkOutOfOrder);
        return;
    }
    fHyperlinkOpen = true;
    fEvent = kEventHyperlinkStart;
}

void BramoScanner::TagHyperlink(const TagEntry& tag) {
    // Unlike an unmatched end of a mark, this does not suppress the event: it is raised with the
    // status if the list can be read. "&Yb" and "&Yx" need no open hyperlink.
    if (tag.variant == 'e' && !fHyperlinkOpen)
        SetStatus(kStatusHyperlinkOutOfOrder);
    // All three forms close an open start, even if their list then turns out to be faulty.
    fHyperlinkOpen = false;
    // "&Ye" and "&Yx" raise the same end event; the handler tells them apart by the variant passed
    // to it.
    if (ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', false))
        fEvent = tag.variant == 'b' ? kEventHyperlink : kEventHyperlinkEnd;
}
