// The buffered story: text and its character runs held back until a paragraph end, then sent
// with one insert command and one command per run.

#include "docmodel/streaming_story.h"

#include <string_view>

#include <boost/make_shared.hpp>

#include "docmodel/deferred_leading.h"
#include "docmodel/strand_agent.h"
#include "docmodel/text_runs.h"
#include "docmodel/unit_scan.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/pm_string.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

// Processes and releases the command; on failure the host's error code is cleared.
bool Process(ICommand* cmd) {
    InterfacePtr<ICommand> owned(cmd);
    if (owned && CmdUtils::ProcessCommand(owned.get()) == kSuccess)
        return true;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return false;
}

}  // namespace

ZqStreamingStory::ZqStreamingStory(ZqDocument* document, UID textModel, const TextRange* range)
    : ZqStory(document, textModel, range) {
    InitBuffer();
}

ZqStreamingStory::ZqStreamingStory(ZqDocument* document, ITextModel* textModel, const TextRange* range)
    : ZqStory(document, textModel, range) {
    InitBuffer();
}

ZqStreamingStory::ZqStreamingStory(ZqDocument* document, const ITextContainer* container)
    : ZqStory(document, container) {
    InitBuffer();
}

void ZqStreamingStory::InitBuffer() { fRuns.Reset(RangeStart()); }

ZqStreamingStory::~ZqStreamingStory() {
    FlushBuffer(false, true);
    RemoveTemporaryParagraphEnd();
}

TextRange ZqStreamingStory::GetRange() {
    Flush(kFlushHeldTextOpen);
    return ZqStory::GetRange();
}

void ZqStreamingStory::SetRange(int32 start, int32 end, bool select) {
    if (start != RangeStart())
        fParagraphKept = false;
    if (fRuns.GetLength() != 0)
        Flush(kFlushEverything);
    else
        RemoveTemporaryParagraphEnd();
    ZqStory::SetRange(start, end, select);
    // The paragraph's beginning is covered, so the paragraph attributes of the next flush reach
    // the whole paragraph while its characters keep their formatting.
    const TextRange paragraph = GetParagraphRange(start);
    if (fRuns.GetLength() == 0 && paragraph.start < start) {
        fRuns.Reset(paragraph.start);
        RecordRuns(paragraph.start, start);
    }
}

// Every put comes here: kept inline in its callers.
[[gnu::always_inline]] inline void ZqStreamingStory::AppendToBuffer(const UTF16TextChar* units, int32 count) {
    if (count <= 0)
        return;
    fBufferedText.append(units, static_cast<std::size_t>(count));
    fRuns.Append(count, Character().GetStyleUID(), Character().GetOverrides());
}

bool ZqStreamingStory::PrepareInsertion() {
    const TextRange range = ZqStory::GetRange();
    if (range.start != range.end && !DeleteRange(range.start, range.end))
        return false;
    if (!fTemporaryParagraphEnd)
        InsertTemporaryParagraphEnd();
    return true;
}

bool ZqStreamingStory::InsertTextInParagraph(const UTF16TextChar* units, int32 count) {
    if (!PrepareInsertion())
        return false;
    AppendToBuffer(units, count);
    return true;
}

bool ZqStreamingStory::InsertText(const UTF16TextChar* units, int32 count) {
    if (!PrepareInsertion())
        return false;
    std::u16string_view text(units, static_cast<std::size_t>(std::max(count, 0)));
    bool written = true;
    if (fParagraphKept) {
        // The kept paragraph ends on its own, so that the pending paragraph attributes reach
        // only the paragraphs after it.
        const std::size_t firstCR = text.find(kTextChar_CR);
        if (firstCR != std::u16string_view::npos) {
            AppendToBuffer(text.data(), static_cast<int32>(firstCR + 1));
            written = FlushBuffer(false, true);
            fParagraphKept = false;
            text.remove_prefix(firstCR + 1);
        }
    }
    const auto size = static_cast<int32>(text.size());
    const int32 lastCR = FindLastUnit(text.data(), size, kTextChar_CR);
    if (lastCR < 0) {
        AppendToBuffer(text.data(), size);
        return written;
    }
    AppendToBuffer(text.data(), lastCR + 1);
    written = FlushBuffer(false, true) && written;
    AppendToBuffer(text.data() + lastCR + 1, size - lastCR - 1);
    return written;
}

