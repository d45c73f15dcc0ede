// The names of languages, colours and rule styles that XPress Tags text uses, in French, German
// and English, and the lookups that try the document's own objects as well.

#include "bramo_scanner.h"
#include "docmodel/color_record.h"
#include "foundation/u16_compare.h"

namespace {

// One spelling of a name and the number it stands for. Rows may share a number, as "Danois" and
// "Danish" both give 9. A value must not be negative, because LookUp returns -1 for a name without
// a row.
struct NameRow {
    const UTF32TextChar* name;
    int32 value;
};

// Language codes of the document model's language table.
constexpr NameRow kLanguageNames[] = {
    {U"Danois", 9},
    {U"N\u00E9erlandais", 5},
    {U"Fran\u00E7ais", 1},
    {U"Allemand", 3},
    {U"Allemand (nouvelle orthographe)", 70},
    {U"Anglais international", 2},
    {U"Italien", 4},
    {U"Norv\u00E9gien", 12},
    {U"Espagnol", 8},
    {U"Su\u00E9dois", 7},
    {U"Suisse allemand", 19},
    {U"Anglais U.S.", 0},
    {U"D\u00E4nisch", 9},
    {U"Holl\u00E4ndisch", 5},
    {U"Franz\u00F6sisch", 1},
    {U"Deutsch", 3},
    {U"Deutsch (neue Rechtschreibung)", 70},
    {U"Internationales Englisch", 2},
    {U"Italienisch", 4},
    {U"Norwegisch", 12},
    {U"Spanisch", 8},
    {U"Schwedisch", 7},
    {U"Schweizerdeutsch", 19},
    {U"US-Englisch", 0},
    {U"Danish", 9},
    {U"Dutch", 5},
    {U"French", 1},
    {U"German", 3},
    {U"German (Reformed)", 70},
    {U"International English", 2},
    {U"Italian", 4},
    {U"Norwegian", 12},
    {U"Spanish", 8},
    {U"Swedish", 7},
    {U"Swiss German", 19},
    {U"U.S. English", 0},
};

// Built-in colour indices: 1 paper, 2 black, 3 registration, 4 cyan, 5 magenta, 6 yellow, 7 red,
// 8 green, 9 blue.
constexpr NameRow kColorNames[] = {
    {U"Bleu", 9}, {U"Jaune", 6},     {U"Rep\u00E9rage", 3}, {U"Rouge", 7},   {U"Vert", 8},
    {U"Noir", 2}, {U"Blanc", 1},     {U"Blau", 9},          {U"Gelb", 6},    {U"Passkreuze", 3},
    {U"Rot", 7},  {U"Gr\u00FCn", 8}, {U"Wei\u00DF", 1},     {U"Schwarz", 2}, {U"Registration", 3},
    {U"Cyan", 4}, {U"Magenta", 5},   {U"Yellow", 6},        {U"Red", 7},     {U"Green", 8},
    {U"Blue", 9}, {U"White", 1},     {U"Black", 2},
};

// Built-in stroke styles: solid, dashed 4x4, dashed 3x2, dash-dot, dotted, thick-thick,
// thin-thick, thick-thin, thin-thick-thin, thick-thin-thick, triple.
constexpr NameRow kRuleStyleNames[] = {
    {U"continu", 0},
    {U"en tirets", 1},
    {U"en tirets 2", 2},
    {U"tiret-point", 3},
    {U"tout pointill\u00E9", 4},
    {U"fin-epais", 6},
    {U"epais-fin", 7},
    {U"fin-epais-fin", 8},
    {U"epais-fin-epais", 9},
    {U"normal", 0},
    {U"gepunktet", 1},
    {U"gepunktet 2", 2},
    {U"strich-punkt", 3},
    {U"alle punkte", 4},
    {U"doppel", 5},
    {U"d\u00FCnn-dick", 6},
    {U"dick-d\u00FCnn", 7},
    {U"d\u00FCnn-dick-d\u00FCnn", 8},
    {U"dick-d\u00FCnn-dick", 9},
    {U"dreifach", 10},
    {U"solid", 0},
    {U"dotted", 1},
    {U"dotted 2", 2},
    {U"dash dot", 3},
    {U"all dots", 4},
    {U"double", 5},
    {U"thin-thick", 6},
    {U"thick-thin", 7},
    {U"thin-thick-thin", 8},
    {U"thick-thin-thick", 9},
    {U"triple", 10},
};

// The value of the last row whose name equals the whole text, ignoring case; -1 when none.
template <std::size_t N>
int32 LookUp(const NameRow (&table)[N], const U16String& name) {
    // The index is unsigned, so it is tested before it is lowered: the loop body sees N - 1 down
    // to 0 and stops without wrapping round.
    for (std::size_t i = N; i-- > 0;) {
        if (U16CaseCompareUTF32(name, table[i].name) == 0)
            return table[i].value;
    }
    return -1;
}

}  // namespace

