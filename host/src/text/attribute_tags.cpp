// The tagged-text form of the host's attribute classes (37633) and the session's list of every
// attribute class (539).

#include "host/attribute_tags.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/attributes.h"
#include "host/document.h"
#include "host/fonts.h"
#include "host/languages.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/swatches.h"
#include "host/text_commands.h"
#include "host/unicode_translator.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/list_text.h"
#include "session_attribute_tags.h"

namespace host {
namespace {

// One row ties an attribute class to its two tag names. A class without a row has no tagged-text
// form: its tag names come out empty and HasAttributeTags answers false.
struct TagNames {
    ClassID cls;
    const char* longName;
    const char* shortName;
};

// Long names follow the public tagged-text format where it has the attribute; the others are
// the host's own, in the same manner.
const TagNames kTagNames[] = {
    {kTextAttrColorBoss, "cColor", "cc"},
    {kTextAttrFontStyleBoss, "cTypeface", "ct"},
    {kTextAttrPointSizeBoss, "cSize", "cs"},
    {kTextAttrXGlyphScaleBoss, "cHorizontalScale", "chs"},
    {kTextAttrPairKernMethodBoss, "cKerningMethod", "ckm"},
    {kTextAttrNoBreakFlagBoss, "cNoBreakFlag", "cnbf"},
    {kTextAttrPageNumberKindBoss, "cPageNumberType", "cpnt"},
    {kTextAttrTrackBoss, "cTracking", "ctk"},
    {kTextAttrBaselineShiftBoss, "cBaselineShift", "cbs"},
    {kTextAttrCapitalModeBoss, "cCase", "ccase"},
    {kTextAttrPairKernBoss, "cKerning", "ck"},
    {kTextAttrYGlyphScaleBoss, "cVerticalScale", "cvs"},
    {kTextAttrLeadBoss, "cLeading", "cl"},
    {kTextAttrLanguageBoss, "cLanguage", "clang"},
    {kTextAttrNoBreakBoss, "cNoBreak", "cnb"},
    {kTextAttrTabsBoss, "pTabRuler", "ptr"},
    {kTextAttrUnderlineBoss, "cUnderline", "cu"},
    {kTextAttrFontUIDBoss, "cFont", "cf"},
    {kTextAttrFigureStyleBoss, "cFigureStyle", "cfs"},
    {kTextAttrKeepWithNextBoss, "pKeepWithNext", "pkwn"},
    {kTextAttrPositionModeBoss, "cPosition", "cp"},
    {kTextAttrStrikethroughBoss, "cStrikethru", "cstrike"},
    {kTextAttrShadeBoss, "cColorTint", "cct"},
    {kTextAttrBreakBeforeBoss, "cBreakBefore", "cbb"},
    {ClassID{7020}, "cOTFOrdinal", "cotfo"},
    {ClassID{7021}, "cOTFFractions", "cotff"},
    {ClassID{7022}, "cOTFDiscLig", "cotfdl"},
    {ClassID{7023}, "cOTFTitling", "cotft"},
    {kTextAttrStylisticAlternateBoss, "cOTFContAlt", "cotfca"},
    {kTextAttrAlignmentBoss, "pTextAlignment", "pta"},
    {kTextAttrPositionalFormBoss, "cOTFPositionalForm", "cotfpf"},
    {ClassID{7042}, "cOTFMark", "cotfm"},
    {ClassID{7044}, "cOTFLocale", "cotfl"},
    {ClassID{7048}, "cOTFSlashedZero", "cotfsz"},
    {kTextAttrStylisticSetsBoss, "cOTFStylisticSets", "cotfss"},
    {ClassID{7050}, "cOTFHistorical", "cotfh"},
    {ClassID{7052}, "cOTFContextualAlt", "cotfcalt"},
    {ClassID{7114}, "cOTFSwash", "cotfs"},
    {ClassID{17046}, "cOTFItalics", "cotfi"},
    {kTextAttrUnderlineTypeBoss, "cUnderlineType", "cut"},
    {kTextAttrDropCapCharsBoss, "pDropCapCharacters", "pdcc"},
    {kTextAttrDropCapLinesBoss, "pDropCapLines", "pdcl"},
    {kTextAttrIndentLeftBoss, "pLeftIndent", "pli"},
    {kTextAttrIndentRightBoss, "pRightIndent", "pri"},
    {kTextAttrIndentFirstLineBoss, "pFirstLineIndent", "pfli"},
    {kTextAttrSpaceBeforeBoss, "pSpaceBefore", "psb"},
    {kTextAttrSpaceAfterBoss, "pSpaceAfter", "psa"},
    {kTextAttrKeepAllLinesBoss, "pKeepAllLines", "pkal"},
    {kTextAttrKeepFirstLinesBoss, "pKeepFirstLines", "pkfl"},
    {kTextAttrKeepLastLinesBoss, "pKeepLastLines", "pkll"},
    {kTextAttrKeepTogetherBoss, "pKeepLinesTogether", "pklt"},
    {kTextAttrGridAlignmentBoss, "pGridAlignment", "pga"},
    {kTextAttrRuleAboveOnBoss, "pRuleAboveOn", "praon"},
    {kTextAttrRuleAboveColorBoss, "pRuleAboveColor", "prac"},
    {kTextAttrRuleAboveWeightBoss, "pRuleAboveWeight", "praw"},
    {kTextAttrRuleAboveTintBoss, "pRuleAboveTint", "prat"},
    {kTextAttrRuleAboveOffsetBoss, "pRuleAboveOffset", "prao"},
    {kTextAttrRuleAboveLeftIndentBoss, "pRuleAboveLeftIndent", "prali"},
    {kTextAttrRuleAboveRightIndentBoss, "pRuleAboveRightIndent", "prari"},
    {kTextAttrRuleAboveWidthModeBoss, "pRuleAboveWidthMode", "pram"},
    {kTextAttrRuleAboveStrokeTypeBoss, "pRuleAboveStrokeType", "prast"},
    {kTextAttrRuleBelowOnBoss, "pRuleBelowOn", "prbon"},
    {kTextAttrRuleBelowColorBoss, "pRuleBelowColor", "prbc"},
    {kTextAttrRuleBelowWeightBoss, "pRuleBelowWeight", "prbw"},
    {kTextAttrRuleBelowTintBoss, "pRuleBelowTint", "prbt"},
    {kTextAttrRuleBelowOffsetBoss, "pRuleBelowOffset", "prbo"},
    {kTextAttrRuleBelowLeftIndentBoss, "pRuleBelowLeftIndent", "prbli"},
    {kTextAttrRuleBelowRightIndentBoss, "pRuleBelowRightIndent", "prbri"},
    {kTextAttrRuleBelowWidthModeBoss, "pRuleBelowWidthMode", "prbm"},
    {kTextAttrRuleBelowStrokeTypeBoss, "pRuleBelowStrokeType", "prbst"},
};

// A plain scan of the table, so the order of the rows does not matter as long as each class
// appears once; with two rows for a class the first would win.
const TagNames* FindTagNames(ClassID cls) {
    for (const TagNames& names : kTagNames) {
        if (names.cls == cls)
            return &names;
    }
    return nullptr;
}

// Values as text: ASCII numbers, names, and tab stops as numbers.

std::string AsciiOf(const PMString& text) {
    // One unit outside ASCII empties the whole result instead of dropping that unit, so "1"
    // followed by a non-ASCII digit is not read as 1. The number parser refuses the empty string
    // in turn.
    std::string ascii;
    for (char16_t unit : text.View()) {
        if (unit >= 0x80)
            return {};
        ascii.push_back(static_cast<char>(unit));
    }
    return ascii;
}

// The whole text must be the number: "12pt", " 12" and "+12" are refused, as from_chars skips
// neither spaces nor a plus sign. A number too large for T, such as 40000 for an int16, is refused
// as well. The target may already have been written when the answer is false ("12pt" leaves 12),
// so callers use it only on true.
template <class T>
bool ParseNumber(const std::string& text, T* value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, *value);
    // from_chars accepts "inf" and "nan" for floating-point types. They are turned away here,
    // since a NaN would pass both range comparisons in ReadNumber.
    if constexpr (std::is_floating_point_v<T>) {
        if (error == std::errc() && !std::isfinite(*value))
            return false;
    }
    return !text.empty() && error == std::errc() && at == end;
}

// to_chars gives the shortest digits that read back as the same value, without regard to the
// locale: 0.1 becomes "0.1". It adds no terminating zero, so the string is cut at the returned
// end.
template <class T>
PMString NumberText(T value) {
    char buffer[64];
    auto [at, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return PMString(error == std::errc() ? std::string(buffer, at).c_str() : "");
}

// Asks the same object for the interface that holds its value. An object without that interface
// gives a null pointer, which callers have to test.
template <class I>
InterfacePtr<I> ValueOf(const IPMUnknown* owner) {
    return InterfacePtr<I>(owner, PMIID{I::kDefaultIID});
}

// A number within the class's range (reals with 1e-8 of slack).
template <class I>
int32 ReadNumber(IPMUnknown* owner, const PMString& text) {
    using T = typename I::ValueType;
    InterfacePtr<I> value = ValueOf<I>(owner);
    // The value is set only after parsing and both range checks, so a refused text leaves the
    // attribute as it was. The result tells a text that is no number from one that is too large or
    // too small.
    T number{};
    if (!value || !ParseNumber(AsciiOf(text), &number))
        return IAttrImportExport::kValueRefused;
    T minimum{}, maximum{};
    if (value->GetRange(&minimum, &maximum)) {
        // With a maximum of 100, a real of 100.000000005 is taken and stored as it is, not
        // clamped, while 100.1 is above the range. Whole numbers get no slack.
        const double slack = std::is_floating_point_v<T> ? 1e-8 : 0;
        if (static_cast<double>(number) > static_cast<double>(maximum) + slack)
            return IAttrImportExport::kValueAboveRange;
        if (static_cast<double>(number) < static_cast<double>(minimum) - slack)
            return IAttrImportExport::kValueBelowRange;
    }
    value->Set(number);
    return IAttrImportExport::kValueTaken;
}

template <class I>
PMString NumberValueText(const IPMUnknown* owner) {
    InterfacePtr<I> value = ValueOf<I>(owner);
    return value ? NumberText(value->Get()) : PMString();
}

// The workspace is reached through the database's root object, which must be a document. With no
// database, or another kind of root, the result is an empty reference.
UIDRef WorkspaceOf(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return document ? document->GetDocWorkSpace() : UIDRef();
}

// The text colour and the colours of paragraph rules name swatches.
bool IsSwatchClass(ClassID cls) {
    // Reading, writing and describing a value all branch on this test. A UID class that is neither
    // listed here nor the language class is treated as a font family, so a new colour attribute
    // has to be added here.
    return cls == kTextAttrColorBoss || cls == kTextAttrRuleAboveColorBoss ||
           cls == kTextAttrRuleBelowColorBoss;
}

// The UID classes name a swatch, a language or a font family of the document.
// A colour written as itself: "COLOR:" then "CMYK:" or "RGB:", the kind ("Process:" or
// "Spot:") and the components from 0 to 1 separated by commas, four for CMYK, three for RGB.
// The document's swatch of that colour, else a new unnamed one; 0 for any other text.
UID ColorSwatchOf(std::u16string_view text, IDataBase* db) {
    // The prefixes are matched exactly, case included, and cut off one after the other.
    // "COLOR:RGB:Process:1,0,0.5" ends as the RGB space with the components 1, 0 and 0.5.
    constexpr std::u16string_view kPrefix = u"COLOR:";
    if (!text.starts_with(kPrefix))
        return kInvalidUID;
    text.remove_prefix(kPrefix.size());
    int32 space = ISwatch::kNoSpace;
    std::size_t count = 0;
    if (text.starts_with(u"CMYK:")) {
        space = ISwatch::kCMYK;
        count = 4;
        text.remove_prefix(5);
    } else if (text.starts_with(u"RGB:")) {
        space = ISwatch::kRGB;
        count = 3;
        text.remove_prefix(4);
    } else {
        return kInvalidUID;
    }
    // One of the two kinds must be present, but it does not affect the result: the lookup and the
    // new swatch below get only the space and the components.
    if (text.starts_with(u"Process:"))
        text.remove_prefix(8);
    else if (text.starts_with(u"Spot:"))
        text.remove_prefix(5);
    else
        return kInvalidUID;
    // from_chars works on char, so the rest is narrowed first, and a unit outside ASCII ends the
    // attempt.
    std::string ascii;
    for (char16_t unit : text) {
        if (unit > 0x7F)
            return kInvalidUID;
        ascii += static_cast<char>(unit);
    }
    std::vector<double> components;
    const char* at = ascii.data();
    const char* end = ascii.data() + ascii.size();
    while (components.size() < count) {
        double value = 0;
        const std::from_chars_result read = std::from_chars(at, end, value);
        // The range test is written as a negated "within 0 to 1" so that a NaN, for which every
        // comparison is false, is refused too.
        if (read.ec != std::errc() || !(value >= 0 && value <= 1))
            return kInvalidUID;
        components.push_back(value);
        at = read.ptr;
        // A comma is required between components but not after the last. "1,0" for RGB fails here,
        // because the text ends where a comma is due.
        if (components.size() < count) {
            if (at == end || *at != ',')
                return kInvalidUID;
            ++at;
        }
    }
    // Anything left over refuses the text, such as a fourth component after RGB or a trailing
    // comma.
    if (at != end)
        return kInvalidUID;
    // The database must not be null here; ReadNamed tests it before the call. The document is
    // touched only from this point on, so a malformed text adds no swatch.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISwatchList> list(document ? document->GetDocWorkSpace() : kInvalidUIDRef, UseDefaultIID());
    if (!list)
        return kInvalidUID;
    // An existing swatch of the colour is used first, so reading the same colour again does not
    // have to add another one.
    const UID found = list->FindSwatchByColor(space, components);
    return found != kInvalidUID ? found : NewColorSwatch(db, u"", space, components);
}

// A swatch without a name written as its colour, in the form ColorSwatchOf reads; empty for a
// swatch without a colour. Each component is written in the fewest digits that read back as it.
PMString ColorTextOf(UID swatchUID, IDataBase* db) {
    InterfacePtr<ISwatch> swatch(db, swatchUID, UseDefaultIID());
    const int32 space = swatch ? swatch->GetColorSpace() : ISwatch::kNoSpace;
    if (space != ISwatch::kRGB && space != ISwatch::kCMYK)
        return {};
    // The kind is written as "Process:" for each swatch, which is enough for ColorSwatchOf, as it
    // drops the kind.
    std::string text = space == ISwatch::kRGB ? "COLOR:RGB:Process:" : "COLOR:CMYK:Process:";
    const std::vector<double> components = swatch->GetColorComponents();
    for (std::size_t i = 0; i < components.size(); ++i) {
        // The shortest form of a double takes at most 24 characters, so 32 always hold it and the
        // error code needs no test.
        char digits[32];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, components[i]);
        text += (i == 0 ? "" : ",") + std::string(digits, written.ptr);
    }
    return PMString(text.c_str());
}

// Turns a name into the UID of a swatch, language or font family, depending on the attribute
// class; kInvalidUID means nothing suitable was found. It can change the document: an unknown
// colour may add a swatch, and an unknown family may add a font. An unknown language is refused.
UID FindNamed(ClassID cls, const PMString& name, IDataBase* db) {
    if (IsSwatchClass(cls)) {
        InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
        // Names come before colours, so a swatch whose own name looks like "COLOR:..." is found by
        // that name before the text is read as components.
        const UID named = swatches ? swatches->FindSwatch(name, db) : kInvalidUID;
        return named != kInvalidUID ? named : ColorSwatchOf(name.View(), db);
    }
    const UIDRef workspace = WorkspaceOf(db);
    if (cls == kTextAttrLanguageBoss) {
        InterfacePtr<ILanguageList> languages(workspace, UseDefaultIID());
        for (int32 i = 0; languages && i < languages->GetLanguageCount(); ++i) {
            InterfacePtr<ILanguage> language(languages->QueryNthLanguage(i));
            // Translate works in place, so a copy is translated and the language keeps its own
            // name. Either form matches, which lets a text use the internal name or the one shown
            // to the user. The first match in the list wins.
            PMString translated = language ? language->GetName() : PMString();
            translated.Translate();
            if (language && (language->GetName() == name || translated == name))
                return languages->GetNthLanguageUID(i);
        }
        return kInvalidUID;
    }
    // A family the host lacks is taken as a missing font, as the text asked for it.
    InterfacePtr<IDocumentFontList> fonts(workspace, UseDefaultIID());
    return fonts ? fonts->FindOrAddFamily(name) : kInvalidUID;
}

// The reverse of FindNamed, with the same split by class. An invalid UID or a missing database
// gives an empty text.
PMString NameOf(ClassID cls, UID uid, IDataBase* db) {
    if (uid == kInvalidUID || !db)
        return {};
    if (IsSwatchClass(cls)) {
        InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
        const PMString name = swatches ? swatches->GetSwatchName(db, uid) : PMString();
        // An unnamed swatch is written as its colour, which FindNamed reads back by way of
        // ColorSwatchOf. Without this its value would come out empty and be lost.
        return name.IsEmpty() ? ColorTextOf(uid, db) : name;
    }
    if (cls == kTextAttrLanguageBoss) {
        InterfacePtr<ILanguage> language(db, uid, UseDefaultIID());
        return language ? language->GetName() : PMString();
    }
    InterfacePtr<IFontFamily> family(db, uid, UseDefaultIID());
    return family ? family->GetFamilyName() : PMString();
}

// Values that tagged text names by a word: each word in the order of the codes from 0. A code is
// read too.
using ValueNames = std::span<const char* const>;

// The position of text on its line.
constexpr const char* kPositionNames[] = {
    "Normal", "Superscript", "Subscript", "OTSuperscript", "OTSubscript", "OTNumerator", "OTDenominator",
};
// A paragraph's alignment.
constexpr const char* kAlignmentNames[] = {
    "Left",         "Center",      "Right",     "JustifyLeft",     "JustifyCenter",
    "JustifyRight", "JustifyFull", "ToBinding", "AwayFromBinding",
};
// A tab stop's alignment; a decimal stop aligns on its align character.
constexpr const char* kTabAlignmentNames[] = {"Left", "Center", "Right", "Decimal"};

// The comparison is exact, so "center" does not match "Center". The index found is the code
// itself, which means that reordering a name table changes the meaning of texts already written.
// The empty string that AsciiOf gives for non-ASCII text matches no name and yields -1.
int32 NameIndex(ValueNames names, std::string_view word) {
    for (std::size_t value = 0; value < names.size(); ++value) {
        if (word == names[value])
            return static_cast<int32>(value);
    }
    return -1;
}

// A word is tried first, then a number. For an alignment, "Center" sets 1 directly, while "1" goes
// through ReadNumber and its range check. The named path has no range check, so the class must
// accept every code its table names.
template <class I>
int32 ReadNamedNumber(IPMUnknown* owner, const PMString& text, ValueNames names) {
    const int32 named = NameIndex(names, AsciiOf(text));
    if (named < 0)
        return ReadNumber<I>(owner, text);
    InterfacePtr<I> value = ValueOf<I>(owner);
    if (!value)
        return IAttrImportExport::kValueRefused;
    value->Set(named);
    return IAttrImportExport::kValueTaken;
}

PMString PositionText(const IPMUnknown* owner) {
    InterfacePtr<ITextAttrPosition> position = ValueOf<ITextAttrPosition>(owner);
    if (!position)
        return PMString();
    // Code 1 is written as "Superscript". A code beyond the table is written as its number, a form
    // ReadNamedNumber also takes.
    const int32 value = position->Get();
    if (value >= 0 && value < static_cast<int32>(std::size(kPositionNames)))
        return PMString(kPositionNames[value]);
    return NumberText(value);
}

// Kerning methods by the names of their providers.
// Calls visit(method) for each kerning method of the session, in order, until it answers true.
template <typename Visit>
void ForEachKerningMethod(Visit visit) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    // The missing registry is tested in the loop condition, so without one nothing is visited. A
    // provider that lacks the kerning interface is skipped but still uses up its index.
    for (int32 n = 0; registry && n < registry->GetServiceProviderCount(kKerningMethodService); ++n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kKerningMethodService, n));
        InterfacePtr<IKerningMethodProvider> method(provider.get(), UseDefaultIID());
        if (method && visit(*method.get()))
            return;
    }
}

