/*
 * Edits, selects and formats a range of text within one thread of a host text model. The range is
 * held relative to the thread's start, and fThreadStart is added whenever the host needs a
 * position. An edit runs as a host command, after which OnInsertDelete or OnReplace brings the
 * held range back in step with the text. Two agents, one for paragraphs and one for characters,
 * hold the pending attributes: they are loaded at the range and applied to inserted text. The
 * model, thread start and range must therefore be set before the agents are created.
 */
#include "docmodel/story.h"
#include "docmodel/command_runner.h"

#include <algorithm>
#include <string_view>

#include "docmodel/deferred_leading.h"
#include "foundation/host_selection.h"
#include "foundation/unicode_codec.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_focus.h"
#include "host/text_model.h"

namespace {

boost::shared_ptr<WideString> SharedText(const UTF16TextChar* units, int32 count) {
    return boost::shared_ptr<WideString>(new WideString(units, std::max(count, 0)));
}

// The code point as UTF-16 units; 0 units above U+10FFFF.
int32 UnitsOf(UTF32TextChar codePoint, UTF16TextChar (&units)[2]) {
    if (codePoint > 0x10FFFF)
        return 0;
    // U+1F600, for example, becomes the two units D83D DE00.
    if (codePoint > 0xFFFF)
        return EncodeSurrogatePair(units, 2, codePoint);
    units[0] = static_cast<UTF16TextChar>(codePoint);
    return 1;
}

}  // namespace

// The given range counts from the start of the model, not of the thread; InitRange converts it.
// CreateAgents comes last because it loads attributes at the finished range.
ZqStory::ZqStory(ZqDocument* document, UID textModel, const TextRange* range)
    : ZqBaseStory(document), K2StoryAttributeMgr(document) {
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    fTextModel =
        static_cast<ITextModel*>(host::InstantiateInterface(db, textModel, PMIID{ITextModel::kDefaultIID}));
    InitRange(range);
    CreateAgents();
}

ZqStory::ZqStory(ZqDocument* document, ITextModel* textModel, const TextRange* range)
    : ZqBaseStory(document), K2StoryAttributeMgr(document), fTextModel(textModel) {
    // The caller keeps its own reference, so the story takes another one to balance the Release in
    // its destructor.
    if (fTextModel)
        fTextModel->AddRef();
    InitRange(range);
    CreateAgents();
}

ZqStory::ZqStory(ZqDocument* document, const ITextContainer* container)
    : ZqBaseStory(document), K2StoryAttributeMgr(document) {
    if (container) {
        fTextModel = container->QueryTextModel();
        // This has to be known before the focus query below, which accepts only focuses whose
        // thread begins here.
        fThreadStart = container->GetThreadStart(0);
    }
    if (InterfacePtr<ITextFocus> focus(QueryTextFocus()); focus)
        fRange = {focus->GetStart(0) - fThreadStart, focus->GetEnd() - fThreadStart};
    CreateAgents();
}

ZqStory::~ZqStory() {
    // The managers borrow the agents: they let go of them first.
    Paragraph().UseAttributeSet(nullptr);
    Character().UseAttributeSet(nullptr);
    DeleteAgents();
    if (fTextModel)
        fTextModel->Release();
}

void ZqStory::InitRange(const TextRange* range) {
    // Without a given range: the text focus's, else 0..0.
    int32 start = 0;
    int32 end = 0;
    if (range) {
        start = range->start;
        end = range->end;
    } else if (InterfacePtr<ITextFocus> focus(QueryTextFocus()); focus) {
        const FocusRange current = focus->GetCurrentRange();
        start = current.start;
        end = current.end;
    }
    int32 threadLength = 0;
    fThreadStart = 0;
    // The thread is the one that holds the start. If no thread is found there, the one at position
    // 0 is used.
    if (fTextModel && !fTextModel->GetThreadRange(std::max(start, 0), &fThreadStart, &threadLength))
        fTextModel->GetThreadRange(0, &fThreadStart, &threadLength);
    // A range over the whole thread leaves its closing paragraph end out.
    if (fTextModel && end - start >= threadLength) {
        // A thread at 100 with length 20 and a given range of 100..120 ends up as 100..119, stored
        // as 0..19. The outer std::max keeps the end from falling before the start when the thread
        // is empty.
        start = std::max(start, 0);
        end = std::max(start + threadLength - 1, start);
    }
    fRange = {start - fThreadStart, end - fThreadStart};
}

