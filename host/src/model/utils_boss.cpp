#include "host/utils_boss.h"

#include "host/object_model.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// The one utilities object, held by the host from its first use until the session ends. Its
// implementations are made on first use, so utilities added by plug-ins reach it.
Boss* gUtils = nullptr;

Boss* UtilsObject() {
    if (!gUtils) {
        gUtils = new Boss(kUtilsBoss, nullptr, kInvalidUID);
        gUtils->AddRef();
    }
    return gUtils;
}

}  // namespace

void RegisterUtilsClasses() {
    static const ClassDescription kClasses[] = {{kUtilsBoss, ClassID{}, {}}};
    RegisterClasses(kClasses);
}

IPMUnknown* QueryUtilsInterface(PMIID iid) { return UtilsObject()->Query(iid); }

void ReplaceUtility(PMIID iid, ImplementationID impl) { UtilsObject()->SetImplementation(iid, impl); }

void ReleaseUtilsBoss() {
    if (gUtils)
        gUtils->Release();
    gUtils = nullptr;
}

}  // namespace host
