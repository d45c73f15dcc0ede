/*
 * Implements the ICorvelFacade interface as one host object, through which callers such as the
 * script provider start imports and header updates and ask about stories, badges, locks and names.
 * The class declares no data members, so each call names the story, range or document it works on
 * in its arguments. The two free functions take the same arguments as the Import and Update
 * methods.
 */
#pragma once
// The core's facade on the host's utilities object, and the import (import_run.cpp) and the
// header update it runs.

#include "engine/corvel_facade.h"
#include "host/boss.h"

// The script provider hands the facade an empty prototype reference and range when the document's
// prototype is locked, and a null data stream when the data comes from a file, so both cases
// belong to the contract of an import.
int32 RunImport(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options, int32 flags,
                IDataImportAgent* agent, IDataImportProgress* progress);
int32 RunHeaderUpdate(const UIDRef& story, IHeadersUpdateProgress* progress);

class CorvelFacade final : public CPMUnknown<ICorvelFacade> {
public:
    explicit CorvelFacade(Boss* boss);

    int32 Import(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                 const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options, int32 flags,
                 IDataImportAgent* agent, IDataImportProgress* progress) override;
    int32 ImportWithDocumentPrototype(const UIDRef& target, const TextRange& targetRange, IPMStream* data,
                                      const ImportOptions& options, int32 flags, IDataImportAgent* agent,
                                      IDataImportProgress* progress) override;
    int32 Update(const UIDRef& story, IHeadersUpdateProgress* progress) override;

    int32 FindPrototypeAt(const UIDRef& story, const TextRange& range, UIDRef* out) override;
    int32 CheckPrototypeSyntax(const UIDRef& story, int32* errorPosition) override;
    bool16 IsPrototypeStory(const UIDRef& story) override;
    bool16 CanBePrototype(const UIDRef& story) override;
    int32 SetPrototypeStory(const UIDRef& story, bool16 set) override;

    bool16 IsBadgeShown(IPMUnknown* documentOrSession) override;
    bool16 CanShowBadge(IPMUnknown* object) override;
    int32 ShowBadge(IPMUnknown* document, bool16 show) override;
    // The lock queries answer bool8 while their neighbours answer bool16. An override must repeat
    // the base's return type exactly, so a change here needs the same change in ICorvelFacade.
    bool8 IsPrototypeLocked(IPMUnknown* document) override;
    bool8 CanToggleLock(IPMUnknown* document, bool16 lock, bool8* needsPassword) override;
    int32 SetPrototypeLock(IPMUnknown* document, const PMString& password, bool16 lock) override;
    bool16 CheckPrototypePassword(IPMUnknown* document, const PMString& password) override;
    bool8 CanSaveCopy(IPMUnknown* document) override;
    void SaveCopy(IPMUnknown* document, const IDFile& file, int32 uiFlags, bool8 flag,
                  const PMString& password) override;
    bool8 TakeCopyPassword(const IDFile& file, PMString* password) override;

    bool16 GetStoryName(const UIDRef& story, WideString* name) override;
    int32 SetStoryName(const UIDRef& story, const WideString& name) override;
    // The scripted import replaces its target range with the range written here, and does so only
    // on a true answer.
    bool16 FindSubStory(const UIDRef& story, const WideString& name, TextRange* out) override;
    bool16 GetSubStoryName(const UIDRef& story, TextRange* range, WideString* name) override;
    int32 SetSubStoryName(const UIDRef& story, const WideString& name, TextRange* range) override;
    bool16 GetMarkRef(const UIDRef& story, TextRange* range, MarkRefData* out) override;
    int32 SetMarkRef(const UIDRef& story, TextRange* range, const MarkRefData& data) override;
};
