// The command that locks or unlocks a document's prototype. Locking stores the enciphered
// prototype in the document and puts a banner in place of the story's text after its leading
// code lines; unlocking checks the password and puts the prototype's text back.

#include <algorithm>

#include <boost/make_shared.hpp>

#include "corvel_classes.h"
#include "docmodel/command_runner.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "engine_impl_ids.h"
#include "foundation/host_objects.h"
#include "host/clock.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/dates.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/pm_string_utils.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/subject.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

// The change after which prototype badges are drawn again.
constexpr PMIID kBadgeRedrawProtocol{580};
constexpr ErrorCode kMissingCommandDataError = 259;

// U+00AB, then the words, the date and a paragraph end.
WideString MakeBanner() {
    IDTime now;
    now.CurrentTime();
    PMString date;
    host::DateToString(now, date, kFalse);
    std::u16string text = u"\u00AB-- Locked with Corvel Velmo ";
    text += date.View();
    text += u"\r";
    return WideString(text);
}

// The style that the workspace's style list of `iid` gives as its default.
UID DefaultStyle(IDataBase* db, PMIID iid) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IStyleGroupManager> styles(document ? document->GetDocWorkSpace() : UIDRef(), iid);
    return styles ? styles->GetDefaultStyleUID() : kInvalidUID;
}

// Gives the range the style of the strand and takes every override off it; failures are
// left alone, as the banner stands without its styles.
void ApplyStyleWithoutOverrides(const UIDRef& story, int32 start, int32 length, UID style,
                                ClassID strandClass) {
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!cmds || !model)
        return;
    if (ICommand* apply = cmds->ApplyStyleCmd(start, length, style, strandClass, 0))
        ZqRunOwnedCommand(apply, ZqOnFailure::kClearError);
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(strandClass, PMIID{IAttributeStrand::kDefaultIID})));
    if (!strand)
        return;
    AttributeBossList classes;
    for (int32 at = start; at < start + length;) {
        // `count` runs from the index to the run's end.
        int32 count = 0, runStart = at;
        if (const AttributeBossList* overrides = strand->GetLocalOverrides(at, &count, &runStart))
            classes.ApplyAttributes(overrides);
        if (count <= 0)
            break;
        at += count;
    }
    if (classes.CountBossesWithData() == 0)
        return;
    if (ICommand* clear = cmds->ClearOverridesCmd(
            start, length, boost::make_shared<AttributeBossList>(classes), strandClass))
        ZqRunOwnedCommand(clear, ZqOnFailure::kClearError);
}

void SetEditLocks(const UIDRef& story, bool16 locked) {
    InterfacePtr<IStoryEditLocks> locks(story, UseDefaultIID());
    if (!locks)
        return;
    locks->SetUserEditLocked(locked);
    locks->SetInsertLocked(locked);
}

class LockPrototypeCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IBoolData> lock(this, UseDefaultIID());
        InterfacePtr<IStringData> password(this, UseDefaultIID());
        IDataBase* db = GetTarget();
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        if (!lock || !document || !utils) {
            ErrorUtils::PMSetGlobalErrorCode(kMissingCommandDataError);
            return;
        }
        fWorkspace = document->GetDocWorkSpace();
        const PMString secret = password ? password->Get() : PMString();
        if (lock->Get())
            Lock(document.get(), utils.get(), secret);
        else
            Unlock(document.get(), utils.get(), secret);
        // Neither the copy nor the command's data keeps the password once it is used.
        host::WipeUnits(const_cast<PMString&>(secret));
        if (password)
            host::WipeUnits(const_cast<PMString&>(password->Get()));
    }

    void DoNotify() override {
        InterfacePtr<ISubject> subject(fWorkspace, UseDefaultIID());
        if (subject)
            subject->Change(kShowPrototypeBadgeCmdBoss, kBadgeRedrawProtocol, this);
    }

    PMString* CreateName() override {
        InterfacePtr<IBoolData> lock(this, UseDefaultIID());
        return new PMString(!lock || lock->Get() ? "A671cLckProto" : "A671cUnlProto");
    }

    std::string Describe() const override {
        InterfacePtr<IBoolData> lock(this, UseDefaultIID());
        return !lock || lock->Get() ? "lock" : "unlock";
    }

