/*
 * Takes the calls that reach the facade to the code that does the work. Both import calls end in
 * RunImport and differ in where the prototype comes from: the caller, or the document's own
 * reference. A header update first collects the pages, then works through the spreads one at a
 * time within one command sequence, so that progress can be shown and a cancel is noticed between
 * two spreads.
 */
#include "corvel_facade_impl.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"

#include "corvel_classes.h"
#include "engine/corvel_errors.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/utils_boss.h"
#include "language/story_updater.h"
#include "language/xdocument.h"
#include "language/xstory.h"

int32 RunHeaderUpdate(const UIDRef& story, IHeadersUpdateProgress* progress) {
    ZqCounted<XDocument> document = ZqCounted<XDocument>::Adopt(XDocument::Create(story.GetDataBase()));
    if (!document || story.GetUID() == kInvalidUID)
        return 1;
    // The story gets the document as a bare pointer. Declared after it, the story is let go first.
    ZqCounted<XStory> whole = ZqCounted<XStory>::Adopt(new XStory(document.get(), story.GetUID(), nullptr));
    if (!whole->IsValid())
        return 1;
    StoryUpdater updater(whole.get());
    if (progress)
        progress->SetPhase(0);
    // Has to come before the range is reported, as the first and last spread are asked of the
    // updater only afterwards. A failure here returns before the command sequence is opened.
    if (updater.CollectPages() == -1)
        return kCorvelUpdateOrderErrorCode;
    if (progress) {
        progress->SetRange(updater.GetFirstSpread(), updater.GetLastSpread());
        progress->SetPhase(1);
    }
    // Lives until the function returns, so the commands of all spreads fall into one sequence.
    CmdUtils::SequenceContext sequence("A671cUpdate");
    for (;;) {
        if (progress) {
            progress->SetCurrent(updater.GetCursor());
            if (progress->IsCancelled())
                return kCorvelCancelledCode;
        }
        // Tested after the update, so one spread is tried unless the user cancels first. With a
        // last spread of 4 the loop goes on at cursor 4 and ends at 5.
        if (updater.UpdateNextSpread() != 0 || updater.GetCursor() > updater.GetLastSpread()) {
            if (progress)
                progress->SetPhase(2);
            return 0;
        }
    }
}

CorvelFacade::CorvelFacade(Boss* boss) : CPMUnknown<ICorvelFacade>(boss) {}

int32 CorvelFacade::Import(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                           const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options,
                           int32 flags, IDataImportAgent* agent, IDataImportProgress* progress) {
    return RunImport(target, targetRange, prototype, prototypeRange, data, options, flags, agent, progress);
}

int32 CorvelFacade::ImportWithDocumentPrototype(const UIDRef& target, const TextRange& targetRange,
                                                IPMStream* data, const ImportOptions& options, int32 flags,
                                                IDataImportAgent* agent, IDataImportProgress* progress) {
    IDataBase* db = target.GetDataBase();
    if (!db)
        return kCorvelNoTargetErrorCode;
    // Without a prototype story the null reference makes the target its own prototype.
    UIDRef prototype;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    if (document && utils)
        utils->GetPrototypeStory(document.get(), &prototype);
    // The result of GetPrototypeStory needs no check: when it finds none, the reference is still
    // null.
    return RunImport(target, targetRange, prototype, TextRange{}, data, options, flags, agent, progress);
}

int32 CorvelFacade::Update(const UIDRef& story, IHeadersUpdateProgress* progress) {
    return RunHeaderUpdate(story, progress);
}

std::span<const ImplementationInfo> FacadeImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelFacadeImpl, &host::MakeImplementation<CorvelFacade>},
    };
    return kImplementations;
}