// The caller owns the returned reference and must release it; null means that this thread has no
// text focus.
ITextFocus* ZqStory::QueryTextFocus() const {
    InterfacePtr<ITextFocusList> focuses(fTextModel, UseDefaultIID());
    if (!focuses)
        return nullptr;
    // The newest focus in this thread wins, unless it is auxiliary: then an older one that is
    // not takes its place.
    InterfacePtr<ITextFocus> candidate(nullptr);
    for (int32 n = focuses->GetFocusCount() - 1; n >= 0; --n) {
        ClassID focusClass{};
        InterfacePtr<ITextFocus> focus(focuses->QueryNthFocus(n, &focusClass));
        // Focuses of other classes are passed over, and the test below also drops those in other
        // threads of the same model.
        if (!focus || focusClass != host::kTextFocusBoss)
            continue;
        InterfacePtr<ITextModel> model(focus->QueryTextModel());
        int32 threadStart = 0;
        int32 threadLength = 0;
        if (!model || !model->GetThreadRange(focus->GetStart(0), &threadStart, &threadLength) ||
            threadStart != fThreadStart)
            continue;
        candidate = std::move(focus);
        if (!candidate->IsAuxiliary())
            break;
    }
    // Hands the reference over without releasing it.
    return candidate.forget();
}

// A story without a model gets no agents, so methods that use them have to check first.
void ZqStory::CreateAgents() {
    if (!fTextModel)
        return;
    fParagraphAgent = new K2StrandAgent(fTextModel, host::kParaAttrStrandBoss);
    fCharacterAgent = new K2StrandAgent(fTextModel, host::kCharAttrStrandBoss);
    Paragraph().UseAttributeSet(fParagraphAgent);
    Character().UseAttributeSet(fCharacterAgent);
    ReloadAttributes(true);
}

// The managers must have let go of the agents before this runs, or they would keep pointers to
// deleted objects. Clearing the fields lets Reload see that there are none.
void ZqStory::DeleteAgents() {
    delete fParagraphAgent;
    delete fCharacterAgent;
    fParagraphAgent = nullptr;
    fCharacterAgent = nullptr;
}

// The position is relative to the thread. Its first position always counts as a paragraph start;
// further on, the character before it has to be a CR.
bool ZqStory::IsParagraphStart(int32 position) const {
    if (position <= 0)
        return true;
    return fTextModel &&
           fTextModel->GetText(fThreadStart + position - 1, 1) == std::u16string(1, kTextChar_CR);
}

// A caret takes its attributes from the character before it, so a caret at 5 in mid-paragraph
// reads position 4. At a paragraph start that character belongs to the previous paragraph, so
// position 5 itself is read. A non-empty range uses its start.
int32 ZqStory::GetAttributePosition() const {
    if (fRange.start != fRange.end || IsParagraphStart(fRange.start))
        return fRange.start;
    return fRange.start - 1;
}

void ZqStory::GetRangeForAttributes(int32* start, int32* end, int32 flag) const {
    *start = fRange.start;
    *end = fRange.end;
    // Flag 1 only matters for a caret, which is then moved to the character its attributes come
    // from.
    if (flag == 1 && fRange.start == fRange.end)
        *start = *end = GetAttributePosition();
}

// Takes and returns positions relative to the thread. When no paragraph is found, the result is an
// empty range at the given position.
TextRange ZqStory::GetParagraphRange(int32 position) const {
    InterfacePtr<ITextScanner> scanner(fTextModel, UseDefaultIID());
    int32 length = 0;
    const int32 start = scanner ? scanner->FindParagraph(fThreadStart + position, &length) : -1;
    if (start < 0)
        return {position, position};
    return {start - fThreadStart, start + length - fThreadStart};
}

void ZqStory::Reload() {
    if (!fParagraphAgent || !fCharacterAgent)
        return;
    ResetAfterParagraphStyle();
    const int32 at = fThreadStart + GetAttributePosition();
    fParagraphAgent->LoadAt(at);
    fCharacterAgent->LoadAt(at);
}

void ZqStory::ReloadAttributes(bool reload) {
    if (reload)
        Reload();
}

TextRange ZqStory::AbsoluteRange() const {
    const int32 start = std::max(fRange.start + fThreadStart, 0);
    return {start, std::max(fRange.end + fThreadStart, start)};
}

