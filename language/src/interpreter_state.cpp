/*
 * Builds and tears down the interpreter's part of the current run: records, built-in names, word
 * characters, collator and number separators. execinit starts by freeing whatever is there, so it
 * can be called again, and every failure on its way frees the state once more and returns -1.
 * Names are entered before the steps that need them, above all the symbol kept in state.it, whose
 * buffer is set up later. execwordchars also works on its own to replace the set of word
 * characters.
 */
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uniset.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "exec_state.h"
#include "foundation/number_pattern.h"
#include "foundation/unicode_codec.h"
#include "interpreter_search.h"
#include "language/builtins.h"
#include "language/interpreter.h"

namespace {

// Copes with a half-built state and with repeated calls, since deleting null does nothing and each
// pointer is cleared after its delete.
void FreeState() {
    LanguageRunState& state = CurrentRun();
    execfreerun();
    for (ZqDelimitedRecord*& record : state.interpreter.records) {
        delete record;
        record = nullptr;
    }
    state.interpreter.pictureFolders = U16String();
    delete state.interpreter.wordCharacters;
    state.interpreter.wordCharacters = nullptr;
    delete state.interpreter.collator;
    state.interpreter.collator = nullptr;
    // The searches use clones, so the collator can go before them. They must still go, or they
    // would keep sorting by the old collator's rules.
    execfreesearches();
}

// The default locale's language and country, without variant or keywords.
icu::Collator* MakeCollator() {
    // Keywords such as a collation type in the default locale therefore have no effect.
    const icu::Locale& defaultLocale = icu::Locale::getDefault();
    const icu::Locale locale(defaultLocale.getLanguage(), defaultLocale.getCountry());
    UErrorCode status = U_ZERO_ERROR;
    icu::Collator* collator = icu::Collator::createInstance(locale, status);
    // A fallback to the root or the default locale is a warning, not a failure.
    if (U_FAILURE(status)) {
        delete collator;
        return nullptr;
    }
    return collator;
}

}  // namespace

