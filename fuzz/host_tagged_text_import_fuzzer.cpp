// The host's tagged-text import on any bytes, into a new document each time: a story or error 1,
// never a crash or a hang. A story that comes back is read whole, every thread of it. The core is
// loaded, so that the tags of its marks, mark references and sub-story names are read too.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core_plug_in.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tagged_text.h"
#include "host/text_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadCorePlugInOnce();
    IDataBase* db = host::NewDocument();
    {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMUnknown> service(registry->QueryServiceProviderByClassID(
            host::kTextImportService, host::kTaggedTextImportProviderBoss));
        InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data, size);
        UIDRef story;
        const ErrorCode error = provider->ImportThis(db, stream.get(), 0, &story);
        if (error == kSuccess) {
            InterfacePtr<ITextModel> model(story, UseDefaultIID());
            if (!model ||
                model->GetText(0, model->TotalLength()).size() != static_cast<size_t>(model->TotalLength()))
                __builtin_trap();
        } else if (error != 1 || story.GetUID() != kInvalidUID) {
            __builtin_trap();
        }
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    host::CloseDocument(db);
    return 0;
}