// Setting the range it already has loads no attributes, so pending ones survive. A changed range
// is stored first, then passed to the selection or the text focus, and the agents load at the new
// place.
void ZqStory::SetRange(int32 start, int32 end, bool select) {
    if (start == fRange.start && end == fRange.end) {
        if (select)
            SelectRange();
        return;
    }
    fRange = {start, end};
    const TextRange absolute = AbsoluteRange();
    if (select && fTextModel) {
        SelectTextRange(fTextModel->GetStoryRef(), absolute.start, absolute.end, kTrue);
        // The new range stands even if it could not be selected, so no error is left behind for
        // later commands to trip over.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    } else if (InterfacePtr<ITextFocus> focus(QueryTextFocus()); focus) {
        focus->SetRange(0, {absolute.start, absolute.end, 0}, kTrue);
    }
    ReloadAttributes(true);
}

void ZqStory::SelectRange() {
    if (!fTextModel)
        return;
    const TextRange absolute = AbsoluteRange();
    SelectTextRange(fTextModel->GetStoryRef(), absolute.start, absolute.end, kFalse);
}

void ZqStory::ShowSelection() {
    ActivateLayoutView();
    if (!fTextModel)
        return;
    const TextRange absolute = AbsoluteRange();
    // When the focus already covers exactly this range, there is nothing to select again.
    if (InterfacePtr<ITextFocus> focus(QueryTextFocus());
        focus && focus->GetCurrentRange() == FocusRange{absolute.start, absolute.end, 0})
        return;
    SelectTextRange(fTextModel->GetStoryRef(), absolute.start, absolute.end, kTrue);
}

// Takes down in the destructor's order, managers, agents, then model, and builds up in the
// constructor's.
void ZqStory::SetTextModel(UID textModel, const TextRange* range) {
    Paragraph().UseAttributeSet(nullptr);
    Character().UseAttributeSet(nullptr);
    DeleteAgents();
    if (fTextModel)
        fTextModel->Release();
    IDataBase* db = ZqBaseStory::GetDocument() ? ZqBaseStory::GetDocument()->GetDataBase() : nullptr;
    fTextModel =
        static_cast<ITextModel*>(host::InstantiateInterface(db, textModel, PMIID{ITextModel::kDefaultIID}));
    // InitRange may query the text focus, which compares threads with this value, so the old
    // model's thread start must not linger.
    fThreadStart = 0;
    InitRange(range);
    CreateAgents();
}

// A non-empty range is replaced: it is deleted first, and the insertion position is read from
// fRange only after the deletion has adjusted it.
bool ZqStory::InsertText(const UTF16TextChar* units, int32 count) {
    if (fRange.start != fRange.end && !DeleteRange(fRange.start, fRange.end))
        return false;
    return InsertTextAt(fRange.start, units, count);
}

bool ZqStory::InsertTextAt(int32 position, const UTF16TextChar* units, int32 count) {
    InterfacePtr<ITextModelCmds> cmds(fTextModel, UseDefaultIID());
    if (!IsValid() || !cmds)
        return false;
    // One sequence for every command of the insertion.
    CmdUtils::SequenceContext sequence;
    const std::u16string_view text(units, static_cast<std::size_t>(std::max(count, 0)));
    // The text up to its last CR goes in first, so paragraph attributes reach exactly the
    // paragraphs it ends; the rest carries character attributes only.
    const std::size_t lastCR = text.rfind(kTextChar_CR);
    // "ab\rcd" is split into "ab\r" and "cd". Text without a CR stays whole in the first piece,
    // and an empty piece is skipped below.
    const std::u16string_view pieces[] = {
        lastCR == std::u16string_view::npos ? text : text.substr(0, lastCR + 1),
        lastCR == std::u16string_view::npos ? std::u16string_view() : text.substr(lastCR + 1),
    };
    for (const std::u16string_view piece : pieces) {
        if (piece.empty())
            continue;
        const boost::shared_ptr<WideString> shared =
            SharedText(piece.data(), static_cast<int32>(piece.size()));
        const int32 length = shared->Length();
        ICommand* cmd = cmds->InsertCmd(fThreadStart + position, shared, 0);
        if (!cmd)
            return false;
        if (ZqRunOwnedCommand(cmd, ZqOnFailure::kKeepError) != kSuccess) {
            // The false result already reports the failure, so the global error is cleared.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return false;
        }
        if (piece.back() == kTextChar_CR) {
            // The CR keeps none of the character overrides it inherited.
            ApplyTextOverrides(fThreadStart + position + length - 1, 1, nullptr, fTextModel,
                               host::kCharAttrStrandBoss);
            // Runs after the CR's overrides are cleared; the other way round, the clearing would
            // also remove the pending attributes just applied to it.
            ApplyPendingAttributes(position, position + length, true, true);
        } else {
            ApplyPendingAttributes(position, position + length, true, false);
        }
        // An insertion moves the range without loading attributes, so the second piece is
        // formatted with the same pending ones as the first.
        OnInsertDelete(position, length);
        position += length;
    }
    return true;
}