// Searches in one of two directions, chosen by foundName. When it is null, the method is matched
// by name and cls is ignored; otherwise it is matched by cls, name is ignored and the method's
// name is stored. Without a match the result is an empty class and foundName keeps what it had.
ClassID FindKerningMethod(const PMString& name, PMString* foundName, ClassID cls) {
    ClassID found{};
    ForEachKerningMethod([&](IKerningMethodProvider& method) {
        if (!(foundName ? method.GetMethodClass() == cls : method.GetName() == name))
            return false;
        if (foundName)
            *foundName = method.GetName();
        found = method.GetMethodClass();
        // Answering true ends the walk, so the first matching provider decides.
        return true;
    });
    return found;
}

// Tab stops: "position,alignment,align character,leader units..." for each stop, stops
// separated by ';', the alignment by its name or code, characters as decimal code units.
bool ParseTabStops(const std::string& text, TabStopTable* table) {
    std::size_t at = 0;
    // An empty text succeeds with no stops, and one ';' after the last stop is accepted. An empty
    // stop in between, as in "36,Left,0;;72,Left,0", is refused because it has too few fields.
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string stopText = text.substr(at, end - at);
        std::vector<std::string> fields;
        // The split keeps empty fields, so "36,Left," has three fields and fails on its empty
        // align character instead of passing as a shorter stop.
        for (std::size_t from = 0;;) {
            const std::size_t comma = stopText.find(',', from);
            fields.push_back(
                stopText.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        TabStop stop;
        // The alignment is looked up as a word first and parsed as a code only if that fails. It
        // starts at -1, so a text that is neither stays negative and is refused below.
        int32 alignment = fields.size() > 1 ? NameIndex(kTabAlignmentNames, fields[1]) : -1;
        int32 alignChar = 0;
        // The field count is tested first, because the later tests index fields 0 to 2. At most
        // five fields leave room for two leader characters. "36,Decimal,46,46" gives position 36,
        // alignment 3, the align character '.' and the leader ".".
        if (fields.size() < 3 || fields.size() > 5 || !ParseNumber(fields[0], &stop.position) ||
            (alignment < 0 && !ParseNumber(fields[1], &alignment)) || alignment < 0 ||
            alignment >= static_cast<int32>(std::size(kTabAlignmentNames)) ||
            !ParseNumber(fields[2], &alignChar) || alignChar < 0 || alignChar > 0xFFFF)
            return false;
        stop.alignment = alignment;
        stop.alignChar = static_cast<UTF16TextChar>(alignChar);
        for (std::size_t i = 3; i < fields.size(); ++i) {
            int32 unit = 0;
            if (!ParseNumber(fields[i], &unit) || unit < 0 || unit > 0xFFFF)
                return false;
            stop.leader.push_back(static_cast<UTF16TextChar>(unit));
        }
        // Stops read before a bad one are already in the table when the function answers false, so
        // a caller must drop the table in that case, as ReadTabs does with its local one.
        table->Insert(stop);
        at = end + 1;
    }
    return true;
}

PMString TabStopsText(const TabStopTable& table) {
    std::string text;
    for (int32 n = 0; n < table.size(); ++n) {
        const TabStop& stop = table[n];
        if (!text.empty())
            text += ';';
        // The alignment is written as its code and the characters as decimal numbers: the stop
        // above comes out as "36,3,46,46". Numbers keep a leader of ',' (44) or ';' (59) from
        // being taken for a separator.
        text += NumberText(stop.position).GetUTF8String() + ',' + std::to_string(stop.alignment) + ',' +
                std::to_string(stop.alignChar);
        for (UTF16TextChar unit : stop.leader)
            text += ',' + std::to_string(unit);
    }
    return PMString(text.c_str());
}

// " from MIN to MAX" of the class's range; empty for a class without one.
template <class I>
std::string RangeText(const IPMUnknown* owner) {
    // The limits are asked of the object itself, so the description states the same range that
    // ReadNumber enforces. A class from 0 to 100 gives " from 0 to 100", with the leading space
    // needed to follow the words before it.
    InterfacePtr<I> value = ValueOf<I>(owner);
    typename I::ValueType minimum{}, maximum{};
    if (!value || !value->GetRange(&minimum, &maximum))
        return {};
    return " from " + NumberText(minimum).GetUTF8String() + " to " + NumberText(maximum).GetUTF8String();
}

// The range belongs to the codes, not the words, and so stands last in the sentence.
template <class I>
std::string NamedNumberForm(const IPMUnknown* owner, ValueNames names) {
    return ListText(names) + ", or its code" + RangeText<I>(owner);
}

std::string KerningMethodsForm() {
    std::vector<std::string> names;
    ForEachKerningMethod([&](IKerningMethodProvider& method) {
        names.push_back(method.GetName().GetUTF8String());
        // Answering false keeps the walk going, so the names of all methods are collected.
        return false;
    });
    return "the name of a kerning method: " + ListText(names);
}

// The branches follow those of FindNamed, with the font family as the last case. A change to what
// that function accepts has to be repeated here.
std::string NamedForm(ClassID cls) {
    if (IsSwatchClass(cls))
        return "the name of a swatch of the document, or a colour written COLOR:RGB:Process:R,G,B or "
               "COLOR:CMYK:Process:C,M,Y,K (components from 0 to 1)";
    if (cls == kTextAttrLanguageBoss)
        return "the name of a language of the document";
    return "the name of a font family";
}

// Describes what ParseTabStops takes. The alignment names come from the shared table, but the code
// range and the limit of two leaders are written out and must be kept in step with the parser by
// hand.
std::string TabStopsForm() {
    return "tab stops POSITION,ALIGNMENT,CHARACTER[,LEADER] separated by ';': the position in points, the "
           "alignment " +
           ListText(kTabAlignmentNames) +
           " (or its code from 0 to 3), the align character and up to two leader characters as decimal "
           "character codes (46 for '.')";
}

// Converts an attribute's value to and from text. The object holds no state of its own: the class
// comes from the boss it sits on, and the value lives in another interface of that boss, found
// through GetValueIID. A further kind of value needs a case in ReadValueText, in GetValueText and
// in ValueFormOf.
class AttrTags final : public CPMUnknown<IAttrImportExport> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetLongTagName() const override {
        const TagNames* names = FindTagNames(GetAttributeClass());
        return PMString(names ? names->longName : "");
    }
    PMString GetShortTagName() const override {
        const TagNames* names = FindTagNames(GetAttributeClass());
        return PMString(names ? names->shortName : "");
    }
    PMIID GetValueIID() const override {
        // The value interface is looked up by class, and a class the lookup does not know gives an
        // empty ID.
        const AttributeClassInfo* info = FindAttributeClass(GetAttributeClass());
        return info ? info->valueIID : PMIID{};
    }
    ClassID GetAttributeClass() const override { return GetBoss()->GetClass(); }

    // Picks the reader by the kind of value and passes on its result code. The database matters
    // only for UID values, whose names are looked up in a document; the other kinds can be read
    // without one.
    int32 ReadValueText(const PMString& text, IDataBase* db) override {
        // The helpers query other interfaces of the same boss, so they are handed this object as a
        // plain IPMUnknown.
        IPMUnknown* owner = this;
        switch (static_cast<uint32>(GetValueIID())) {
        case ITextAttrBoolean::kDefaultIID:
            return ReadBoolean(owner, text);
        case ITextAttrRealNumber::kDefaultIID:
            return ReadNumber<ITextAttrRealNumber>(owner, text);
        case ITextAttrInt32::kDefaultIID:
            return ReadNumber<ITextAttrInt32>(owner, text);
        case ITextAttrInt16::kDefaultIID:
            return ReadNumber<ITextAttrInt16>(owner, text);
        case ITextAttrAlign::kDefaultIID:
            return ReadNamedNumber<ITextAttrAlign>(owner, text, kAlignmentNames);
        case ITextAttrCapitalMode::kDefaultIID:
            return ReadNumber<ITextAttrCapitalMode>(owner, text);
        case ITextAttrBreakKind::kDefaultIID:
            return ReadNumber<ITextAttrBreakKind>(owner, text);
        case ITextAttrPosition::kDefaultIID:
            return ReadNamedNumber<ITextAttrPosition>(owner, text, kPositionNames);
        case ITextAttrUnderline::kDefaultIID:
            return ReadNumber<ITextAttrUnderline>(owner, text);
        case ITextAttrRuleWidthMode::kDefaultIID:
            return ReadNumber<ITextAttrRuleWidthMode>(owner, text);
        case ITextAttrPageNumberKind::kDefaultIID:
            return ReadNumber<ITextAttrPageNumberKind>(owner, text);
        case ITextAttrFigureStyle::kDefaultIID:
            return ReadNumber<ITextAttrFigureStyle>(owner, text);
        case ITextAttrPositionalForm::kDefaultIID:
            return ReadNumber<ITextAttrPositionalForm>(owner, text);
        case ITextAttrStrokeType::kDefaultIID:
            return ReadNumber<ITextAttrStrokeType>(owner, text);
        // Grid alignment has its own interface but accepts the same "0" and "1" as a boolean, so
        // both go to ReadBoolean, which finds out which one the object has.
        case ITextAttrGridAlign::kDefaultIID:
            return ReadBoolean(owner, text);
        case ITextAttrFont::kDefaultIID:
            return ReadText(owner, text);
        case ITextAttrUID::kDefaultIID:
            return ReadNamed(owner, text, db);
        case ITextAttrClassID::kDefaultIID:
            return ReadKerningMethod(owner, text);
        case ITextAttrTabs::kDefaultIID:
            return ReadTabs(owner, text);
        default:
            return kValueRefused;
        }
    }

    // Gives a text that ReadValueText can take back. A missing value interface or an unhandled
    // kind gives an empty string.
    PMString GetValueText(IDataBase* db) const override {
        const IPMUnknown* owner = this;
        switch (static_cast<uint32>(GetValueIID())) {
        case ITextAttrBoolean::kDefaultIID:
            return NumberValueText<ITextAttrBoolean>(owner);
        case ITextAttrGridAlign::kDefaultIID:
            return NumberValueText<ITextAttrGridAlign>(owner);
        case ITextAttrRealNumber::kDefaultIID:
            return NumberValueText<ITextAttrRealNumber>(owner);
        case ITextAttrInt32::kDefaultIID:
            return NumberValueText<ITextAttrInt32>(owner);
        case ITextAttrInt16::kDefaultIID:
            return NumberValueText<ITextAttrInt16>(owner);
        // Alignment is written as its code, such as "1", although the reader also accepts
        // "Center". Only the position is written by name.
        case ITextAttrAlign::kDefaultIID:
            return NumberValueText<ITextAttrAlign>(owner);
        case ITextAttrCapitalMode::kDefaultIID:
            return NumberValueText<ITextAttrCapitalMode>(owner);
        case ITextAttrBreakKind::kDefaultIID:
            return NumberValueText<ITextAttrBreakKind>(owner);
        case ITextAttrPosition::kDefaultIID:
            return PositionText(owner);
        case ITextAttrUnderline::kDefaultIID:
            return NumberValueText<ITextAttrUnderline>(owner);
        case ITextAttrRuleWidthMode::kDefaultIID:
            return NumberValueText<ITextAttrRuleWidthMode>(owner);
        case ITextAttrPageNumberKind::kDefaultIID:
            return NumberValueText<ITextAttrPageNumberKind>(owner);
        case ITextAttrFigureStyle::kDefaultIID:
            return NumberValueText<ITextAttrFigureStyle>(owner);
        case ITextAttrPositionalForm::kDefaultIID:
            return NumberValueText<ITextAttrPositionalForm>(owner);
        case ITextAttrStrokeType::kDefaultIID:
            return NumberValueText<ITextAttrStrokeType>(owner);
        // The font text is stored as plain text, so unlike a UID it is returned without a look
        // into the document.
        case ITextAttrFont::kDefaultIID: {
            InterfacePtr<ITextAttrFont> value = ValueOf<ITextAttrFont>(owner);
            return value ? value->Get() : PMString();
        }
        case ITextAttrUID::kDefaultIID: {
            InterfacePtr<ITextAttrUID> value = ValueOf<ITextAttrUID>(owner);
            return value ? NameOf(GetAttributeClass(), value->Get(), db) : PMString();
        }
        case ITextAttrClassID::kDefaultIID: {
            InterfacePtr<ITextAttrClassID> value = ValueOf<ITextAttrClassID>(owner);
            PMString name;
            // Passing a place for the name makes the search go by class; the empty first argument
            // is ignored. If no provider offers the method, the name stays empty.
            if (value)
                FindKerningMethod(PMString(), &name, value->Get());
            return name;
        }
        case ITextAttrTabs::kDefaultIID: {
            InterfacePtr<ITextAttrTabs> value = ValueOf<ITextAttrTabs>(owner);
            return value ? TabStopsText(value->Get()) : PMString();
        }
        default:
            return {};
        }
    }

    void WriteValue(IPMStream* stream, int32 format, IDataBase* db) const override {
        if (!stream || !stream->IsWriting())
            return;
        const PMString value = GetValueText(db);
        std::u16string escaped;
        // The three characters are markup in tagged text, so each gets a backslash: "A<B" is
        // written as "A\<B". Escaping comes before the encoding, so both formats carry the same
        // escapes.
        for (char16_t unit : value.View()) {
            if (unit == u'<' || unit == u'>' || unit == u'\\')
                escaped.push_back(u'\\');
            escaped.push_back(unit);
        }
        if (format == kUTF16Format) {
            for (char16_t unit : escaped) {
                // Each unit goes out low byte first, so 'A' is written as 41 00. No byte order
                // mark is added, since the value stands in the middle of a longer text.
                uint8 bytes[2] = {static_cast<uint8>(unit & 0xFF), static_cast<uint8>(unit >> 8)};
                stream->XferByte(bytes, 2);
            }
            return;
        }
        // Mac Roman bytes, a character it lacks written as '?'.
        std::string bytes(escaped.size(), '\0');
        // Mac Roman takes one byte per character, so a buffer with one byte per unit is large
        // enough. It is then cut to the length the translator reports.
        bytes.resize(static_cast<std::size_t>(CTUnicodeTranslator::Instance()->TextCharToChar(
            escaped.data(), static_cast<int32>(escaped.size()), bytes.data(),
            static_cast<int32>(bytes.size()))));
        // An empty value makes no stream call at all.
        if (!bytes.empty())
            stream->XferByte(reinterpret_cast<uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
    }

private:
    static int32 ReadBoolean(IPMUnknown* owner, const PMString& text) {
        const std::string ascii = AsciiOf(text);
        // Only the exact texts "0" and "1" count; "true", "01" and an empty text are refused.
        // NumberValueText writes the same two forms back.
        if (ascii != "0" && ascii != "1")
            return kValueRefused;
        // The boolean interface is tried first and the grid alignment only when it is absent, so
        // one reader covers both kinds.
        if (InterfacePtr<ITextAttrBoolean> value = ValueOf<ITextAttrBoolean>(owner); value)
            value->Set(ascii == "1" ? kTrue : kFalse);
        else if (InterfacePtr<ITextAttrGridAlign> align = ValueOf<ITextAttrGridAlign>(owner); align)
            align->Set(ascii == "1" ? kTrue : kFalse);
        return kValueTaken;
    }
    static int32 ReadText(IPMUnknown* owner, const PMString& text) {
        InterfacePtr<ITextAttrFont> value = ValueOf<ITextAttrFont>(owner);
        if (!value)
            return kValueRefused;
        // Any text is taken, including an empty one; nothing checks that the name belongs to an
        // existing font.
        value->Set(text);
        return kValueTaken;
    }
    int32 ReadNamed(IPMUnknown* owner, const PMString& text, IDataBase* db) const {
        InterfacePtr<ITextAttrUID> value = ValueOf<ITextAttrUID>(owner);
        // Without a database no name can be resolved, so the text is refused before FindNamed
        // runs. The test also covers ColorSwatchOf, which uses the database unchecked.
        const UID uid = value && db ? FindNamed(GetAttributeClass(), text, db) : kInvalidUID;
        // An invalid UID stands for every failure, a missing value interface included, so the
        // pointer needs no test of its own before Set.
        if (uid == kInvalidUID)
            return kValueRefused;
        value->Set(uid);
        return kValueTaken;
    }
    static int32 ReadKerningMethod(IPMUnknown* owner, const PMString& text) {
        InterfacePtr<ITextAttrClassID> value = ValueOf<ITextAttrClassID>(owner);
        // The null second argument makes the search go by name, and the empty class is ignored. An
        // empty result means no provider has that name.
        const ClassID method = FindKerningMethod(text, nullptr, ClassID{});
        if (!value || method == ClassID{})
            return kValueRefused;
        value->Set(method);
        return kValueTaken;
    }
    static int32 ReadTabs(IPMUnknown* owner, const PMString& text) {
        InterfacePtr<ITextAttrTabs> value = ValueOf<ITextAttrTabs>(owner);
        TabStopTable table;
        // An empty text is allowed and sets an empty table, which removes the stops. The last test
        // separates it from a non-ASCII text, which AsciiOf also turns into an empty string and
        // which would otherwise wipe the stops without notice.
        if (!value || !ParseTabStops(AsciiOf(text), &table) || (table.size() == 0 && !text.IsEmpty()))
            return kValueRefused;
        value->Set(table);
        return kValueTaken;
    }
};

// Every registered attribute class (those answering the attribute report).
class TextAttributeList final : public CPMUnknown<ITextAttributeList> {
public:
    using CPMUnknown::CPMUnknown;
    // The list is gathered anew on each call, so an index is good only while no further classes
    // are registered.
    int32 GetClassCount() const override { return static_cast<int32>(Classes().size()); }
    ClassID GetNthClass(int32 index) const override {
        // The list is copied once, so the bounds test and the access use the same one. An index
        // outside it gives an empty class.
        const std::vector<ClassID> classes = Classes();
        return index >= 0 && index < static_cast<int32>(classes.size())
                   ? classes[static_cast<std::size_t>(index)]
                   : ClassID{};
    }
    // Creates a new object of the class and returns its tag interface, with the reference passing
    // to the caller. An index out of range gives null.
    IAttrImportExport* QueryNthTagInterface(int32 index) const override {
        const ClassID cls = GetNthClass(index);
        return cls == ClassID{} ? nullptr
                                : static_cast<IAttrImportExport*>(
                                      CreateObject(cls, PMIID{IAttrImportExport::kDefaultIID}));
    }
    const AttributeBossList* GetAttributeList() const override { return nullptr; }
    void SetAttributeList(const AttributeBossList&) override {}

private:
    // A class belongs to the list if it answers the attribute report, whether or not it has a row
    // in the tag table. The list can therefore hold classes for which HasAttributeTags is false.
    static std::vector<ClassID> Classes() { return ClassesAnswering(PMIID{IAttrReport::kDefaultIID}); }
};

}  // namespace

