#pragma once
// The user-interface plug-in's IDs, all in its block: its implementations and classes, and the
// actions of its menus. One number often serves an implementation, a class and an action at
// once; the host keeps the kinds apart.

#include "foundation/corvel_ids.h"

// Implementations and the class of the action component.
constexpr ImplementationID kCorvelUIActionComponentImpl{kCorvelUIPrefix + 0x00};
constexpr ImplementationID kCorvelUISuppressedUIImpl{kCorvelUIPrefix + 0x0A};
constexpr ClassID kCorvelUIActionComponentBoss{kCorvelUIPrefix + 0x00};

// The story dialogs' controllers and observers.
constexpr ImplementationID kMakeHeaderDlgControllerImpl{kCorvelUIPrefix + 0x19};
constexpr ImplementationID kMakeHeaderDlgObserverImpl{kCorvelUIPrefix + 0x1A};
constexpr ImplementationID kCorvelUINameStoryDlgControllerImpl{kCorvelUIPrefix + 0x1E};
constexpr ImplementationID kCorvelUINameStoryDlgObserverImpl{kCorvelUIPrefix + 0x1F};
constexpr ImplementationID kCorvelUINameSubstoryDlgControllerImpl{kCorvelUIPrefix + 0x20};
constexpr ImplementationID kFindStoryDlgControllerImpl{kCorvelUIPrefix + 0x21};

// The news notifier's object, its implementations, and the version alert's command.
constexpr ClassID kZqWebPortalProviderBoss{kCorvelUIPrefix + 0xC8};
constexpr ImplementationID kZqWebPortalImpl{kCorvelUIPrefix + 0xC9};
constexpr ImplementationID kZqWebPortalIdleTaskImpl{kCorvelUIPrefix + 0xCA};
constexpr ImplementationID kZqWebPortalObserverImpl{kCorvelUIPrefix + 0xCB};
constexpr ImplementationID kZqWebPortalStartupShutdownServiceImpl{kCorvelUIPrefix + 0xCF};
constexpr ClassID kZqWebPortalVersionAlertCmdBoss{kCorvelUIPrefix + 0xC9};
constexpr ImplementationID kZqWebPortalVersionAlertCmdImpl{kCorvelUIPrefix + 0xCC};
// The web-portal menu's action component and its suppressed-UI answers, on an object of their own.
constexpr ImplementationID kZqWebPortalActionComponentImpl{kCorvelUIPrefix + 0xCD};
constexpr ImplementationID kZqWebPortalSuppressedUIImpl{kCorvelUIPrefix + 0xCE};
constexpr ClassID kZqWebPortalMenuBoss{kCorvelUIPrefix + 0xCD};
// The version alert's ID, which its "don't show again" box goes by.
constexpr int32 kZqWebPortalVersionAlertID = kCorvelUIPrefix + 0xC9;

// The About box: its action component's object, its dialog's implementations and widgets.
constexpr ClassID kZqAboutDlgActionBoss{kCorvelUIPrefix + 0xE9};
constexpr ImplementationID kZqAboutDlgDialogControllerImpl{kCorvelUIPrefix + 0xE6};
constexpr ImplementationID kZqAboutDlgDialogObserverImpl{kCorvelUIPrefix + 0xE7};
constexpr ImplementationID kZqAboutDlgLogoControlViewImpl{kCorvelUIPrefix + 0xE8};
constexpr ImplementationID kZqAboutDlgActionComponentImpl{kCorvelUIPrefix + 0xE9};
constexpr ImplementationID kZqAboutDlgVersionStatusTextWidgetViewImpl{kCorvelUIPrefix + 0xEA};
constexpr ImplementationID kZqAboutDlgVersionStatusTextWidgetTipImpl{kCorvelUIPrefix + 0xEB};
constexpr ImplementationID kZqAboutDlgDialogIdleTaskImpl{kCorvelUIPrefix + 0xEC};
constexpr WidgetID kZqAboutProductPageWidgetID{kCorvelUIPrefix + 0xF2};
constexpr WidgetID kZqAboutHostWidgetID{kCorvelUIPrefix + 0xF4};
constexpr WidgetID kZqAboutStatusWidgetID{kCorvelUIPrefix + 0xF9};
constexpr WidgetID kZqAboutInstallWidgetID{kCorvelUIPrefix + 0xFA};
// The About box's 'VIEW' resource, and the logo's picture resource.
constexpr int16 kZqAboutDialogResourceID = 19706;

