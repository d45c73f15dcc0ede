/*
 * Keeps a run's symbols in one linked list, newest first, with its head in the run's arena state.
 * Each symbol is a single arena block holding the struct and, directly behind it, the UTF-16 name,
 * so no symbol is freed on its own. Call nameinit after the arena is reset: memfreeall leaves the
 * head alone, and it would still point into freed blocks.
 */
#include "language/name_table.h"

#include <cstring>

#include "foundation/ustr_compare.h"
#include "language/parse_arena.h"
#include "language_run_state.h"

namespace {

Symbol* NewSymbol(int64 nameLength) {
    const std::size_t size = sizeof(Symbol) + static_cast<std::size_t>(nameLength) * sizeof(UTF16TextChar);
    auto* symbol = static_cast<Symbol*>(memalloc(size));
    if (!symbol)
        return nullptr;
    // The other fields need no setting, because memalloc hands out zeroed memory.
    symbol->nameLength = nameLength;
    Symbol*& newest = CurrentRun().arena.newestSymbol;
    symbol->next = newest;
    newest = symbol;
    return symbol;
}

UTF16TextChar* NameUnits(Symbol* symbol) { return reinterpret_cast<UTF16TextChar*>(symbol + 1); }

}  // namespace

void nameinit() { CurrentRun().arena.newestSymbol = nullptr; }

void namefree() {}

Symbol* nameadd(const char* name) {
    const auto length = static_cast<int64>(std::strlen(name));
    Symbol* symbol = NewSymbol(length);
    if (!symbol)
        return nullptr;
    UTF16TextChar* units = NameUnits(symbol);
    // Going through uint8 keeps a byte above 127 positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (int64 i = 0; i < length; ++i)
        units[i] = static_cast<uint8>(name[i]);
    return symbol;
}

Symbol* namelookup(const UTF16TextChar* units, int64 count) {
    if (!units || count <= 0)
        return nullptr;
    for (Symbol* symbol = CurrentRun().arena.newestSymbol; symbol; symbol = symbol->next) {
        if (symbol->nameLength == count &&
            UStrCaseCompareN(symbol->Name(), units, static_cast<int32>(count)) == 0)
            return symbol;
    }
    return nullptr;
}

Symbol* nameenter(const UTF16TextChar* units, int64 count) {
    if (Symbol* known = namelookup(units, count))
        return known;
    if (!units || count <= 0 || count > kLongestName)
        return nullptr;
    Symbol* symbol = NewSymbol(count);
    if (symbol)
        std::memcpy(NameUnits(symbol), units, static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
    return symbol;
}

bool namegrowvalue(Symbol* symbol, int64 count) {
    if (symbol->valueCapacity >= count)
        return true;
    if (count > kLargestValue)
        return false;
    // Rounds up to a multiple of 16 units, so 17 gives 32 and the next small growths return early.
    const int64 capacity = (count + 15) & ~int64{15};
    void* value =
        memgrow(symbol->value, static_cast<std::size_t>(symbol->valueCapacity) * sizeof(UTF16TextChar),
                static_cast<std::size_t>(capacity) * sizeof(UTF16TextChar));
    if (!value)
        return false;
    // Set only after success; a failed growth leaves the old value and capacity in place.
    symbol->value = static_cast<UTF16TextChar*>(value);
    symbol->valueCapacity = capacity;
    return true;
}
