#include "xpresstags/tags_input.h"

#include <algorithm>
#include <cstring>

#include "foundation/text_source.h"
#include "host/memory.h"

namespace {

bool IsWideEncoding(int32 encoding) { return encoding >= kZqEncodingUTF16Native; }

}  // namespace

TagsInput::TagsInput() { std::memset(&fLayers, 0, sizeof fLayers); }

TagsInput::~TagsInput() { FreeSavedInput(); }

void TagsInput::Reset() {
    FreeSavedInput();
    fLayers.macroReplay = 0;
    fLayers.macroCursor = 0;
    fLayers.macroSavedAvailable = 0;
    fLayers.macro.length = 0;
    fLayers.translationActive = 0;
    fLayers.translationCursor = 0;
    fLayers.translationLength = 0;
    fLayers.cursor = 0;
    fLayers.available = 0;
    fLayers.heldBack = 0;
    fLayers.sourceEnded = 0;
    fLayers.consumed = 0;
    fLayers.sourcePosition = 0;
}

int32 TagsInput::NextCharSlow() {
    for (;;) {
        if (fLayers.macroReplay) {
            if (fLayers.macroCursor < fLayers.macro.length)
                return static_cast<int32>(fLayers.macro.text[fLayers.macroCursor++]);
            fLayers.macroReplay = 0;
            fLayers.available = fLayers.macroSavedAvailable;
            continue;
        }
        if (fLayers.translationActive) {
            if (fLayers.translationCursor < fLayers.translationLength)
                return static_cast<int32>(fLayers.translation[fLayers.translationCursor++]);
            fLayers.translationActive = 0;
            continue;
        }
        if (fLayers.available > 0) {
            --fLayers.available;
            return static_cast<int32>(fLayers.lookAhead[fLayers.cursor++]);
        }
        return Refill();
    }
}

void TagsInput::UngetChar() {
    if (fLayers.macroReplay) {
        if (fLayers.macroCursor > 0)
            --fLayers.macroCursor;
    } else if (fLayers.translationActive) {
        if (fLayers.translationCursor > 0)
            --fLayers.translationCursor;
    } else if (fLayers.cursor > 0) {
        // Held-back code points stay behind the available ones.
        --fLayers.cursor;
        fLayers.available = (fLayers.available < 0 ? 0 : fLayers.available) + 1;
    }
}

// Reads the source until the buffer holds its capacity or the source ends; the first `kept` code
// points are already in place.
void TagsInput::FillFromSource(int32 kept) {
    int32 count = kept;
    fLayers.sourceEnded = 1;
    if (fSource) {
        fLayers.sourceEnded = 0;
        while (count < kLookAheadCapacity) {
            // Runs that need no decoding are taken whole; the character after one, one at a time.
            count += fSource->TakeDirectRun(fLayers.lookAhead + count, kLookAheadCapacity - count);
            if (count == kLookAheadCapacity)
                break;
            const int32 c = fSource->GetChar();
            if (c < 0) {
                // The end, or a read error, which ends the input the same way; cleared so the
                // source can still tell its position and seek.
                fSource->ClearEndOfInput();
                fLayers.sourceEnded = 1;
                break;
            }
            fLayers.lookAhead[count++] = static_cast<UTF32TextChar>(c);
        }
        fLayers.sourcePosition = fSource->Tell();
    }
    fLayers.available = count;
    fLayers.heldBack = 0;
    fLayers.cursor = 0;
}

