#pragma once
// Start and end of the host's process-wide objects; the reset between tests ends them all.

#include "host/ids.h"

class IDataBase;

class Boss;
class IDataBase;
class IPMUnknown;
class ICommand;
class UIDRef;

namespace host {

// Registers the host's own modules (host_start.cpp).
void RegisterHostModules();
IPMUnknown* MakeServiceRegistry(Boss* boss);
// The plug-in list (270) of the session (plugin_list.cpp).
IPMUnknown* MakePlugInList(Boss* boss);
// The session's flag word (335, event_pump.cpp) and clipboard controller (0x7514, clipboard.cpp).
IPMUnknown* MakeSessionFlags(Boss* boss);
IPMUnknown* MakeClipboardController(Boss* boss);

// Each module registers its own implementations and classes (host_start.cpp calls them).
void RegisterSessionClasses();
void RegisterServiceClasses();
void RegisterUtilsClasses();
void RegisterCommandClasses();
void RegisterLayoutClasses();
void RegisterAdornmentClasses();
void RegisterGraphicsPortClasses();
void RegisterAdornmentShapeClasses();
void RegisterTextAdornmentClasses();
void RegisterTextClasses();
void RegisterDocumentClasses();
void RegisterTextFrameClasses();
void RegisterTextFocusClasses();
void RegisterTextContainerClasses();
void RegisterTableClasses();
void RegisterDeleteCommandClasses();
void RegisterMasterClasses();
void RegisterPDFPlacePrefsClasses();
void RegisterLayoutLimitsClasses();
void RegisterStyleClasses();
void RegisterSwatchClasses();
void RegisterLanguageClasses();
void RegisterStrokeStyleClasses();
void RegisterWorkspaceClasses();
void RegisterFontClasses();
void RegisterArrowheadClasses();
void RegisterSectionClasses();
// The delete-page command (page_deletion.cpp).
void RegisterPageDeletionClasses();
void RegisterApplicationClasses();
void RegisterPreflightClasses();
void RegisterDialogClasses();
void RegisterSelectableDialogClasses();
// The host panel's fields, the key focus and the field commands (host_fields.cpp).
void RegisterHostFieldClasses();
void RegisterFileDialogClasses();
void RegisterPictureImportClasses();
void RegisterFrameFittingClasses();
void RegisterImportProviderClasses();
void RegisterLinkClasses();
void RegisterTextUtilsClasses();
void RegisterItemLabelClasses();
// The document's data blobs (data_blobs.cpp).
void RegisterDataBlobClasses();
// The stories' edit locks (story_edit_locks.cpp).
void RegisterStoryEditLockClasses();
// Document signals, the save-as command and the document-file utility (doc_signals.cpp).
void RegisterDocumentSignalClasses();
void RegisterPlacingClasses();
void RegisterCaptionClasses();
void RegisterItemActionClasses();
void RegisterSubjectClasses();
void RegisterTableCreationClasses();
void RegisterLabelRecordClasses();
void RegisterContentObjectClasses();
void RegisterItemCopyClasses();
void RegisterTaggedTextImportClasses();
// The host's import providers (text import and import services), registered again with each
// session.
void RegisterImportServices();
// Whether tests left the application in place (host::testing::SetApplicationPresent).
bool IsApplicationPresent();

// The catalogues of a new document (document_catalogues.cpp), each from its module.
void SetUpDocumentCatalogues(IDataBase* db);
void SetUpLanguages(IDataBase* db);
void SetUpSwatches(IDataBase* db);
void SetUpStrokeStyles(IDataBase* db);
void SetUpStyles(IDataBase* db);
void RegisterAttributeClasses();
// The tagged-text form of attributes (attribute_tags.cpp); whether a host class has one.
void RegisterAttributeTagClasses();
bool HasAttributeTags(ClassID cls);
void RegisterStrandClasses();
void RegisterTextCommandClasses();
// The host's own providers of the kerning methods service, registered again after each reset.
void RegisterKerningMethods();
void RegisterPersistenceClasses();
void RegisterSelectionClasses();
// The suite list and the concrete selection classes (selection_suites.cpp); the reset between
// tests forgets the classes tests added.
void RegisterSelectionSuiteClasses();
void ResetConcreteSelectionClasses();
void RegisterLayoutWindowClasses();
void RegisterPageItemClasses();
void RegisterLayoutCommandClasses();
void RegisterInlineItemClasses();
void RegisterAnchoredObjectClasses();
void RegisterTextReadingClasses();
void RegisterBackgroundCompositionClasses();
// Puts the composer's test settings back and forgets the pages it added; empties the queue of
// scheduled commands.
void ResetBackgroundComposition();
void ClearScheduledCommands();
void RegisterTableRowClasses();
void RegisterCommandDataClasses();
void RegisterGraphicAttributeClasses();
void RegisterObjectStyleClasses();
void RegisterTextWrapClasses();
void RegisterTextFrameOptionClasses();
void RegisterComposedTextClasses();
void RegisterHyperlinkClasses();
// Hyperlinks to files (hyperlink_files.cpp), after the hyperlinks they add to.
void RegisterHyperlinkFileClasses();
// The host's ICML export utility and import provider (icml_writer.cpp, icml_reader.cpp), and
// the test choices of each, put back by the reset between tests.
void RegisterICMLExportClasses();
void RegisterICMLImportClasses();
void ResetICMLExport();
void ResetICMLImport();
// Forgets the test's answer to page destinations.
void ResetHyperlinks();

// Lets the session and the utilities object go; the next use makes new ones.
void ShutDownSession();
void ReleaseUtilsBoss();
void ReplaceUtility(PMIID iid, ImplementationID impl);
void ResetServices();
// Forgets every script provider and puts the progress setting back.
void ResetScriptEngine();
// Unloads every loaded plug-in, the last loaded first.
void UnloadPlugIns();
void CloseOpenSequences();
// The layout view of an open document has its adornments drawn again ("view invalidate rect").
void InvalidateViewAdornments(IDataBase* db);

}  // namespace host