bool ZqStreamingStory::FlushBuffer(bool textOnly, bool restart) {
    if (fRuns.GetLength() == 0)
        return true;
    ITextModel* model = GetTextModel();
    QueryModelParts();
    ITextModelCmds* cmds = fCommands.get();
    bool written = true;
    if (!fBufferedText.empty()) {
        const int32 position = RangeStart();
        const auto length = static_cast<int32>(fBufferedText.size());
        // The string the last insert command was given is used again once nothing else holds it.
        if (!fInsertText || fInsertText.use_count() > 1)
            fInsertText = boost::make_shared<WideString>();
        fInsertText->Assign(fBufferedText);
        written = cmds && Process(cmds->InsertCmd(GetThreadStart() + position, fInsertText, 0));
        if (written) {
            // The base's bookkeeping only: the buffer already counts these characters.
            ZqStory::OnInsertDelete(position, length);
        } else {
            // What the host refused leaves the buffer, so no attribute lands on the text after.
            fRuns.Delete(fRuns.GetEnd() - length, length);
        }
        fBufferedText.clear();
    }
    if (textOnly || !IsValid())
        return written;
    const int32 start = GetThreadStart() + fRuns.GetStart();
    if (fRuns.GetLength() > 0) {
        // A kept paragraph takes neither the pending paragraph attributes nor the leading and
        // language that go with them.
        DeferredLeadingAndLanguage deferred;
        if (!fParagraphKept) {
            deferred.Extract(*this);
            ParagraphAgent()->ApplyToRange(start, ParagraphStretchLength(), fParagraphStrand.get(), cmds);
        }
        const IAttributeStrand* characters = fCharacterStrand.get();
        const std::vector<int32>& styleLengths = fRuns.GetStyleRunLengths();
        const std::vector<UID>& styles = fRuns.GetStyleRunUIDs();
        int32 at = start;
        for (std::size_t n = 0; n < styleLengths.size(); ++n) {
            ApplyTextStyle(at, styleLengths[n], styles[n], characters, cmds, host::kCharAttrStrandBoss);
            at += styleLengths[n];
        }
        const std::vector<int32>& overrideLengths = fRuns.GetOverrideRunLengths();
        const std::vector<AttributeBossList>& overrides = fRuns.GetOverrideRunLists();
        at = start;
        for (std::size_t n = 0; n < overrideLengths.size(); ++n) {
            ApplyTextOverrides(at, overrideLengths[n], &overrides[n], characters, cmds,
                               host::kCharAttrStrandBoss);
            at += overrideLengths[n];
        }
        if (!fParagraphKept) {
            deferred.ApplyToRange(model, start, fRuns.GetLength());
            deferred.Restore();
        }
    }
    if (restart)
        fRuns.Reset(fRuns.GetEnd());
    return written;
}

void ZqStreamingStory::QueryModelParts() {
    if (fModelPartsQueried)
        return;
    fModelPartsQueried = true;
    ITextModel* model = GetTextModel();
    fCommands = InterfacePtr<ITextModelCmds>(model, UseDefaultIID());
    fParagraphStrand = InterfacePtr<IAttributeStrand>(QueryAttributeStrand(model, host::kParaAttrStrandBoss));
    fCharacterStrand = InterfacePtr<IAttributeStrand>(QueryAttributeStrand(model, host::kCharAttrStrandBoss));
}

int32 ZqStreamingStory::ParagraphStretchLength() {
    // Where the buffer ends inside its paragraph, the temporary end is in that paragraph anyway.
    const bool endFollows = fTemporaryParagraphEnd && fRuns.GetEnd() == RangeStart();
    return fRuns.GetLength() + (endFollows ? 1 : 0);
}

