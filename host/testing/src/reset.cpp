/*
 * Puts the state that the testing helpers and the host keep between calls back to a known start,
 * by calling one reset function after another. It holds no state itself, takes no arguments and
 * reports nothing, so a test that needs other settings makes them after this call.
 */
#include "host/testing/reset.h"

#include "host/actions.h"
#include "host/core_foundation.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/idle_scheduler.h"
#include "host/launch_settings.h"
#include "host/testing/alerts.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/clipboard.h"
#include "host/testing/clock.h"
#include "host/testing/dialogs.h"
#include "host/testing/event_pump.h"
#include "host/testing/faults.h"
#include "host/testing/fonts.h"
#include "host/testing/graphic_attributes.h"
#include "host/testing/languages.h"
#include "host/testing/layout_limits.h"
#include "host/testing/locale_setting.h"
#include "host/testing/object_model.h"
#include "host/testing/plugin_list.h"
#include "host/testing/progress.h"
#include "host/testing/recorders.h"
#include "host/testing/resources.h"
#include "host/testing/threading.h"
#include "host/testing/translations.h"
#include "host/testing/url_log.h"
#include "host/volumes.h"

namespace host::testing {

// State that outlives a test needs a call here; without one, what a test sets would carry over
// into the next.
void ResetStandIn() {
    SetRecording(true);
    ClearAllocationFailure();
    FailNumberFormatterCreation(false);
    SetLocaleNumberSeparators(NumberSeparators{});
    ClearThreadLocalValues();
    ResetDialogs();
    ResetFileDialogs();
    // Empties the lists of dialogs and panels only; the classes and services registered along with
    // them are not touched by this call.
    ForgetSelectableDialogs();
    ClearRecordedAlerts();
    ClearPlugInVersionOverrides();
    ResetEventPump();
    SetModifierKeys(false, false, false);
    SetUISuppressed(false);
    ClearInstalledResources();
    UseVirtualClock();
    ResetProgressBars();
    ResetApplication();
    host::IdleScheduler::Reset();
    host::ClearLaunchSettings();
    ResetObjectModel();
    ClearOpenedURLs();
    ClearBroadcastLog();
    ClearClipboard();
    ClearFileOperationFailures();
    // Some settings have no clearing function and are given their starting value outright, here
    // and in the calls below.
    SetBootVolumeName(u"Disk");
    SetVolumesFolder("/Volumes");
    ResetFolders();
    ResetAppInstallationFolder();
    SetMaxCoordinates(15552, 15552);
    ClearTranslations();
    ClearApplicationLanguages();
    ResetFontCatalogue();
    ClearGraphicAttributeReadFailures();
    SetLocaleSetting(0);
}

}  // namespace host::testing
