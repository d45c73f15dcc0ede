#pragma once
// The built-in identifiers of the language in one table, a row for each SymbolKind: the name the
// prototype writes, the text it stands for, what set and the parser make of it and, for a
// function, how many arguments it takes and what it does. The names that execinit enters, the
// options set may change, the words the parser reads itself, the arity check of a call and the
// call itself are all read from this table.

#include <string_view>

#include "host/ids.h"
#include "language/name_table.h"

class BuiltinCall;

// A function with its arguments evaluated: 0 with the result, or -1 after a posted message.
using BuiltinFunction = int32 (*)(BuiltinCall& call);

enum BuiltinTraits : uint8 {
    kBuiltinSettable = 0x01,    // set may change it among the declarations
    kBuiltinParserWord = 0x02,  // the parser enters it and gives it a meaning itself
    kBuiltinOwnValue = 0x04,    // its value is a text of its own; every other built-in is empty
    kBuiltinNotEntered = 0x08,  // execinit leaves it out
};

struct Builtin {
    SymbolKind kind;
    const char* name;  // empty for the kinds before the first and after the last
    std::u16string_view value;
    uint8 traits;  // BuiltinTraits
    int8 leastArguments;
    int8 mostArguments;
    BuiltinFunction function;  // null: not a function

    bool Has(BuiltinTraits trait) const { return (traits & trait) != 0; }
};

// The row of the kind; the empty row for kSymbolOrdinary and for kinds outside the table.
const Builtin& builtin(SymbolKind kind);

// The built-in identifiers whose value is a text of their own; every other one evaluates to the
// empty text. The clipboard is never entered, and `it` is a variable.
inline bool HasValueOfItsOwn(SymbolKind kind) { return builtin(kind).Has(kBuiltinOwnValue); }
