#pragma once
// Every implementation ID of the host's own, in one table. The IDs are data (a saved document
// names each implementation by its ID), so a number once given stays with its implementation.
// Each ID is written once, in HOST_IMPLEMENTATION_IDS, which defines the constants and feeds the
// check at the end: a clash is a compile error rather than a refusal when the host starts. A
// block of IDs handed out by computation goes into kImplementationBlocks.

#include <cstddef>
#include <iterator>

#include "host/command_data.h"
#include "host/host_ids.h"
#include "host/pdf_place_prefs.h"

namespace host {

// clang-format off
#define HOST_IMPLEMENTATION_IDS(X) \
    /* The object model's own, below the numbered block. */ \
    X(kMarkerImpl, ImplementationID{kHostPrefix + 0x0001}) /* answers interfaces a test adds */ \
    X(kPMPersistImpl, ImplementationID{kHostPrefix + 0x0002}) /* 304, on every object */ \
    X(kImplementationIDsImpl, ImplementationID{kHostPrefix + 0x0003}) /* 306, on every object */ \
    \
    /* Session and services (session.cpp, services.cpp). */ \
    X(kSessionImpl, HostImpl(1)) \
    X(kServiceRegistryImpl, HostImpl(2)) \
    X(kServiceProviderImpl, HostImpl(3)) \
    X(kActiveContextImpl, HostImpl(5)) \
    X(kPlugInListImpl, HostImpl(6)) \
    X(kSessionFlagsImpl, HostImpl(7)) \
    X(kClipboardControllerImpl, HostImpl(8)) \
    \
    /* Layout nodes and their utilities (layout.cpp). */ \
    X(kHierarchyImpl, HostImpl(20)) \
    X(kGeometryImpl, HostImpl(21)) \
    X(kTransformImpl, HostImpl(22)) \
    X(kItemFlagsImpl, HostImpl(23)) \
    X(kGraphicFrameDataImpl, HostImpl(24)) \
    X(kLayoutUtilsImpl, HostImpl(25)) \
    \
    /* Stories, text frames and text containers (text_model.cpp, text_frames.cpp, text_container.cpp). */ \
    X(kTextModelImpl, HostImpl(30)) \
    X(kFrameListImpl, HostImpl(31)) \
    X(kMultiColumnImpl, HostImpl(32)) \
    X(kFrameColumnImpl, HostImpl(33)) \
    X(kOwnedItemStrandImpl, HostImpl(34)) \
    X(kTextContainerImpl, HostImpl(35)) \
    \
    /* Documents and spreads (document.cpp). */ \
    X(kDocumentImpl, HostImpl(40)) \
    X(kSpreadListImpl, HostImpl(41)) \
    X(kMasterSpreadListImpl, HostImpl(42)) \
    X(kPageListImpl, HostImpl(43)) \
    X(kStoryListImpl, HostImpl(44)) \
    X(kSpreadImpl, HostImpl(45)) \
    X(kTextThreadsDisplayImpl, HostImpl(46)) \
    X(kSetShowTextThreadsCmdImpl, HostImpl(47)) \
    X(kShowTextThreadsCmdDataImpl, HostImpl(48)) \
    \
    /* Tables (tables.cpp). */ \
    X(kTableModelImpl, HostImpl(50)) \
    X(kTableLayoutImpl, HostImpl(51)) \
    X(kTableFrameImpl, HostImpl(52)) \
    X(kCellTextRangesImpl, HostImpl(53)) \
    X(kTableTextImpl, HostImpl(54)) \
    \
    /* Deleting and copying items (item_commands.cpp). */ \
    X(kDeleteItemCmdImpl, HostImpl(60)) \
    X(kItemCommandsImpl, HostImpl(61)) \
    X(kCopyCmdImpl, HostImpl(62)) \
    X(kCopyCmdDataImpl, HostImpl(63)) \
    X(kPlacementUtilsImpl, HostImpl(64)) \
    \
    /* Layout views and selection (selection.cpp). */ \
    X(kLayoutViewImpl, HostImpl(70)) \
    X(kViewWidgetImpl, HostImpl(71)) \
    X(kViewSelectionImpl, HostImpl(72)) \
    X(kSelectionManagerImpl, HostImpl(73)) \
    X(kSuiteListImpl, HostImpl(74)) \
    X(kTextTargetImpl, HostImpl(75)) \
    X(kDeselectPermissionImpl, HostImpl(76)) \
    X(kLayoutUIUtilsImpl, HostImpl(77)) \
    X(kSelectionUtilsImpl, HostImpl(78)) \
    \
    /* Concrete selections and their suites (selection_suites.cpp). */ \
    X(kConcreteSelectionImpl, HostImpl(2300)) \
    X(kLayoutTargetImpl, HostImpl(2301)) \
    X(kTextEditSuiteImpl, HostImpl(2302)) \
    X(kTextAttributeSuiteImpl, HostImpl(2303)) \
    \
    /* Layout windows (layout_window.cpp). */ \
    X(kLayoutWindowImpl, HostImpl(80)) \
    X(kLayoutControlViewImpl, HostImpl(81)) \
    X(kViewDrawingImpl, HostImpl(82)) \
    X(kViewRefreshImpl, HostImpl(83)) \
    X(kLayoutWindowUtilsImpl, HostImpl(84)) \
    \
    /* 90 to 99: the command data interfaces, public in host/command_data.h. */ \
    \
    /* Attributes (attributes.cpp): the report and the identity; the value implementations */ \
    /* follow as a block (AttrValueImpl below). */ \
    X(kAttrReportImpl, HostImpl(200)) \
    X(kAttrIdentityImpl, HostImpl(201)) \
    \
    /* Strands (strands.cpp). */ \
    X(kParaStrandImpl, HostImpl(230)) \
    X(kCharStrandImpl, HostImpl(231)) \
    \
    /* Text commands, utilities and kerning methods (text_commands.cpp). */ \
    X(kTextCmdDataImpl, HostImpl(240)) \
    X(kInsertTextCmdImpl, HostImpl(241)) \
    X(kDeleteTextCmdImpl, HostImpl(242)) \
    X(kReplaceTextCmdImpl, HostImpl(243)) \
    X(kApplyTextOverridesCmdImpl, HostImpl(244)) \
    X(kApplyTextStyleCmdImpl, HostImpl(245)) \
    X(kClearTextOverridesCmdImpl, HostImpl(246)) \
    X(kTextModelCmdsImpl, HostImpl(247)) \
    X(kTextAttributeUtilsImpl, HostImpl(248)) \
    X(kTextScannerImpl, HostImpl(249)) \
    X(kMetricsKerningImpl, HostImpl(250)) \
    X(kOpticalKerningImpl, HostImpl(251)) \
    X(kDeleteStoryCmdImpl, HostImpl(252)) \
    X(kStoryCommandsImpl, HostImpl(253)) \
    \
    /* Masters (masters.cpp). */ \
    X(kMasterSpreadImpl, HostImpl(300)) \
    X(kAppliedMasterImpl, HostImpl(301)) \
    X(kMasterOverridesImpl, HostImpl(302)) \
    X(kApplyMasterCmdImpl, HostImpl(303)) \
    X(kApplyMasterCmdDataImpl, HostImpl(304)) \
    X(kMasterItemImpl, HostImpl(305)) \
    X(kOverrideMasterItemCmdImpl, HostImpl(306)) \
    X(kOverrideItemDataImpl, HostImpl(307)) \
    \
    /* PDF place preferences and the layout's limits (pdf_place_prefs.cpp, layout_limits.cpp). */ \
    X(kSetPDFPlacePrefsCmdImpl, HostImpl(313)) \
    X(kLayoutLimitsImpl, HostImpl(314)) \
    \
    /* Deleting pages (page_deletion.cpp). */ \
    X(kDeletePageCmdImpl, HostImpl(315)) \
    \
    /* Catalogues: styles, swatches, languages, stroke styles, the workspace, fonts, arrowheads and */ \
    /* sections (each in its own source). */ \
    X(kStyleTreeNodeImpl, HostImpl(320)) \
    X(kParagraphStyleListImpl, HostImpl(321)) \
    X(kCharacterStyleListImpl, HostImpl(322)) \
    X(kObjectStyleListImpl, HostImpl(323)) \
    X(kSwatchImpl, HostImpl(330)) \
    X(kSwatchListImpl, HostImpl(331)) \
    X(kSwatchUtilsImpl, HostImpl(332)) \
    X(kUIColorUtilsImpl, HostImpl(333)) \
    X(kUIColorTableImpl, HostImpl(334)) \
    X(kLanguageImpl, HostImpl(340)) \
    X(kDocumentLanguageListImpl, HostImpl(341)) \
    X(kApplicationLanguageListImpl, HostImpl(342)) \
    X(kCopyLanguageCmdImpl, HostImpl(343)) \
    X(kStrokeStyleImpl, HostImpl(350)) \
    X(kStrokeStyleListImpl, HostImpl(351)) \
    X(kStrokeStyleUtilsImpl, HostImpl(352)) \
    X(kWorkspaceImpl, HostImpl(360)) \
    X(kPageSetupPrefsImpl, HostImpl(361)) \
    X(kFontImpl, HostImpl(370)) \
    X(kFontFamilyImpl, HostImpl(371)) \
    X(kFontManagerImpl, HostImpl(372)) \
    X(kDocumentFontListImpl, HostImpl(373)) \
    X(kArrowheadNameImpl, HostImpl(380)) \
    X(kSectionListImpl, HostImpl(390)) \
    \
    /* Page-item states and paths (page_items.cpp). */ \
    X(kItemStateImpl, HostImpl(500)) \
    X(kPathGeometryImpl, HostImpl(502)) \
    X(kLayerStateImpl, HostImpl(503)) \
    X(kPathUtilsImpl, HostImpl(504)) \
    X(kSetItemStateCmdImpl, HostImpl(507)) \
    X(kSelectableItemImpl, HostImpl(508)) \
    X(kLayoutSelectionSuiteImpl, HostImpl(509)) \
    \
    /* Layout commands (layout_commands.cpp). */ \
    X(kResizeCmdImpl, HostImpl(510)) \
    X(kResizeCmdDataImpl, HostImpl(511)) \
    X(kSetBoundsCmdImpl, HostImpl(512)) \
    X(kSetBoundsCmdDataImpl, HostImpl(513)) \
    X(kTransformCmdImpl, HostImpl(514)) \
    X(kTransformCmdDataImpl, HostImpl(515)) \
    X(kCompoundCmdImpl, HostImpl(516)) \
    X(kCommandListDataImpl, HostImpl(517)) \
    \
    /* Inline items (inline_items.cpp). */ \
    X(kInlineAnchorImpl, HostImpl(520)) \
    X(kAnchoredObjectDataImpl, HostImpl(521)) \
    X(kOwnedItemRunsImpl, HostImpl(522)) \
    \
    /* Anchored objects (anchored_objects.cpp). */ \
    X(kInlineGeometryImpl, HostImpl(800)) \
    X(kMakeInlineCmdImpl, HostImpl(801)) \
    X(kAnchoredSettingsCmdImpl, HostImpl(802)) \
    X(kTableAnchorFrameImpl, HostImpl(803)) /* 46638 on the table model (tables.cpp) */ \
    \
    /* Reading text (text_reading.cpp). */ \
    X(kTextStrandImpl, HostImpl(805)) \
    X(kStoryThreadImpl, HostImpl(806)) \
    X(kFontUtilsImpl, HostImpl(807)) \
    \
    /* Background composition (background_composition.cpp). */ \
    X(kIdleTaskMgrImpl, HostImpl(810)) \
    X(kAddPageForStoryCmdImpl, HostImpl(811)) \
    \
    /* Hyperlinks, cross-references and text destinations (hyperlinks.cpp). */ \
    X(kRangeObjectListImpl, HostImpl(820)) \
    X(kHyperlinkTableImpl, HostImpl(821)) \
    X(kHyperlinkImpl, HostImpl(822)) \
    X(kCrossReferenceInfoImpl, HostImpl(823)) \
    X(kCrossReferenceFormatImpl, HostImpl(824)) \
    X(kHyperlinkTextSourceImpl, HostImpl(825)) \
    X(kRangeObjectImpl, HostImpl(826)) \
    X(kTextDestinationImpl, HostImpl(827)) \
    X(kTextMarkerImpl, HostImpl(828)) \
    X(kRangeObjectUtilsImpl, HostImpl(829)) \
    X(kHyperlinkUtilsImpl, HostImpl(830)) \
    \
    /* Hyperlink destinations, appearance and page-item sources (hyperlinks.cpp, */ \
    /* hyperlink_destinations.cpp); new frames by command (frame_creation.cpp). */ \
    X(kHyperlinkAppearanceImpl, HostImpl(870)) \
    X(kHyperlinkOfSourceImpl, HostImpl(871)) \
    X(kPageItemHyperlinkSourceImpl, HostImpl(872)) \
    X(kHyperlinkDestinationImpl, HostImpl(873)) \
    X(kPageDestinationImpl, HostImpl(874)) \
    X(kDestinationURLImpl, HostImpl(875)) \
    X(kDocumentTitleImpl, HostImpl(876)) \
    X(kCreateFrameCmdImpl, HostImpl(880)) \
    X(kTargetDocumentDataImpl, HostImpl(881)) \
    X(kStoryDefaultsDataImpl, HostImpl(882)) \
    X(kStoryDefaultsImpl, HostImpl(883)) \
    X(kReplacePathCmdImpl, HostImpl(884)) \
    X(kPathCmdOptionsImpl, HostImpl(885)) \
    \
    /* Table rows (table_rows.cpp). */ \
    X(kTableCommandsImpl, HostImpl(540)) \
    X(kRowAttributesImpl, HostImpl(541)) \
    X(kRowEditCmdDataImpl, HostImpl(542)) \
    X(kInsertRowsCmdImpl, HostImpl(543)) \
    X(kDeleteRowsCmdImpl, HostImpl(544)) \
    X(kApplyRowAttributesCmdImpl, HostImpl(545)) \
    X(kCopyRowsCmdImpl, HostImpl(546)) \
    X(kCopyRowsCmdDataImpl, HostImpl(547)) \
    X(kRowMinHeightValueImpl, HostImpl(548)) \
    X(kRowFixedHeightValueImpl, HostImpl(549)) \
    \
    /* Graphic attributes (graphic_attributes.cpp). */ \
    X(kGraphicAttributeImpl, HostImpl(650)) \
    X(kGraphicAttributesImpl, HostImpl(651)) \
    X(kGraphicAttributeUtilsImpl, HostImpl(652)) \
    X(kGraphicAttributeListDataImpl, HostImpl(653)) \
    X(kApplyGraphicAttributesCmdImpl, HostImpl(654)) \
    \
    /* Object styles (object_styles.cpp). */ \
    X(kObjectStyleRefImpl, HostImpl(656)) \
    X(kObjectStyleImpl, HostImpl(657)) \
    X(kObjectStyleCategoriesImpl, HostImpl(658)) \
    X(kTextFrameOptionsDataImpl, HostImpl(659)) \
    X(kObjectStyleCmdDataImpl, HostImpl(660)) \
    X(kCreateObjectStyleCmdImpl, HostImpl(661)) \
    X(kApplyObjectStyleCmdImpl, HostImpl(662)) \
    X(kObjectStyleUtilsImpl, HostImpl(663)) \
    X(kObjectStyleOptionsUtilsImpl, HostImpl(664)) \
    X(kStyleGroupNameDataImpl, HostImpl(665)) \
    X(kStyleGroupParentDataImpl, HostImpl(666)) \
    X(kNewStyleGroupCmdImpl, HostImpl(667)) \
    \
    /* Text wrap (text_wrap.cpp). */ \
    X(kStandOffDataImpl, HostImpl(670)) \
    X(kContourOptionsDataImpl, HostImpl(671)) \
    X(kTextWrapUtilsImpl, HostImpl(672)) \
    X(kSetTextWrapCmdImpl, HostImpl(673)) \
    X(kTextWrapCmdDataImpl, HostImpl(674)) \
    \
    /* Setting matrices, moving to a point, centring content (layout_commands.cpp). */ \
    X(kSetMatrixCmdImpl, HostImpl(676)) \
    X(kMatrixCmdDataImpl, HostImpl(677)) \
    X(kMoveToPointCmdImpl, HostImpl(678)) \
    X(kCenterContentCmdImpl, HostImpl(679)) \
    \
    /* Text-frame insets, columns and options (text_frame_options.cpp). */ \
    X(kTextInsetImpl, HostImpl(681)) \
    X(kTextOptionsDataImpl, HostImpl(682)) \
    X(kTextFrameTextImpl, HostImpl(683)) \
    X(kColumnsCmdDataImpl, HostImpl(684)) \
    X(kSetColumnsCmdImpl, HostImpl(685)) \
    X(kTextInsetCmdDataImpl, HostImpl(686)) \
    X(kSetTextInsetCmdImpl, HostImpl(687)) \
    X(kSetTextOptionCmdImpl, HostImpl(688)) \
    \
    /* What the composer tells of laid-out text (composed_text.cpp). */ \
    X(kFrameListComposerImpl, HostImpl(690)) \
    X(kLineStrandImpl, HostImpl(692)) \
    \
    /* Text focuses (text_focus.cpp). */ \
    X(kTextFocusImpl, HostImpl(734)) \
    X(kTextFocusListImpl, HostImpl(735)) \
    \
    /* The application (application.cpp). */ \
    X(kApplicationImpl, HostImpl(600)) \
    \
    /* Pictures from bytes, fitting (picture_import.cpp, frame_fitting.cpp). */ \
    X(kImageContentImpl, HostImpl(601)) \
    X(kNewPageItemCmdDataImpl, HostImpl(602)) \
    X(kImportItemCmdImpl, HostImpl(603)) \
    X(kImportStreamCmdDataImpl, HostImpl(604)) \
    X(kImportStreamCmdImpl, HostImpl(605)) \
    X(kUIFlagDataImpl, HostImpl(606)) \
    X(kFrameFittingUtilsImpl, HostImpl(607)) \
    X(kFitContentPropCmdImpl, HostImpl(608)) \
    \
    /* Import providers (import_providers.cpp). */ \
    X(kPlainTextImportImpl, HostImpl(610)) \
    X(kPicturePlaceProviderImpl, HostImpl(611)) \
    \
    /* Links (links.cpp). */ \
    X(kLinkResourceImpl, HostImpl(620)) \
    X(kLinkImpl, HostImpl(621)) \
    X(kLinkManagerImpl, HostImpl(622)) \
    X(kLinkUtilsImpl, HostImpl(623)) \
    X(kLinkResourceUtilsImpl, HostImpl(624)) \
    \
    /* The text utility (text_utils.cpp). */ \
    X(kTextUtilsImpl, HostImpl(630)) \
    X(kMoveStoryTextCmdImpl, HostImpl(631)) \
    X(kMoveStoryTextCmdDataImpl, HostImpl(632)) \
    \
    /* Labels, the document's file record, associated items (item_labels.cpp). */ \
    X(kLabelOwnerImpl, HostImpl(635)) \
    X(kLabelTextImpl, HostImpl(636)) \
    X(kDocumentFileRecordImpl, HostImpl(637)) \
    /* Document data blobs (data_blobs.cpp), story edit locks (story_edit_locks.cpp). */ \
    X(kDataBlobsImpl, HostImpl(643)) \
    X(kDataBlobUtilsImpl, HostImpl(644)) \
    X(kStoryEditLocksImpl, HostImpl(645)) \
    X(kSystemInfoImpl, HostImpl(646)) /* 269 on the session (application.cpp) */ \
    X(kDeleteAssociatedItemCmdImpl, HostImpl(638)) \
    \
    /* What text containers and tables add for frame content (text_container.cpp, tables.cpp). */ \
    X(kThreadLayoutImpl, HostImpl(640)) \
    X(kCellTextDataImpl, HostImpl(642)) \
    X(kTableUtilsImpl, HostImpl(641)) \
    \
    /* Placing files and captions (placing.cpp, captions.cpp). */ \
    X(kImportSettingsImpl, HostImpl(700)) \
    X(kLastImportImpl, HostImpl(701)) \
    X(kImportUtilsImpl, HostImpl(702)) \
    X(kCaptionImpl, HostImpl(703)) \
    X(kSetCaptionCmdImpl, HostImpl(704)) \
    \
    /* Hyperlinks to files (hyperlink_files.cpp); ICML export and import (icml_writer.cpp, */ \
    /* icml_reader.cpp). */ \
    X(kFileDestinationImpl, HostImpl(950)) \
    X(kLinkedObjectImpl, HostImpl(951)) \
    X(kHyperlinkObjectUtilsImpl, HostImpl(952)) \
    X(kICMLExportUtilsImpl, HostImpl(953)) \
    X(kICMLImportProviderImpl, HostImpl(954)) \
    \
    /* The tagged-text form of attributes and the session's attribute list (attribute_tags.cpp). */ \
    X(kAttrTagsImpl, HostImpl(900)) \
    X(kTextAttributeListImpl, HostImpl(901)) \
    \
    /* Actions of layout nodes (item_actions.cpp). */ \
    X(kActionListImpl, HostImpl(1200)) \
    X(kActionDataImpl, HostImpl(1201)) \
    X(kActionCommandsImpl, HostImpl(1202)) \
    X(kEditActionCmdImpl, HostImpl(1203)) \
    X(kActionCmdDataImpl, HostImpl(1204)) \
    \
    /* Subjects (subject.cpp). */ \
    X(kSubjectImpl, HostImpl(1210)) \
    \
    /* Making tables, their anchors and measures (table_creation.cpp). */ \
    X(kNewTableCmdImpl, HostImpl(1220)) \
    X(kNewTableCmdDataImpl, HostImpl(1221)) \
    X(kTableAnchorImpl, HostImpl(1222)) \
    X(kTableGeometryImpl, HostImpl(1223)) \
    \
    /* Label records of items and cells, cell attributes (label_records.cpp). */ \
    X(kItemLabelRecordImpl, HostImpl(1400)) \
    X(kLabelRecordDataImpl, HostImpl(1401)) \
    X(kCellLabelIdentityImpl, HostImpl(1402)) \
    X(kSetItemLabelCmdImpl, HostImpl(1403)) \
    X(kCellAttributesImpl, HostImpl(1404)) \
    X(kApplyCellAttributesCmdImpl, HostImpl(1405)) \
    X(kCellAttributesCmdDataImpl, HostImpl(1406)) \
    \
    /* Content objects of frames (content_objects.cpp). */ \
    X(kContentObjectRefImpl, HostImpl(1410)) \
    X(kContentObjectDataImpl, HostImpl(1411)) \
    X(kContentKind0Impl, HostImpl(1412)) \
    X(kContentKind1Impl, HostImpl(1413)) \
    X(kContentKind2Impl, HostImpl(1414)) \
    X(kContentKind3Impl, HostImpl(1415)) \
    X(kContentKind4Impl, HostImpl(1416)) \
    X(kNewContentKind0CmdImpl, HostImpl(1417)) \
    X(kNewContentKind1CmdImpl, HostImpl(1418)) \
    X(kNewContentKind2CmdImpl, HostImpl(1419)) \
    X(kNewContentKind3CmdImpl, HostImpl(1420)) \
    X(kNewContentKind4CmdImpl, HostImpl(1421)) \
    \
    /* Copies kept apart, inline copies released, text on a path (item_copies.cpp). */ \
    X(kItemCopyCmdDataImpl, HostImpl(1430)) \
    X(kCopyItemsApartCmdImpl, HostImpl(1431)) \
    X(kInlineItemUtilsImpl, HostImpl(1432)) \
    X(kTextOnPathImpl, HostImpl(1433)) \
    \
    /* The tagged-text import and its setting (tagged_text_import.cpp). */ \
    X(kTaggedTextImportProviderImpl, HostImpl(1340)) \
    X(kTaggedTextImportPrefsImpl, HostImpl(1341)) \
    X(kSetTaggedTextImportPrefsCmdImpl, HostImpl(1342)) \
    \
    /* The attributes styles hold of their own (styles.cpp). */ \
    X(kStyleAttributesImpl, HostImpl(1500)) \
    \
    /* Page-item adornments and their commands (adornments.cpp). */ \
    X(kPageItemAdornmentListImpl, HostImpl(1900)) \
    X(kAdornmentCmdImpl, HostImpl(1901)) \
    \
    /* The recording port (graphics_port.cpp), drawn runs and their lines (text_adornments.cpp). */ \
    X(kRecordingPortImpl, HostImpl(2450)) \
    X(kPortRecordingImpl, HostImpl(2451)) \
    X(kComposedRunDataImpl, HostImpl(2452)) \
    X(kComposedLineDataImpl, HostImpl(2453)) \
    X(kScaledArtPortImpl, HostImpl(2454)) \
    /* Adornment scale of the session workspace (adornment_shapes.cpp). */ \
    X(kAdornmentScalePrefsImpl, HostImpl(2455)) \
    /* Document signals, the save-as command and the document-file utility (doc_signals.cpp). */ \
    X(kSignalMgrImpl, HostImpl(2600)) \
    X(kDocumentSignalDataImpl, HostImpl(2601)) \
    X(kSaveAsCmdImpl, HostImpl(2602)) \
    X(kSaveAsCmdDataImpl, HostImpl(2603)) \
    X(kDocFileUtilsImpl, HostImpl(2604)) \
    X(kDocFileHandlerImpl, HostImpl(2605)) \
    /* Preflight and the panel manager (preflight.cpp). */ \
    X(kPreflightStateImpl, HostImpl(2650)) \
    X(kPreflightUtilsImpl, HostImpl(2651)) \
    X(kPanelMgrImpl, HostImpl(2652)) \
    /* Dialogs, widgets and windows (dialogs.cpp). */ \
    X(kDialogMgrImpl, HostImpl(2700)) \
    X(kWindowMgrImpl, HostImpl(2701)) \
    X(kDialogImpl, HostImpl(2702)) \
    X(kDialogStateImpl, HostImpl(2703)) \
    X(kDialogOwnWindowImpl, HostImpl(2704)) \
    X(kDialogWindowImpl, HostImpl(2705)) \
    X(kWindowLinkImpl, HostImpl(2706)) \
    X(kPanelControlDataImpl, HostImpl(2707)) \
    X(kWidgetStateImpl, HostImpl(2708)) \
    X(kControlViewImpl, HostImpl(2709)) \
    X(kTextControlDataImpl, HostImpl(2710)) \
    X(kTriStateControlDataImpl, HostImpl(2711)) \
    X(kStringListControlDataImpl, HostImpl(2712)) \
    X(kDropDownListControllerImpl, HostImpl(2713)) \
    X(kProgressBarControlDataImpl, HostImpl(2714)) \
    X(kDialogObserverImpl, HostImpl(2715)) \
    X(kClusterPanelDataImpl, HostImpl(2718)) \
    /* Dialogs with switchable panels (selectable_dialogs.cpp). */ \
    X(kSelectableDialogSwitcherImpl, HostImpl(2716)) \
    X(kSelectableDialogControllerImpl, HostImpl(2717)) \
    /* Alerts, the About box's widgets and the ports they draw into (alerts.cpp, dialogs.cpp, \
       graphics_port.cpp). */ \
    X(kAlertUtilsImpl, HostImpl(2760)) \
    X(kWindowPortImpl, HostImpl(2761)) \
    X(kWindowScaleFactorImpl, HostImpl(2762)) \
    X(kWidgetParentImpl, HostImpl(2763)) \
    X(kStaticTextViewImpl, HostImpl(2764)) \
    /* File dialogs (file_dialogs.cpp). */ \
    X(kSaveFileDialogImpl, HostImpl(2800)) \
    /* The host panel's fields, the key focus, the widget utilities and the field commands */ \
    /* (host_fields.cpp). */ \
    X(kHostWidgetStateImpl, HostImpl(2850)) \
    X(kHostControlViewImpl, HostImpl(2851)) \
    X(kHostTextControlDataImpl, HostImpl(2852)) \
    X(kHostTextSelectionImpl, HostImpl(2853)) \
    X(kHostEventHandlerImpl, HostImpl(2854)) \
    X(kHostPanelControlDataImpl, HostImpl(2856)) \
    X(kWidgetUtilsImpl, HostImpl(2857)) \
    X(kEventDispatcherImpl, HostImpl(2858)) \
    X(kHostPanelsImpl, HostImpl(2859)) \
    X(kFieldCmdImpl, HostImpl(2860)) \
    X(kFieldCmdValueImpl, HostImpl(2861))
// clang-format on

#define HOST_DEFINE_IMPLEMENTATION_ID(name, id) constexpr ImplementationID name = id;
HOST_IMPLEMENTATION_IDS(HOST_DEFINE_IMPLEMENTATION_ID)
#undef HOST_DEFINE_IMPLEMENTATION_ID

// The attribute value implementations: one per value kind, kAttrValueKindCount IDs from
// AttrValueImpl(0).
constexpr uint32 kAttrValueKindCount = 20;
constexpr ImplementationID AttrValueImpl(uint32 kind) { return HostImpl(202 + kind); }

namespace impl_id_check {

constexpr ImplementationID kSingleImplementationIDs[] = {
#define HOST_LIST_IMPLEMENTATION_ID(name, id) name,
    HOST_IMPLEMENTATION_IDS(HOST_LIST_IMPLEMENTATION_ID)
#undef HOST_LIST_IMPLEMENTATION_ID
    // The command data interfaces, public in host/command_data.h.
    kIntDataImpl,
    kBoolDataImpl,
    kUIDDataImpl,
    kStringDataImpl,
    kRealNumberDataImpl,
    kPointDataImpl,
    kRangeDataImpl,
    kBoolListDataImpl,
    kClassIDDataImpl,
    kPointerDataImpl,
    // The PDF place preferences, public in host/pdf_place_prefs.h.
    kPDFPlacePrefsImpl,
};

// Consecutive IDs that one source hands out by computation.
struct ImplementationBlock {
    ImplementationID first;
    uint32 count;
};
constexpr ImplementationBlock kImplementationBlocks[] = {{AttrValueImpl(0), kAttrValueKindCount}};

constexpr bool InBlock(ImplementationID id, const ImplementationBlock& block) {
    return static_cast<uint32>(id) >= static_cast<uint32>(block.first) &&
           static_cast<uint32>(id) - static_cast<uint32>(block.first) < block.count;
}

constexpr bool BlocksOverlap(const ImplementationBlock& a, const ImplementationBlock& b) {
    return InBlock(a.first, b) || InBlock(b.first, a);
}

// No two IDs equal, no ID inside a block, no two blocks overlapping.
constexpr bool ImplementationIDsAreDistinct() {
    constexpr std::size_t kSingles = std::size(kSingleImplementationIDs);
    constexpr std::size_t kBlocks = std::size(kImplementationBlocks);
    for (std::size_t i = 0; i < kSingles; ++i) {
        for (std::size_t j = i + 1; j < kSingles; ++j) {
            if (kSingleImplementationIDs[i] == kSingleImplementationIDs[j])
                return false;
        }
        for (std::size_t b = 0; b < kBlocks; ++b) {
            if (InBlock(kSingleImplementationIDs[i], kImplementationBlocks[b]))
                return false;
        }
    }
    for (std::size_t a = 0; a < kBlocks; ++a) {
        for (std::size_t b = a + 1; b < kBlocks; ++b) {
            if (BlocksOverlap(kImplementationBlocks[a], kImplementationBlocks[b]))
                return false;
        }
    }
    return true;
}

static_assert(ImplementationIDsAreDistinct(), "two host implementations share an ID");

}  // namespace impl_id_check

}  // namespace host
