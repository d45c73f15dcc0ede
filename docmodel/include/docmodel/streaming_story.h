#pragma once
// A story that collects what is written a few characters at a time and sends it to the host a
// paragraph at a time: one insert command for the paragraph's text, then its paragraph
// attributes (the pending ones of the moment its paragraph end was written) and one command
// per character run. While text streams in, a temporary paragraph end after the insertion
// point keeps the new paragraphs apart from the text that follows.

#include <string>
#include <string_view>

#include <boost/shared_ptr.hpp>

#include "docmodel/attribute_run_buffer.h"

#include "docmodel/story.h"

class IAttributeStrand;
class ITextModelCmds;

class ZqStreamingStory : public ZqStory {
public:
    ZqStreamingStory(ZqDocument* document, UID textModel, const TextRange* range = nullptr);
    ZqStreamingStory(ZqDocument* document, ITextModel* textModel, const TextRange* range = nullptr);
    ZqStreamingStory(ZqDocument* document, const ITextContainer* container);
    // Writes everything out and removes the temporary paragraph end.
    ~ZqStreamingStory() override;

    // The range once the buffered text is in.
    TextRange GetRange() override;
    void SetRange(int32 start, int32 end, bool select) override;
    // Buffers the text; each paragraph end sends the paragraphs before it. False when the
    // host refused a paragraph's text (it is then dropped).
    bool InsertText(const UTF16TextChar* units, int32 count) override;
    // Above 10 only the buffered text goes in; below 20 the temporary paragraph end also goes;
    // at 10 and below the recorded attributes are applied too, and the story's own flushing
    // follows.
    void Flush(FlushLevel level) override;
    void OnInsertDelete(int32 position, int32 delta) override;
    void OnReplace(int32 position, int32 oldLength, int32 newLength, bool keepAttributes) override;
    void ReloadAttributes(bool reload) override;

    // Inserts the buffered text and, unless `textOnly`, applies the paragraph attributes and
    // the recorded runs over the buffer's stretch; `restart` then starts an empty buffer after
    // it. False when the insert command failed.
    bool FlushBuffer(bool textOnly, bool restart);
    // The paragraph at the insertion point keeps the paragraph attributes it has now: its
    // paragraph end, when written, takes none of the pending ones, which go on with the
    // paragraph after it. Moving the range elsewhere forgets this.
    void KeepParagraphAttributes() { fParagraphKept = true; }

    bool HasTemporaryParagraphEnd() const { return fTemporaryParagraphEnd; }
    std::u16string_view GetBufferedText() const { return fBufferedText; }
    const AttributeRunBuffer& GetRunBuffer() const { return fRuns; }

protected:
    // InsertText of text that holds no paragraph end: it joins the buffered paragraph.
    bool InsertTextInParagraph(const UTF16TextChar* units, int32 count);

private:
    void InitBuffer();
    // Deletes the selected text and makes sure of the temporary paragraph end; false when the
    // selection could not be deleted.
    bool PrepareInsertion();
    // The text model's command factory and attribute strands, asked for once: they are parts of
    // the model, which the story holds for its whole life.
    void QueryModelParts();
    void AppendToBuffer(const UTF16TextChar* units, int32 count);
    // The stretch the paragraph attributes of a flush go over: the buffer's, and the temporary
    // paragraph end's paragraph too when the buffer ends a paragraph right before it. The text
    // written next goes into that paragraph and so takes the attributes it will be given; a
    // paragraph whose attributes did not change then costs no command.
    int32 ParagraphStretchLength();
    void InsertTemporaryParagraphEnd();
    void RemoveTemporaryParagraphEnd();
    // Records the character runs of the story's from..to in the run buffer.
    void RecordRuns(int32 from, int32 to);
    // The range without flushing.
    int32 RangeStart() { return ZqStory::GetRange().start; }

    bool fTemporaryParagraphEnd = false;
    bool fParagraphKept = false;
    std::u16string fBufferedText;
    // The text of the last paragraph's insert command.
    boost::shared_ptr<WideString> fInsertText;
    bool fModelPartsQueried = false;
    InterfacePtr<ITextModelCmds> fCommands;
    InterfacePtr<IAttributeStrand> fParagraphStrand;
    InterfacePtr<IAttributeStrand> fCharacterStrand;
    AttributeRunBuffer fRuns;
};
