// Restoring a story from ICML through the host's ICML import provider.

#include "docmodel/icml.h"
#include "foundation/frame_threads_shown_state.h"
#include "foundation/host_objects.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/file_type_registry.h"
#include "host/import_providers.h"
#include "host/text_model.h"

namespace {

constexpr ClassID kICMLImportProvider{94465};
constexpr ErrorCode kImportThrew = 111639;
constexpr ErrorCode kImportMadeNoStory = 111626;
constexpr int32 kScheduledCommandPriority = 3;

// The format the provider is asked to read: ICML as the host's file-type registry knows it.
// It lives on the caller's stack for one import, so it counts no references.
class ZqICMLFormatType final : public IFormatType {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void SetFileType(uint32) override {}
    void SetExtension(const PMString&) override {}
    uint32 GetFileType() const override { return FileTypeRegistry::GetCurrentFileType(kICMLFileTypeInfoID); }
    uint32 GetCreator() const override { return 0; }
    void GetExtension(PMString& extension) const override {
        extension = FileTypeRegistry::GetCurrentFileExtension(kICMLFileTypeInfoID);
    }
    void Clear() override {}
};

// Deletes what the import made, if anything, and forgets it.
void DiscardImported(UIDRef* story) {
    if (story->GetDataBase() && story->GetDataBase()->IsValidUID(story->GetUID()))
        DeleteObject(*story);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    *story = UIDRef();
}

}  // namespace

ErrorCode ImportICMLIntoStory(UIDRef* story, IPMStream* stream, IDataBase* db, const UIDRef& target) {
    // Only what the import hands out is the import's to delete.
    *story = UIDRef();
    FrameThreadsShownState threadsHidden(db, kFalse);
    InterfacePtr<IImportProvider> provider(static_cast<IImportProvider*>(
        QueryServiceInterface(ServiceID{29441}, kICMLImportProvider, PMIID{IImportProvider::kDefaultIID})));
    if (!provider) {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return kFailure;
    }
    const UIDRef into(target.GetDataBase() ? target.GetDataBase() : db, target.GetUID());
    ZqICMLFormatType format;
    const int32 chosen = provider->SelectFormat(&format);
    ErrorCode status = kSuccess;
    try {
        provider->ImportThis(db, stream, 0, story, into, chosen, 0);
        status = ErrorUtils::PMGetGlobalErrorCode();
    } catch (...) {
        status = kImportThrew;
    }
    if (status != kSuccess) {
        DiscardImported(story);
        return status;
    }
    CmdUtils::ProcessScheduledCmds(kScheduledCommandPriority);
    if (story->GetDataBase() == db && InterfacePtr<ITextModel>(*story, UseDefaultIID()))
        return kSuccess;
    DiscardImported(story);
    return kImportMadeNoStory;
}
