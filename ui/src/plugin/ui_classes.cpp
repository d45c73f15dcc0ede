/*
 * Holds the tables from which the host learns the plug-in's classes, the interface it adds to a
 * host class and its services, and joins the lists of implementations that back them. The tables
 * refer to implementations by ID alone, so an ID used here has to be registered somewhere: in the
 * joined list, or by the host or the core for the two that are borrowed from them. The accessors
 * at the end hand out spans, which the constructor of the global plug-in object passes on in its
 * description.
 */
#include "plugin/ui_classes.h"

#include <vector>

#include "dialogs/password_dialog.h"
#include "dialogs/story_dialogs.h"
#include "engine/data_import_preferences.h"
#include "host/actions.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/file_dialogs.h"
#include "host/host_ids.h"
#include "host/idle_scheduler.h"
#include "host/plug_in.h"
#include "host/selectable_dialogs.h"
#include "host/startup_services.h"
#include "host/subject.h"
#include "menu_actions/corvel_ui_actions.h"
#include "menu_imports/excel_options_dialog.h"
#include "menu_imports/open_file_dialogs.h"
#include "menu_imports/progress_dialogs.h"
#include "news/web_portal_actions.h"
#include "preferences/preferences_dialog.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"
#include "ui/web_portal.h"

namespace {

// The core's plain data-import preferences, as the set-preferences command carries them.
constexpr ImplementationID kCoreDataImportPreferencesImpl{kCorvelPrefix + 0x0C};

// An entry is the class's ID, a second ClassID that stays empty throughout this table, and pairs
// of an interface ID with the implementation that answers it. Data that an object works on sits
// beside its main interface on the same class: the General panel creates kCorvelUISetPrefsCmdBoss,
// asks that object for IID_ICORVELUIPREFERENCES and fills it in before processing it. Without that
// second pair the panel would find no values interface and return before storing the extensions.
const ClassDescription kClasses[] = {
    {kCorvelUIActionComponentBoss,
     ClassID{},
     {{PMIID{IActionComponent::kDefaultIID}, kCorvelUIActionComponentImpl},
      {PMIID{ISuppressedUI::kDefaultIID}, kCorvelUISuppressedUIImpl}}},
    // The news notifier; every object answers ISubject and IK2ServiceProvider through the host.
    {kZqWebPortalProviderBoss,
     ClassID{},
     {{IID_IZQWEBPORTAL, kZqWebPortalImpl},
      {PMIID{IIdleTask::kDefaultIID}, kZqWebPortalIdleTaskImpl},
      {PMIID{IObserver::kDefaultIID}, kZqWebPortalObserverImpl},
      {PMIID{IStartupShutdownService::kDefaultIID}, kZqWebPortalStartupShutdownServiceImpl}}},
    // The command that sets the plug-in's preferences, with the values it sets.
    {kCorvelUISetPrefsCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kCorvelUISetPrefsCmdImpl},
      {IID_ICORVELUIPREFERENCES, kCorvelUIPreferencesImpl}}},
    // The import's open-file dialogs: the text-file dialog works on a plain data-import
    // preferences of the core's (the core loads first), the workbook dialog on a flag.
    {kCorvelUITextFileDialogBoss,
     ClassID{},
     {{PMIID{IOpenFileDialog::kDefaultIID}, kCorvelUIGetSnapshotFileDialogImpl},
      {IID_IDATAIMPORTPREFERENCES, kCoreDataImportPreferencesImpl}}},
    {kCorvelUIExcelFileDialogBoss,
     ClassID{},
     {{PMIID{IOpenFileDialog::kDefaultIID}, kCorvelUIGetExcelFileDialogImpl},
      {PMIID{IBoolData::kDefaultIID}, host::kBoolDataImpl}}},
    {kZqWebPortalVersionAlertCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kZqWebPortalVersionAlertCmdImpl}}},
    {kZqWebPortalMenuBoss,
     ClassID{},
     {{PMIID{IActionComponent::kDefaultIID}, kZqWebPortalActionComponentImpl},
      {PMIID{ISuppressedUI::kDefaultIID}, kZqWebPortalSuppressedUIImpl}}},
    {kZqAboutDlgActionBoss,
     ClassID{},
     {{PMIID{IActionComponent::kDefaultIID}, kZqAboutDlgActionComponentImpl}}},
    // The preferences dialog's creator and its four panels' creators.
    {kCorvelUIPrefsDialogBoss,
     ClassID{},
     {{PMIID{IDialogCreator::kDefaultIID}, kCorvelUIPrefsDlgCreatorImpl}}},
    {kCorvelUIDataPrefsPanelBoss,
     ClassID{},
     {{PMIID{IPanelCreator::kDefaultIID}, kCorvelUIDataPrefsPanelCreatorImpl}}},
    {kCorvelUIViewPrefsPanelBoss,
     ClassID{},
     {{PMIID{IPanelCreator::kDefaultIID}, kCorvelUIViewPrefsPanelCreatorImpl}}},
    {kCorvelUIRangePrefsPanelBoss,
     ClassID{},
     {{PMIID{IPanelCreator::kDefaultIID}, kCorvelUIRangePrefsPanelCreatorImpl}}},
    {kCorvelUIGeneralPrefsPanelBoss,
     ClassID{},
     {{PMIID{IPanelCreator::kDefaultIID}, kCorvelUIGeneralPrefsPanelCreatorImpl}}},
};

