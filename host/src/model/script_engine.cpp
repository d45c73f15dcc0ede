// The scripting engine: provider registry and the dispatch of one request.

#include "host/script_engine.h"

#include <algorithm>

#include "call_guarded.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host_lifecycle.h"

// Base answer for an ID a provider was registered for but does not handle itself; Dispatch gives
// this code its error text.
ErrorCode CScriptProvider::HandleMethod(ScriptID, ScriptRequestData*, const ScriptObjectRef&) {
    return kScriptUnknownIDError;
}

ErrorCode CScriptProvider::AccessProperty(ScriptID, ScriptRequestData*, const ScriptObjectRef&) {
    return kScriptUnknownIDError;
}

namespace host {
namespace {

// Registration order is kept in providers and decides which provider answers when two claim the
// same ID.
struct EngineState {
    std::vector<ScriptProviderRegistration> providers;
    bool progressAllowed = true;
};

EngineState& Engine() {
    static EngineState state;
    return state;
}

bool Contains(const std::vector<ScriptID>& ids, ScriptID id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first registration that lists both the object's kind and the ID wins. Methods and properties
// are searched in separate lists, so one ID can serve as both.
CScriptProvider* FindProvider(ScriptID id, bool method, ScriptObjectKind kind) {
    for (const ScriptProviderRegistration& entry : Engine().providers) {
        const bool kindFits = std::find(entry.kinds.begin(), entry.kinds.end(), kind) != entry.kinds.end();
        if (kindFits && Contains(method ? entry.methods : entry.properties, id))
            return entry.provider;
    }
    return nullptr;
}

// Usability is tested before the lookup, so a deleted object gives kScriptObjectDeletedError even
// for an ID that no provider handles.
template <class Call>
ErrorCode Dispatch(ScriptID id, bool method, ScriptRequestData& request, const ScriptObjectRef& object,
                   Call call) {
    ErrorCode result = kSuccess;
    if (!object.IsUsable()) {
        result = kScriptObjectDeletedError;
    } else if (CScriptProvider* provider = FindProvider(id, method, object.GetKind())) {
        // Set before the guarded call: if the provider throws, the assignment inside the lambda
        // never happens and this code stands.
        result = kHostExceptionError;
        CallGuarded("script provider", [&] { result = call(provider); });
    } else {
        result = kScriptUnknownIDError;
    }
    // Text the provider has already set says more than the general text for the code, so only an
    // empty text is filled in.
    if (result != kSuccess && request.GetErrorText().IsEmpty())
        request.SetErrorText(ErrorUtils::PMGetErrorString(result));
    // Cleared after failures too; the caller learns of them from the returned code and the
    // request's text.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
}

}  // namespace

void RegisterScriptProvider(const ScriptProviderRegistration& registration) {
    Engine().providers.push_back(registration);
}

void UnregisterScriptProvider(const CScriptProvider* provider) {
    auto& providers = Engine().providers;
    // Drops all registrations of this provider, however many it made.
    std::erase_if(providers, [provider](const auto& entry) { return entry.provider == provider; });
}

ErrorCode CallScriptMethod(ScriptID methodID, ScriptRequestData& request, const ScriptObjectRef& object) {
    return Dispatch(methodID, true, request, object, [&](CScriptProvider* provider) {
        return provider->HandleMethod(methodID, &request, object);
    });
}

ErrorCode AccessScriptProperty(ScriptID propertyID, ScriptRequestData& request,
                               const ScriptObjectRef& object) {
    return Dispatch(propertyID, false, request, object, [&](CScriptProvider* provider) {
        return provider->AccessProperty(propertyID, &request, object);
    });
}

void SetScriptProgressAllowed(bool allowed) { Engine().progressAllowed = allowed; }

bool16 ScriptEngineAllowsImportProgress() { return Engine().progressAllowed ? kTrue : kFalse; }

bool16 ScriptEngineAllowsHeadersProgress() { return Engine().progressAllowed ? kTrue : kFalse; }

// Besides dropping the providers, this allows progress again.
void ResetScriptEngine() { Engine() = EngineState{}; }

}  // namespace host
