/*
 * Gives the host the tables from which it builds the plug-in's objects. CorvelImplementations
 * joins the lists of the source files, which pair an implementation ID with the function that
 * makes it. The class and add-in tables set those IDs, and some of the host's own, under interface
 * IDs on a boss, and the service table names the bosses that answer for a service. One of the
 * plug-in's own IDs therefore needs an entry in a source file's list as well as in a table before
 * a query can reach its code. The tables and the joined list have static storage, so the spans
 * handed out stay valid.
 */
#include "corvel_classes.h"

#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine/corvel_utils.h"
#include "engine/data_import_preferences.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "engine_impl_ids.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/place_options.h"
#include "host/adornment_shapes.h"
#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/doc_signals.h"
#include "host/error_string_service.h"
#include "host/pdf_place_prefs.h"
#include "host/selection_suites.h"
#include "host/subject.h"
#include "host/text_adornments.h"
#include "language/language_implementations.h"

namespace {

// The default interface IDs that several rows below share, wrapped once as PMIID: the first three
// serve the text attributes, the last the document responders.
constexpr PMIID kReportIID{IAttrReport::kDefaultIID};
constexpr PMIID kIdentityIID{IAttributeIdentity::kDefaultIID};
constexpr PMIID kTagsIID{IAttrImportExport::kDefaultIID};
constexpr PMIID kResponderIID{IResponder::kDefaultIID};

// Each row gives a boss its ID and its pairs of interface and implementation. A command's boss
// also carries the data the command reads from itself: kShowPrototypeBadgeCmdBoss pairs IBoolData
// with the host's plain boolean, which is what the command's own query finds. Without that pair
// the query gives null and the command would show badges whatever its caller wanted. The mark and
// mark reference attributes hold their data under interface IDs of their own, the sub-story
// attribute under the default ID of ITextAttrWideString, so code that queries them has to follow
// the same split.
const ClassDescription kClasses[] = {
    {kTAMarkBoss,
     ClassID{},
     {{IID_ITEXTATTRMARK, kTAMarkDataImpl},
      {kReportIID, kTAMarkReportImpl},
      {kIdentityIID, kTAMarkIdentityImpl},
      {kTagsIID, kTAMarkImportExportImpl}}},
    {kTAMarkRefBoss,
     ClassID{},
     {{IID_ITEXTATTRMARKREF, kTAMarkRefDataImpl},
      {kReportIID, kTAMarkRefReportImpl},
      {kIdentityIID, kTAMarkRefIdentityImpl},
      {kTagsIID, kTAMarkRefImportExportImpl}}},
    {kTAMarkRefTextAdornmentBoss,
     ClassID{},
     {{PMIID{ITextAdornment::kDefaultIID}, kTAMarkRefTextAdornmentImpl}}},
    {kTASubStoryBoss,
     ClassID{},
     {{PMIID{ITextAttrWideString::kDefaultIID}, kTASubStoryDataImpl},
      {kReportIID, kTASubStoryReportImpl},
      {kIdentityIID, kTASubStoryIdentityImpl},
      {kTagsIID, kTASubStoryImportExportImpl}}},
    {kCorvelPlaceOptionsBoss,
     ClassID{},
     {{PMIID{IObserver::kDefaultIID}, kPDFPlaceCmdObserverImpl},
      {PMIID{IPDFPlacePrefs::kDefaultIID}, host::kPDFPlacePrefsImpl},
      {PMIID{IBoolListData::kDefaultIID}, host::kBoolListDataImpl},
      {PMIID{IUIDData::kDefaultIID}, host::kUIDDataImpl}}},
    {kCorvelErrorStringServiceBoss,
     ClassID{},
     {{PMIID{IErrorStringService::kDefaultIID}, kErrorStringServiceImpl}}},
    {kCorvelSetPrefsCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kSetPrefsCmdImpl},
      {IID_IDATAIMPORTPREFERENCES, kDataImportPreferencesImpl},
      {PMIID{IUIDData::kDefaultIID}, host::kUIDDataImpl}}},
    {kSetPrototypeStoryCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kSetPrototypeStoryCmdImpl}}},
    {kShowPrototypeBadgeCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kShowPrototypeBadgeCmdImpl},
      {PMIID{IBoolData::kDefaultIID}, host::kBoolDataImpl}}},
    {kLockPrototypeCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kLockPrototypeCmdImpl},
      {PMIID{IBoolData::kDefaultIID}, host::kBoolDataImpl},
      {PMIID{IStringData::kDefaultIID}, host::kStringDataImpl}}},
    {kCorvelPrototypeFrameAdornmentBoss,
     ClassID{},
     {{PMIID{IAdornmentShape::kDefaultIID}, kCorvelPrototypeFrameAdornmentShapeImpl}}},
    {kCorvelPBInitDocResponderBoss, ClassID{}, {{kResponderIID, kCorvelPBInitDocSignalResponderImpl}}},
    {kCorvelPBFixupDocResponderBoss, ClassID{}, {{kResponderIID, kCorvelPBFixupDocSignalResponderImpl}}},
    {kCorvelSaveACopyDocResponderBoss, ClassID{}, {{kResponderIID, kCorvelSaveACopyDocSignalResponderImpl}}},
    {kCorvelSaveAsDocResponderBoss, ClassID{}, {{kResponderIID, kCorvelSaveAsDocSignalResponderImpl}}},
    {kSetStoryNameCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kSetStoryNameCmdImpl},
      {PMIID{IStringData::kDefaultIID}, host::kStringDataImpl}}},
};