private:
    void Lock(IDocument* document, ICorvelUtils* utils, const PMString& password) {
        UIDRef story;
        if (IsLockedPrototype(document) || !utils->GetPrototypeStory(document, &story)) {
            ErrorUtils::PMSetGlobalErrorCode(kCorvelCannotLockErrorCode);
            return;
        }
        const CorvelErrorCode locked = LockPrototypeStory(document, story, password);
        if (locked != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(locked);
            return;
        }
        if (!WriteBanner(story)) {
            // No lock stays behind a prototype whose text still shows.
            WriteLockBlobs(document, nullptr, 0, PMString());
            ErrorUtils::PMSetGlobalErrorCode(kCorvelEncipherErrorCode);
            return;
        }
        SetEditLocks(story, kTrue);
    }

    // Replaces the text after the leading code lines, up to the main text's final paragraph
    // end, by the banner with the workspace's default styles. The text of table cells, kept
    // after the main text, goes with the tables that own it.
    bool WriteBanner(const UIDRef& story) {
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!model || !cmds || !facade)
            return false;
        int32 start = 0;
        if (facade->CheckPrototypeSyntax(story, &start) != kSuccess)
            start = 0;
        const int32 last = model->GetPrimaryStoryThreadSpan() - 1;
        start = std::clamp(start, 0, std::max(last, 0));
        // The line of the last leading block ends there too.
        if (start > 0 && start < last && model->GetText(start, 1) == u"\r")
            ++start;
        ICommand* replace =
            cmds->ReplaceCmd(start, last - start, boost::make_shared<WideString>(MakeBanner()), 0, kFalse);
        if (!replace || ZqRunOwnedCommand(replace, ZqOnFailure::kClearError) != kSuccess)
            return false;
        const int32 length = model->GetPrimaryStoryThreadSpan() - start;
        IDataBase* db = story.GetDataBase();
        ApplyStyleWithoutOverrides(story, start, length,
                                   DefaultStyle(db, host::StyleListIID(host::StyleKind::kParagraph)),
                                   host::kParaAttrStrandBoss);
        // The story's closing paragraph end stays as it was: it is not the banner's, and an
        // unlock keeps it.
        ApplyStyleWithoutOverrides(story, start, length - 1,
                                   DefaultStyle(db, host::StyleListIID(host::StyleKind::kCharacter)),
                                   host::kCharAttrStrandBoss);
        return true;
    }

    void Unlock(IDocument* document, ICorvelUtils* utils, const PMString& password) {
        if (!IsLockedPrototype(document)) {
            ErrorUtils::PMSetGlobalErrorCode(kCorvelNotLockedErrorCode);
            return;
        }
        if (!CheckLockPassword(document, password)) {
            const PMString locker = GetLockerName(document);
            ErrorUtils::PMSetGlobalErrorCode(kCorvelWrongPasswordErrorCode,
                                             locker.IsEmpty() ? nullptr : &locker);
            return;
        }
        IDataBase* db = GetTarget();
        UIDRef deciphered;
        const CorvelErrorCode read = DecipherLockedPrototype(&deciphered, db, document);
        if (read != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(read);
            return;
        }
        UIDRef story;
        if (utils->GetPrototypeStory(document, &story))
            ReplacePrototypeText(document, story, deciphered, password);
        else
            AdoptAsPrototype(document, utils, deciphered, password);
    }

    // The prototype story takes the deciphered text; the deciphered story goes in any case.
    void ReplacePrototypeText(IDocument* document, const UIDRef& story, const UIDRef& deciphered,
                              const PMString& password) {
        SetEditLocks(story, kFalse);
        InterfacePtr<ITextUtils> textUtils = UtilsBoss::QueryUtils<ITextUtils>();
        ICommand* replace =
            textUtils ? textUtils->CreateReplaceStoryContentCmd(deciphered, story, 0) : nullptr;
        ErrorCode result = kCorvelRestoreErrorCode;
        if (replace)
            result = ZqRunOwnedCommand(replace, ZqOnFailure::kClearError);
        if (result == kSuccess)
            result = RemovePrototypeLock(document, password);
        DeleteObject(deciphered);
        if (result != kSuccess) {
            // The lock stays, and so does the story's protection.
            SetEditLocks(story, kTrue);
            ErrorUtils::PMSetGlobalErrorCode(result);
        }
    }

    // With its story gone, the prototype comes back in a frame of its own.
    void AdoptAsPrototype(IDocument* document, ICorvelUtils* utils, const UIDRef& deciphered,
                          const PMString& password) {
        if (utils->CreateFrameForStory(document, deciphered) != kSuccess) {
            DeleteObject(deciphered);
            ErrorUtils::PMSetGlobalErrorCode(kCorvelRestoreErrorCode);
            return;
        }
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetPrototypeStoryCmdBoss));
        ErrorCode result = kCorvelRestoreErrorCode;
        if (set) {
            set->SetItemList(UIDList(deciphered));
            result = CmdUtils::ProcessCommand(set.get());
        }
        if (result == kSuccess)
            result = RemovePrototypeLock(document, password);
        if (result != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(result);
    }

    UIDRef fWorkspace;
};

}  // namespace

std::span<const ImplementationInfo> LockPrototypeCmdImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kLockPrototypeCmdImpl, &host::MakeImplementation<LockPrototypeCmd>},
    };
    return kImplementations;
}