// Enters a built-in's name and gives it its value. A symbol that owns its buffer gets a copy, cut
// to the capacity: 40 units into room for 32 store 32. Any other symbol just points at the
// caller's units, which must then outlive that use.
Symbol* execregister(SymbolKind kind, const UTF16TextChar* value, int64 count, bool settable) {
    const char* name = builtin(kind).name;
    const std::size_t length = std::strlen(name);
    if (length == 0)
        return nullptr;
    UTF16TextChar units[64];
    const std::size_t unitCount = std::min(length, std::size(units));
    for (std::size_t n = 0; n < unitCount; ++n)
        units[n] = static_cast<unsigned char>(name[n]);
    Symbol* symbol = nameenter(units, static_cast<int64>(unitCount));
    if (!symbol)
        return nullptr;
    symbol->kind = kind;
    symbol->flags =
        static_cast<uint8>(settable ? symbol->flags | kSymbolIsSettable : symbol->flags & ~kSymbolIsSettable);
    if (symbol->flags & kSymbolOwnsValue) {
        count = std::min(count, symbol->valueCapacity);
        if (count > 0)
            std::memcpy(symbol->value, value, static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
    } else {
        // The const is cast away only to fit the field; nothing may write through the pointer
        // while kSymbolOwnsValue is clear.
        symbol->value = const_cast<UTF16TextChar*>(value);
    }
    symbol->valueLength = count;
    return symbol;
}

// For a data field valueLength holds the field's index, not a length: the field c has 2.
void execsetfield(Symbol* symbol, int32 index) {
    symbol->flags |= kSymbolIsDataField;
    symbol->valueLength = index;
}

int32 execinit() {
    InterpreterState& state = CurrentRun().interpreter;
    FreeState();
    state.recordNumber = 0;
    state.fieldCount = kInitialFieldCount;
    for (ZqDelimitedRecord*& record : state.records) {
        record = new (std::nothrow) ZqDelimitedRecord(kInitialFieldCount);
        if (!record) {
            FreeState();
            return -1;
        }
    }
    for (int32 index = 0; index < kInitialFieldCount; ++index) {
        // The first field is a, the next b, and so on through the alphabet.
        const UTF16TextChar letter = static_cast<UTF16TextChar>(u'a' + index);
        Symbol* field = nameenter(&letter, 1);
        if (!field) {
            FreeState();
            return -1;
        }
        execsetfield(field, index);
    }
    // Kind 0 is skipped.
    for (int32 kind = 1; kind < kSymbolKindCount; ++kind) {
        const Builtin& entry = builtin(static_cast<SymbolKind>(kind));
        // The parser enters the words it gives a meaning itself.
        if (entry.Has(kBuiltinParserWord) || entry.Has(kBuiltinNotEntered))
            continue;
        Symbol* symbol = execregister(entry.kind, entry.value.data(), static_cast<int64>(entry.value.size()),
                                      entry.Has(kBuiltinSettable));
        if (!symbol) {
            FreeState();
            return -1;
        }
        // The steps below use state.it without a check, so kSymbolIt must be among the kinds
        // registered here.
        if (kind == kSymbolIt)
            state.it = symbol;
    }
    try {
        // A lone comma is a list with one empty entry, which resolvefile takes as the base file's
        // folder.
        state.pictureFolders.assign(u",");
    } catch (const std::bad_alloc&) {
        FreeState();
        return -1;
    }
    state.pictureImportCrop = -1;
    state.itemDelimiter = u',';
    const UTF16TextChar space = u' ';
    // With the complement, everything except the space and the control characters counts as part
    // of a word.
    if (execwordchars(&space, 1, true) != 0) {
        FreeState();
        return -1;
    }
    Symbol* it = state.it;
    // At this point the value may point at the built-in's constant units. It is dropped before
    // growing, so that it is not taken for a buffer the symbol owns.
    if (!(it->flags & kSymbolOwnsValue)) {
        it->value = nullptr;
        it->valueCapacity = 0;
    }
    it->flags |= kSymbolOwnsValue;
    it->valueLength = 0;
    if (!namegrowvalue(it, kItCapacity)) {
        FreeState();
        return -1;
    }
    state.collator = MakeCollator();
    if (!state.collator) {
        FreeState();
        return -1;
    }
    GetLocaleNumberSeparators(&state.groupingSeparator, &state.decimalSeparator);
    state.marksPlaced = false;
    return 0;
}

void execfree() { FreeState(); }

// Takes either an ICU set pattern in brackets or a plain list of characters; the two units []
// alone are a list. A bad pattern returns -1 and leaves the old set in place.
int32 execwordchars(const UTF16TextChar* text, int64 count, bool complement) {
    auto set = std::make_unique<icu::UnicodeSet>();
    const std::u16string_view units(text, static_cast<std::size_t>(std::max<int64>(count, 0)));
    if (units.size() > 2 && units.front() == u'[' && units.back() == u']') {
        UErrorCode status = U_ZERO_ERROR;
        set->applyPattern(icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())),
                          status);
        if (U_FAILURE(status))
            return -1;
    } else {
        for (std::size_t n = 0; n < units.size(); ++n) {
            UTF32TextChar codePoint = units[n];
            // A surrogate pair counts as one character; an unpaired surrogate is added as it is.
            if (IsHighSurrogate(codePoint) && n + 1 < units.size() && IsLowSurrogate(units[n + 1]))
                codePoint = CombineSurrogates(codePoint, units[++n]);
            set->add(static_cast<UChar32>(codePoint));
        }
    }
    if (complement) {
        // The controls are added first so that the complement leaves them out.
        set->add(0x00, 0x1F);
        set->add(0x7F, 0x9F);
        set->complement();
    }
    // Frozen, the set can no longer change. The old one is deleted only now that its successor is
    // complete.
    set->freeze();
    delete CurrentRun().interpreter.wordCharacters;
    CurrentRun().interpreter.wordCharacters = set.release();
    return 0;
}

// Without a set, no character belongs to a word.
bool execiswordchar(UTF32TextChar codePoint) {
    return CurrentRun().interpreter.wordCharacters &&
           CurrentRun().interpreter.wordCharacters->contains(static_cast<UChar32>(codePoint));
}

std::u16string_view execfield(RecordSlot slot, int64 index) { return execrecordfield(slot, index); }
