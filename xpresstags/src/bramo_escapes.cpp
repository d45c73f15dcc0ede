// Escapes: a backslash and a letter inside a tag group stand for a special character, a break
// or a page number; "!" between them asks for the character's no-break form.

#include "bramo_scanner.h"

namespace {

constexpr int32 kCR = 0x0D;
// The bounds are the lowest and highest letters in the rows below, 0x23 and 0x7B, so the lookup
// table has 89 slots. A row outside them would index past the array while the constant table is
// built, which stops the compile.
constexpr int32 kFirstEscape = '#';
constexpr int32 kLastEscape = '{';

enum class EscapeKind : uint8 { kUnknown, kCharacter, kCharCode, kBreak, kPageNumber };
// What "!" does to the escape.
enum class BangForm : uint8 { kNone, kNoBreak, kOtherCharacter };

// bangCharacter is used only with kOtherCharacter; elsewhere it stays 0.
struct Escape {
    int32 letter;
    EscapeKind kind;
    char16_t value;  // the character, the break kind or the page-number event
    BangForm bang;
    char16_t bangCharacter;
};

using K = EscapeKind;
using B = BangForm;

// Row order is free because the rows are copied into slots by letter, but a second row for the
// same letter would replace the first. Letters may share a character and still differ: d and z
// both give 0x200B, yet only z passes on the no-break request.
constexpr Escape kEscapeRows[] = {
    {'#', K::kCharCode, 0, B::kNoBreak, 0},
    {'$', K::kCharacter, 0x2005, B::kNoBreak, 0},
    {'q', K::kCharacter, 0x2005, B::kNoBreak, 0},
    {'-', K::kCharacter, 0x002D, B::kOtherCharacter, 0x2011},
    {'0', K::kBreak, 2, B::kNone, 0},
    {'1', K::kCharacter, 0x0019, B::kNone, 0},
    {'2', K::kPageNumber, BramoScanner::kEventPageNumberCurrent, B::kNone, 0},
    {'3', K::kPageNumber, BramoScanner::kEventPageNumberNext, B::kNone, 0},
    {'4', K::kPageNumber, BramoScanner::kEventPageNumberPrevious, B::kNone, 0},
    {'5', K::kCharacter, 0x2004, B::kNoBreak, 0},
    {'6', K::kBreak, 5, B::kNone, 0},
    {'7', K::kBreak, 4, B::kNone, 0},
    {'8', K::kCharacter, 0x2007, B::kNoBreak, 0},
    {'<', K::kCharacter, '<', B::kNone, 0},
    {'>', K::kCharacter, '>', B::kNone, 0},
    {'@', K::kCharacter, '@', B::kNone, 0},
    {'\\', K::kCharacter, '\\', B::kNone, 0},
    {'[', K::kCharacter, 0x2009, B::kNoBreak, 0},
    {'^', K::kCharacter, 0x2006, B::kNoBreak, 0},
    {'_', K::kCharacter, 0x2014, B::kNoBreak, 0},
    {'a', K::kCharacter, 0x2013, B::kNoBreak, 0},
    {'b', K::kBreak, 3, B::kNone, 0},
    {'c', K::kBreak, 1, B::kNone, 0},
    {'d', K::kCharacter, 0x200B, B::kNone, 0},
    {'e', K::kCharacter, 0x2002, B::kNoBreak, 0},
    {'f', K::kCharacter, 0x0020, B::kNoBreak, 0},
    {'h', K::kCharacter, 0x00AD, B::kNoBreak, 0},
    {'i', K::kCharacter, 0x0007, B::kNone, 0},
    {'j', K::kCharacter, 0x2060, B::kNoBreak, 0},
    {'k', K::kCharacter, 0x0003, B::kNone, 0},
    {'r', K::kCharacter, 0x0003, B::kNone, 0},
    {'m', K::kCharacter, 0x2003, B::kNoBreak, 0},
    {'n', K::kCharacter, 0x000A, B::kNone, 0},
    {'p', K::kCharacter, 0x2008, B::kNoBreak, 0},
    {'s', K::kCharacter, 0x0020, B::kOtherCharacter, 0x00A0},
    {'t', K::kCharacter, 0x0008, B::kNone, 0},
    {'z', K::kCharacter, 0x200B, B::kNoBreak, 0},
    {'{', K::kCharacter, 0x200A, B::kNoBreak, 0},
};

// Below format version 7.0 these three escapes mean other characters.
constexpr Escape kLegacyEscapeRows[] = {
    {'e', K::kCharacter, 0x0003, B::kNone, 0},
    {'f', K::kCharacter, 0x2002, B::kNoBreak, 0},
    {'m', K::kCharacter, 0x2014, B::kNoBreak, 0},
};

// The empty initializer zeroes each slot, so a letter without a row reads as kUnknown. That relies
// on kUnknown staying the first enumerator.
struct EscapeTable {
    Escape byLetter[kLastEscape - kFirstEscape + 1] = {};
};

constexpr EscapeTable MakeEscapeTable() {
    EscapeTable table;
    for (const Escape& row : kEscapeRows)
        table.byLetter[row.letter - kFirstEscape] = row;
    return table;
}

constexpr EscapeTable kEscapes = MakeEscapeTable();

// Returns null for a letter with no meaning. The older rows are searched first and hide the main
// table: m gives 0x2014 at version 6.5 but 0x2003 at 7.0. Other letters fall through to the main
// table in either case.
const Escape* FindEscape(int32 letter, double formatVersion) {
    if (letter < kFirstEscape || letter > kLastEscape)
        return nullptr;
    if (formatVersion < 7.0) {
        for (const Escape& row : kLegacyEscapeRows) {
            if (row.letter == letter)
                return &row;
        }
    }
    const Escape& escape = kEscapes.byLetter[letter - kFirstEscape];
    return escape.kind == EscapeKind::kUnknown ? nullptr : &escape;
}

}  // namespace

