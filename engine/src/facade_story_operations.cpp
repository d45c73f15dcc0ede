// The facade's operations on stories besides import and the header update: the prototype finder,
// the prototype's syntax check and reference, story names, sub-story names and mark references.

#include <algorithm>

#include "corvel_facade_impl.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "foundation/host_objects.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/persist_uid_data.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "language/xstory.h"

namespace {

InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
    return db ? InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID())
              : InterfacePtr<IDocument>(nullptr);
}

// Gives kInvalidUID when the document has no prototype or cannot be reached.
UID PrototypeUID(IDataBase* db) {
    InterfacePtr<IDocument> document = DocumentOf(db);
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    UIDRef prototype;
    if (!document || !utils || !utils->GetPrototypeStory(document.get(), &prototype))
        return kInvalidUID;
    return prototype.GetUID();
}

// Processes one of the core's commands over the story; 1 when it cannot be made.
template <class Fill>
int32 ProcessOnStory(ClassID command, const UIDList& items, Fill fill) {
    // The item list is set before fill runs, so fill only adds the command's own data. If fill
    // returns false, the command is dropped without being processed.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(items);
    if (!fill(cmd.get()))
        return kFailure;
    return CmdUtils::ProcessCommand(cmd.get());
}

// The story wrapper over a range given in text-model positions, and the range in its thread's
// positions; nothing when the story cannot be read.
struct RangeStory {
    // Members are destroyed in reverse order, so the story is released before the document it was
    // made from.
    ZqCounted<XDocument> document;
    ZqCounted<XStory> story;
    TextRange range;

    // XStory works in positions counted from the start of its thread. For a thread starting at
    // 100, the model range 120 to 130 becomes 20 to 30. On failure story stays null and range is
    // not filled in, so callers test the wrapper first.
    RangeStory(const UIDRef& ref, const TextRange& modelRange) {
        document = ZqCounted<XDocument>::Adopt(XDocument::Create(ref.GetDataBase()));
        if (!document || ref.GetUID() == kInvalidUID)
            return;
        story = ZqCounted<XStory>::Adopt(new XStory(document.get(), ref.GetUID(), &modelRange));
        if (!story->IsValid()) {
            story = ZqCounted<XStory>();
            return;
        }
        range = {modelRange.start - story->GetThreadStart(), modelRange.end - story->GetThreadStart()};
    }
    explicit operator bool() const { return static_cast<bool>(story); }
    // The way back, taken after an XStory call that may have moved range: 20 to 30 in a thread
    // starting at 100 gives 120 to 130. Needs a valid story.
    TextRange ModelRange() const {
        return {range.start + story->GetThreadStart(), range.end + story->GetThreadStart()};
    }
};

// The innermost object under a page item, following first children.
UID InnermostOf(IDataBase* db, UID item) {
    // Stops at an item without a hierarchy or without children. Where an item has several
    // children, only the first branch is followed.
    for (;;) {
        InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
        if (!hierarchy || hierarchy->GetChildCount() == 0)
            return item;
        item = hierarchy->GetChildUID(0);
    }
}

}  // namespace

// Looks for the one other story shown on the page where range.start is set. Returns 0 when there
// is exactly one, 1 when there are several, and -1 when there is none or the place has no frame.
int32 CorvelFacade::FindPrototypeAt(const UIDRef& story, const TextRange& range, UIDRef* out) {
    IDataBase* db = story.GetDataBase();
    int32 result = -1;
    UID found = kInvalidUID;
    bool16 overset = kFalse;
    InterfacePtr<ITextFrameColumn> column(db ? FindTextFrameForIndex(story, range.start, &overset) : nullptr);
    InterfacePtr<ITextUtils> textUtils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ILayoutLimitsUtils> pages = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    InterfacePtr<ILayoutUtils> layout = UtilsBoss::QueryUtils<ILayoutUtils>();
    if (column && textUtils && pages && layout) {
        const UIDRef frame = textUtils->GetColumnFrameRef(column.get());
        InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
        const UID page = pages->GetItemHolderUID(frame, 0);
        const UID prototype = PrototypeUID(db);
        const UIDList items =
            hierarchy ? textUtils->ListPageItemsUnder(UIDRef(db, hierarchy->GetSpreadUID())) : UIDList(db);
        // Frontmost first.
        for (int32 n = items.Length() - 1; n >= 0; --n) {
            const UIDRef item = items.GetRef(n);
            // The list covers the whole spread, so items held by another page are passed over.
            if (pages->GetItemHolderUID(item, 0) != page)
                continue;
            const UIDRef inner(db, InnermostOf(db, item.GetUID()));
            if (!layout->IsTextFrame(inner))
                continue;
            InterfacePtr<ITextFrameColumn> shown(inner, UseDefaultIID());
            const UID itemStory = shown ? shown->GetTextModelRef().GetUID() : kInvalidUID;
            // Neither a frame without a story nor the prototype's own frame counts as a find.
            if (itemStory == kInvalidUID || itemStory == prototype)
                continue;
            // Several frames of one story count once. With frames of stories 5, 5 and 9 in list
            // order, 9 is found first, then 5 differs from it: the result is 1 and out names 9.
            if (found != kInvalidUID && found != itemStory) {
                result = 1;
                break;
            }
            found = itemStory;
            result = 0;
        }
    }
    // The first story found, also when a second one makes the answer ambiguous.
    if (out)
        *out = UIDRef(db, found);
    return result;
}

