#pragma once
// The interpreter's state, held by the current run (language/language_run.h). execinit makes it
// at the start of every import, after the prototype was parsed and before its declarations
// run; execfree releases it when the import ends. Box runs share this state.
//
// The interpreter state (made by execinit) is what every statement reads: the previous,
// current and next data record, the record number, the picture folders, the item delimiter,
// the word characters, the collator and the locale's number separators. The run state (filled
// when the records start to run) is what the functions that reach files, the data source and
// the output read.

#include <unicode/uversion.h>

#include <memory>

#include "docmodel/page_location.h"
#include "foundation/delimited_record.h"
#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "host/ids.h"
#include "language/name_table.h"

U_NAMESPACE_BEGIN
class Collator;
class UnicodeSet;
U_NAMESPACE_END

class OutputContext;
class ZqDelimitedTextStream;
class ZqDocument;
class ZqResolvedFolders;

// The record buffers, by their place around the current record.
enum RecordSlot : int32 { kPreviousRecord = 0, kCurrentRecord = 1, kNextRecord = 2 };

constexpr int32 kInitialFieldCount = 26;
// What the variable `it` can take before it grows.
constexpr int64 kItCapacity = 1024;

// The search objects of the text functions, kept for the run (interpreter_search.cpp).
class ExecSearchCache;

struct InterpreterState {
    ZqDelimitedRecord* records[3] = {};  // RecordSlot order; fixed records
    int32 recordNumber = 0;              // records read so far: the current record's number
    int32 fieldCount = kInitialFieldCount;
    U16String pictureFolders;         // comma-separated folder entries; the first, empty, is the base
    UTF32TextChar itemDelimiter = 0;  // a code point
    int32 pictureImportCrop = -1;     // -1 unset, else 0..4
    icu::UnicodeSet* wordCharacters = nullptr;  // frozen
    icu::Collator* collator = nullptr;          // its strength is set before each use
    UTF16TextChar decimalSeparator = u'.';
    UTF16TextChar groupingSeparator = u',';
    bool marksPlaced = false;
    Symbol* it = nullptr;
    ExecSearchCache* searches = nullptr;
};

// The state of one run that the functions read; execprep fills it from the import's options.
struct RunState {
    ZqDocument* document = nullptr;  // the output story's document; not counted
    // Relative file names and the downloads folder are resolved against it: the document's file,
    // or the user's Documents folder when the document has none.
    ZqFile baseFile;
    ZqDelimitedTextStream* recordSource = nullptr;  // the data; not owned
    int32 firstRecord = 0;
    // Pictures and files named by URLs: whether downloads are linked, how many folders deep
    // they are filed, and the folder they are copied into (null: none).
    bool linkDownloads = false;
    uint16 downloadsLimit = 0;
    const ZqFile* downloadsFolder = nullptr;
    OutputContext* output = nullptr;       // the current output; a box run puts in its own
    ZqResolvedFolders* folders = nullptr;  // the folders of files named in this run; null: none
};

// 0 when the whole state was made, -1 otherwise (then nothing of it stays allocated but the
// symbols, which belong to the parse arena). The name table must exist.
int32 execinit();
// Releases the record buffers, the picture folders, the word characters, the collator and the
// cached searches.
void execfree();

// Enters the built-in name of the kind with its value and sets or clears the settable flag,
// keeping the other flags. A symbol that owns a growable value receives a copy (at most its
// capacity); any other points at the constant text. Null for an empty name or when the name
// cannot be entered.
Symbol* execregister(SymbolKind kind, const UTF16TextChar* value, int64 count, bool settable);

// Replaces the word characters: a text longer than two units in brackets is a set pattern,
// anything else the set of its code points; with `complement` the text names the delimiters
// (the controls join them) and the set holds everything else. -1, the set unchanged, for a bad
// pattern.
int32 execwordchars(const UTF16TextChar* text, int64 count, bool complement);
bool execiswordchar(UTF32TextChar codePoint);

// A data field's column (0-based), kept in the symbol's value length, and giving one.
inline int32 execfieldindex(const Symbol* symbol) { return static_cast<int32>(symbol->valueLength); }
void execsetfield(Symbol* symbol, int32 index);

// Field i of the record in the slot; empty beyond the record's fields.
std::u16string_view execfield(RecordSlot slot, int64 index);

// The logical texts.
constexpr std::u16string_view kTrueText = u"true";
constexpr std::u16string_view kFalseText = u"false";