// Tries the fixed names first and the document's own language names second. A fixed name settles
// the matter: when the document has no language with that code, the result is that of the code
// search, and the name search is not tried.
bool BramoScanner::SetLanguageByName(UID* language, const U16String& name, ZqDocument* document) {
    if (!document)
        return false;
    const int32 code = LookUp(kLanguageNames, name);
    // 0 is a real code, that of "U.S. English", so the test has to let it through.
    if (code >= 0)
        return document->FindLanguageByCode(language, static_cast<LanguageCode>(code));
    return document->FindLanguageByName(language, PMString(name.data(), static_cast<int32>(name.size())),
                                        true);
}

// Tries the one-letter codes, then the document's swatches, then the fixed names. A swatch called
// "Rouge" therefore wins over built-in colour 7. The colour is written to even when the result is
// false, so a caller must not use it then.
bool BramoScanner::ParseColorName(const U16String& name, ColorSpec* color) const {
    if (name.size() == 1) {
        // A letter code wins over a swatch with the same one-letter name: "K" gives black, 2,
        // before the document is asked.
        switch (name[0]) {
        case 'C':
        case 'c':
            color->SetBuiltIn(4);
            return true;
        case 'K':
        case 'k':
            color->SetBuiltIn(2);
            return true;
        case 'M':
        case 'm':
            color->SetBuiltIn(5);
            return true;
        case 'W':
        case 'w':
            color->SetBuiltIn(1);
            return true;
        case 'Y':
        case 'y':
            color->SetBuiltIn(6);
            return true;
        // Another single letter is no error yet; it may still name a swatch.
        default:
            break;
        }
    }
    const auto count = static_cast<int32>(name.size());
    // The name is stored before the search, so a swatch that is found needs no further step. A
    // fixed name found later replaces it through SetBuiltIn.
    color->SetSwatchName(name.data(), count);
    ZqDocument* document = GetDocument();
    if (document && document->FindSwatchByName(name.data(), count) != kInvalidUID)
        return true;
    const int32 index = LookUp(kColorNames, name);
    if (index < 0)
        return false;
    color->SetBuiltIn(index);
    return true;
}

// The order is the reverse of ParseColorName: the fixed names come first, so a document style
// called "Solid" is hidden by built-in style 0. When nothing matches, the stroke is left holding
// the unknown name and the result is false.
bool BramoScanner::ParseRuleStyleName(const U16String& name, StrokeTypeSpec* stroke) const {
    const int32 index = LookUp(kRuleStyleNames, name);
    if (index >= 0) {
        stroke->SetBuiltIn(index);
        return true;
    }
    const auto count = static_cast<int32>(name.size());
    stroke->SetName(name.data(), count);
    ZqDocument* document = GetDocument();
    // A default-constructed identity is the search's answer for "no such style". Without a
    // document a name outside the table fails.
    return document && !(document->FindStrokeStyleByName(name.data(), count) == StrokeStyleIdentity{});
}