// Menu actions.
constexpr ActionID kCorvelUIImportActionID{kCorvelUIPrefix + 0x00};
constexpr ActionID kCorvelUIImportClipboardActionID{kCorvelUIPrefix + 0x01};
constexpr ActionID kCorvelUIImportFoundStoryActionID{kCorvelUIPrefix + 0x02};
constexpr ActionID kCorvelUIHeaderDialogActionID{kCorvelUIPrefix + 0x03};
constexpr ActionID kCorvelUIUpdateHeadersActionID{kCorvelUIPrefix + 0x04};
constexpr ActionID kCorvelUIPrototypeActionID{kCorvelUIPrefix + 0x05};
constexpr ActionID kCorvelUINameStoryActionID{kCorvelUIPrefix + 0x06};
constexpr ActionID kCorvelUINameSubStoryActionID{kCorvelUIPrefix + 0x07};
constexpr ActionID kCorvelUIFindStoryActionID{kCorvelUIPrefix + 0x08};
// The preference panels: data, view, range, general.
constexpr ActionID kCorvelUIDataPrefsActionID{kCorvelUIPrefix + 0x0B};
constexpr ActionID kCorvelUIViewPrefsActionID{kCorvelUIPrefix + 0x0C};
constexpr ActionID kCorvelUIRangePrefsActionID{kCorvelUIPrefix + 0x0D};
constexpr ActionID kCorvelUIGeneralPrefsActionID{kCorvelUIPrefix + 0x0E};
// Five actions insert the characters of kInsertCharacters, in order.
constexpr ActionID kCorvelUIInsertCharActionID{kCorvelUIPrefix + 0x14};
constexpr ActionID kCorvelUILockPrototypeActionID{kCorvelUIPrefix + 0x1C};
constexpr ActionID kCorvelUIPrototypeBadgeActionID{kCorvelUIPrefix + 0x1D};
// The same characters into the first and the second field of a host panel, and U+FFFD.
constexpr ActionID kCorvelUIInsertFieldCharActionID{kCorvelUIPrefix + 0x1E};
constexpr ActionID kCorvelUIInsertField2CharActionID{kCorvelUIPrefix + 0x23};
constexpr ActionID kCorvelUISaveLockedCopyActionID{kCorvelUIPrefix + 0x28};
constexpr ActionID kCorvelUIInsertField1ReplacementActionID{kCorvelUIPrefix + 0x29};
constexpr ActionID kCorvelUIInsertField2ReplacementActionID{kCorvelUIPrefix + 0x2A};
constexpr ActionID kCorvelUIClearMarkActionID{kCorvelUIPrefix + 0x2B};
constexpr ActionID kCorvelUIImportWorkbookActionID{kCorvelUIPrefix + 0x2E};
// The web-portal menu: learn more, product page, news, contact support, install update.
constexpr ActionID kZqWebPortalLearnActionID{kCorvelUIPrefix + 0xC8};
constexpr ActionID kZqWebPortalProductActionID{kCorvelUIPrefix + 0xC9};
constexpr ActionID kZqWebPortalNewsActionID{kCorvelUIPrefix + 0xCA};
constexpr ActionID kZqWebPortalSupportActionID{kCorvelUIPrefix + 0xCB};
constexpr ActionID kZqWebPortalInstallActionID{kCorvelUIPrefix + 0xCC};
// Both open the About box.
constexpr ActionID kZqAboutActionID{kCorvelUIPrefix + 0xE6};
constexpr ActionID kZqAboutOtherActionID{kCorvelUIPrefix + 0xE7};

