// The host's ICML import on any bytes, into a new document each time: a story or an error, never
// a crash or a hang. A story that comes back is exported again, which walks all it holds. The core
// is loaded, so that the attributes of its marks, mark references and sub-story names are read too.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core_plug_in.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/utils_boss.h"

namespace {

// Keeps nothing of what is written.
class NullSink final : public IXferBytes {
public:
    uint32 Read(void*, uint32) override { return 0; }
    uint32 Write(const void*, uint32 count) override { return count; }
    uint64 Seek(int64, SeekFromWhere) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadCorePlugInOnce();
    IDataBase* db = host::NewDocument();
    {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMUnknown> service(
            registry->QueryServiceProviderByClassID(host::kTextImportService, host::kICMLImportProviderBoss));
        InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data, size);
        UIDRef story;
        if (provider->ImportThis(db, stream.get(), 0, &story) == kSuccess) {
            NullSink sink;
            std::unique_ptr<IPMStream> out = StreamUtil::CreateMemoryStreamWrite(&sink);
            UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(story), out.get());
        }
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    host::CloseDocument(db);
    return 0;
}
