// The session workspace's PDF place preferences and their command.

#include "host/pdf_place_prefs.h"

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/session.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Plays two parts: on the session workspace it holds the current preferences, and on the command
// it carries the values to be set. It has no read-write function, so it lives in memory only.
class PDFPlacePrefs final : public CPMUnknown<IPDFPlacePrefs> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes both values unchecked and needs a non-null source; the command tests the page before
    // it calls this.
    void CopyFrom(const IPDFPlacePrefs* other) override {
        fPage = other->GetPageNumber();
        fCrop = other->GetCrop();
    }
    void SetPageNumber(int32 page) override { fPage = page; }
    int32 GetPageNumber() const override { return fPage; }
    void SetCrop(int32 crop) override { fCrop = crop; }
    int32 GetCrop() const override { return fCrop; }

private:
    // Pages count from 1, so the default is a document's first page.
    int32 fPage = 1;
    int32 fCrop = kCropToArt;
};

// Copies its data into the session's preferences; refuses a page below 1.
class SetPDFPlacePrefsCmd final : public Command {
public:
    using Command::Command;

protected:
    // The data comes from the command's own object, the target from the session's workspace.
    // Without a target, or with page 0, the command fails and the preferences keep their values.
    // The crop is passed on without a check.
    void Do() override {
        InterfacePtr<IPDFPlacePrefs> data(this, UseDefaultIID());
        InterfacePtr<IPDFPlacePrefs> prefs(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
        if (!prefs || data->GetPageNumber() < 1) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        prefs->CopyFrom(data.get());
    }
    std::string Describe() const override {
        InterfacePtr<IPDFPlacePrefs> data(this, UseDefaultIID());
        return "page=" + std::to_string(data->GetPageNumber()) + " crop=" + std::to_string(data->GetCrop());
    }
};

}  // namespace

void RegisterPDFPlacePrefsClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kPDFPlacePrefsImpl, &MakeImplementation<PDFPlacePrefs>},
        {kSetPDFPlacePrefsCmdImpl, &MakeImplementation<SetPDFPlacePrefsCmd>},
    };
    // The command boss carries the same implementation that the workspace gets below, so CopyFrom
    // can move the values across whole.
    static const ClassDescription kClasses[] = {
        {kSetPDFPlacePrefsCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSetPDFPlacePrefsCmdImpl},
          {PMIID{IPDFPlacePrefs::kDefaultIID}, kPDFPlacePrefsImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kSessionWorkspaceBoss, {{PMIID{IPDFPlacePrefs::kDefaultIID}, kPDFPlacePrefsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