bool HasAttributeTags(ClassID cls) { return FindTagNames(cls) != nullptr; }

// Describes in words what ReadValueText accepts for this class, by a switch over the same value
// kinds. A class without tag names, or of an unhandled kind, gives an empty string.
std::string ValueFormOf(const IAttrImportExport& tags) {
    if (!HasAttributeTags(tags.GetAttributeClass()))
        return {};
    const IPMUnknown* owner = &tags;
    switch (static_cast<uint32>(tags.GetValueIID())) {
    // Both kinds share one answer because ReadBoolean serves both.
    case ITextAttrBoolean::kDefaultIID:
    case ITextAttrGridAlign::kDefaultIID:
        return "0 or 1";
    case ITextAttrRealNumber::kDefaultIID:
        return "a number" + RangeText<ITextAttrRealNumber>(owner);
    case ITextAttrInt32::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrInt32>(owner);
    case ITextAttrInt16::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrInt16>(owner);
    // These two kinds are read by ReadNamedNumber, so their description lists the words as well as
    // the codes.
    case ITextAttrAlign::kDefaultIID:
        return NamedNumberForm<ITextAttrAlign>(owner, kAlignmentNames);
    case ITextAttrPosition::kDefaultIID:
        return NamedNumberForm<ITextAttrPosition>(owner, kPositionNames);
    case ITextAttrCapitalMode::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrCapitalMode>(owner);
    case ITextAttrBreakKind::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrBreakKind>(owner);
    case ITextAttrUnderline::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrUnderline>(owner);
    case ITextAttrRuleWidthMode::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrRuleWidthMode>(owner);
    case ITextAttrPageNumberKind::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrPageNumberKind>(owner);
    case ITextAttrFigureStyle::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrFigureStyle>(owner);
    case ITextAttrPositionalForm::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrPositionalForm>(owner);
    case ITextAttrStrokeType::kDefaultIID:
        return "a whole number" + RangeText<ITextAttrStrokeType>(owner);
    case ITextAttrFont::kDefaultIID:
        return "a text";
    case ITextAttrUID::kDefaultIID:
        // A UID alone does not say what it refers to, so the attribute class decides between
        // swatch, language and font family.
        return NamedForm(tags.GetAttributeClass());
    case ITextAttrClassID::kDefaultIID:
        return KerningMethodsForm();
    case ITextAttrTabs::kDefaultIID:
        return TabStopsForm();
    default:
        return {};
    }
}

void RegisterAttributeTagClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kAttrTagsImpl, &MakeImplementation<AttrTags>},
        {kTextAttributeListImpl, &MakeImplementation<TextAttributeList>},
    };
    // Only the implementations are registered here; no boss class is bound to them in this
    // function.
    RegisterImplementations(kImplementations);
}

}  // namespace host

// Only the five codes listed count. Other control characters, such as the tab (9) and the carriage
// return (13), give kFalse.
bool16 TextChar::IsK2SpecificChar(UTF32TextChar character) {
    switch (character) {
    case 3:   // end of nested style
    case 7:   // indent to here
    case 8:   // right-indent tab
    case 24:  // page number
    case 25:  // section name
        return kTrue;
    default:
        return kFalse;
    }
}
