#pragma once
// PMString and WideString: the host's strings of UTF-16 units.

#include <string>
#include <string_view>

#include "host/ids.h"

enum TranslateDuringCall { kDontTranslateDuringCall, kTranslateDuringCall };

// A host string: UTF-16 units plus a flag that says whether the host may translate it.
// Text made by a plug-in from its own data is marked not translatable.
class PMString {
public:
    PMString() = default;
    PMString(const UTF16TextChar* units, int32 count);
    // From UTF-8 text (a translatable key, or text when marked not translatable).
    explicit PMString(const char* text, TranslateDuringCall when = kDontTranslateDuringCall);
    PMString(const PMString& other) = default;
    PMString& operator=(const PMString& other) = default;
    // Takes over the other string's buffer and flag; the other string is left empty.
    PMString(PMString&& other) noexcept;
    PMString& operator=(PMString&& other) noexcept;
    ~PMString() = default;

    void SetTranslatable(bool16 translatable) { fTranslatable = translatable != 0; }
    bool16 GetTranslatable() const { return fTranslatable ? kTrue : kFalse; }
    // A translatable string becomes its entry in the host's translation table (itself when the
    // table has none) and is no longer translatable; it remembers the key.
    void Translate();
    // The key the text was translated from, as UTF-8, kept while parameters are put into the
    // text; empty for a string never translated, and after clear().
    std::string GetKey() const;
    // The classic script code the text is shown in (0 Roman, the default).
    void SetScriptCode(int32 script) { fScript = script; }
    int32 GetScriptCode() const { return fScript; }

    // Comparisons, case-sensitive or through full case folding; -1, 0 or 1 in code point order.
    int32 Compare(bool16 caseSensitive, const PMString& other) const;
    // The second flag has no effect: nothing is translated twice here.
    bool16 IsEqual(const PMString& other, bool16 caseSensitive = kTrue, bool16 translated = kFalse) const;

    int32 NumUTF16TextChars() const { return static_cast<int32>(fUnits.size()); }
    bool16 IsEmpty() const { return fUnits.empty() ? kTrue : kFalse; }
    // The units, always followed by a zero unit.
    const UTF16TextChar* GetUTF16Buffer() const { return fUnits.c_str(); }
    UTF16TextChar operator[](int32 index) const { return fUnits[static_cast<std::size_t>(index)]; }

    void SetXString(const UTF16TextChar* units, int32 count);
    void Append(const PMString& other) { fUnits += other.fUnits; }
    // Appends one code point (a pair above U+FFFF).
    void AppendW(UTF32TextChar codePoint);
    void clear() {
        fUnits.clear();
        fKey.clear();
    }
    // Replaces the text by the number with at most `precision` decimals (0 to 15); with round
    // the last is rounded half away from zero, else cut; with dropZeros trailing zeros after the
    // point, and a point left bare, are left out. The decimal separator is a full stop.
    void AsNumber(double value, int32 precision = 4, bool16 round = kTrue, bool16 dropZeros = kTrue);
    // The text as a whole number: an optional sign and decimal digits, nothing else. `error`
    // receives 0 when it is one, else 1 and the answer is 0: a text of anything else, and a
    // number beyond 32 bits, are not numbers.
    int32 GetAsNumber(int32* error = nullptr) const;

    // The text as UTF-8, for logs and recorders.
    std::string GetUTF8String() const;
    std::u16string_view View() const { return fUnits; }

    // Equal units; the translatable flag does not take part.
    friend bool operator==(const PMString& a, const PMString& b) { return a.fUnits == b.fUnits; }

private:
    std::u16string fUnits;
    bool fTranslatable = true;
    std::u16string fKey;
    int32 fScript = 0;
};

// Plain UTF-16 text; its length in units is authoritative (it may hold zero units).
class WideString {
public:
    WideString() = default;
    WideString(const UTF16TextChar* units, int32 count);
    explicit WideString(const PMString& text);
    explicit WideString(std::u16string_view units) : fUnits(units) {}

    int32 Length() const { return static_cast<int32>(fUnits.size()); }
    // Code points: a surrogate pair counts once.
    int32 CharCount() const;
    bool empty() const { return fUnits.empty(); }
    const UTF16TextChar* GrabUTF16Buffer() const { return fUnits.c_str(); }
    UTF16TextChar operator[](int32 index) const { return fUnits[static_cast<std::size_t>(index)]; }

    void Append(UTF32TextChar codePoint);
    void Append(const WideString& other) { fUnits += other.fUnits; }
    // Takes `units` in place of the text, keeping the storage it already has.
    void Assign(std::u16string_view units) { fUnits.assign(units.data(), units.size()); }
    void clear() { fUnits.clear(); }

    std::string GetUTF8String() const;
    std::u16string_view View() const { return fUnits; }

    friend bool operator==(const WideString& a, const WideString& b) { return a.fUnits == b.fUnits; }

private:
    std::u16string fUnits;
};
