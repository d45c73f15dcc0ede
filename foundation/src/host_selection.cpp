/*
 * Brings layout views to the front of the user's attention and sets text selections through the
 * host's selection managers. Each function queries the utilities it needs and quietly does nothing
 * when one of them is unavailable.
 */
#include "foundation/host_selection.h"

#include "host/text_model.h"
#include "host/utils_boss.h"

bool ActivateLayoutView() {
    InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::QueryUtils<ILayoutUIUtils>();
    if (!layout)
        return false;
    InterfacePtr<ILayoutView> front(layout->QueryFrontLayoutView());
    InterfacePtr<ILayoutView> active(layout->QueryActiveContextView());
    // False also covers the case where the front view is already active, so callers can't read it
    // as a failure.
    if (!front || front.get() == active.get())
        return false;
    InterfacePtr<IViewWidget> widget(front.get(), UseDefaultIID());
    return widget && layout->ActivateWidget(widget.get());
}

void ReselectInView(const ILayoutView* view) {
    InterfacePtr<ISelectionUtils> selection = UtilsBoss::QueryUtils<ISelectionUtils>();
    InterfacePtr<IViewSelection> viewSelection(selection ? selection->QueryViewSelection(view) : nullptr);
    InterfacePtr<ISelectionManager> manager(
        viewSelection ? static_cast<ISelectionManager*>(viewSelection->QuerySelectionManager()) : nullptr);
    InterfacePtr<ISuiteList> suites(manager.get(), UseDefaultIID());
    // The test on `suites` in the loop condition covers every failed lookup above.
    for (int32 n = 0; suites && n < suites->GetSuiteCount(); ++n) {
        InterfacePtr<IPMUnknown> suite(suites->QueryNthSuite(n));
        InterfacePtr<ITextTarget> text(suite.get(), UseDefaultIID());
        if (text) {
            // The first suite with a text target reports its current selection, which is handed
            // back to the manager unchanged; later suites are not visited.
            manager->SelectInView(text->ReportSelection());
            return;
        }
    }
}

void SelectTextRange(const UIDRef& story, int32 start, int32 end, bool16 deselectFirst) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model || model->TotalLength() == 0)
        return;
    InterfacePtr<ISelectionUtils> selection = UtilsBoss::QueryUtils<ISelectionUtils>();
    InterfacePtr<ISelectionManager> manager(selection ? selection->QueryActiveSelectionManager() : nullptr);
    InterfacePtr<ITextTarget> text(manager.get(), UseDefaultIID());
    // Checked before anything is deselected, so that without a text target the existing selection
    // survives.
    if (!text)
        return;
    // Deselecting has to come before SelectText, or it would remove the new range.
    if (deselectFirst && manager->CanDeselectAll())
        manager->DeselectAll();
    text->SelectText(story, start, end);
}