// Expects the scanner to be just past the backslash, since the first character read is either "!"
// or the letter itself.
void BramoScanner::ReadEscape() {
    SetTagName("\\");
    int32 c = NextChar();
    const bool bang = c == '!';
    if (bang) {
        AppendTagName('!');
        c = NextChar();
    }
    if (c < 0) {
        SetStatus(kTagScanEndInTag);
        fEvent = kEventEndOfInput;
        return;
    }
    // Tested before the character joins the tag name, so a line end, even one after "!", never
    // becomes part of it.
    if (c == kCR) {
        LineEndInTag();
        return;
    }
    AppendTagName(static_cast<UTF32TextChar>(c));
    const Escape* escape = FindEscape(c, fFormatVersion);
    if (!escape) {
        // Restarts the name so that an unknown escape is reported by its letter alone: \!g leaves
        // "g", without the backslash and "!".
        fTagName[0] = 0;
        AppendTagName(static_cast<UTF32TextChar>(c));
        SetStatus(kTagScanUnknownTag);
        return;
    }
    switch (escape->kind) {
    case EscapeKind::kCharCode: {
        const int32 code = ReadCharCode();
        // Codes 0 to 0x1F take the control path; 0x20 is the first handled as an ordinary
        // character.
        if (code < 0x20)
            PutControlCharacter(code, true, bang);
        else
            PutEscapeCharacter(static_cast<UTF32TextChar>(code), bang);
        break;
    }
    // Breaks and page numbers ignore "!", so \!c sets break 1 just as \c does.
    case EscapeKind::kBreak:
        SetBreak(escape->value);
        break;
    case EscapeKind::kPageNumber:
        fEvent = escape->value;
        break;
    // Only kCharacter gets here, as FindEscape turns kUnknown into null. With "!", m sends 0x2003
    // with the no-break flag, s sends 0x00A0 without it because that character replaces 0x0020,
    // and n sends its usual 0x000A.
    default:
        if (!bang || escape->bang == BangForm::kNone)
            PutEscapeCharacter(escape->value, false);
        else if (escape->bang == BangForm::kNoBreak)
            PutEscapeCharacter(escape->value, true);
        else
            PutEscapeCharacter(escape->bangCharacter, false);
        break;
    }
}
