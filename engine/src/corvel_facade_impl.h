#pragma once
// The core's facade on the host's utilities object, and the import and header update it runs.

#include "engine/corvel_facade.h"
#include "host/boss.h"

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
};
