// The name of each story and the command that sets it.

#include "engine/story_names.h"
#include "corvel_classes.h"
#include "engine_impl_ids.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/stream_xfer.h"
#include "host/subject.h"

namespace {

class PersistStoryNameData final : public CPMUnknown<IStoryNameData> {
public:
    using CPMUnknown::CPMUnknown;

    // Only a different name marks the story changed.
    void Set(const PMString& name) override {
        if (name == fName)
            return;
        GetBoss()->PreDirty(kPersistStoryNameDataImpl);
        fName = name;
    }
    const PMString& Get() const override { return fName; }

    // Its format version, then the name.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fName);
    }
    // A copy takes the name's units alone, as reading its written data does.
    PersistStoryNameData& operator=(const PersistStoryNameData& other) {
        CPMUnknown::operator=(other);
        fName.SetXString(other.fName.View().data(), static_cast<int32>(other.fName.View().size()));
        return *this;
    }

private:
    PMString fName;
};

class SetStoryNameCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        InterfacePtr<IStoryNameData> stored(items.Length() == 1 ? items.GetRef(0) : UIDRef(),
                                            UseDefaultIID());
        if (!name || !stored) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        stored->Set(name->Get());
    }

    // On the story's subject: this command's class as the change, the name's interface as the
    // protocol.
    void DoNotify() override {
        InterfacePtr<ISubject> subject(GetItemList().GetRef(0), UseDefaultIID());
        if (subject)
            subject->Change(kSetStoryNameCmdBoss, IID_ISTORYNAMEDATA, this);
    }

    PMString* CreateName() override { return new PMString("A671cSetStoryName"); }
};

}  // namespace

std::span<const ImplementationInfo> StoryNameImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kPersistStoryNameDataImpl, &host::MakeImplementation<PersistStoryNameData>,
         &host::ReadWriteImplementation<PersistStoryNameData>,
         &host::CopyImplementation<PersistStoryNameData>},
        {kSetStoryNameCmdImpl, &host::MakeImplementation<SetStoryNameCmd>},
    };
    return kImplementations;
}
