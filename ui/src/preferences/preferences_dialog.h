#pragma once
// The preferences dialog: one dialog with four switchable panels that edit the data-import
// preferences of the active context (the front document's, else the session's): Data (the
// delimited format and its characters), View (how often the layout is drawn during an import),
// Range (the records an import takes) and General (the rest, and the plug-in's own extra file
// extensions). Each panel's OK is one set-preferences command that changes its fields only.

#include <span>

#include "host/actions.h"
#include "host/ids.h"
#include "host/object_model.h"

// The dialog's creator is provided for the dialog creator service under this class; its panels'
// creators for the panel service below.
constexpr ClassID kCorvelUIPrefsDialogBoss{0x157910};
constexpr int32 kCorvelUIPrefsPanelService = 0x157900;
constexpr int16 kPrefsDialogResourceID = 15070;

// The panels, each just below its block of widget IDs.
constexpr WidgetID kDataPrefsPanelID{0x157909};
constexpr WidgetID kViewPrefsPanelID{0x15791E};
constexpr WidgetID kRangePrefsPanelID{0x157928};
constexpr WidgetID kGeneralPrefsPanelID{0x157932};

// Data: the format preset, the four characters, the header flag, the doubled-quote setting,
// what a CR and a VT inside a field become, and the character set.
constexpr WidgetID kFormatPresetWidgetID{0x15790B};
constexpr WidgetID kFieldSeparatorWidgetID{0x15790D};
constexpr WidgetID kSubfieldSeparatorWidgetID{0x15790F};
constexpr WidgetID kRecordSeparatorWidgetID{0x157911};
constexpr WidgetID kQuoteWidgetID{0x157913};
constexpr WidgetID kFormatFlagWidgetID{0x157914};
constexpr WidgetID kNoDoubledQuoteWidgetID{0x157915};
constexpr WidgetID kCRReplacementWidgetID{0x157917};
constexpr WidgetID kVTReplacementWidgetID{0x157919};
constexpr WidgetID kCharacterSetWidgetID{0x15791B};

// View: the cluster of the three modes (never, default, every n records) and n.
constexpr WidgetID kViewModeClusterWidgetID{0x15791F};
constexpr WidgetID kViewNeverWidgetID{0x157920};
constexpr WidgetID kViewEveryWidgetID{0x157922};
constexpr WidgetID kViewFrequencyWidgetID{0x157923};

// Range: the first and the last record.
constexpr WidgetID kFirstRecordPrefsWidgetID{0x15792A};
constexpr WidgetID kLastRecordPrefsWidgetID{0x15792C};

// General.
constexpr WidgetID kPicturePositionWidgetID{0x157934};
constexpr WidgetID kIgnoreMissingPicturesWidgetID{0x157936};
constexpr WidgetID kNoHeaderUpdateWidgetID{0x157937};
constexpr WidgetID kSkipOversetReportWidgetID{0x157938};
constexpr WidgetID kKeepCellFormattingWidgetID{0x157939};
constexpr WidgetID kTaggedTextKindWidgetID{0x15793D};
constexpr WidgetID kLinkDownloadsWidgetID{0x15793E};
constexpr WidgetID kDownloadsLimitWidgetID{0x15793F};
constexpr WidgetID kShowImportSummaryWidgetID{0x157940};
constexpr WidgetID kExtension1WidgetID{0x157942};
constexpr WidgetID kExtension2WidgetID{0x157943};
constexpr WidgetID kExtension3WidgetID{0x157944};

// The four preferences actions of the menu: the dialog opened at their panel, modal, over the
// kit dialog on top when there is one. False for another action.
bool DoPreferencesAction(ActionID action);

// The dialog's creator, its panels' creators, controllers and observers.
std::span<const ImplementationInfo> PreferencesDialogImplementations();
