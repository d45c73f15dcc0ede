// Host tagged text put into a story: imported by the host into a temporary story, whose text the
// host's move command then puts in place of the story's range.

#include <algorithm>
#include <string>

#include "docmodel/host_tag_putter.h"
#include "docmodel/host_tag_scanner.h"
#include "docmodel/story.h"
#include "docmodel/tagged_text_story.h"
#include "foundation/host_allocator.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

// The move command could not be made.
constexpr int32 kMoveNotMade = 259;
// Tags only, short tag names, no style pass.
constexpr PutterFlags kContextFlags = kPutTagsOnly | kPutShortTagNames | kPutNoStylePass;

// Notes what the value holds before its first paragraph-style tag.
class InsertionScanAgent final : public CTagScannerAgent {
public:
    // Together with paragraphStyleSeen this decides whether the value needs the insertion point's
    // formatting in front of it. Both ignore table cells, whose text and styles say nothing about
    // the text around them.
    bool textBeforeParagraphStyle = false;
    bool paragraphStyleSeen = false;
    bool specialCharacterSeen = false;

    int32 ParagraphStyleChanged(ZqTextAttributeMgr*) override {
        if (fCellDepth == 0)
            paragraphStyleSeen = true;
        return 0;
    }
    bool PutSpecialCharacter(UTF32TextChar*) override {
        // Noted at any cell depth, since the whole value is imported with this setting.
        specialCharacterSeen = true;
        return false;
    }
    int32 PutText(const UTF16TextChar*, int32) override {
        if (fCellDepth == 0 && !paragraphStyleSeen)
            textBeforeParagraphStyle = true;
        return 0;
    }
    int32 BeginCell() override {
        ++fCellDepth;
        return 0;
    }
    int32 EndCell() override {
        --fCellDepth;
        return 0;
    }

private:
    // A count and not a flag: after two BeginCell calls and one EndCell the scan is still inside
    // the outer cell.
    int32 fCellDepth = 0;
};

using ZqU16String =
    std::basic_string<UTF16TextChar, std::char_traits<UTF16TextChar>, ZqHostAllocator<UTF16TextChar>>;

// Collects what the writer writes.
class StringPutterAgent final : public CTagPutterAgent {
public:
    // Keeps only the pointer, so the string must outlive the agent.
    explicit StringPutterAgent(ZqU16String* text) : fText(text) {}
    int32 Write(const UTF16TextChar* units, int32 count) override {
        fText->append(units, static_cast<std::size_t>(count));
        return 0;
    }

private:
    ZqU16String* fText;
};

}  // namespace

// Scans the value, completes it where its text starts without a paragraph style, imports it into a
// temporary story and moves that over the range. The result is the import's or the move command's
// status; arguments that fail the first check give kMoveNotMade before anything changes.
int32 ZqStory::InsertTaggedText(const UTF16TextChar* units, int32 count, int16 importSetting) {
    ZqDocument* document = ZqBaseStory::GetDocument();
    if (!document || !fTextModel || !units || count < 0)
        return kMoveNotMade;

    InsertionScanAgent scan;
    {
        ZqMemoryStreamAgent source(units, units + count, kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        HostTagScanner scanner(document);
        scanner.Scan(&stream, &scan);
    }

    ZqU16String composed;
    bool reload = scan.paragraphStyleSeen;
    if (scan.textBeforeParagraphStyle) {
        // The tagged-text description of the insertion point's formatting, written from a
        // paragraph end put there for the purpose and taken out again.
        ZqU16String context;
        StringPutterAgent sink(&context);
        HostTagPutter writer(CTaggedTextPutter::kMaxBufferUnits);
        writer.SetFlags(kContextFlags);
        writer.SetEncoding(kZqEncodingUTF16Native);
        const int32 at = GetRange().start;
        const UTF16TextChar cr = kTextChar_CR;
        if (InsertTextAt(at, &cr, 1)) {
            // The writer reads the story, so held text has to be in the model before PutStory.
            Flush(kFlushEverything);
            writer.PutStory(this, at, at + 1, &sink);
            // Taken out before the range is read for the move, so that the target indices do not
            // count it.
            DeleteRange(at, at + 1);
        }
        const UTF16TextChar* body = SkipTaggedTextHeader(units, count);
        // Header first, then context, then body: with 14 header units, 30 in all and a context of
        // 20, the result has 14 + 20 + 16 = 50. If the paragraph end could not be inserted, the
        // context is empty.
        composed.append(units, body);
        composed.append(context);
        composed.append(body, units + count);
        reload = true;
    } else {
        composed.assign(units, units + count);
    }

    int32 status = 0;
    ZqStory* imported = document->NewStoryFromTaggedText(composed.data(), static_cast<int32>(composed.size()),
                                                         scan.specialCharacterSeen, importSetting, &status);
    if (!imported)
        return status;

    imported->Flush(kFlushHeldText);
    const int32 length = imported->GetTextModel()->GetPrimaryStoryThreadSpan();
    // Both stories are flushed before the move, which works on what their models hold.
    Flush(kFlushEverything);

    const TextRange range = GetRange();
    const int32 start = std::max(fThreadStart + range.start, 0);
    const int32 end = std::max(fThreadStart + range.end, start);
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ICommand> move(utils ? utils->CreateMoveStoryTextCmd(imported->GetTextModel()->GetStoryRef(),
                                                                      fTextModel->GetStoryRef(),
                                                                      RangeData{start, end}, 0)
                                      : nullptr);
    if (!move) {
        status = kMoveNotMade;
    } else {
        status = CmdUtils::ProcessCommand(move.get());
        if (status != kSuccess) {
            // The status still reports the failure; only the host's error code is cleared.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        } else {
            // The temporary story's closing paragraph end stays behind.
            TextRange after = range;
            // The length counts that paragraph end, so a temporary story of 21 puts 20 in place of
            // the range.
            ShiftRangeForReplacement(after, range, length - 1);
            fRange = after;
            ReloadAttributes(reload);
        }
    }
    // Reached whether or not the move succeeded, so the temporary story does not stay behind.
    imported->DeleteStoryAndRelease();
    return status;
}