// The error position is set to 0 first, so a failure before the scan leaves 0 there and only the
// scan can report another place.
int32 CorvelFacade::CheckPrototypeSyntax(const UIDRef& story, int32* errorPosition) {
    int32 position = 0;
    if (errorPosition)
        *errorPosition = 0;
    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(story.GetDataBase()));
    if (!document || story.GetUID() == kInvalidUID)
        return kFailure;
    ZqCounted<XStory> whole = ZqCounted<XStory>::Adopt(new XStory(document.get(), story.GetUID(), nullptr));
    if (!whole->IsValid())
        return kFailure;
    // Declared before the context and held until the function returns, so it spans the whole parse
    // from parseInit to parseFree.
    const LanguageRun run;
    ParseContext context{};
    // Nothing has been scanned yet. The code returned is the one whose string is the thread's
    // custom error text.
    if (parseInit(&context) != 0)
        return kCorvelCustomErrorCode;
    const int32 result = scanLeadingCode(&context, whole.get(), &position);
    // Freed whatever the scan returned; result and position are plain numbers and outlive the
    // context.
    parseFree(&context);
    if (errorPosition)
        *errorPosition = position;
    return result;
}

// Compares with the reference stored on the document's workspace. Without the kInvalidUID test, an
// invalid story would match a reference that is itself kInvalidUID.
bool16 CorvelFacade::IsPrototypeStory(const UIDRef& story) {
    InterfacePtr<IDocument> document = DocumentOf(story.GetDataBase());
    InterfacePtr<IPersistUIDData> reference(document ? document->GetDocWorkSpace() : UIDRef(),
                                            IID_ICORVELPROTOTYPEREF);
    return reference && story.GetUID() != kInvalidUID && reference->GetUID() == story.GetUID() ? kTrue
                                                                                               : kFalse;
}

bool16 CorvelFacade::CanBePrototype(const UIDRef& story) {
    if (!story.GetDataBase() || story.GetUID() == kInvalidUID)
        return kFalse;
    // A locked prototype stays the prototype until it is unlocked: no other story can take its
    // place, so the action that would try is not offered.
    InterfacePtr<IDocument> document = DocumentOf(story.GetDataBase());
    if (IsLockedPrototype(document.get()))
        return kFalse;
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    // A story on a master spread is refused, and so is every story when the utilities are not
    // available.
    return utils && !utils->IsStoryOnMasterSpread(story) ? kTrue : kFalse;
}

// Even when set is false, story has to be a real text story, because it also names the database to
// work on.
int32 CorvelFacade::SetPrototypeStory(const UIDRef& story, bool16 set) {
    if (!InterfacePtr<ITextModel>(story, UseDefaultIID()))
        return kFailure;
    IDataBase* db = story.GetDataBase();
    // A locked prototype stays the prototype until it is unlocked.
    InterfacePtr<IDocument> document = DocumentOf(db);
    // Tested here as well as in CanBePrototype, so a caller that did not ask first gets an error
    // code instead of a changed prototype.
    if (IsLockedPrototype(document.get()))
        return kCorvelLockedPrototypeErrorCode;
    // Clearing passes kInvalidUID in the story's place, with the database still naming the
    // document. The command needs no further data, so the fill step has nothing to do.
    return ProcessOnStory(kSetPrototypeStoryCmdBoss, UIDList(db, set ? story.GetUID() : kInvalidUID),
                          [](ICommand*) { return true; });
}

