// The host registers its own implementations and classes explicitly, once, before the first
// object is made: no static initialisers, so the order is the one written here.

#include "host_lifecycle.h"

namespace host {

// EnsureHostRegistered calls this with the registry's registeringHost flag up, so what the modules
// add through RegisterImplementations, RegisterClasses and RegisterAddIns is marked as the host's
// own and outlives ResetObjectModel. While the flag is up, an ID that is already taken prints a
// message and aborts the process, so a new module must bring IDs that no other uses.
// hostRegistered is set before the call, so a lookup made from inside a module does not start
// registration again and finds only what the calls above it have added.
void RegisterHostModules() {
    // Adds implementations but no classes; kMarkerImpl is already in the registry by now.
    RegisterPersistenceClasses();
    // Every registered class takes the next registration number and ClassesAnswering sorts by it,
    // so moving a call that registers classes changes the order in which they are listed.
    RegisterSessionClasses();
    RegisterApplicationClasses();
    RegisterPreflightClasses();
    RegisterDialogClasses();
    RegisterSelectableDialogClasses();
    RegisterFileDialogClasses();
    RegisterHostFieldClasses();
    RegisterServiceClasses();
    RegisterUtilsClasses();
    RegisterCommandClasses();
    RegisterCommandDataClasses();
    RegisterLayoutClasses();
    RegisterAdornmentClasses();
    RegisterGraphicsPortClasses();
    RegisterAdornmentShapeClasses();
    RegisterTextAdornmentClasses();
    RegisterTextClasses();
    RegisterDocumentClasses();
    RegisterTableClasses();
    RegisterDeleteCommandClasses();
    RegisterMasterClasses();
    RegisterPDFPlacePrefsClasses();
    RegisterLayoutLimitsClasses();
    RegisterStyleClasses();
    RegisterSwatchClasses();
    RegisterLanguageClasses();
    RegisterStrokeStyleClasses();
    RegisterWorkspaceClasses();
    RegisterFontClasses();
    RegisterArrowheadClasses();
    RegisterSectionClasses();
    RegisterPageDeletionClasses();
    RegisterAttributeClasses();
    RegisterAttributeTagClasses();
    RegisterStrandClasses();
    RegisterTextCommandClasses();
    RegisterSelectionClasses();
    RegisterSelectionSuiteClasses();
    RegisterLayoutWindowClasses();
    RegisterPageItemClasses();
    RegisterLayoutCommandClasses();
    RegisterInlineItemClasses();
    RegisterAnchoredObjectClasses();
    RegisterTextReadingClasses();
    RegisterBackgroundCompositionClasses();
    RegisterTableRowClasses();
    RegisterPictureImportClasses();
    RegisterFrameFittingClasses();
    RegisterImportProviderClasses();
    RegisterLinkClasses();
    RegisterTextUtilsClasses();
    RegisterItemLabelClasses();
    RegisterDataBlobClasses();
    RegisterStoryEditLockClasses();
    RegisterDocumentSignalClasses();
    RegisterGraphicAttributeClasses();
    RegisterObjectStyleClasses();
    RegisterTextWrapClasses();
    RegisterTextFrameOptionClasses();
    RegisterComposedTextClasses();
    RegisterPlacingClasses();
    RegisterCaptionClasses();
    RegisterItemActionClasses();
    RegisterSubjectClasses();
    RegisterTableCreationClasses();
    RegisterLabelRecordClasses();
    RegisterContentObjectClasses();
    RegisterItemCopyClasses();
    RegisterHyperlinkClasses();
    RegisterHyperlinkFileClasses();
    RegisterICMLExportClasses();
    RegisterICMLImportClasses();
    RegisterTaggedTextImportClasses();
}

}  // namespace host
