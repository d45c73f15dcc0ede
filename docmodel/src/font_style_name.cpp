/*
 * Reduces a face name in place to what remains without its style words and answers the bold and
 * italic flags found. Spaces and hyphens are noted before anything is erased, because they decide
 * which matches count. Parsing then drops a plain word or one italic and one bold word, shortens
 * condensed words, and strips the separators last.
 */
#include "docmodel/font_style_name.h"

#include <string_view>

#include "font_words.h"
#include "host/unicode_class.h"

namespace {

using Word = std::u16string_view;

constexpr Word kItalicWords[] = {u"Italic", u"Oblique", u"Ital",    u"Itl",      u"Obl",
                                 u"Ita",    u"It",      u"Slanted", u"Inclined", u"Cursive"};
constexpr Word kBoldWords[] = {u"Bold", u"Bld", u"Bol", u"Bd", u"Wide", u"Heavy", u"Black"};
constexpr Word kCondensedWords[] = {u"Condensed", u"Cond"};
constexpr Word kCondensedShort = u"Cn";

class StyleNameParser {
public:
    explicit StyleNameParser(U16String& name)
        : fName(name),
          fHadSpace(name.find(u' ') != U16String::npos),
          fHasHyphen(name.find(u'-') != U16String::npos),
          fBoundaryTests(fHadSpace || fHasHyphen) {
        const std::size_t hyphen = name.rfind(u'-');
        fStart = hyphen == U16String::npos ? 0 : hyphen + 1;
    }

    int32 Parse() {
        int32 flags = 0;
        if (!RemovePlainWord()) {
            // Italic goes first so that bold can end the name: "BoldItalic" has no separators, and
            // "Bold" is proper only once "Italic" is gone.
            flags = RemoveFirstProper(kItalicWords) ? kFontStyleItalic : kFontStylePlain;
            if (RemoveFirstProper(kBoldWords))
                flags += kFontStyleBold;
        }
        for (Word word : kCondensedWords) {
            const std::size_t at = FindProper(word);
            if (at != U16String::npos)
                fName.replace(at, word.size(), kCondensedShort.data(), kCondensedShort.size());
        }
        // Hyphens stay until here because the search start counts from the last one.
        std::erase(fName, u'-');
        if (fHadSpace)
            std::erase(fName, u' ');
        return flags;
    }

private:
    bool EndsName(std::size_t at, Word word) const { return at + word.size() == fName.size(); }

    // An occurrence is proper when it ends the name, or when words have boundaries here and the
    // unit after it starts a new word (white space or an upper-case letter).
    bool IsProper(std::size_t at, Word word) const {
        if (EndsName(at, word))
            return true;
        // Without separators, only a word at the very end counts.
        if (!fBoundaryTests)
            return false;
        const UTF32TextChar next = fName[at + word.size()];
        return UnicodeClass::IsWhiteSpace(next) || UnicodeClass::IsUppercase(next);
    }

    std::size_t Find(Word word, std::size_t from) const { return fName.find(word.data(), from, word.size()); }

    std::size_t FindProper(Word word) const {
        // An improper occurrence must not hide a later one: "Ita" is skipped in "Italian Ita" at 0
        // and found at 8.
        for (std::size_t at = Find(word, fStart); at != U16String::npos; at = Find(word, at + 1)) {
            if (IsProper(at, word))
                return at;
        }
        return U16String::npos;
    }

    // Answers true when a plain word ended the name (no style words are looked for then).
    bool RemovePlainWord() {
        for (Word word : font_words::kPlainWords) {
            const std::size_t at = Find(word, fStart);
            if (at == U16String::npos)
                continue;
            // In "Foo-BookItalic" the plain word directly follows the hyphen and is removed; in
            // "Foo-SemiBook" it is left alone.
            if (at != fStart && fHasHyphen && !fHadSpace)
                continue;
            // Taken before the erase, which changes the length it depends on.
            const bool endsName = EndsName(at, word);
            if (!endsName && !IsProper(at, word))
                continue;
            fName.erase(at, word.size());
            return endsName;
        }
        return false;
    }

    template <std::size_t N>
    bool RemoveFirstProper(const Word (&words)[N]) {
        // One word per list is removed, in list order: "Black Bold" loses "Bold" and keeps "Black"
        // in the rest.
        for (Word word : words) {
            const std::size_t at = FindProper(word);
            if (at != U16String::npos) {
                fName.erase(at, word.size());
                return true;
            }
        }
        return false;
    }

    U16String& fName;
    const bool fHadSpace;
    const bool fHasHyphen;
    // Initialised from the two members above, so it must stay declared after them.
    const bool fBoundaryTests;
    // Everything removed lies after the last hyphen, so the start never moves.
    std::size_t fStart = 0;
};

}  // namespace

int32 ParseFontStyleName(U16String& styleName) { return StyleNameParser(styleName).Parse(); }