// An empty name counts as no name, and then the caller's string is left as it was. Pass null to
// ask only whether there is a name.
bool16 CorvelFacade::GetStoryName(const UIDRef& story, WideString* name) {
    InterfacePtr<IStoryNameData> data(story, IID_ISTORYNAMEDATA);
    if (!data || data->Get().IsEmpty())
        return kFalse;
    if (name)
        *name = WideString(data->Get());
    return kTrue;
}

int32 CorvelFacade::SetStoryName(const UIDRef& story, const WideString& name) {
    if (!InterfacePtr<ITextModel>(story, UseDefaultIID()))
        return kFailure;
    return ProcessOnStory(kSetStoryNameCmdBoss, UIDList(story), [&](ICommand* cmd) {
        InterfacePtr<IStringData> text(cmd, UseDefaultIID());
        if (!text)
            return false;
        PMString value(name.GrabUTF16Buffer(), name.Length());
        // The name is the user's own text and must not be looked up as a string-table key.
        value.SetTranslatable(kFalse);
        text->Set(value);
        return true;
    });
}

// Walks the model thread by thread, since an XStory searches only its own thread, and stops at the
// first match. With threads of 100 and 40 characters, at goes from 0 to 100 to 140, which is the
// total and ends the walk.
bool16 CorvelFacade::FindSubStory(const UIDRef& story, const WideString& name, TextRange* out) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return kFalse;
    const int32 total = model->TotalLength();
    for (int32 at = 0; at < total;) {
        int32 spanStart = 0, spanLength = 0;
        // A span that does not move on would hold the walk for ever.
        if (!model->GetThreadRange(at, &spanStart, &spanLength) || spanLength <= 0)
            return kFalse;
        RangeStory span(story, {spanStart, spanStart + spanLength});
        TextRange found;
        // A thread that cannot be read is passed over and the walk goes on with the next.
        if (span && span.story->FindSubStory(name, &found)) {
            if (out) {
                // Keeps the start from falling below 0 and the end from falling before the start:
                // -3 to 2 in a thread starting at 0 becomes 0 to 2.
                const int32 start = std::max(found.start + span.story->GetThreadStart(), 0);
                *out = {start, std::max(found.end + span.story->GetThreadStart(), start)};
            }
            return kTrue;
        }
        at = spanStart + spanLength;
    }
    return kFalse;
}

// The range goes in and comes out in model positions and must not be null. XStory works on the
// wrapper's copy, so the caller's range changes only on success.
bool16 CorvelFacade::GetSubStoryName(const UIDRef& story, TextRange* range, WideString* name) {
    RangeStory wrapped(story, *range);
    if (!wrapped || !wrapped.story->GetSubStoryName(&wrapped.range, name))
        return kFalse;
    *range = wrapped.ModelRange();
    return kTrue;
}

// Calls XStory directly instead of going through ProcessOnStory. On success range holds the range
// as XStory left it, which may differ from the one passed in.
int32 CorvelFacade::SetSubStoryName(const UIDRef& story, const WideString& name, TextRange* range) {
    RangeStory wrapped(story, *range);
    if (!wrapped || !wrapped.story->SetSubStoryName(&wrapped.range, name))
        return kFailure;
    *range = wrapped.ModelRange();
    return kSuccess;
}

// Follows GetSubStoryName: on success range is replaced by the one XStory reports, and on failure
// it stays as given.
bool16 CorvelFacade::GetMarkRef(const UIDRef& story, TextRange* range, MarkRefData* out) {
    RangeStory wrapped(story, *range);
    if (!wrapped || !wrapped.story->GetMarkRef(&wrapped.range, out))
        return kFalse;
    *range = wrapped.ModelRange();
    return kTrue;
}

// Each failure, whether the story cannot be read or XStory refuses the change, comes back as the
// same kFailure, with range untouched.
int32 CorvelFacade::SetMarkRef(const UIDRef& story, TextRange* range, const MarkRefData& data) {
    RangeStory wrapped(story, *range);
    if (!wrapped || !wrapped.story->SetMarkRef(&wrapped.range, data))
        return kFailure;
    *range = wrapped.ModelRange();
    return kSuccess;
}