// A mark is kept in memory only when the refill overwrites a buffer: reading from the source or
// copying a matched replacement. Matching in place moves the cursors alone.
int32 TagsInput::Refill() {
    for (;;) {
        const int32 held = fLayers.heldBack;
        if (held > 0 && CanMatchInPlace()) {
            fLayers.available = held;
            fLayers.heldBack = 0;
        } else {
            SaveBeforeRefill();
            fLayers.consumed += fLayers.cursor;
            if (held > 0)
                std::memmove(fLayers.lookAhead, fLayers.lookAhead + fLayers.cursor,
                             sizeof(UTF32TextChar) * held);
            FillFromSource(held);
        }
        if (fLayers.available == 0)
            return -1;
        if (fTranslations) {
            if (MatchAtCursor()) {
                if (fLayers.translationCursor < fLayers.translationLength) {
                    return static_cast<int32>(fLayers.translation[fLayers.translationCursor++]);
                }
                // An empty replacement deletes the source: go on behind it.
                fLayers.translationActive = 0;
                continue;
            }
            HoldBackFromNextStart();
        }
        --fLayers.available;
        return static_cast<int32>(fLayers.lookAhead[fLayers.cursor++]);
    }
}

// Every source that may start at the cursor fits in what the buffer holds, or the text source has
// nothing more to give.
bool TagsInput::CanMatchInPlace() const {
    if (!fTranslations)
        return false;
    return fLayers.sourceEnded != 0 ||
           fTranslations->LongestSource(fLayers.lookAhead[fLayers.cursor]) <= fLayers.heldBack;
}

bool TagsInput::MatchAtCursor() {
    const UTF32TextChar* start = fLayers.lookAhead + fLayers.cursor;
    if (!fTranslations->MayStart(*start))
        return false;
    int32 sourceLength = 0;
    const UTF32TextChar* replacement = nullptr;
    int32 replacementLength = 0;
    if (!fTranslations->Match(start, fLayers.available, &sourceLength, &replacement, &replacementLength) ||
        sourceLength <= 0 || sourceLength > fLayers.available) {
        return false;
    }
    SaveBeforeRefill();
    if (replacementLength > kTranslationCapacity)
        replacementLength = kTranslationCapacity;
    if (replacementLength > 0)
        std::memcpy(fLayers.translation, replacement, sizeof(UTF32TextChar) * replacementLength);
    fLayers.translationActive = 1;
    fLayers.translationCursor = 0;
    fLayers.translationLength = replacementLength;
    fLayers.heldBack = fLayers.available - sourceLength;
    fLayers.cursor += sourceLength;
    fLayers.available = -1;
    return true;
}

// The code points from the next one that may start a sequence on are held back, so that the
// refill that reaches them puts that one at the buffer's start and tries the sequences there.
void TagsInput::HoldBackFromNextStart() {
    const UTF32TextChar* start = fLayers.lookAhead + fLayers.cursor;
    const int32 last = fLayers.available - 1;
    for (int32 i = 1; i <= last; ++i) {
        // The code point after it, where the buffer holds one, rules out most candidates.
        if (fTranslations->MayStart(start[i]) &&
            (i == last || fTranslations->MayStartWith(start[i], start[i + 1]))) {
            fLayers.heldBack = fLayers.available - i;
            fLayers.available = i;
            return;
        }
    }
}

TagsInput::Cursors TagsInput::CursorsOf(const Layers& layers) {
    return {layers.macroReplay,       layers.macroCursor,       layers.macroSavedAvailable,
            layers.translationActive, layers.translationCursor, layers.cursor,
            layers.available,         layers.heldBack,          layers.consumed,
            layers.sourcePosition};
}

void TagsInput::SetCursorsOf(Layers& layers, const Cursors& cursors) {
    layers.macroReplay = cursors.macroReplay;
    layers.macroCursor = cursors.macroCursor;
    layers.macroSavedAvailable = cursors.macroSavedAvailable;
    layers.translationActive = cursors.translationActive;
    layers.translationCursor = cursors.translationCursor;
    layers.cursor = cursors.cursor;
    layers.available = cursors.available;
    layers.heldBack = cursors.heldBack;
    layers.consumed = cursors.consumed;
    layers.sourcePosition = cursors.sourcePosition;
}

bool TagsInput::SaveInput() {
    FreeSavedInput();
    fMark = CursorsOf(fLayers);
    fMarked = true;
    return true;
}

