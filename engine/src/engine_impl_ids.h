#pragma once
// The implementation IDs of the core plug-in, from its block.

#include "foundation/corvel_ids.h"

constexpr ImplementationID CorvelImpl(uint32 n) { return ImplementationID{kCorvelPrefix + n}; }

// The observer of the document list, which the session carries once the document signal
// responders are registered.
constexpr PMIID IID_ICORVELDOCLISTOBSERVER{kCorvelPrefix + 0x09};

// The provider of the core's error-string service.
constexpr ClassID kCorvelErrorStringServiceBoss{kCorvelPrefix + 0x01};

constexpr ImplementationID kErrorStringServiceImpl = CorvelImpl(0x01);

// The facade on the host's utilities object.
constexpr ImplementationID kCorvelFacadeImpl = CorvelImpl(0x70);

// The data-import preferences: the persistent record of the session and of each document, the
// scratch record of the set-preferences command, and that command.
constexpr ImplementationID kPersistDataImportPreferencesImpl = CorvelImpl(0x0B);
constexpr ImplementationID kDataImportPreferencesImpl = CorvelImpl(0x0C);
constexpr ImplementationID kSetPrefsCmdImpl = CorvelImpl(0x12);

// The selection suite: on the active selection, forwarding to the concrete suites; on a text
// selection; on a layout selection.
constexpr ImplementationID kCorvelSuiteASBImpl = CorvelImpl(0x6C);
constexpr ImplementationID kCorvelSuiteTextCSBImpl = CorvelImpl(0x6D);
constexpr ImplementationID kCorvelSuiteLayoutCSBImpl = CorvelImpl(0x6E);

// The core utilities on the host's utilities object.
constexpr ImplementationID kCorvelUtilsImpl = CorvelImpl(0x71);

// The prototype reference on document workspaces and the command that sets it; the name of each
// story and the command that sets it.
constexpr ImplementationID kPersistPrototypeDataImpl = CorvelImpl(0x0D);
constexpr ImplementationID kSetPrototypeStoryCmdImpl = CorvelImpl(0x0F);
constexpr ImplementationID kPersistStoryNameDataImpl = CorvelImpl(0x0E);
constexpr ImplementationID kSetStoryNameCmdImpl = CorvelImpl(0x10);

// The custom text attributes: value, report and, for each, the identity that lets the host
// compare, copy and merge them.
constexpr ImplementationID kTAMarkDataImpl = CorvelImpl(0x04);
constexpr ImplementationID kTAMarkReportImpl = CorvelImpl(0x05);
constexpr ImplementationID kTAMarkRefDataImpl = CorvelImpl(0x06);
constexpr ImplementationID kTAMarkRefReportImpl = CorvelImpl(0x07);
constexpr ImplementationID kTASubStoryReportImpl = CorvelImpl(0x08);
constexpr ImplementationID kTASubStoryDataImpl = CorvelImpl(0x6B);
constexpr ImplementationID kTAMarkIdentityImpl = CorvelImpl(0xC0);
constexpr ImplementationID kTAMarkRefIdentityImpl = CorvelImpl(0xC1);
constexpr ImplementationID kTASubStoryIdentityImpl = CorvelImpl(0xC2);
// Their tagged-text forms.
constexpr ImplementationID kTAMarkImportExportImpl = CorvelImpl(0x02);
constexpr ImplementationID kTAMarkRefImportExportImpl = CorvelImpl(0x03);
constexpr ImplementationID kTASubStoryImportExportImpl = CorvelImpl(0x09);
// The brackets drawn around mark references, and their class.
constexpr ImplementationID kTAMarkRefTextAdornmentImpl = CorvelImpl(0x1A);
constexpr ClassID kTAMarkRefTextAdornmentBoss{kCorvelPrefix + 0x18};

// The badge flag and the command that sets it; the adornment that draws the badge.
constexpr ImplementationID kCorvelPersistPBShowingDataImpl = CorvelImpl(0x18);
constexpr ImplementationID kShowPrototypeBadgeCmdImpl = CorvelImpl(0x19);
constexpr ImplementationID kCorvelPrototypeFrameAdornmentShapeImpl = CorvelImpl(0x73);

// The lock command.
constexpr ImplementationID kLockPrototypeCmdImpl = CorvelImpl(0x76);

// The document signal responders and the document-list observer.
constexpr ImplementationID kCorvelPBInitDocSignalResponderImpl = CorvelImpl(0x75);
constexpr ImplementationID kCorvelPBFixupDocSignalResponderImpl = CorvelImpl(0x74);
constexpr ImplementationID kCorvelSaveACopyDocSignalResponderImpl = CorvelImpl(0x77);
constexpr ImplementationID kCorvelSaveAsDocSignalResponderImpl = CorvelImpl(0x72);
constexpr ImplementationID kCorvelDocListObserverImpl = CorvelImpl(0x14);
constexpr ClassID kCorvelPBInitDocResponderBoss{kCorvelPrefix + 0x1B};
constexpr ClassID kCorvelPBFixupDocResponderBoss{kCorvelPrefix + 0x1C};
constexpr ClassID kCorvelSaveACopyDocResponderBoss{kCorvelPrefix + 0x1D};
constexpr ClassID kCorvelSaveAsDocResponderBoss{kCorvelPrefix + 0x1E};

// 0x13 is the PDF place observer's (engine/place_options.h), which the language implements.

// The script provider: one object the plug-in registers with the host's script engine while it
// is loaded, made by no factory.
constexpr ImplementationID kCorvelScriptProviderImpl = CorvelImpl(0x11);
