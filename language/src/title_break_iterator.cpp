#include "language/title_break_iterator.h"

#include <unicode/uchar.h>

ZqTitleBreakIterator::ZqTitleBreakIterator(const icu::UnicodeSet* wordCharacters)
    : fWordCharacters(wordCharacters),
      fText(std::make_unique<icu::StringCharacterIterator>(icu::UnicodeString())) {}

UText* ZqTitleBreakIterator::getUText(UText*, UErrorCode& status) const {
    status = U_UNSUPPORTED_ERROR;
    return nullptr;
}

void ZqTitleBreakIterator::setText(const icu::UnicodeString& text) {
    fText = std::make_unique<icu::StringCharacterIterator>(text);
    fHasText = true;
}

int32_t ZqTitleBreakIterator::first() {
    if (!fHasText)
        return DONE;
    fText->move(0, icu::CharacterIterator::kStart);
    return next();
}

int32_t ZqTitleBreakIterator::next() {
    if (!fHasText)
        return DONE;
    // Past the rest of the word the last boundary began, and the character that ends it. The
    // text's end is found by position: U+FFFF may be a character of the text.
    if (fText->hasPrevious()) {
        while (true) {
            if (!fText->hasNext())
                return DONE;
            if (!IsWordCharacter(fText->next32PostInc()))
                break;
        }
    }
    while (fText->hasNext()) {
        const int32_t position = fText->getIndex();
        const UChar32 c = fText->next32PostInc();
        if (IsWordCharacter(c) && u_hasBinaryProperty(c, UCHAR_CASED))
            return position;
    }
    return DONE;
}

icu::BreakIterator* ZqTitleBreakIterator::createBufferClone(void*, int32_t&, UErrorCode& status) {
    status = U_UNSUPPORTED_ERROR;
    return nullptr;
}

icu::BreakIterator& ZqTitleBreakIterator::refreshInputText(UText*, UErrorCode& status) {
    status = U_ZERO_ERROR;
    return *this;
}
