/*
 * Runs a text import over bytes held in memory. The import provider is looked up by its class
 * among the session's text import services, reads the bytes through a stream laid over them, and
 * reports the story it made. The caller's bytes have to stay alive until the call returns.
 */
#include "host/testing/story_imports.h"

#include <memory>

#include "host/import_providers.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"

namespace host::testing {

UIDRef ImportStoryBytes(IDataBase* db, ClassID provider, std::string_view bytes, ErrorCode* result) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> service(registry->QueryServiceProviderByClassID(kTextImportService, provider));
    InterfacePtr<IImportProvider> importer(service.get(), UseDefaultIID());
    const std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    UIDRef story;
    // A class that answers no import provider gives kFailure, and the story returned is then a
    // default UIDRef.
    const ErrorCode status = importer ? importer->ImportThis(db, stream.get(), 0, &story) : kFailure;
    if (result)
        *result = status;
    return story;
}

}  // namespace host::testing
