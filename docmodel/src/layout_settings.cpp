/*
 * Reads and changes the session's preferences for placing PDF pages, and reports the host's
 * coordinate limits. Setting and restoring share one helper, which skips the command when page and
 * crop already match. A caller can save the settings, set others, and restore the saved ones
 * afterwards.
 */
#include "docmodel/layout_settings.h"

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout_limits.h"
#include "host/pdf_place_prefs.h"
#include "host/session.h"
#include "host/utils_boss.h"

namespace {

// The host crop value of each crop index.
constexpr int32 kCropValues[] = {IPDFPlacePrefs::kCropToMedia, IPDFPlacePrefs::kCropToArt,
                                 IPDFPlacePrefs::kCropToBleed, IPDFPlacePrefs::kCropToTrim,
                                 IPDFPlacePrefs::kCropToPDF};

// An index outside the table, negative ones included, falls back to the art crop: 3 gives trim, 5
// gives art.
int32 CropValue(int32 cropIndex) {
    return cropIndex >= 0 && cropIndex < static_cast<int32>(std::size(kCropValues))
               ? kCropValues[cropIndex]
               : IPDFPlacePrefs::kCropToArt;
}

InterfacePtr<IPDFPlacePrefs> QuerySessionPDFPlacePrefs() {
    return InterfacePtr<IPDFPlacePrefs>(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
}

// Sets the session's preferences through the host's command unless they hold the values.
int32 ApplyPDFPlaceSettings(int32 page, int32 crop) {
    const InterfacePtr<IPDFPlacePrefs> prefs = QuerySessionPDFPlacePrefs();
    if (!prefs)
        return kFailure;
    if (prefs->GetPageNumber() == page && prefs->GetCrop() == crop)
        return kSuccess;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kSetPDFPlacePrefsCmdBoss));
    InterfacePtr<IPDFPlacePrefs> data(command.get(), UseDefaultIID());
    if (!data) {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return kFailure;
    }
    // The command's data starts as a copy of the current preferences, so that settings other than
    // page and crop keep their values.
    data->CopyFrom(prefs.get());
    data->SetPageNumber(page);
    data->SetCrop(crop);
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    // The failure is reported through the return value alone; the global error code is cleared so
    // that it does not affect later commands.
    if (result != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
}

}  // namespace

int32 SetPDFPlacePreferences(int32 page, int32 cropIndex) {
    // Pages count from 1. A smaller number means no change and is reported as success.
    if (page < 1)
        return kSuccess;
    return ApplyPDFPlaceSettings(page, CropValue(cropIndex));
}

bool GetPDFPlaceSettings(PDFPlaceSettings* settings) {
    const InterfacePtr<IPDFPlacePrefs> prefs = QuerySessionPDFPlacePrefs();
    if (!prefs || !settings)
        return false;
    settings->page = prefs->GetPageNumber();
    settings->crop = prefs->GetCrop();
    return true;
}

// The saved crop is already a host value, not an index, so it must not go through CropValue.
int32 RestorePDFPlaceSettings(const PDFPlaceSettings& settings) {
    return ApplyPDFPlaceSettings(settings.page, settings.crop);
}

// A result of 0 means the host's limits were unavailable, so it should not be used as a real
// limit.
double GetMaxHorizontalCoordinate() {
    InterfacePtr<ILayoutLimitsUtils> limits = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    return limits ? limits->GetMaxHorizontalCoordinate() : 0;
}

double GetMaxVerticalCoordinate() {
    InterfacePtr<ILayoutLimitsUtils> limits = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    return limits ? limits->GetMaxVerticalCoordinate() : 0;
}
