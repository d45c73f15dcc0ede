#pragma once
// The input of the XPress Tags lexer: code points decoded ahead of the lexer, read through three
// layers in this order of priority: a macro's expansion while it is replayed, the replacement of
// the last matched translation sequence, and the look-ahead buffer over the text source. Each
// refill of the look-ahead tries the translation sequences at its first code point, so a
// sequence is matched wherever it starts, also across refills. A code point that may start a
// sequence ends the part of the buffer readable without a refill; the refill that reaches it
// matches it where it stands when the buffer holds enough behind it, and only otherwise moves
// the rest of the buffer to its start and reads on.

#include "host/ids.h"

class ZqTextSource;

// The translation sequences as the refill asks for them.
class ITranslationMatcher {
public:
    virtual ~ITranslationMatcher() = default;
    // Whether some sequence starts with the code point.
    virtual bool MayStart(UTF32TextChar codePoint) const = 0;
    // Whether some sequence is the first code point alone or starts with both; may answer true
    // when none does, never false when one does.
    virtual bool MayStartWith(UTF32TextChar first, UTF32TextChar second) const = 0;
    // The length of the longest source that starts with the code point; 0 for none.
    virtual int32 LongestSource(UTF32TextChar codePoint) const = 0;
    // The first sequence, in table order, whose source is no longer than `count` and equals the
    // first code points of `text`: its source length and replacement. False when none matches.
    virtual bool Match(const UTF32TextChar* text, int32 count, int32* sourceLength,
                       const UTF32TextChar** replacement, int32* replacementLength) const = 0;
};

class TagsInput {
public:
    static constexpr int32 kLookAheadCapacity = 4096;
    static constexpr int32 kTranslationCapacity = 16384;
    static constexpr int32 kMacroCapacity = 8192;

    // A macro's expansion, built by the macro call and replayed through BeginMacroReplay.
    struct MacroExpansion {
        UTF32TextChar text[kMacroCapacity];
        uint8 substitutable[kMacroCapacity];  // per code point: a placeholder may still start here
        int32 length;
    };

    TagsInput();
    TagsInput(const TagsInput&) = delete;
    TagsInput& operator=(const TagsInput&) = delete;
    ~TagsInput();

    // The text source the look-ahead reads from; null for none. Not owned.
    void SetSource(ZqTextSource* source) { fSource = source; }
    ZqTextSource* GetSource() const { return fSource; }
    // The sequences that refills match; null for none. Not owned.
    void SetTranslations(const ITranslationMatcher* translations) { fTranslations = translations; }

    // Empties every layer and frees a saved snapshot; the source is kept.
    void Reset();

    // The next code point, or -1 at the end of the input.
    int32 NextChar() {
        if (fLayers.available > 0) {
            --fLayers.available;
            return static_cast<int32>(fLayers.lookAhead[fLayers.cursor++]);
        }
        return NextCharSlow();
    }
    // Steps the active layer back by one code point, never before the start of its buffer.
    void UngetChar();

    // Marks where the input stands, so that RestoreInput can return there, never before it. The
    // mark costs what is read after it: the cursors are kept at once, and what the buffers hold
    // from the mark on is copied into one heap block only when a refill is about to overwrite
    // it. False (and nothing saved) when that block cannot be had.
    bool SaveInput();
    // Returns to the mark and frees it; false when there is none.
    bool RestoreInput();
    void FreeSavedInput();
    bool HasSavedInput() const { return fMarked; }

    // Re-reads the source up to where the lexer stands and goes on in `encoding`. Nothing happens
    // without a source, when the source has that encoding, when a byte-order mark fixed it, or
    // when either encoding is a 16- or 32-bit one.
    void SwitchEncoding(int32 encoding);

    // The code points waiting in the look-ahead are looked at again by the next refill, so that
    // sequences added since are matched in them.
    void HoldBackWaiting();

    MacroExpansion& GetMacroExpansion() { return fLayers.macro; }
    // Reads the expansion before the rest of the input.
    void BeginMacroReplay();
    bool IsMacroReplaying() const { return fLayers.macroReplay != 0; }
    bool IsTranslationActive() const { return fLayers.translationActive != 0; }

    // Code points taken from the source up to the look-ahead's cursor.
    int64 GetConsumedCount() const { return fLayers.consumed + fLayers.cursor; }

private:
    // Everything a snapshot keeps; plain data, copied as far as reading on can reach it.
    struct Layers {
        int16 macroReplay;
        int32 macroCursor;
        int32 macroSavedAvailable;  // the look-ahead's available count when the replay began
        MacroExpansion macro;

        int16 translationActive;
        int32 translationCursor;
        int32 translationLength;
        UTF32TextChar translation[kTranslationCapacity];

        UTF32TextChar lookAhead[kLookAheadCapacity];
        int32 cursor;
        int32 available;       // readable before the next refill; -1 after a translation match
        int32 heldBack;        // in the buffer from the cursor on, to be checked by the next refill
        int16 sourceEnded;     // the last refill met the end of the source
        int64 consumed;        // code points taken from the source before the buffer's start
        int64 sourcePosition;  // the source's position after the last refill
    };

    // The part of the layers that reading moves without a refill.
    struct Cursors {
        int16 macroReplay;
        int32 macroCursor;
        int32 macroSavedAvailable;
        int16 translationActive;
        int32 translationCursor;
        int32 cursor;
        int32 available;
        int32 heldBack;
        int64 consumed;
        int64 sourcePosition;
    };
    static Cursors CursorsOf(const Layers& layers);
    static void SetCursorsOf(Layers& layers, const Cursors& cursors);
    // Before a refill under a mark overwrites a buffer: the layers as they were at the mark.
    bool SaveBeforeRefill();
    static void CopyReachable(Layers& to, const Layers& from);

    int32 NextCharSlow();
    int32 Refill();
    void FillFromSource(int32 kept);
    // Whether the held-back code points at the cursor can be matched where they stand.
    bool CanMatchInPlace() const;
    bool MatchAtCursor();
    void HoldBackFromNextStart();

    ZqTextSource* fSource = nullptr;
    const ITranslationMatcher* fTranslations = nullptr;
    Layers fLayers;
    Layers* fSaved = nullptr;  // the layers at the mark, once a refill came after it
    Cursors fMark = {};
    bool fMarked = false;
    bool fSaveFailed = false;  // a refill under the mark could not keep the layers
};
