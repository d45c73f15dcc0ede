// The make-header dialog: edits the mark reference at the selection, the placeholder whose text
// the header update replaces by the text of the first or last mark of a kind on its page or
// spread.

#include <algorithm>

#include "dialogs/story_dialog_support.h"
#include "dialogs/story_dialogs.h"
#include "dialogs/ui_strings.h"
#include "host/workspace.h"
#include "ui/corvel_ui_ids.h"

namespace {

// How many pages a spread of the context's document holds; 2 when it cannot be told.
int32 PagesPerSpread(IActiveContext* context) {
    const InterfacePtr<IDocument> document = QueryContextDocument(context);
    const InterfacePtr<IPageSetupPrefs> setup(document ? document->GetDocWorkSpace() : UIDRef(),
                                              UseDefaultIID());
    return setup ? setup->GetPagesPerSpread() : 2;
}

MarkRefData NewReference() {
    MarkRefData data;
    data.markChar = u'A';
    data.flags = kMarkRefFirst;
    return data;
}

class MakeHeaderDlgController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    // The selection's reference, else a new one: the first mark of kind A, continued, on the
    // page where spreads hold one page each.
    void InitializeDialogFields(IActiveContext* context) override {
        const int32 pages = PagesPerSpread(context);
        const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context);
        if (!suite || !suite->GetMarkRef(&fData, nullptr)) {
            const uint8 carried = fData.flags & kMarkRefCarriedBits;
            fData = NewReference();
            fData.flags |= kMarkRefContinued | (pages == 1 ? kMarkRefOnPage : 0) | carried;
        }
        EnableWidget(kHeaderOnSpreadWidgetID, pages > 1 ? kTrue : kFalse);
        ResetDialogFields(context);
    }

    // The fields show the record. A line limit comes with "continued", which cannot then be
    // turned off; the line limit belongs to "first" alone.
    void ResetDialogFields(IActiveContext*) override {
        const bool first = (fData.flags & kMarkRefFirst) != 0;
        const bool limited = (fData.flags & kMarkRefOccurrenceGiven) != 0;
        SelectClusterWidget(kHeaderWhichClusterWidgetID, first ? kHeaderFirstWidgetID : kHeaderLastWidgetID);
        const UTF16TextChar mark = fData.markChar;
        SetFieldText(*this, kHeaderMarkCharWidgetID, mark != 0 ? WideString(&mark, 1) : WideString());
        SelectClusterWidget(kHeaderWhereClusterWidgetID, (fData.flags & kMarkRefOnPage) != 0
                                                             ? kHeaderOnPageWidgetID
                                                             : kHeaderOnSpreadWidgetID);
        SetTriState(kHeaderLineLimitBoxWidgetID, limited ? kTrue : kFalse);
        EnableWidgetRange(kHeaderLineLimitBoxWidgetID, kHeaderFirstOnlyLastWidgetID, first ? kTrue : kFalse);
        if (limited)
            fData.flags |= kMarkRefContinued;
        EnableWidget(kHeaderContinuedWidgetID, limited ? kFalse : kTrue);
        SetNumberText(kHeaderLineLimitWidgetID, limited ? fData.occurrence : 1);
        SetTriState(kHeaderContinuedWidgetID, (fData.flags & kMarkRefContinued) != 0 ? kTrue : kFalse);
        SetFieldText(*this, kHeaderNameWidgetID, WideString(fData.name, fData.nameLength));
    }

    // A line limit from 1 to 99 when one is asked for; a name of at most 63 UTF-16 units, so
    // that none is cut (nor a surrogate pair split) when it is stored.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        if (IsTriStateOn(kHeaderLineLimitBoxWidgetID)) {
            const int32 limit = GetNumberText(kHeaderLineLimitWidgetID);
            if (limit < 1 || limit > 99) {
                ShowErrorAlert("1579M50");
                return kHeaderLineLimitWidgetID;
            }
        }
        if (GetFieldText(*this, kHeaderNameWidgetID).Length() > kMarkRefNameCapacity) {
            ShowErrorAlert("1579M49");
            return kHeaderNameWidgetID;
        }
        return kInvalidWidgetID;
    }

    // The fields into the record, which goes to the selection; the flags no field shows go back
    // as they came.
    void ApplyDialogFields(IActiveContext* context, WidgetID) override {
        uint8 flags = fData.flags & (kMarkRefOptionS | kMarkRefCarriedBits);
        if (GetSelectedClusterWidget(kHeaderWhichClusterWidgetID) == kHeaderFirstWidgetID)
            flags |= kMarkRefFirst;
        if (GetSelectedClusterWidget(kHeaderWhereClusterWidgetID) == kHeaderOnPageWidgetID)
            flags |= kMarkRefOnPage;
        const WideString mark = GetFieldText(*this, kHeaderMarkCharWidgetID);
        fData.markChar = mark.Length() > 0 ? mark[0] : 0;
        fData.occurrence = 0;
        if (IsTriStateOn(kHeaderLineLimitBoxWidgetID)) {
            const int32 limit = GetNumberText(kHeaderLineLimitWidgetID);
            fData.occurrence = static_cast<uint16>(limit < 0 ? 1 : limit);
            if (fData.occurrence != 0)
                flags |= kMarkRefOccurrenceGiven;
        }
        if (IsTriStateOn(kHeaderContinuedWidgetID))
            flags |= kMarkRefContinued;
        fData.flags = flags;
        const WideString name = GetFieldText(*this, kHeaderNameWidgetID);
        fData.nameLength = static_cast<uint16>(std::min(name.Length(), kMarkRefNameCapacity));
        std::copy_n(name.View().data(), fData.nameLength, fData.name);
        if (const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context))
            suite->SetMarkRef(fData);
    }

