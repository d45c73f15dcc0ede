// The About box: which host the plug-in runs in, and whether a newer release exists. Opening it
// starts a news check; its status text animates until the notifier broadcasts, then shows the
// newest version with a link to its download, or that this release is up to date with a link to
// the product page.

#include <algorithm>

#include "host/actions.h"
#include "host/command_data.h"
#include "host/idle_scheduler.h"
#include "host/object_model.h"
#include "host/string_utils.h"
#include "host/subject.h"
#include "host/widget_views.h"
#include "news/web_links.h"
#include "news/web_portal_actions.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"
#include "ui/web_portal.h"

namespace {

// The wait before the status text first moves, given to InstallTask; the next constant is the wait
// between steps, which RunTask returns.
constexpr uint32 kFirstDelay = 250;
constexpr uint32 kAnimationDelay = 500;
constexpr char kHostSuffix[] = " macOS (Intel)";

// A widget of the dialog that `dialogPart` belongs to.
template <class I>
InterfacePtr<I> DialogWidget(const IPMUnknown* dialogPart, WidgetID id) {
    // Without a panel the result is null instead of a call through a null pointer, so callers have
    // to test what they get.
    InterfacePtr<IPanelControlData> panel(dialogPart, UseDefaultIID());
    return InterfacePtr<I>(panel ? panel->FindWidget(id, 9999) : nullptr, UseDefaultIID());
}

void SetWidgetText(const IPMUnknown* dialogPart, WidgetID id, const PMString& text) {
    // A dialog without the widget is left as it is, with no error.
    if (InterfacePtr<ITextControlData> data = DialogWidget<ITextControlData>(dialogPart, id))
        data->SetString(text, kTrue, kFalse);
}

// Shows the download link when news is known, the product-page link otherwise.
void ShowLinks(const IPMUnknown* dialogPart, bool news) {
    // Both views are set on each call, with opposite values, so the two links are never left
    // showing together.
    if (InterfacePtr<IControlView> product =
            DialogWidget<IControlView>(dialogPart, kZqAboutProductPageWidgetID))
        product->ShowView(news ? kFalse : kTrue);
    if (InterfacePtr<IControlView> install = DialogWidget<IControlView>(dialogPart, kZqAboutInstallWidgetID))
        install->ShowView(news ? kTrue : kFalse);
}

// The flag is the IBoolData on the dialog's boss. The controller clears it, the observer raises
// it, and the idle task and the tip read it, which is why it is reached through an interface and
// is not a field of one of these classes.
void SetNewsArrived(const IPMUnknown* dialogPart, bool arrived) {
    if (InterfacePtr<IBoolData> flag(dialogPart, UseDefaultIID()); flag)
        flag->Set(arrived ? kTrue : kFalse);
}

bool NewsArrived(const IPMUnknown* dialogPart) {
    InterfacePtr<IBoolData> flag(dialogPart, UseDefaultIID());
    // A dialog without the flag counts as still waiting for news.
    return flag && flag->Get();
}

// Opens the About box, modal.
class CZqAboutDlgActionComponent final : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override {
        // Two action IDs open the same box; any other ID is ignored.
        if (action != kZqAboutActionID && action != kZqAboutOtherActionID)
            return;
        K2Dialog dialog(kZqAboutDialogResourceID, kCorvelUIPluginID, 0, 0);
        dialog.RunModal(kTrue);
    }
};

// Names the host, starts a check and the animation of the status text.
class CZqAboutDlgDialogController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;
    // Sets up the waiting state: full status text, flag down, product-page link showing. From then
    // on the idle task owns the status text and the choice of link.
    void InitializeDialogFields(IActiveContext*) override {
        PMString host((HostApplicationLine() + kHostSuffix).c_str());
        // The line is finished text and not a string key, so it must not be translated.
        host.SetTranslatable(kFalse);
        SetWidgetText(this, kZqAboutHostWidgetID, host);
        if (InterfacePtr<IZqWebPortal> portal(QueryWebPortal()); portal)
            portal->CheckNow();
        // This is the same string that RunTask cuts for its animation, so the text doesn't change
        // its wording when the task takes over.
        SetWidgetText(this, kZqAboutStatusWidgetID, PMString("A671aDy", kTranslateDuringCall));
        SetNewsArrived(this, false);
        if (InterfacePtr<IIdleTask> task(this, UseDefaultIID()); task)
            task->InstallTask(kFirstDelay);
        ShowLinks(this, false);
    }
};

