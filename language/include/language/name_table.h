#pragma once
// The name table: the current run's list of interned names, each a keyword, a built-in
// identifier, a data field, a user variable or a temporary of the interpreter. Names compare
// without regard to case. Symbols live in the parse arena and die with it.

#include "host/ids.h"

// The built-in identifiers, numbered as the rows of the built-in table (builtins.h). The interpreter
// gives them their meanings; the parser itself relies only on number, the chunk words, a, an,
// logical and integer.
enum SymbolKind : int32 {
    kSymbolOrdinary = 0,
    kSymbolDebugtree = 1,
    kSymbolDebugterse = 2,
    kSymbolEmpty = 3,
    kSymbolFiletype = 4,
    kSymbolViewfrequency = 5,
    kSymbolStartrecord = 6,
    kSymbolEndrecord = 7,
    kSymbolAutostart = 8,
    kSymbolTrue = 9,
    kSymbolFalse = 10,
    kSymbolGuillemetleft = 11,
    kSymbolGuillemetright = 12,
    kSymbolClipboard = 13,
    kSymbolFilequoting = 14,
    kSymbolFilename = 15,
    kSymbolFn = 16,
    kSymbolPicture = 17,
    kSymbolPic = 18,
    kSymbolPictureposition = 19,
    kSymbolPicpos = 20,
    kSymbolWidth = 21,
    kSymbolHeight = 22,
    kSymbolXscale = 23,
    kSymbolYscale = 24,
    kSymbolXoffset = 25,
    kSymbolYoffset = 26,
    kSymbolXmargin = 27,
    kSymbolYmargin = 28,
    kSymbolTab = 29,
    kSymbolReturn = 30,
    kSymbolQuote = 31,
    kSymbolColumnbreak = 32,
    kSymbolFramebreak = 33,
    kSymbolPagebreak = 34,
    kSymbolOddpagebreak = 35,
    kSymbolEvenpagebreak = 36,
    kSymbolForcedlinebreak = 37,
    kSymbolDiscretionarylinebreak = 38,
    kSymbolFieldseparator = 39,
    kSymbolFldsep = 40,
    kSymbolSubfieldseparator = 41,
    kSymbolSubfldsep = 42,
    kSymbolFieldquote = 43,
    kSymbolRecordseparator = 44,
    kSymbolRecsep = 45,
    kSymbolTopleft = 46,
    kSymbolCenter = 47,
    kSymbolFit = 48,
    kSymbolAspectratiofit = 49,
    kSymbolAspectratiofitleft = 50,
    kSymbolBoxfit = 51,
    kSymbolFramefit = 52,
    kSymbolFithboxv = 53,
    kSymbolFithframev = 54,
    kSymbolAspectratiofill = 55,
    kSymbolPicturefolders = 56,
    kSymbolIgnoremissingpictures = 57,
    kSymbolRandomfonts = 58,
    kSymbolSequentialfonts = 59,
    kSymbolMaster = 60,
    kSymbolParent = 61,
    kSymbolFirstmaster = 62,
    kSymbolFirstparent = 63,
    kSymbolPage = 64,
    kSymbolSpread = 65,
    kSymbolLength = 66,
    kSymbolRecordnumber = 67,
    kSymbolIt = 68,
    kSymbolOffset = 69,
    kSymbolDefaultisstyled = 70,
    kSymbolPageinfo = 71,
    kSymbolUpcase = 72,
    kSymbolDowncase = 73,
    kSymbolWordcase = 74,
    kSymbolTrim = 75,
    kSymbolDec2frac = 76,
    kSymbolFileexists = 77,
    kSymbolWorddelimiters = 78,
    kSymbolWordcharacters = 79,
    kSymbolNumtochar = 80,
    kSymbolChartonum = 81,
    kSymbolItemdelimiter = 82,
    kSymbolFilecontents = 83,
    kSymbolNumber = 84,
    kSymbolCharacters = 85,
    kSymbolChars = 86,
    kSymbolWords = 87,
    kSymbolItems = 88,
    kSymbolLines = 89,
    kSymbolA = 90,
    kSymbolAn = 91,
    kSymbolLogical = 92,
    kSymbolInteger = 93,
    kSymbolFieldvalue = 94,
    kSymbolFieldindex = 95,
    kSymbolBoxinfo = 96,
    kSymbolFrameinfo = 97,
    kSymbolFileinfo = 98,
    kSymbolPictureimportoptions = 99,
    kSymbolPictureimportcrop = 100,
    kSymbolPictureimportpage = 101,
    kSymbolPicturebox = 102,
    kSymbolPictureframe = 103,
    kSymbolTextbox = 104,
    kSymbolTextframe = 105,
    kSymbolFithv = 106,
    kSymbolFitv = 107,
    kSymbolFith = 108,
    kSymbolManual = 109,
    kSymbolTable = 110,
    kSymbolFormat = 111,
    kSymbolFmt = 112,
    kSymbolReplace = 113,
    kSymbolReplaceall = 114,
    kSymbolDefaultisxpresstagged = 115,
    kSymbolUrl = 116,
    kSymbolContents = 117,
    kSymbolKindCount = 118,  // one past the last
};

enum SymbolFlags : uint8 {
    kSymbolIsDataField = 0x01,    // the names a..z and declared fields
    kSymbolIsPlaceholder = 0x02,  // the name "<>" that fields uses for a skipped column
    kSymbolOwnsValue = 0x04,      // a variable or temporary whose value grows
    kSymbolIsSettable = 0x08,     // a built-in that set may change
    kSymbolIsKeyword = 0x10,      // tokenCode holds the keyword's TokenCode
};

// One name. Its units follow the record in the arena, not terminated.
struct Symbol {
    Symbol* next;  // the list runs newest first
    union {
        UTF16TextChar* value;  // the value's units
        int32 tokenCode;       // for a keyword
    };
    int64 valueLength;    // in units
    int64 valueCapacity;  // in units
    uint8 flags;          // SymbolFlags
    SymbolKind kind;
    int64 nameLength;  // in units

    const UTF16TextChar* Name() const { return reinterpret_cast<const UTF16TextChar*>(this + 1); }
};

constexpr int64 kLongestName = 32766;
constexpr int64 kLargestValue = 0x100000;

void nameinit();
void namefree();

// A new symbol at the head of the list, its name the bytes of an ASCII name widened to units;
// no search. Null when the arena is exhausted.
Symbol* nameadd(const char* name);

// The newest symbol whose name equals the units without regard to case; null for an empty
// name or when there is none.
Symbol* namelookup(const UTF16TextChar* units, int64 count);

// The symbol of the name, added when it is new. Null for an empty name, a name longer than
// kLongestName units, or when the arena is exhausted.
Symbol* nameenter(const UTF16TextChar* units, int64 count);

// Makes room for count units in the symbol's value, keeping its content; the capacity grows
// to a multiple of 16 units. False above kLargestValue units or when the arena is exhausted.
bool namegrowvalue(Symbol* symbol, int64 count);