private:
    MarkRefData fData = NewReference();
};

// Keeps the dependent widgets in step while the user clicks: the line limit belongs to "first",
// and a line limit always comes with "continued".
class MakeHeaderDlgObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        for (const WidgetID widget : kWatched)
            AttachToWidget(widget, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
    }
    void AutoDetach() override {
        for (const WidgetID widget : kWatched)
            DetachFromWidget(widget, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        const InterfacePtr<IControlView> widget(subject, UseDefaultIID());
        const InterfacePtr<IDialogController> dialog(this, UseDefaultIID());
        if (protocol != PMIID{ITriStateControlData::kDefaultIID} || !widget || !dialog)
            return;
        // The dialog's controller is the kit's, whose helpers reach the widgets by ID.
        const auto* controller = static_cast<const K2ZqDialogController*>(dialog.get());
        const WidgetID id = widget->GetWidgetID();
        if (id == kHeaderFirstWidgetID && change == kTrueStateMessage) {
            controller->EnableWidgetRange(kHeaderLineLimitBoxWidgetID, kHeaderFirstOnlyLastWidgetID, kTrue);
        } else if (id == kHeaderLastWidgetID && change == kTrueStateMessage) {
            controller->EnableWidgetRange(kHeaderLineLimitBoxWidgetID, kHeaderFirstOnlyLastWidgetID, kFalse);
            controller->SetTriState(kHeaderLineLimitBoxWidgetID, kFalse);
            controller->EnableWidget(kHeaderContinuedWidgetID, kTrue);
        } else if (id == kHeaderLineLimitBoxWidgetID) {
            if (change == kTrueStateMessage)
                controller->SetTriState(kHeaderContinuedWidgetID, kTrue);
            controller->EnableWidget(kHeaderContinuedWidgetID, change == kFalseStateMessage ? kTrue : kFalse);
        }
    }

private:
    static constexpr WidgetID kWatched[] = {kHeaderFirstWidgetID, kHeaderLastWidgetID,
                                            kHeaderLineLimitBoxWidgetID};
};

}  // namespace

std::span<const ImplementationInfo> MakeHeaderDialogImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kMakeHeaderDlgControllerImpl, &host::MakeImplementation<MakeHeaderDlgController>},
        {kMakeHeaderDlgObserverImpl, &host::MakeImplementation<MakeHeaderDlgObserver>},
    };
    return kImplementations;
}