// The plug-in's stored preferences live on the session workspace.
const AddIn kAddIns[] = {
    {host::kSessionWorkspaceBoss, {{IID_ICORVELUIPREFERENCES, kCorvelUIPersistPreferencesImpl}}},
};

// The notifier provides its own service and is a start-up service.
const ServiceDescription kServices[] = {
    {kZqWebPortalService, kZqWebPortalProviderBoss},
    {kStartupShutdownService, kZqWebPortalProviderBoss},
    {kDialogCreatorService, kCorvelUIPrefsDialogBoss},
    {ServiceID{kCorvelUIPrefsPanelService}, kCorvelUIDataPrefsPanelBoss},
    {ServiceID{kCorvelUIPrefsPanelService}, kCorvelUIViewPrefsPanelBoss},
    {ServiceID{kCorvelUIPrefsPanelService}, kCorvelUIRangePrefsPanelBoss},
    {ServiceID{kCorvelUIPrefsPanelService}, kCorvelUIGeneralPrefsPanelBoss},
};

}  // namespace

// The span carries just the address and length of the constant array, so the caller owns nothing
// and nothing is copied.
std::span<const ClassDescription> CorvelUIClasses() { return kClasses; }

// The interface ID added here is also on the set-preferences command, but with a different
// implementation: this one belongs to the stored values, the command's to the values on their way
// there.
std::span<const AddIn> CorvelUIAddIns() { return kAddIns; }

// A service ID may stand in several rows and a class may serve under several IDs: the four panel
// creators share kCorvelUIPrefsPanelService, and the notifier has two rows.
std::span<const ServiceDescription> CorvelUIServices() { return kServices; }

std::span<const ImplementationInfo> CorvelUIImplementations() {
    // Built on the first call and kept, because the returned span points into this vector. A plain
    // local would leave the caller with a dangling span, and being const the vector can't grow
    // later and move its entries.
    static const std::vector<ImplementationInfo> kImplementations = [] {
        std::vector<ImplementationInfo> all;
        // The entries are copied in the order of this list. A new part of the plug-in has to add
        // its function here, or the class table can name implementation IDs that are not
        // registered through this list.
        for (const std::span<const ImplementationInfo> part :
             {MenuActionImplementations(), WebPortalImplementations(), UIPreferencesImplementations(),
              ExcelOptionsDialogImplementations(), OpenFileDialogImplementations(),
              RunDialogImplementations(), WebPortalActionImplementations(), AboutBoxImplementations(),
              PasswordDialogImplementations(), StoryDialogImplementations(),
              PreferencesDialogImplementations()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return kImplementations;
}
