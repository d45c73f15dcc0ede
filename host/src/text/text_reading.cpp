// Reading a story's text: the text strand's pieces, thread objects and the font utility's
// symbol-font codes and line breaks.

#include "host/text_reading.h"

#include "composer.h"
#include "font_catalogue.h"
#include "host/fonts.h"
#include "host/object_model.h"
#include "host/text_model.h"
#include "host/unicode_class.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/utf_text.h"

namespace host {
namespace {

constexpr int32 kChunkLength = 256;

// Pieces start at every 256th unit of the model's block (which never ends inside a pair), one
// unit later where that would split a pair. The answer is relative to the block.
int32 PieceStart(std::u16string_view block, int32 n) {
    // Widening isn't needed here: the result is a unit offset from the block's first unit, so
    // piece 2 nominally starts at 512.
    const int32 start = n * kChunkLength;
    // Clamping lets a caller ask for the piece after the last one: its start is the block's size,
    // which serves as the last piece's end.
    if (start <= 0 || start >= static_cast<int32>(block.size()))
        return std::min(std::max(start, 0), static_cast<int32>(block.size()));
    const auto at = static_cast<std::size_t>(start);
    // With a pair at units 255 and 256, piece 1 starts at 257 and piece 0 is 257 units long.
    return IsLowSurrogate(block[at]) && IsHighSurrogate(block[at - 1]) ? start + 1 : start;
}

class TextStrand final : public CPMUnknown<ITextStrand> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns the piece that holds the index and sets charOffset to the number of characters in it
    // that start before the index. The chunk points into the model's block and owns no text.
    // Without a model or a block the chunk is empty and the offset 0.
    TextChunk FindChunk(int32 index, int32* charOffset) const override {
        *charOffset = 0;
        InterfacePtr<ITextModel> model(this, UseDefaultIID());
        int32 blockStart = 0;
        const std::u16string_view block = model ? model->GetBlock(index, &blockStart) : std::u16string_view{};
        if (block.empty())
            return {};
        index -= blockStart;
        int32 n = index / kChunkLength;
        // The division can land one piece too far. Index 256 gives piece 1, but if it is the low
        // half of a pair that piece starts at 257, so the unit belongs to piece 0.
        if (PieceStart(block, n) > index)
            --n;
        const int32 start = PieceStart(block, n);
        const int32 end = PieceStart(block, n + 1);
        TextChunk chunk{block.data() + start, end - start, blockStart + start, kFalse};
        for (int32 i = start; i < end; ++i) {
            const bool pair = IsHighSurrogate(block[static_cast<std::size_t>(i)]) && i + 1 < end &&
                              IsLowSurrogate(block[static_cast<std::size_t>(i) + 1]);
            if (pair)
                chunk.hasPairs = kTrue;
            // A pair adds one to the offset, because its low half is stepped over below. For the
            // units A, high, low, B and an index at B the offset is 2.
            if (i < index)
                ++*charOffset;
            if (pair)
                ++i;
        }
        return chunk;
    }
};

class StoryThread final : public CPMUnknown<IStoryThread> {
public:
    using CPMUnknown::CPMUnknown;
    // Thread 0 is answered by the story's frame list; other threads are taken as table cells and
    // asked of the composition by thread ID. If the list or the composition can't be had, the
    // answer is false.
    bool16 IsOverset(int32) const override {
        InterfacePtr<IFrameList> frames(fStory, UseDefaultIID());
        if (fThreadID == 0)
            return frames && frames->IsOverset() ? kTrue : kFalse;
        Composition* composition = UpdatedComposition(fStory);
        return composition && composition->IsCellTextOverset(fThreadID) ? kTrue : kFalse;
    }
    // Must follow creation, since a new object names no story yet.
    void Attach(const UIDRef& story, int32 threadID) {
        fStory = story;
        fThreadID = threadID;
    }

private:
    UIDRef fStory;
    int32 fThreadID = 0;
};

class FontUtils final : public CPMUnknown<IFontUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Only encoding 0 is mapped, and there a code from 0x20 to 0xFF is its own character; 0 means
    // no character.
    UTF32TextChar GetUnicodeForCode(int32 code, int32 encoding) const override {
        return encoding == 0 && code >= 0x20 && code <= 0xFF ? static_cast<UTF32TextChar>(code) : 0;
    }
    // Symbol fonts keep their codes at U+F020 to U+F0FF, so U+F041 gives 0x41. The result is 0 for
    // a font that isn't a symbol font, a character outside that range or a code above the largest
    // allowed.
    int32 GetCodeForCharacter(UTF32TextChar character, const IPMFont* font, int32 largest) const override {
        const FontFamilyRecord* family = font ? CatalogueFamily(font->GetFamilyIndex()) : nullptr;
        if (!family || !family->symbol || character < 0xF020 || character > 0xF0FF)
            return 0;
        const auto code = static_cast<int32>(character - 0xF000);
        return code <= largest ? code : 0;
    }
    bool16 CanBreakAfter(UTF32TextChar character) const override {
        if (UnicodeClass::IsWhiteSpace(character) || (character >= 0x2010 && character <= 0x2015))
            return kTrue;
        // Chinese, Japanese and Korean text breaks between characters without needing a space.
        switch (UnicodeClass::GetWritingSystem(character)) {
        case UnicodeClass::kChineseWriting:
        case UnicodeClass::kJapaneseWriting:
        case UnicodeClass::kKoreanWriting:
            return kTrue;
        default:
            return kFalse;
        }
    }
};

}  // namespace

IStoryThread* NewStoryThread(const UIDRef& story, int32 threadID) {
    auto* thread =
        static_cast<IStoryThread*>(CreateObject(kStoryThreadBoss, PMIID{IStoryThread::kDefaultIID}));
    // The downcast holds because the class table below gives this boss StoryThread as its
    // IStoryThread.
    if (thread)
        static_cast<StoryThread*>(thread)->Attach(story, threadID);
    return thread;
}

void RegisterTextReadingClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextStrandImpl, &MakeImplementation<TextStrand>},
        {kStoryThreadImpl, &MakeImplementation<StoryThread>},
        {kFontUtilsImpl, &MakeImplementation<FontUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kStoryThreadBoss, ClassID{}, {{PMIID{IStoryThread::kDefaultIID}, kStoryThreadImpl}}},
    };
    // The strand and the font utility join bosses named elsewhere, while the story thread has a
    // class of its own for NewStoryThread to create.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {{PMIID{ITextStrand::kDefaultIID}, kTextStrandImpl}}},
        {kUtilsBoss, {{PMIID{IFontUtils::kDefaultIID}, kFontUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

// Turns a count of characters into a count of units, stopping at the length. For A, high, low, B a
// charOffset of 2 gives 3; an unpaired surrogate counts as one character.
int32 CharOffsetToUTF16Offset(const UTF16TextChar* units, int32 length, int32 charOffset) {
    int32 at = 0;
    for (int32 n = 0; n < charOffset && at < length; ++n)
        at += at + 1 < length && host::IsHighSurrogate(units[at]) && host::IsLowSurrogate(units[at + 1]) ? 2
                                                                                                         : 1;
    return at;
}
