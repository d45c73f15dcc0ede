// A dialog with switchable panels made of views that tests install.

#include <algorithm>
#include <vector>

#include "host/application.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/testing/dialogs.h"

namespace host::testing {
namespace {

constexpr ImplementationID kTestDialogCreatorImpl{kHostPrefix + 0xE01};
constexpr ImplementationID kTestPanelCreatorImpl{kHostPrefix + 0xE02};

// What a creator needs to know about its dialog, found by the class it was created for.
struct TestDialog {
    ClassID cls;
    RsrcSpec view;
    int16 panelList;
};
struct TestPanel {
    ClassID cls;
    int16 view;
};

// RegisterSelectableDialog fills both lists and ForgetSelectableDialogs empties them. The creators
// read them at each call and keep no copy.
std::vector<TestDialog> gDialogs;
std::vector<TestPanel> gPanels;

class TestDialogCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override {
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        return manager->CreateNewDialog(Mine().view, 1, 0);
    }
    int16 GetOrderedPanelsRsrcID() const override { return Mine().panelList; }

private:
    // One implementation serves all the test dialogs, so the class of the boss it sits on tells
    // which entry is meant. The result is used without a check: the class has to be in gDialogs,
    // which holds from registration until the lists are cleared. If a class is listed twice, the
    // earlier entry wins.
    const TestDialog& Mine() const {
        return *std::find_if(gDialogs.begin(), gDialogs.end(),
                             [this](const TestDialog& d) { return d.cls == GetBoss()->GetClass(); });
    }
};

class TestPanelCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    // Finds the panel's view in the same way as Mine does for dialogs, with the same condition
    // that the class is still listed.
    int16 GetPanelRsrcID() const override {
        return std::find_if(gPanels.begin(), gPanels.end(),
                            [this](const TestPanel& p) { return p.cls == GetBoss()->GetClass(); })
            ->view;
    }
};

}  // namespace

void RegisterSelectableDialog(const SelectableDialogSpec& spec) {
    static const ImplementationInfo kImplementations[] = {
        {kTestDialogCreatorImpl, &MakeImplementation<TestDialogCreator>},
        {kTestPanelCreatorImpl, &MakeImplementation<TestPanelCreator>},
    };
    RegisterImplementations(kImplementations);
    gDialogs.push_back(
        {spec.dialogClass, {0, spec.plugin, kViewResourceType, spec.dialogView, 1}, spec.panelList});
    // The dialog's class comes first and one class for each panel follows. Each offers a single
    // interface, the one that leads to its creator.
    std::vector<ClassDescription> classes{
        {spec.dialogClass, ClassID{}, {{PMIID{IDialogCreator::kDefaultIID}, kTestDialogCreatorImpl}}}};
    for (const auto& [cls, view] : spec.panels) {
        gPanels.push_back({cls, view});
        classes.push_back({cls, ClassID{}, {{PMIID{IPanelCreator::kDefaultIID}, kTestPanelCreatorImpl}}});
    }
    // The classes go in as one batch before the services that name them.
    RegisterClasses(classes);
    RegisterServiceProvider(kDialogCreatorService, spec.dialogClass);
    // Panels are registered in the order of the spec, under the service the spec names; the dialog
    // itself always uses kDialogCreatorService.
    for (const auto& [cls, view] : spec.panels)
        RegisterServiceProvider(spec.panelService, cls);
}

// Creators look up their entries through these lists, so none of them may be asked for a dialog or
// panel after this until its class is registered again.
void ForgetSelectableDialogs() {
    gDialogs.clear();
    gPanels.clear();
}

}  // namespace host::testing
