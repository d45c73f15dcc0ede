// What the user sees of stored news: the version alert after a start-up check, and the
// web-portal menu (learn more, product page, news, contact support, install the update).

#include "news/web_portal_actions.h"

#include <string>
#include <vector>

#include "host/alerts.h"
#include "host/command.h"
#include "host/string_utils.h"
#include "host/utils_boss.h"
#include "news/corvel_release.h"
#include "news/web_links.h"
#include "ui/corvel_ui_ids.h"
#include "ui/json_store.h"
#include "ui/web_portal.h"

namespace {

// Marks finished text so that the host does not look it up as a string key.
PMString Untranslated(const std::string& text) {
    PMString string(text.c_str());
    string.SetTranslatable(kFalse);
    return string;
}

// Shows the newest stored release that the user has not seen yet, and offers its download.
class CZqWebPortalVersionAlertCmd final : public Command {
public:
    explicit CZqWebPortalVersionAlertCmd(Boss* boss) : Command(boss) { SetUndoability(kRegularUndo); }

protected:
    // Runs as a scheduled command, some time after the news arrived, so it checks the store afresh
    // and leaves quietly when there is nothing to show.
    void Do() override {
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        if (!portal || !ZqNewsStore::HasUnseenNews())
            return;
        InterfacePtr<IAlertUtils> alerts = UtilsBoss::QueryUtils<IAlertUtils>();
        // This test must come before GetLatestVersion, which records the version as shown;
        // otherwise an alert that never appears would still use up the news.
        if (!alerts || alerts->WillAlertShow(kZqWebPortalVersionAlertID) == 0)
            return;
        PMString message("1579wPAlrt", kTranslateDuringCall);
        const PMString latest = portal->GetLatestVersion();
        std::vector<NewsEntry> releases;
        PMString summary = portal->GetNewsList(&releases);
        // Each portal call opens the store for itself, so the list can be empty even though the
        // check above found news.
        if (releases.empty())
            return;
        // When the newest release has no summary, GetNewsList returns the key "1579wPNoSum"
        // instead of feed text, and the key must become text before it goes into the message.
        summary.Translate();
        PMString note;
        if (releases.size() > 1) {
            // The newest release is the one the message describes, so it is not counted: three
            // stored releases give 2 and the plural text, two give 1 and the singular, and one
            // gives no note.
            const std::size_t more = releases.size() - 1;
            note = PMString(more == 1 ? "A673wPplUs1" : "A673wPpLusN", kTranslateDuringCall);
            StringUtils::ReplaceStringParameters(&note, Untranslated(std::to_string(more)));
        }
        // A lone release leaves the note empty; a space stands in so that the message's last
        // parameter still gets some text.
        if (note.IsEmpty())
            note = Untranslated(" ");
        note.SetTranslatable(kFalse);
        StringUtils::ReplaceStringParameters(&message, latest, summary, note);
        const int16 answer = CAlert::WarningAlertWithDontShowAgain(
            message, kZqWebPortalVersionAlertID, 1, 1, PMString(kCorvelProductTradeName),
            PMString("A673wPDwnBtn"), PMString("A673wPIgBtn"), 3);
        // Any other answer needs no work here, because GetLatestVersion has already stored this
        // version as shown.
        if (answer == 1)
            OpenWebLink(ProductPageURL("#install").c_str());
    }
};

// The web-portal menu's actions.
class CZqWebPortalActionComponent final : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    // The install entry names the newest version while news is stored, and is enabled only then.
    void UpdateActionStates(IActiveContext*, ActionStateList* list, GSysPoint, IPMUnknown*) override {
        if (!list)
            return;
        for (int32 n = list->Length() - 1; n >= 0; --n) {
            if (list->GetNthAction(n) != kZqWebPortalInstallActionID)
                continue;
            InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
            // A missing portal counts as no news, which also guards the portal call below.
            const bool news = portal && portal->HasNews();
            PMString text("A673wPDwnLd", kTranslateDuringCall);
            // This call has a side effect: naming the version in the menu also stores it as the
            // last one shown.
            if (news)
                StringUtils::ReplaceStringParameters(&text, portal->GetLatestVersion());
            list->SetNthActionName(n, text);
            list->SetNthActionState(n, news ? kEnabledAction : kDisabledAction);
        }
    }

    // Does not ask whether news is stored; it relies on UpdateActionStates and IsActionDisabled to
    // hold back entries that do not apply. Unknown ids are ignored.
    void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override {
        switch (static_cast<uint32>(action)) {
        case static_cast<uint32>(kZqWebPortalLearnActionID):
            OpenWebLink(ProductPageURL("#learn").c_str());
            break;
        case static_cast<uint32>(kZqWebPortalProductActionID):
            OpenWebLink(ProductPageURL().c_str());
            break;
        case static_cast<uint32>(kZqWebPortalNewsActionID):
            OpenWebLink(ProductPageURL("#news").c_str());
            break;
        case static_cast<uint32>(kZqWebPortalSupportActionID):
            ComposeSupportMail(kCorvelProductWord, kCorvelReleaseLongVersion);
            break;
        case static_cast<uint32>(kZqWebPortalInstallActionID):
            OpenWebLink(ProductPageURL("#install").c_str());
            break;
        default:
            break;
        }
    }
};

// Exactly one of news and install is held back: news while news is stored, install otherwise.
class CZqWebPortalSuppressedUI final : public CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;
    bool16 IsActionDisabled(ActionID action) const override {
        if (action != kZqWebPortalNewsActionID && action != kZqWebPortalInstallActionID)
            return kFalse;
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        const bool news = portal && portal->HasNews();
        // With news stored, the news action compares true with true and is disabled, while install
        // compares false with true and stays. Without news, or without a portal, both results
        // flip.
        return (action == kZqWebPortalNewsActionID) == news ? kTrue : kFalse;
    }
};

const ImplementationInfo kImplementations[] = {
    {kZqWebPortalVersionAlertCmdImpl, &host::MakeImplementation<CZqWebPortalVersionAlertCmd>},
    {kZqWebPortalActionComponentImpl, &host::MakeImplementation<CZqWebPortalActionComponent>},
    {kZqWebPortalSuppressedUIImpl, &host::MakeImplementation<CZqWebPortalSuppressedUI>},
};

// Relies on the portal's action ids forming one run with learn lowest and install highest. An id
// added outside that run would not reach the portal's menu component.
bool IsWebPortalAction(ActionID action) {
    return static_cast<uint32>(action) >= static_cast<uint32>(kZqWebPortalLearnActionID) &&
           static_cast<uint32>(action) <= static_cast<uint32>(kZqWebPortalInstallActionID);
}

}  // namespace

// Creates a new component for the menu or the about dialog, depending on the action. The result is
// null for an id that belongs to neither, so callers must test it.
InterfacePtr<IActionComponent> QueryOwnActionComponent(ActionID action) {
    if (IsWebPortalAction(action))
        return CreateObject2<IActionComponent>(kZqWebPortalMenuBoss);
    if (action == kZqAboutActionID || action == kZqAboutOtherActionID)
        return CreateObject2<IActionComponent>(kZqAboutDlgActionBoss);
    return InterfacePtr<IActionComponent>(nullptr);
}

// The span points at a table with static lifetime, so it may be kept after the call.
std::span<const ImplementationInfo> WebPortalActionImplementations() { return kImplementations; }