// The stored data-import preferences of the application and of every document.
const AddIn kAddIns[] = {
    {host::kSessionWorkspaceBoss,
     {{IID_IDATAIMPORTPREFERENCES, kPersistDataImportPreferencesImpl},
      // Whether prototype badges are shown, for new documents and for each document.
      {IID_ICORVELBADGESHOWING, kCorvelPersistPBShowingDataImpl}}},
    {host::kDocWorkspaceBoss,
     {{IID_IDATAIMPORTPREFERENCES, kPersistDataImportPreferencesImpl},
      {IID_ICORVELBADGESHOWING, kCorvelPersistPBShowingDataImpl},
      // The document's prototype story.
      {IID_ICORVELPROTOTYPEREF, kPersistPrototypeDataImpl}}},
    // Each story's name.
    {host::kTextStoryBoss, {{IID_ISTORYNAMEDATA, kPersistStoryNameDataImpl}}},
    // The facade, through which every import and header update runs, and the utilities.
    {host::kUtilsBoss,
     {{PMIID{ICorvelFacade::kDefaultIID}, kCorvelFacadeImpl},
      {PMIID{ICorvelUtils::kDefaultIID}, kCorvelUtilsImpl}}},
    // The session's watch on the document list.
    {host::kSessionBoss, {{IID_ICORVELDOCLISTOBSERVER, kCorvelDocListObserverImpl}}},
    // The selection suite on every selection, and the concrete suites it forwards to.
    {host::kSelectionManagerBoss, {{IID_ICORVELSUITE, kCorvelSuiteASBImpl}}},
    {host::kLayoutSelectionBoss, {{IID_ICORVELSUITE, kCorvelSuiteLayoutCSBImpl}}},
    {host::kTextSelectionBoss, {{IID_ICORVELSUITE, kCorvelSuiteTextCSBImpl}}},
};

// The first ID says what the host is asking for, the second which boss answers. A boss named here
// also needs its row in kClasses, where its IErrorStringService or IResponder is given. New, open,
// save a copy and save as have a responder boss each, so one can be changed without touching the
// others.
const ServiceDescription kServices[] = {
    {kErrorStringService, kCorvelErrorStringServiceBoss},
    {host::kNewDocSignalResponderService, kCorvelPBInitDocResponderBoss},
    {host::kOpenDocSignalResponderService, kCorvelPBFixupDocResponderBoss},
    {host::kSaveACopyDocSignalResponderService, kCorvelSaveACopyDocResponderBoss},
    {host::kSaveAsDocSignalResponderService, kCorvelSaveAsDocResponderBoss},
};

}  // namespace

std::span<const ImplementationInfo> CorvelImplementations() {
    // The lambda runs once, on the first call, even when several threads arrive together. The
    // vector is const from then on, so nothing can move the entries that earlier spans point to.
    static const std::vector<ImplementationInfo> implementations = [] {
        std::vector<ImplementationInfo> all;
        // The braces hold the functions themselves, not their results. They share one signature,
        // so the loop variable is a function pointer, called in the body. A list forgotten here
        // still compiles, but leaves its IDs in the tables with no code behind them.
        for (const auto list :
             {ErrorStringServiceImplementations, FacadeImplementations, UtilitiesImplementations,
              DataImportPreferencesImplementations, SetPrefsCmdImplementations,
              PrototypeReferenceImplementations, StoryNameImplementations, SelectionSuiteImplementations,
              LayoutSuiteImplementations, TextSuiteImplementations, MarkAttributeImplementations,
              MarkRefAttributeImplementations, MarkRefTextAdornmentImplementations,
              SubStoryAttributeImplementations, BadgeFlagImplementations, DocumentResponderImplementations,
              LockPrototypeCmdImplementations, PrototypeFrameAdornmentImplementations,
              LanguageImplementations}) {
            const std::span<const ImplementationInfo> entries = list();
            // Copies the entries, in the order of the names above; the source files keep their own
            // arrays.
            all.insert(all.end(), entries.begin(), entries.end());
        }
        return all;
    }();
    return implementations;
}

// The array turns into a span that carries its length, so a new row needs no count changed
// anywhere.
std::span<const ClassDescription> CorvelClasses() { return kClasses; }

// These rows extend bosses that belong to the host. Both workspaces take the badge flag under the
// same interface ID, which lets ShowPrototypeBadgeCmd set either with a single query. The
// prototype reference goes on the document's workspace only, as it names a story by a UID that has
// meaning just within that document's database.
std::span<const AddIn> CorvelAddIns() { return kAddIns; }

std::span<const ServiceDescription> CorvelServices() { return kServices; }