// The characters the insert actions put: « » ≠ ≥ ≤.
constexpr UTF32TextChar kInsertCharacters[] = {0x00AB, 0x00BB, 0x2260, 0x2265, 0x2264};

// The plug-in's own preferences (ui/ui_preferences.h) and the command that sets them.
constexpr ImplementationID kCorvelUIPreferencesImpl{kCorvelUIPrefix + 0x05};
constexpr ImplementationID kCorvelUIPersistPreferencesImpl{kCorvelUIPrefix + 0x06};
constexpr ImplementationID kCorvelUISetPrefsCmdImpl{kCorvelUIPrefix + 0x07};
constexpr ClassID kCorvelUISetPrefsCmdBoss{kCorvelUIPrefix + 0x18};
// The Excel options dialog's controller (menu_imports/excel_options_dialog.h).
constexpr ImplementationID kCorvelUIExcelOptionsDialogControllerImpl{kCorvelUIPrefix + 0x0B};
// The open-file dialogs' implementations (menu_imports/open_file_dialogs.h).
constexpr ImplementationID kCorvelUIGetSnapshotFileDialogImpl{kCorvelUIPrefix + 0xE0};
constexpr ImplementationID kCorvelUIGetExcelFileDialogImpl{kCorvelUIPrefix + 0xE1};
// The password dialog's controller (dialogs/password_dialog.h).
constexpr ImplementationID kCorvelUIPasswordDialogControllerImpl{kCorvelUIPrefix + 0x13};
// The preferences dialog (preferences/preferences_dialog.h): its creator, and each panel's creator,
// controller and observer.
constexpr ImplementationID kCorvelUIPrefsDlgCreatorImpl{kCorvelUIPrefix + 0x22};
constexpr ImplementationID kCorvelUIDataPrefsPanelCreatorImpl{kCorvelUIPrefix + 0x24};
constexpr ImplementationID kCorvelUIDataPrefsPanelControllerImpl{kCorvelUIPrefix + 0x25};
constexpr ImplementationID kCorvelUIDataPrefsPanelObserverImpl{kCorvelUIPrefix + 0x26};
constexpr ImplementationID kCorvelUIViewPrefsPanelCreatorImpl{kCorvelUIPrefix + 0x27};
constexpr ImplementationID kCorvelUIViewPrefsPanelControllerImpl{kCorvelUIPrefix + 0x28};
constexpr ImplementationID kCorvelUIViewPrefPanelObserverImpl{kCorvelUIPrefix + 0x29};
constexpr ImplementationID kCorvelUIRangePrefsPanelCreatorImpl{kCorvelUIPrefix + 0x2A};
constexpr ImplementationID kCorvelUIRangePrefsPanelControllerImpl{kCorvelUIPrefix + 0x2B};
constexpr ImplementationID kCorvelUIGeneralPrefsPanelCreatorImpl{kCorvelUIPrefix + 0x2C};
constexpr ImplementationID kCorvelUIGeneralPrefsPanelControllerImpl{kCorvelUIPrefix + 0x2D};
constexpr ImplementationID kCorvelUILinkDownloadsCheckBoxObserverImpl{kCorvelUIPrefix + 0x2E};
// The classes of the dialog's creator and of its panels' creators.
constexpr ClassID kCorvelUIDataPrefsPanelBoss{kCorvelUIPrefix + 0x24};
constexpr ClassID kCorvelUIViewPrefsPanelBoss{kCorvelUIPrefix + 0x27};
constexpr ClassID kCorvelUIRangePrefsPanelBoss{kCorvelUIPrefix + 0x2A};
constexpr ClassID kCorvelUIGeneralPrefsPanelBoss{kCorvelUIPrefix + 0x2C};
