#pragma once
// The break iterator that title casing asks where words begin. A word of the language is a run
// of word characters, so the boundaries are the first cased word character of every word:
// title casing without break adjustment then upper-cases exactly that character and lower-cases
// the rest. Only `first` and `next` find boundaries; title casing needs no more.

#include <unicode/brkiter.h>
#include <unicode/schriter.h>
#include <unicode/uniset.h>

#include <memory>

class ZqTitleBreakIterator final : public icu::BreakIterator {
public:
    // The word characters stay the caller's.
    explicit ZqTitleBreakIterator(const icu::UnicodeSet* wordCharacters);
    ~ZqTitleBreakIterator() override = default;

    bool operator==(const icu::BreakIterator&) const override { return false; }
    ZqTitleBreakIterator* clone() const override { return nullptr; }
    UClassID getDynamicClassID() const override { return nullptr; }
    icu::CharacterIterator& getText() const override { return *fText; }
    UText* getUText(UText*, UErrorCode& status) const override;
    void setText(const icu::UnicodeString& text) override;
    void setText(UText*, UErrorCode& status) override { status = U_UNSUPPORTED_ERROR; }
    void adoptText(icu::CharacterIterator*) override {}
    int32_t first() override;
    int32_t last() override { return DONE; }
    int32_t previous() override { return DONE; }
    int32_t next() override;
    int32_t current() const override { return fHasText ? fText->getIndex() : DONE; }
    int32_t following(int32_t) override { return DONE; }
    int32_t preceding(int32_t) override { return DONE; }
    UBool isBoundary(int32_t) override { return false; }
    int32_t next(int32_t) override { return DONE; }
    icu::BreakIterator* createBufferClone(void*, int32_t&, UErrorCode& status) override;
    icu::BreakIterator& refreshInputText(UText*, UErrorCode& status) override;

private:
    bool IsWordCharacter(UChar32 c) const { return fWordCharacters && fWordCharacters->contains(c); }

    const icu::UnicodeSet* fWordCharacters;
    // An empty text until one is set, so that getText always has one to give.
    std::unique_ptr<icu::StringCharacterIterator> fText;
    bool fHasText = false;
};
