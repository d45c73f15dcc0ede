/*
 * Names numbers at compile time and proves them distinct while compiling. Most constants pass a
 * small number through HostImpl, three are built straight from kHostPrefix, and one run is
 * computed by AttrValueImpl. The nested namespace gathers the same constants into an array, adds
 * the computed run as a first ID and a count, and compares them all in a constexpr function that
 * feeds a static_assert. The check sees nothing but those two arrays, so a constant left out of
 * both compiles without being compared with anything.
 */
#pragma once
// Every implementation ID of the host's own, in one table. The IDs are data (a saved document
// names each implementation by its ID), so a number once given stays with its implementation.
// The check at the end makes a clash a compile error rather than a refusal when the host starts:
// a new ID goes into the table and into kSingleImplementationIDs (a block of IDs into
// kImplementationBlocks).

#include <cstddef>
#include <iterator>

#include "host/command_data.h"
#include "host/host_ids.h"

namespace host {

// The object model's own, below the numbered block.
constexpr ImplementationID kMarkerImpl{kHostPrefix + 0x0001};             // answers interfaces a test adds
// Built from the prefix directly, not through HostImpl, yet listed for the check like the rest.
// The comparison works on the full ID, so a HostImpl number that came out equal to one of these
// three would be caught as well.
constexpr ImplementationID kPMPersistImpl{kHostPrefix + 0x0002};          // 304, on every object
constexpr ImplementationID kImplementationIDsImpl{kHostPrefix + 0x0003};  // 306, on every object

// Session and services (session.cpp, services.cpp).
constexpr ImplementationID kSessionImpl = HostImpl(1);
constexpr ImplementationID kServiceRegistryImpl = HostImpl(2);
constexpr ImplementationID kServiceProviderImpl = HostImpl(3);
// The numbers go from 3 to 5 here. The check compares the constants of this build with one another
// and knows nothing of saved documents, so it would accept 4 without telling whether some document
// already uses that number.
constexpr ImplementationID kActiveContextImpl = HostImpl(5);

// Layout nodes and their utilities (layout.cpp).
constexpr ImplementationID kHierarchyImpl = HostImpl(20);
// Order and spacing inside a group carry no meaning for the check, which tests equality alone. A
// new member of this group can take a free number from 26 to 29 without moving a neighbour;
// changing an existing number would cut the tie to documents that hold it.
constexpr ImplementationID kGeometryImpl = HostImpl(21);
constexpr ImplementationID kTransformImpl = HostImpl(22);
constexpr ImplementationID kItemFlagsImpl = HostImpl(23);
constexpr ImplementationID kGraphicFrameDataImpl = HostImpl(24);
constexpr ImplementationID kLayoutUtilsImpl = HostImpl(25);

// Stories, text frames and text containers (text_model.cpp, text_frames.cpp, text_container.cpp).
constexpr ImplementationID kTextModelImpl = HostImpl(30);
constexpr ImplementationID kFrameListImpl = HostImpl(31);
constexpr ImplementationID kMultiColumnImpl = HostImpl(32);
constexpr ImplementationID kFrameColumnImpl = HostImpl(33);
constexpr ImplementationID kOwnedItemStrandImpl = HostImpl(34);
constexpr ImplementationID kTextContainerImpl = HostImpl(35);

// Documents and spreads (document.cpp).
constexpr ImplementationID kDocumentImpl = HostImpl(40);
constexpr ImplementationID kSpreadListImpl = HostImpl(41);
constexpr ImplementationID kMasterSpreadListImpl = HostImpl(42);
constexpr ImplementationID kPageListImpl = HostImpl(43);
constexpr ImplementationID kStoryListImpl = HostImpl(44);
constexpr ImplementationID kSpreadImpl = HostImpl(45);
constexpr ImplementationID kTextThreadsDisplayImpl = HostImpl(46);
constexpr ImplementationID kSetShowTextThreadsCmdImpl = HostImpl(47);
// This group fills 40 to 48, and the tables begin at 50, so 49 is the one number left before the
// next group.
constexpr ImplementationID kShowTextThreadsCmdDataImpl = HostImpl(48);

// Tables (tables.cpp).
constexpr ImplementationID kTableModelImpl = HostImpl(50);
constexpr ImplementationID kTableLayoutImpl = HostImpl(51);
constexpr ImplementationID kTableFrameImpl = HostImpl(52);
constexpr ImplementationID kCellTextRangesImpl = HostImpl(53);
constexpr ImplementationID kTableTextImpl = HostImpl(54);

// Deleting and copying items (item_commands.cpp).
constexpr ImplementationID kDeleteItemCmdImpl = HostImpl(60);
constexpr ImplementationID kItemCommandsImpl = HostImpl(61);
constexpr ImplementationID kCopyCmdImpl = HostImpl(62);
constexpr ImplementationID kCopyCmdDataImpl = HostImpl(63);
constexpr ImplementationID kPlacementUtilsImpl = HostImpl(64);

// Layout views and selection (selection.cpp).
constexpr ImplementationID kLayoutViewImpl = HostImpl(70);
constexpr ImplementationID kViewWidgetImpl = HostImpl(71);
constexpr ImplementationID kViewSelectionImpl = HostImpl(72);
constexpr ImplementationID kSelectionManagerImpl = HostImpl(73);
constexpr ImplementationID kSuiteListImpl = HostImpl(74);
constexpr ImplementationID kTextTargetImpl = HostImpl(75);
constexpr ImplementationID kDeselectPermissionImpl = HostImpl(76);
constexpr ImplementationID kLayoutUIUtilsImpl = HostImpl(77);
constexpr ImplementationID kSelectionUtilsImpl = HostImpl(78);

// Layout windows (layout_window.cpp).
constexpr ImplementationID kLayoutWindowImpl = HostImpl(80);
constexpr ImplementationID kLayoutControlViewImpl = HostImpl(81);
constexpr ImplementationID kViewDrawingImpl = HostImpl(82);
constexpr ImplementationID kViewRefreshImpl = HostImpl(83);
constexpr ImplementationID kLayoutWindowUtilsImpl = HostImpl(84);

// 90 to 99: the command data interfaces, public in host/command_data.h.

// Attributes (attributes.cpp): the report, the identity, then one value implementation per
// value kind, kAttrValueKindCount IDs from AttrValueImpl(0).
constexpr ImplementationID kAttrReportImpl = HostImpl(200);
// Sits directly below the computed run, whose kind 0 is 202. This ID and the report's are ordinary
// single entries in the check; they are not part of the block.
constexpr ImplementationID kAttrIdentityImpl = HostImpl(201);
// Used twice: as the number of value kinds and as the length of the block in the check, so raising
// it widens the checked range too. With 19 kinds the run is 202 to 220. Up to 28 kinds fit, ending
// at 229; a 29th would reach 230, which is kParaStrandImpl, and the static_assert would stop the
// build.
constexpr uint32 kAttrValueKindCount = 19;
// The caller must keep kind below kAttrValueKindCount, as nothing here tests it. Kind 0 gives
// HostImpl(202) and kind 18 gives HostImpl(220); kind 19 would give HostImpl(221), which lies
// outside the block and so outside the check. The kind is part of the saved ID, so reordering the
// kinds would make old documents name a different value implementation.
constexpr ImplementationID AttrValueImpl(uint32 kind) { return HostImpl(202 + kind); }

// Strands (strands.cpp).
constexpr ImplementationID kParaStrandImpl = HostImpl(230);
constexpr ImplementationID kCharStrandImpl = HostImpl(231);

// Text commands, utilities and kerning methods (text_commands.cpp).
constexpr ImplementationID kTextCmdDataImpl = HostImpl(240);
constexpr ImplementationID kInsertTextCmdImpl = HostImpl(241);
constexpr ImplementationID kDeleteTextCmdImpl = HostImpl(242);
constexpr ImplementationID kReplaceTextCmdImpl = HostImpl(243);
constexpr ImplementationID kApplyTextOverridesCmdImpl = HostImpl(244);
constexpr ImplementationID kApplyTextStyleCmdImpl = HostImpl(245);
constexpr ImplementationID kClearTextOverridesCmdImpl = HostImpl(246);
constexpr ImplementationID kTextModelCmdsImpl = HostImpl(247);
constexpr ImplementationID kTextAttributeUtilsImpl = HostImpl(248);
constexpr ImplementationID kTextScannerImpl = HostImpl(249);
constexpr ImplementationID kMetricsKerningImpl = HostImpl(250);
constexpr ImplementationID kOpticalKerningImpl = HostImpl(251);
constexpr ImplementationID kDeleteStoryCmdImpl = HostImpl(252);
// This group runs from 240 to 253 without a gap, so its next free number is 254.
constexpr ImplementationID kStoryCommandsImpl = HostImpl(253);

// Masters (masters.cpp).
constexpr ImplementationID kMasterSpreadImpl = HostImpl(300);
constexpr ImplementationID kAppliedMasterImpl = HostImpl(301);
constexpr ImplementationID kMasterOverridesImpl = HostImpl(302);
constexpr ImplementationID kApplyMasterCmdImpl = HostImpl(303);
constexpr ImplementationID kApplyMasterCmdDataImpl = HostImpl(304);

// PDF place preferences and the layout's limits (pdf_place_prefs.cpp, layout_limits.cpp).
constexpr ImplementationID kPDFPlacePrefsImpl = HostImpl(312);
constexpr ImplementationID kSetPDFPlacePrefsCmdImpl = HostImpl(313);
constexpr ImplementationID kLayoutLimitsImpl = HostImpl(314);

// Catalogues: styles, swatches, languages, stroke styles, the workspace, fonts, arrowheads and
// sections (each in its own source).
constexpr ImplementationID kStyleTreeNodeImpl = HostImpl(320);
constexpr ImplementationID kParagraphStyleListImpl = HostImpl(321);
constexpr ImplementationID kCharacterStyleListImpl = HostImpl(322);
constexpr ImplementationID kObjectStyleListImpl = HostImpl(323);
constexpr ImplementationID kSwatchImpl = HostImpl(330);
constexpr ImplementationID kSwatchListImpl = HostImpl(331);
constexpr ImplementationID kSwatchUtilsImpl = HostImpl(332);
constexpr ImplementationID kUIColorUtilsImpl = HostImpl(333);
constexpr ImplementationID kUIColorTableImpl = HostImpl(334);
constexpr ImplementationID kLanguageImpl = HostImpl(340);
constexpr ImplementationID kDocumentLanguageListImpl = HostImpl(341);
constexpr ImplementationID kApplicationLanguageListImpl = HostImpl(342);
constexpr ImplementationID kCopyLanguageCmdImpl = HostImpl(343);
constexpr ImplementationID kStrokeStyleImpl = HostImpl(350);
constexpr ImplementationID kStrokeStyleListImpl = HostImpl(351);
constexpr ImplementationID kStrokeStyleUtilsImpl = HostImpl(352);
constexpr ImplementationID kWorkspaceImpl = HostImpl(360);
constexpr ImplementationID kFontImpl = HostImpl(370);
constexpr ImplementationID kFontFamilyImpl = HostImpl(371);
constexpr ImplementationID kFontManagerImpl = HostImpl(372);
constexpr ImplementationID kDocumentFontListImpl = HostImpl(373);
constexpr ImplementationID kArrowheadNameImpl = HostImpl(380);
constexpr ImplementationID kSectionListImpl = HostImpl(390);

// Page-item states and paths (page_items.cpp).
constexpr ImplementationID kItemStateImpl = HostImpl(500);
// The numbers in this group are not consecutive (501, 505 and 506 are absent from the table), so
// look at the neighbours before taking the next one up.
constexpr ImplementationID kPathGeometryImpl = HostImpl(502);
constexpr ImplementationID kLayerStateImpl = HostImpl(503);
constexpr ImplementationID kPathUtilsImpl = HostImpl(504);
constexpr ImplementationID kSetItemStateCmdImpl = HostImpl(507);
constexpr ImplementationID kSelectableItemImpl = HostImpl(508);
constexpr ImplementationID kLayoutSelectionSuiteImpl = HostImpl(509);

// Layout commands (layout_commands.cpp).
constexpr ImplementationID kResizeCmdImpl = HostImpl(510);
constexpr ImplementationID kResizeCmdDataImpl = HostImpl(511);
constexpr ImplementationID kSetBoundsCmdImpl = HostImpl(512);
constexpr ImplementationID kSetBoundsCmdDataImpl = HostImpl(513);
constexpr ImplementationID kTransformCmdImpl = HostImpl(514);
constexpr ImplementationID kTransformCmdDataImpl = HostImpl(515);
constexpr ImplementationID kCompoundCmdImpl = HostImpl(516);
// The layout commands use 510 to 517 and the inline items begin at 520, which leaves 518 and 519
// between them.
constexpr ImplementationID kCommandListDataImpl = HostImpl(517);

// Inline items (inline_items.cpp).
constexpr ImplementationID kInlineAnchorImpl = HostImpl(520);
constexpr ImplementationID kAnchoredObjectDataImpl = HostImpl(521);
constexpr ImplementationID kOwnedItemRunsImpl = HostImpl(522);

// Table rows (table_rows.cpp).
constexpr ImplementationID kTableCommandsImpl = HostImpl(540);
constexpr ImplementationID kRowAttributesImpl = HostImpl(541);
constexpr ImplementationID kRowEditCmdDataImpl = HostImpl(542);
constexpr ImplementationID kInsertRowsCmdImpl = HostImpl(543);
constexpr ImplementationID kDeleteRowsCmdImpl = HostImpl(544);
constexpr ImplementationID kApplyRowAttributesCmdImpl = HostImpl(545);
constexpr ImplementationID kCopyRowsCmdImpl = HostImpl(546);
constexpr ImplementationID kCopyRowsCmdDataImpl = HostImpl(547);
constexpr ImplementationID kRowMinHeightValueImpl = HostImpl(548);
constexpr ImplementationID kRowFixedHeightValueImpl = HostImpl(549);

// Text focuses (text_focus.cpp).
constexpr ImplementationID kTextFocusImpl = HostImpl(734);
constexpr ImplementationID kTextFocusListImpl = HostImpl(735);

namespace impl_id_check {

// Repeats by hand each single constant above, because C++ cannot enumerate the constants of a
// namespace here. It also takes in kIntDataImpl to kPointerDataImpl, which this header does not
// define, so a number here that ran into those would be refused too. List a constant once: a
// second mention equals the first and fails the check just as a real clash does. The value
// implementations stay out, since an ID inside a block counts as a clash.
constexpr ImplementationID kSingleImplementationIDs[] = {
    kMarkerImpl,
    kPMPersistImpl,
    kImplementationIDsImpl,
    kSessionImpl,
    kServiceRegistryImpl,
    kServiceProviderImpl,
    kActiveContextImpl,
    kHierarchyImpl,
    kGeometryImpl,
    kTransformImpl,
    kItemFlagsImpl,
    kGraphicFrameDataImpl,
    kLayoutUtilsImpl,
    kTextModelImpl,
    kFrameListImpl,
    kMultiColumnImpl,
    kFrameColumnImpl,
    kOwnedItemStrandImpl,
    kTextContainerImpl,
    kDocumentImpl,
    kSpreadListImpl,
    kMasterSpreadListImpl,
    kPageListImpl,
    kStoryListImpl,
    kSpreadImpl,
    kTextThreadsDisplayImpl,
    kSetShowTextThreadsCmdImpl,
    kShowTextThreadsCmdDataImpl,
    kTableModelImpl,
    kTableLayoutImpl,
    kTableFrameImpl,
    kCellTextRangesImpl,
    kTableTextImpl,
    kDeleteItemCmdImpl,
    kItemCommandsImpl,
    kCopyCmdImpl,
    kCopyCmdDataImpl,
    kPlacementUtilsImpl,
    kLayoutViewImpl,
    kViewWidgetImpl,
    kViewSelectionImpl,
    kSelectionManagerImpl,
    kSuiteListImpl,
    kTextTargetImpl,
    kDeselectPermissionImpl,
    kLayoutUIUtilsImpl,
    kSelectionUtilsImpl,
    kLayoutWindowImpl,
    kLayoutControlViewImpl,
    kViewDrawingImpl,
    kViewRefreshImpl,
    kLayoutWindowUtilsImpl,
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
    kAttrReportImpl,
    kAttrIdentityImpl,
    kParaStrandImpl,
    kCharStrandImpl,
    kTextCmdDataImpl,
    kInsertTextCmdImpl,
    kDeleteTextCmdImpl,
    kReplaceTextCmdImpl,
    kApplyTextOverridesCmdImpl,
    kApplyTextStyleCmdImpl,
    kClearTextOverridesCmdImpl,
    kTextModelCmdsImpl,
    kTextAttributeUtilsImpl,
    kTextScannerImpl,
    kMetricsKerningImpl,
    kOpticalKerningImpl,
    kDeleteStoryCmdImpl,
    kStoryCommandsImpl,
    kMasterSpreadImpl,
    kAppliedMasterImpl,
    kMasterOverridesImpl,
    kApplyMasterCmdImpl,
    kApplyMasterCmdDataImpl,
    kPDFPlacePrefsImpl,
    kSetPDFPlacePrefsCmdImpl,
    kLayoutLimitsImpl,
    kStyleTreeNodeImpl,
    kParagraphStyleListImpl,
    kCharacterStyleListImpl,
    kObjectStyleListImpl,
    kSwatchImpl,
    kSwatchListImpl,
    kSwatchUtilsImpl,
    kUIColorUtilsImpl,
    kUIColorTableImpl,
    kLanguageImpl,
    kDocumentLanguageListImpl,
    kApplicationLanguageListImpl,
    kCopyLanguageCmdImpl,
    kStrokeStyleImpl,
    kStrokeStyleListImpl,
    kStrokeStyleUtilsImpl,
    kWorkspaceImpl,
    kFontImpl,
    kFontFamilyImpl,
    kFontManagerImpl,
    kDocumentFontListImpl,
    kArrowheadNameImpl,
    kSectionListImpl,
    kItemStateImpl,
    kPathGeometryImpl,
    kLayerStateImpl,
    kPathUtilsImpl,
    kSetItemStateCmdImpl,
    kSelectableItemImpl,
    kLayoutSelectionSuiteImpl,
    kResizeCmdImpl,
    kResizeCmdDataImpl,
    kSetBoundsCmdImpl,
    kSetBoundsCmdDataImpl,
    kTransformCmdImpl,
    kTransformCmdDataImpl,
    kCompoundCmdImpl,
    kCommandListDataImpl,
    kInlineAnchorImpl,
    kAnchoredObjectDataImpl,
    kOwnedItemRunsImpl,
    kTableCommandsImpl,
    kRowAttributesImpl,
    kRowEditCmdDataImpl,
    kInsertRowsCmdImpl,
    kDeleteRowsCmdImpl,
    kApplyRowAttributesCmdImpl,
    kCopyRowsCmdImpl,
    kCopyRowsCmdDataImpl,
    kRowMinHeightValueImpl,
    kRowFixedHeightValueImpl,
    kTextFocusImpl,
    kTextFocusListImpl,
};

// Consecutive IDs that one source hands out by computation.
struct ImplementationBlock {
    // The lowest ID of the run, itself part of it.
    ImplementationID first;
    // How many IDs follow on from first, counting first itself, so the last one is first + count -
    // 1.
    uint32 count;
};
// Starts from AttrValueImpl(0) instead of a repeated 202, so the checked range moves along if the
// function's base changes. The array must keep at least one entry, as C++ has no empty arrays.
constexpr ImplementationBlock kImplementationBlocks[] = {{AttrValueImpl(0), kAttrValueKindCount}};

// Tests the half-open range from first up to but excluding first + count. It takes the distance
// from first and does not compute first + count, a sum that could wrap round for a block near the
// top of uint32. The comparison with first comes before the subtraction, as an ID below first
// would otherwise give a huge unsigned distance. With first 100 and count 19, 100 and 118 are
// inside and 99 and 119 are outside.
constexpr bool InBlock(ImplementationID id, const ImplementationBlock& block) {
    return static_cast<uint32>(id) >= static_cast<uint32>(block.first) &&
           static_cast<uint32>(id) - static_cast<uint32>(block.first) < block.count;
}

// Two non-empty runs share an ID exactly when one of them contains the first ID of the other, so
// testing both starts is enough. Both directions are needed: for runs 10 to 14 and 12 to 20 only
// the second start lies in the other run. A block with count 0 still counts as overlapping if its
// first ID falls inside another block.
constexpr bool BlocksOverlap(const ImplementationBlock& a, const ImplementationBlock& b) {
    return InBlock(a.first, b) || InBlock(b.first, a);
}

// No two IDs equal, no ID inside a block, no two blocks overlapping.
constexpr bool ImplementationIDsAreDistinct() {
    // The sizes come from the arrays themselves, so a new entry is checked without changing a
    // count.
    constexpr std::size_t kSingles = std::size(kSingleImplementationIDs);
    constexpr std::size_t kBlocks = std::size(kImplementationBlocks);
    for (std::size_t i = 0; i < kSingles; ++i) {
        // Starting after i compares each pair once and keeps an entry from being compared with
        // itself, which would make the function return false for any list. The work grows with the
        // square of the list, all of it in the compiler, and compilers limit how many steps a
        // constant evaluation may take.
        for (std::size_t j = i + 1; j < kSingles; ++j) {
            if (kSingleImplementationIDs[i] == kSingleImplementationIDs[j])
                return false;
        }
        for (std::size_t b = 0; b < kBlocks; ++b) {
            if (InBlock(kSingleImplementationIDs[i], kImplementationBlocks[b]))
                return false;
        }
    }
    // With a single block the inner loop has nothing to visit. It starts to matter as soon as a
    // second block is added.
    for (std::size_t a = 0; a < kBlocks; ++a) {
        for (std::size_t b = a + 1; b < kBlocks; ++b) {
            if (BlocksOverlap(kImplementationBlocks[a], kImplementationBlocks[b]))
                return false;
        }
    }
    return true;
}

// Evaluated in each source that includes this header. The message cannot say which two IDs clash,
// so after a failure look first at the constant, list entry or block count that was changed last.
static_assert(ImplementationIDsAreDistinct(), "two host implementations share an ID");

}  // namespace impl_id_check

}  // namespace host
