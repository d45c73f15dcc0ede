// The document's prototype reference, on its workspace, and the command that sets it: the badge
// follows the reference from the old prototype's frames to the new one's.

#include "corvel_classes.h"
#include "engine/corvel_utils.h"
#include "engine/story_names.h"
#include "engine_impl_ids.h"
#include "host/command.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/persist_uid_data.h"
#include "host/subject.h"
#include "host/text_model.h"

namespace {

// The reference's data, stream form and dirty marking are the host base's.
class PersistPrototypeData final : public CPersistUIDRefData {
public:
    using CPersistUIDRefData::CPersistUIDRefData;
};

// The prototype reference of the document whose database holds `db`; null without one.
InterfacePtr<IPersistUIDData> QueryPrototypeReference(IDataBase* db, UIDRef* workspace) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    if (!document)
        return InterfacePtr<IPersistUIDData>();
    *workspace = document->GetDocWorkSpace();
    return InterfacePtr<IPersistUIDData>(*workspace, IID_ICORVELPROTOTYPEREF);
}

class SetPrototypeStoryCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        UIDRef workspace;
        InterfacePtr<IPersistUIDData> reference =
            items.Length() == 1 ? QueryPrototypeReference(db, &workspace) : InterfacePtr<IPersistUIDData>();
        const UID story = items.Length() == 1 ? items.At(0) : kInvalidUID;
        // Only a story can be the prototype.
        if (!reference || (story != kInvalidUID && !InterfacePtr<ITextModel>(db, story, UseDefaultIID()))) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UID old = reference->GetUID();
        // A detach that fails leaves the reference as it was.
        if (old != kInvalidUID && db->IsValidUID(old) && old != story &&
            SetStoryBadge(UIDRef(db, old), false) != kSuccess)
            return;
        reference->Set(story);
        fWorkspace = workspace;
        SetStoryBadge(UIDRef(db, story), true);
    }

    // On the document workspace's subject: this command's class as the change, the reference's
    // interface as the protocol.
    void DoNotify() override {
        InterfacePtr<ISubject> subject(fWorkspace, UseDefaultIID());
        if (subject)
            subject->Change(kSetPrototypeStoryCmdBoss, IID_ICORVELPROTOTYPEREF, this);
    }

    PMString* CreateName() override { return new PMString("A671cSetProto"); }

private:
    UIDRef fWorkspace;
};

}  // namespace

std::span<const ImplementationInfo> PrototypeReferenceImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kPersistPrototypeDataImpl, &host::MakeImplementation<PersistPrototypeData>,
         &host::ReadWriteImplementation<PersistPrototypeData>},
        {kSetPrototypeStoryCmdImpl, &host::MakeImplementation<SetPrototypeStoryCmd>},
    };
    return kImplementations;
}