bool ZqStory::InsertCharAt(int32 position, UTF32TextChar codePoint) {
    UTF16TextChar units[2] = {};
    const int32 count = UnitsOf(codePoint, units);
    return count > 0 && InsertTextAt(position, units, count);
}

// Start and end are relative to the thread. Without the paragraph part, the character agent alone
// is applied.
bool ZqStory::ApplyPendingAttributes(int32 start, int32 end, bool character, bool paragraph) {
    if (!IsValid())
        return false;
    const int32 absolute = fThreadStart + start;
    const int32 length = end - start;
    if (!paragraph)
        return !character || fCharacterAgent->ApplyToRange(absolute, length);
    DeferredLeadingAndLanguage deferred;
    // The deferred settings are taken out before the agents are applied, go onto the text after
    // them, and are put back into the story at the end.
    deferred.Extract(*this);
    bool ok = fParagraphAgent->ApplyToRange(absolute, length);
    if (character)
        ok = fCharacterAgent->ApplyToRange(absolute, length) && ok;
    // The call stands to the left of ok, so it runs even when an earlier step failed, and the
    // result still reports that failure.
    ok = deferred.ApplyToRange(fTextModel, absolute, length) && ok;
    deferred.Restore();
    return ok;
}

bool ZqStory::DeleteRange(int32 start, int32 end) {
    InterfacePtr<ITextModelCmds> cmds(fTextModel, UseDefaultIID());
    if (!cmds || ZqRunOwnedCommand(cmds->DeleteCmd(fThreadStart + start, end - start, 0),
                                   ZqOnFailure::kKeepError) != kSuccess)
        return false;
    // A deletion is reported as a negative length: removing 5..8 passes position 5 and delta -3.
    OnInsertDelete(start, start - end);
    return true;
}

bool ZqStory::ReplaceRange(int32 start, int32 end, const UTF16TextChar* units, int32 count) {
    InterfacePtr<ITextModelCmds> cmds(fTextModel, UseDefaultIID());
    if (!cmds)
        return false;
    const boost::shared_ptr<WideString> text = SharedText(units, count);
    if (ZqRunOwnedCommand(cmds->ReplaceCmd(fThreadStart + start, end - start, text, 0, kTrue),
                          ZqOnFailure::kKeepError) != kSuccess)
        return false;
    // The length is taken from the text built above rather than from count, which may be negative
    // and then stands for empty text.
    OnReplace(start, end - start, text->Length(), true);
    return true;
}

bool ZqStory::ReplaceRangeWithChar(int32 start, int32 end, UTF32TextChar codePoint) {
    UTF16TextChar units[2] = {};
    const int32 count = UnitsOf(codePoint, units);
    return count > 0 && ReplaceRange(start, end, units, count);
}

// Gives up the story object whether or not the host could delete the text, so the caller must not
// use it afterwards.
void ZqStory::DeleteStoryAndRelease() {
    InterfacePtr<IItemCommands> source(fTextModel, UseDefaultIID());
    if (source && ZqRunOwnedCommand(source->GetDeleteCmd(kTrue), ZqOnFailure::kKeepError) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ZqRelease(this);
}

// Only a deletion can load attributes again, and only when the shift reports that it is needed. An
// insertion leaves pending attributes alone, and a delta of 0 does nothing.
void ZqStory::OnInsertDelete(int32 position, int32 delta) {
    if (delta > 0) {
        ShiftRangeForInsertion(fRange, position, delta);
    } else if (delta < 0 && ShiftRangeForDeletion(fRange, position, position - delta)) {
        Reload();
    }
}

// Take 5..8 replaced by one character. A range of 6..7 overlaps it and collapses to 6..6, behind
// the new text; 2..5 ends before it and stays; 10..12 lies after it and moves by 1 - 3 to 8..10.
// With keepAttributes, a range lying before the change does not reload either.
void ZqStory::OnReplace(int32 position, int32 oldLength, int32 newLength, bool keepAttributes) {
    if (fRange.start < position + oldLength) {
        if (position < fRange.end)
            SetRange(position + newLength, position + newLength, false);
        else if (!keepAttributes)
            Reload();
        return;
    }
    fRange.start += newLength - oldLength;
    fRange.end += newLength - oldLength;
}
