// Reads the user-interface plug-in's stored preferences from arbitrary bytes, as the session's
// data file may hold them: reading never fails the process, and whatever was read writes out and
// reads back to the same values.

#include <cstdlib>

#include "foundation/memory_xfer_bytes.h"
#include "host/host_ids.h"
#include "host/persistence.h"
#include "host/preferences.h"
#include "host/session.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"

namespace {

const AddIn kAddIns[] = {
    {host::kSessionWorkspaceBoss, {{IID_ICORVELUIPREFERENCES, kCorvelUIPersistPreferencesImpl}}},
};

InterfacePtr<IPMPersist> SessionPersistence() {
    return InterfacePtr<IPMPersist>(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
}

struct Values {
    PMString extensions[3];
    bool16 show = 0;
    bool operator==(const Values&) const = default;
};

Values Stored() {
    InterfacePtr<ICorvelUIPreferences> stored(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
    if (!stored)
        std::abort();
    return {{stored->GetExtension1(), stored->GetExtension2(), stored->GetExtension3()},
            stored->GetShowExcelOptions()};
}

bool Read(ZqMemoryXferBytes& bytes) {
    bytes.Seek(0, kSeekFromStart);
    const auto stream = StreamUtil::CreateMemoryStreamRead(&bytes);
    return SessionPersistence()->ReadImplementation(stream.get(), kCorvelUIPersistPreferencesImpl, 0) !=
           kFalse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        host::RegisterImplementations(UIPreferencesImplementations()) && host::RegisterAddIns(kAddIns);
    if (!registered)
        std::abort();
    ZqMemoryXferBytes input;
    input.Write(data, static_cast<uint32>(size));
    if (!Read(input))
        return 0;
    const Values read = Stored();

    ZqMemoryXferBytes written;
    {
        const auto stream = StreamUtil::CreateMemoryStreamWrite(&written);
        if (!SessionPersistence()->WriteImplementation(stream.get(), kCorvelUIPersistPreferencesImpl))
            std::abort();
    }
    // The written data leads with the implementation's ID.
    ZqMemoryXferBytes again;
    written.Seek(4, kSeekFromStart);
    uint8 byte = 0;
    while (written.Read(&byte, 1) == 1)
        again.Write(&byte, 1);
    if (!Read(again) || !(Stored() == read))
        std::abort();
    return 0;
}