// Opens the links' pages, and hears the notifier's news.
class CZqAboutDlgDialogObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Listens on two protocols: the links report presses on IID_IBOOLEANCONTROLDATA, the notifier
    // reports news on IID_IZQWEBPORTAL. Update tells them apart by message and protocol together.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        for (const WidgetID link : {kZqAboutProductPageWidgetID, kZqAboutInstallWidgetID})
            AttachToWidget(link, IID_IBOOLEANCONTROLDATA, panel.get());
        if (InterfacePtr<ISubject> notifier = QueryNotifierSubject())
            notifier->AttachObserver(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID});
    }

    // The animation ends with the dialog: a check that never broadcasts (every failure) would
    // otherwise keep it writing into a closed dialog.
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        for (const WidgetID link : {kZqAboutProductPageWidgetID, kZqAboutInstallWidgetID})
            DetachFromWidget(link, IID_IBOOLEANCONTROLDATA, panel.get());
        InterfacePtr<ISubject> notifier = QueryNotifierSubject();
        // AutoAttach skips the notifier when the portal can't be had, so the attachment is tested
        // before it is undone.
        if (notifier && notifier->IsAttached(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID}))
            notifier->DetachObserver(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID});
        if (InterfacePtr<IIdleTask> task(this, UseDefaultIID()); task)
            task->UninstallTask();
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // Only the flag is raised here. The widgets change at the idle task's next run, which
        // keeps all later writing of the status text in one place.
        if (change == kZqWebPortalNewsMessage && protocol == IID_IZQWEBPORTAL) {
            SetNewsArrived(this, true);
            return;
        }
        if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
            return;
        // Both links arrive with the same message and protocol, so the widget's ID has to tell
        // which page to open.
        InterfacePtr<IControlView> widget(changedBy, UseDefaultIID());
        if (!widget)
            return;
        if (widget->GetWidgetID() == kZqAboutProductPageWidgetID)
            OpenWebLink(ProductPageURL().c_str());
        else if (widget->GetWidgetID() == kZqAboutInstallWidgetID)
            OpenWebLink(ProductPageURL("#install").c_str());
    }

private:
    static InterfacePtr<ISubject> QueryNotifierSubject() {
        // The subject is asked for on the portal's own boss. Without a portal the result is null,
        // and both callers test for that.
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        return InterfacePtr<ISubject>(portal.get(), UseDefaultIID());
    }
};

// Animates the status text's ellipsis until the news arrived, then shows the result once.
class CZqAboutDlgDialogIdleTask final : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    const char* TaskName() override { return "Corvel About"; }

    // Has two phases. While the flag is down, each run writes one step of the animation and asks
    // to be called again; the first run after the flag goes up writes the result and takes the
    // task off the schedule.
    uint32 RunTask(uint32, IdleTimer*) override {
        if (!NewsArrived(this)) {
            PMString text("A671aDy", kTranslateDuringCall);
            // Steps 0, 1, 2 and 3 cut 3, 2, 1 and 0 units off the end, and step 4 starts again
            // with 3, so the three dots seem to grow. The minimum keeps the length from going
            // below zero if a translation is shorter than the cut.
            const int32 removed = std::min(3 - fSteps % 4, text.NumUTF16TextChars());
            // Each step cuts a freshly translated string, so the cuts don't add up from one run to
            // the next.
            text = PMString(text.GetUTF16Buffer(), text.NumUTF16TextChars() - removed);
            text.SetTranslatable(kFalse);
            SetWidgetText(this, kZqAboutStatusWidgetID, text);
            ++fSteps;
            // The value returned is the wait until the next run.
            return kAnimationDelay;
        }
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        // `news` can be true only when there is a portal, which is what makes the use of `portal`
        // further down valid. Without a portal the up-to-date text is shown.
        const bool news = portal && portal->HasNews();
        PMString text(news ? "A671aDx" : "1579aDVok", kTranslateDuringCall);
        // Only the text for a newer release has its parameter replaced, by the version.
        if (news)
            StringUtils::ReplaceStringParameters(&text, portal->GetLatestVersion());
        ShowLinks(this, news);
        SetWidgetText(this, kZqAboutStatusWidgetID, text);
        // Without this the task would run again and write the same result over and over.
        // AutoDetach uninstalls it as well, for a dialog closed before any news came.
        UninstallTask();
        return 0;
    }