void ZqStreamingStory::InsertTemporaryParagraphEnd() {
    InterfacePtr<ITextModelCmds> cmds(GetTextModel(), UseDefaultIID());
    const int32 at = GetThreadStart() + RangeStart();
    if (!cmds || !Process(cmds->InsertCmd(at, boost::shared_ptr<WideString>(new WideString(u"\r")), 0)))
        return;
    fTemporaryParagraphEnd = true;
    // The paragraph it ends starts out in the default style; kept out of the undo history's
    // own steps.
    InterfacePtr<ICommand> style(
        cmds->ApplyStyleCmd(at, 1, Paragraph().GetDefaultStyle(), host::kParaAttrStrandBoss, 0));
    if (style) {
        style->SetUndoability(ICommand::kRegularUndo);
        Process(style.forget());
    }
}

void ZqStreamingStory::RemoveTemporaryParagraphEnd() {
    if (!fTemporaryParagraphEnd)
        return;
    InterfacePtr<ITextModelCmds> cmds(GetTextModel(), UseDefaultIID());
    if (cmds && Process(cmds->DeleteCmd(GetThreadStart() + RangeStart(), 1, 0)))
        fTemporaryParagraphEnd = false;
}

void ZqStreamingStory::Flush(FlushLevel level) {
    FlushBuffer(level > kFlushRecompose, false);
    if (level < kFlushHeldTextOpen)
        RemoveTemporaryParagraphEnd();
    ZqStory::Flush(level);
}

void ZqStreamingStory::RecordRuns(int32 from, int32 to) {
    ZqCAttrRunIterator runs(this, from, to);
    for (ZqCAttrRun* run = runs.First(); run; run = runs.Next()) {
        if (run->GetEnd() > run->GetStart())
            fRuns.Insert(run->GetStart(), run->GetEnd() - run->GetStart(), *run);
    }
}

void ZqStreamingStory::OnInsertDelete(int32 position, int32 delta) {
    // Someone else inserted right after the buffered text: it is written out first.
    if (delta >= 0 && position == fRuns.GetEnd())
        FlushBuffer(false, true);
    ZqStory::OnInsertDelete(position, delta);
    // Someone else's paragraph end closed the kept paragraph.
    if (fParagraphKept && delta > 0 &&
        GetTextModel()->GetText(GetThreadStart() + position, delta).find(kTextChar_CR) !=
            std::u16string::npos)
        fParagraphKept = false;
    if (delta < 0) {
        fRuns.Delete(position, -delta);
    } else if (fRuns.GetStart() >= position) {
        fRuns.MoveStart(delta);
    } else if (position >= fRuns.GetEnd()) {
        fRuns.Reset(RangeStart());
    } else {
        RecordRuns(position, position + delta);
    }
}

void ZqStreamingStory::OnReplace(int32 position, int32 oldLength, int32 newLength, bool keepAttributes) {
    ZqStory::OnReplace(position, oldLength, newLength, keepAttributes);
    if (fRuns.GetStart() >= position + oldLength) {
        fRuns.MoveStart(newLength - oldLength);
        return;
    }
    if (fRuns.GetLength() == 0 || fRuns.GetEnd() < position)
        return;
    const int32 paragraphStart = GetParagraphRange(position).start;
    int32 from = position;
    if (fRuns.GetStart() == paragraphStart) {
        fRuns.Delete(position, oldLength);
    } else {
        // The buffer then starts at the paragraph, the new text's stretch running from there.
        fRuns.Delete(fRuns.GetStart(), position + oldLength - fRuns.GetStart());
        fRuns.MoveStart(paragraphStart - fRuns.GetStart());
        from = paragraphStart;
    }
    RecordRuns(from, position + newLength);
}

void ZqStreamingStory::ReloadAttributes(bool reload) {
    ZqStory::ReloadAttributes(reload);
    const int32 rangeStart = RangeStart();
    if (fRuns.GetStart() >= rangeStart) {
        fRuns.Reset(rangeStart);
    } else if (fRuns.GetEnd() < rangeStart) {
        const TextRange paragraph = GetParagraphRange(rangeStart);
        fRuns.TrimToParagraph(paragraph.start, paragraph.end);
        RecordRuns(fRuns.GetEnd(), rangeStart);
    }
}
