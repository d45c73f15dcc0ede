/*
 * Keeps ready-made ICU searches so that looking for the same needle again does not build one anew.
 * execsearch creates the cache on first use, fetches the search for the needle and strength, then
 * gives it the new text and rewinds it. The searches share collators cloned from the
 * interpreter's, whose own strength is thus left alone. The cache owns every search it returns.
 * The clones do not follow a later change of the interpreter's collator, so execfreesearches has
 * to run when that is replaced.
 */
#include "interpreter_search.h"

#include <unicode/tblcoll.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "language/interpreter.h"
#include "language_run_state.h"

// One collator per strength, cloned from the interpreter's, and the searches made with it.
class ExecSearchCache {
public:
    icu::StringSearch* Find(std::u16string_view needle, icu::Collator::ECollationStrength strength) {
        const Key key(strength, std::u16string(needle));
        if (const auto found = fSearches.find(key); found != fSearches.end())
            return found->second.get();
        icu::RuleBasedCollator* collator = CollatorAt(strength);
        if (!collator)
            return nullptr;
        // A search needs some text to be made over; the caller sets the real one.
        UErrorCode status = U_ZERO_ERROR;
        auto search = std::make_unique<icu::StringSearch>(
            icu::UnicodeString(needle.data(), static_cast<int32_t>(needle.size())), icu::UnicodeString(u" "),
            collator, nullptr, status);
        if (U_FAILURE(status))
            return nullptr;
        // With overlap off, aa is found in aaaa at 0 and 2, but not at 1.
        search->setAttribute(USEARCH_OVERLAP, USEARCH_OFF, status);
        if (U_FAILURE(status))
            return nullptr;
        // A full cache is emptied as a whole, before the new search goes in so that it survives.
        // This destroys searches returned earlier.
        if (fSearches.size() >= kMaxSearches)
            fSearches.clear();
        return fSearches.emplace(key, std::move(search)).first->second.get();
    }

private:
    using Key = std::pair<int32, std::u16string>;
    // Enough for every needle a prototype names; field values as needles may exceed it.
    static constexpr std::size_t kMaxSearches = 64;

    // Slot 0 serves PRIMARY and slot 1 every other strength. The strength is set only when the
    // clone is made, so callers should keep to one strength besides PRIMARY.
    icu::RuleBasedCollator* CollatorAt(icu::Collator::ECollationStrength strength) {
        std::unique_ptr<icu::RuleBasedCollator>& collator =
            fCollators[strength == icu::Collator::PRIMARY ? 0 : 1];
        if (!collator && CurrentRun().interpreter.collator) {
            // StringSearch takes only a rule-based collator.
            auto* rules = dynamic_cast<icu::RuleBasedCollator*>(CurrentRun().interpreter.collator);
            if (!rules)
                return nullptr;
            collator.reset(rules->clone());
            if (collator)
                collator->setStrength(strength);
        }
        return collator.get();
    }

    // Searches refer to their collator: they go first.
    std::unique_ptr<icu::RuleBasedCollator> fCollators[2];
    std::map<Key, std::unique_ptr<icu::StringSearch>> fSearches;
};

icu::StringSearch* execsearch(std::u16string_view needle, std::u16string_view text,
                              icu::Collator::ECollationStrength strength) {
    LanguageRunState& state = CurrentRun();
    if (needle.empty() || text.empty())
        return nullptr;
    if (!state.interpreter.searches)
        state.interpreter.searches = new (std::nothrow) ExecSearchCache;
    icu::StringSearch* search =
        state.interpreter.searches ? state.interpreter.searches->Find(needle, strength) : nullptr;
    if (!search)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // False tells ICU that no terminating null follows the units, which a string_view does not
    // promise.
    search->setText(icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())), status);
    if (U_FAILURE(status))
        return nullptr;
    search->reset();
    return search;
}

void execfreesearches() {
    // Clearing the pointer lets the next execsearch start a new cache and makes a second call
    // harmless.
    delete CurrentRun().interpreter.searches;
    CurrentRun().interpreter.searches = nullptr;
}