private:
    // The steps taken so far; only the remainder by 4 matters.
    int32 fSteps = 0;
};

// The status text in the product's colour, grey while disabled.
class CZqAboutDlgVersionStatusTextWidgetView final : public CStaticTextView {
public:
    using CStaticTextView::CStaticTextView;
    // Sets both colours outright without asking the base class. Components run from 0 to 1.
    void GetTextColors(RealRGBColor& text, RealRGBColor& disabled) const override {
        text = {0.8505882352941176, 0.5294117647058824, 0.39529411764705885};
        disabled = {0.5, 0.5, 0.5};
    }
};

// Once the news arrived: the newest release's summary.
class CZqAboutDlgVersionStatusTextWidgetTip final : public CPMUnknown<ITip> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTipText(const PMPoint&) override {
        // The news flag belongs to the dialog and not to this text widget, so the tip climbs to
        // the parent that has a dialog controller and reads the flag there.
        InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
        InterfacePtr<IDialogController> dialog(parent
                                                   ? static_cast<IDialogController*>(parent->QueryParentFor(
                                                         PMIID{IDialogController::kDefaultIID}))
                                                   : nullptr);
        // An empty tip is returned until the news is in, so the list is not asked for while the
        // check is still running.
        if (!dialog || !NewsArrived(dialog.get()))
            return {};
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        if (!portal)
            return {};
        PMString tip = portal->GetNewsList(nullptr);
        tip.Translate();
        return tip;
    }
};

// The logo at the screen's resolution.
class CZqAboutDlgLogoControlView final : public DVControlView {
public:
    using DVControlView::DVControlView;
    void Draw(IGraphicsPort* port) override {
        // Stays at 1 when the port has no window or the window gives no scale factor.
        PMReal factor = 1;
        InterfacePtr<IWindowPort> window(port, UseDefaultIID());
        if (InterfacePtr<IWindowScaleFactor> scale(window.get(), UseDefaultIID()); scale)
            factor = scale->GetScaleFactor();
        IconHandler icon;
        // Written as a negated comparison so that a factor that is not a number is refused along
        // with zero and negative ones; the factor is a divisor below.
        if (!(factor > 0) || !icon.LoadIcon(GetRsrcPluginID(), GetRsrcID(), factor))
            return;
        // The icon is loaded at the screen's scale and drawn smaller by the same factor, so its
        // size in the dialog doesn't change. With a factor of 2 it is loaded at 2 and drawn at
        // 0.5, which gives twice the detail in the same space.
        icon.DrawIcon(port, GetContentToWindowTransform().After(PMMatrix::Scale(1 / factor, 1 / factor)));
    }
};

const ImplementationInfo kImplementations[] = {
    {kZqAboutDlgActionComponentImpl, &host::MakeImplementation<CZqAboutDlgActionComponent>},
    {kZqAboutDlgDialogControllerImpl, &host::MakeImplementation<CZqAboutDlgDialogController>},
    {kZqAboutDlgDialogObserverImpl, &host::MakeImplementation<CZqAboutDlgDialogObserver>},
    {kZqAboutDlgDialogIdleTaskImpl, &host::MakeImplementation<CZqAboutDlgDialogIdleTask>},
    {kZqAboutDlgLogoControlViewImpl, &host::MakeImplementation<CZqAboutDlgLogoControlView>},
    {kZqAboutDlgVersionStatusTextWidgetViewImpl,
     &host::MakeImplementation<CZqAboutDlgVersionStatusTextWidgetView>},
    {kZqAboutDlgVersionStatusTextWidgetTipImpl,
     &host::MakeImplementation<CZqAboutDlgVersionStatusTextWidgetTip>},
};

}  // namespace

// The span points at a table with static storage, so it stays valid after the call.
std::span<const ImplementationInfo> AboutBoxImplementations() { return kImplementations; }