// Copies what reading on from `from` can reach: every count and flag, the macro expansion and
// the translation output as far as they are filled, and the look-ahead from its cursor on (what
// lies before the cursor was read before and is not read again). The copy costs what the
// buffers hold, not their capacity.
void TagsInput::CopyReachable(Layers& to, const Layers& from) {
    SetCursorsOf(to, CursorsOf(from));
    to.macro.length = from.macro.length;
    const auto macroLength = static_cast<std::size_t>(std::clamp(from.macro.length, 0, kMacroCapacity));
    std::memcpy(to.macro.text, from.macro.text, sizeof(UTF32TextChar) * macroLength);
    std::memcpy(to.macro.substitutable, from.macro.substitutable, macroLength);

    to.translationLength = from.translationLength;
    const auto translationLength =
        static_cast<std::size_t>(std::clamp(from.translationLength, 0, kTranslationCapacity));
    std::memcpy(to.translation, from.translation, sizeof(UTF32TextChar) * translationLength);

    const auto cursor = static_cast<std::size_t>(std::clamp(from.cursor, 0, kLookAheadCapacity));
    std::memcpy(to.lookAhead + cursor, from.lookAhead + cursor,
                sizeof(UTF32TextChar) * (kLookAheadCapacity - cursor));
    to.sourceEnded = from.sourceEnded;
}

// Up to the first refill after the mark that overwrites a buffer only the cursors moved, so the
// layers as they are, with the mark's cursors, are the layers at the mark.
bool TagsInput::SaveBeforeRefill() {
    if (!fMarked || fSaved || fSaveFailed)
        return true;
    auto* saved = static_cast<Layers*>(K2Memory::RTLCompatibleMallocDelegate(sizeof(Layers)));
    if (!saved) {
        fSaveFailed = true;
        return false;
    }
    const Cursors now = CursorsOf(fLayers);
    SetCursorsOf(fLayers, fMark);
    CopyReachable(*saved, fLayers);
    SetCursorsOf(fLayers, now);
    fSaved = saved;
    return true;
}

bool TagsInput::RestoreInput() {
    if (!fMarked || fSaveFailed) {
        FreeSavedInput();
        return false;
    }
    if (fSaved) {
        CopyReachable(fLayers, *fSaved);
        if (fSource) {
            fSource->ClearEndOfInput();
            fSource->SeekTo(fLayers.sourcePosition);
        }
    } else {
        SetCursorsOf(fLayers, fMark);
    }
    FreeSavedInput();
    return true;
}

void TagsInput::FreeSavedInput() {
    K2Memory::RTLCompatibleFreeDelegate(fSaved);
    fSaved = nullptr;
    fMarked = false;
    fSaveFailed = false;
}

void TagsInput::SwitchEncoding(int32 encoding) {
    SaveBeforeRefill();
    if (!fSource || fSource->GetEncoding() == encoding || fSource->IsEncodingSettled() ||
        IsWideEncoding(fSource->GetEncoding()) || IsWideEncoding(encoding)) {
        return;
    }
    const int64 consumed = GetConsumedCount();
    fSource->ClearEndOfInput();
    fSource->SeekTo(0);
    for (int64 i = 0; i < consumed && fSource->GetChar() >= 0; ++i) {
    }
    fSource->ClearEndOfInput();
    fSource->SetEncoding(encoding, false);
    fLayers.available = 0;
    fLayers.heldBack = 0;
    fLayers.sourceEnded = 0;
    fLayers.macroSavedAvailable = 0;
    fLayers.consumed = consumed;
    fLayers.cursor = 0;
}

void TagsInput::HoldBackWaiting() {
    if (fLayers.available > 0) {
        fLayers.heldBack += fLayers.available;
        fLayers.available = 0;
    }
}

void TagsInput::BeginMacroReplay() {
    SaveBeforeRefill();
    fLayers.macroReplay = 1;
    fLayers.macroCursor = 0;
    fLayers.macroSavedAvailable = fLayers.available;
    fLayers.available = 0;
}
