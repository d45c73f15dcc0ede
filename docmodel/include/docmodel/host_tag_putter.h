#pragma once
// The writer of the host's tagged text: paragraph-style and character-style tags where the
// styles change, attribute tags for local overrides (set and reset), and the text with the
// format's escapes. The attribute values are written by the host's own tagged-text interface of
// each attribute, whose bytes come back into the writer's buffer through TagXferAgent. It writes
// no style definitions.

#include <memory>

#include "docmodel/tagged_text_putter.h"
#include "host/pm_stream.h"

class HostTagPutter;

// Feeds the bytes an attribute writes, read as Mac Roman (the encoding the attribute interface
// writes), into the writer one code point each.
class TagXferAgent final : public IXferBytes {
public:
    explicit TagXferAgent(HostTagPutter* writer) : fWriter(writer) {}
    uint32 Read(void*, uint32) override { return 0; }
    uint32 Write(const void* buffer, uint32 count) override;
    uint64 Seek(int64, SeekFromWhere) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}

private:
    HostTagPutter* fWriter;
};

class HostTagPutter : public CTaggedTextPutter {
public:
    explicit HostTagPutter(int32 bufferUnits);
    ~HostTagPutter() override;

    int32 PutStoryRange(ZqStory* story, int32 start, int32 end) override;

private:
    enum class TagKind { kParagraphStyle, kCharacterStyle };

    // '<', the style tag's name, ':', the style's path name escaped (nothing for the default
    // style), '>'.
    void WriteStyleTag(TagKind kind, UID style, UID defaultStyle, IDataBase* db);
    // Resets for the previous overrides that the current ones do not hold, then the current
    // overrides that differ from the previous ones (all of them without a previous state).
    void WriteAttributeTags(const K2AttributeSetMgr* current, const K2AttributeSetMgr* previous,
                            IDataBase* db);
    void WriteText(ZqStory* story, int32 start, int32 end);
    void WriteCharacterCode(UTF32TextChar character);
    void WriteASCII(const char* text);

    std::unique_ptr<TagXferAgent> fXferAgent;
    std::unique_ptr<IPMStream> fStream;
};
