// Captions of stories and layout nodes, and the two commands that set them.

#include "host/captions.h"

#include <string>

#include "host/command.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// A caption is a persistent string added to text stories and layout nodes, and one command
// implementation sets it for both. The command takes the text from its IStringData, checks the
// whole item list against the kind its boss class stands for, and only then writes. SetCaption
// marks the object dirty before changing it.
class Caption final : public CPMUnknown<ICaption> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetCaption() const override { return fCaption; }
    void SetCaption(const PMString& caption) override {
        PreDirty();
        fCaption = caption;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // A version of 0 leaves the present caption untouched.
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fCaption);
    }
    // A copy takes the caption's units alone, as reading its written data does.
    Caption& operator=(const Caption& other) {
        // The base part is assigned first; the string is then rebuilt from its characters instead
        // of being assigned whole, so other state held by the source string does not come along.
        CPMUnknown::operator=(other);
        fCaption.SetXString(other.fCaption.View().data(), static_cast<int32>(other.fCaption.View().size()));
        return *this;
    }

private:
    PMString fCaption;
};

// Both commands: the caption of every item of the list, each checked first.
class SetCaptionCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        // The pointer is used without a test because both command bosses registered below include
        // IStringData.
        const PMString& caption = InterfacePtr<IStringData>(this, UseDefaultIID())->Get();
        const bool stories = GetBoss()->GetClass() == kSetStoryCaptionCmdBoss;
        for (int32 i = 0; i < items.Length(); ++i) {
            // Having a caption is not enough, since stories and layout nodes both have one. The
            // story command also demands a text model and the item command a hierarchy, so a page
            // item passed to the story command is refused.
            const bool fits =
                stories ? static_cast<bool>(InterfacePtr<ITextModel>(items.GetRef(i), UseDefaultIID()))
                        : static_cast<bool>(InterfacePtr<IHierarchy>(items.GetRef(i), UseDefaultIID()));
            // With three items of which the last does not fit, the command fails here and the
            // first two keep their old captions.
            if (!fits || !InterfacePtr<ICaption>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        for (int32 i = 0; i < items.Length(); ++i)
            InterfacePtr<ICaption>(items.GetRef(i), UseDefaultIID())->SetCaption(caption);
    }
    std::string Describe() const override {
        return "caption=" + InterfacePtr<IStringData>(this, UseDefaultIID())->Get().GetUTF8String();
    }
};

}  // namespace

void RegisterCaptionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kCaptionImpl, &MakeImplementation<Caption>, &ReadWriteImplementation<Caption>,
         &CopyImplementation<Caption>},
        {kSetCaptionCmdImpl, &MakeImplementation<SetCaptionCmd>},
    };
    const PMIID command{ICommand::kDefaultIID};
    const PMIID text{IStringData::kDefaultIID};
    // The two bosses differ in class ID, which is what Do compares to tell them apart.
    static const ClassDescription kClasses[] = {
        {kSetStoryCaptionCmdBoss,
         ClassID{},
         {{command, kSetCaptionCmdImpl},
          {text, kStringDataImpl},
          {PMIID{IBoolData::kDefaultIID}, kBoolDataImpl}}},
        {kSetItemCaptionCmdBoss, ClassID{}, {{command, kSetCaptionCmdImpl}, {text, kStringDataImpl}}},
    };
    // Both targets use the same Caption class, so stories and layout nodes store captions in one
    // format.
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss, {{PMIID{ICaption::kDefaultIID}, kCaptionImpl}}},
        {kTextStoryBoss, {{PMIID{ICaption::kDefaultIID}, kCaptionImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
