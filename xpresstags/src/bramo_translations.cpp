// Translation entries given in the text: "&tte" (source, then replacement parts) and "&tt2e",
// whose source takes backslash escapes.

#include <new>

#include "bramo_scanner.h"

void BramoScanner::TagTranslationEntry(const TagEntry& tag) {
    // Set only while the list of a "&tt2e" is read; both flags are cleared afterwards so that they
    // do not affect strings read later.
    fKeepFirstBackslashes = tag.variant == 2;
    ReadParameterList(tag.list, nullptr, tag.variant, '(', ')', ',', false);
    fKeepFirstBackslashes = false;
    fKeepBackslashes = false;
}

// Works in steps: begin empties the two buffers, index 0 appends to the source, higher indexes
// append to the replacement, and commit adds the pair to the table. Parts "a", "b" and "c" thus
// map "a" to "bc".
void BramoScanner::TranslationEntryParameters(int32 index, int32 subIndex, K2AttributeSetMgr*,
                                              int32 variant) {
    try {
        if (index == kHandlerBegin) {
            // An existing table, such as one loaded from a file, is kept and extended. A new one
            // must be given to fInput, which does the matching.
            if (!fTranslations) {
                fTranslations = std::make_unique<TranslationTable>();
                fInput.SetTranslations(fTranslations.get());
            }
            fEntrySource.clear();
            fEntryReplacement.clear();
            fEntrySource.reserve(kSourceCapacity);
            fEntryReplacement.reserve(kReplacementCapacity);
            return;
        }
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusTranslationMemory);
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (index == kHandlerCommit) {
        // After an earlier failure the table stays unchanged, so no cut-off entry gets in.
        if (fStatus != kTagScanOK || !fTranslations)
            return;
        if (!fTranslations->AddTranslation(fEntrySource.data(), static_cast<int32>(fEntrySource.size()),
                                           fEntryReplacement.data(),
                                           static_cast<int32>(fEntryReplacement.size()))) {
            SetStatus(kStatusTranslationMemory);
            return;
        }
        // What the lexer has read ahead is matched against the new entry.
        fInput.HoldBackWaiting();
        return;
    }
    // Once a status is set, the remaining parts are passed over and the first failure stands.
    if (index < 0 || subIndex != kNoSubElement || fStatus != kTagScanOK)
        return;
    if (index == 0) {
        if (!AppendParameterCodePoints(fEntrySource, fParameter.data(), fParameter.size(), kSourceCapacity,
                                       variant == 2))
            SetStatus(kStatusSourceTooLong);
    } else if (!AppendParameterCodePoints(fEntryReplacement, fParameter.data(), fParameter.size(),
                                          kReplacementCapacity)) {
        SetStatus(kStatusReplacementTooLong);
    }
}
