#pragma once
// The scripting engine: providers that plug-ins register for method and property IDs, the
// dispatch of one request to the first provider that handles it, and the engine's answer to
// whether a long script operation may show a progress bar.

#include <vector>

#include "host/script_request.h"

// Base of every script provider. An ID that a provider does not handle itself goes to these,
// which answer kScriptUnknownIDError.
class CScriptProvider {
public:
    virtual ~CScriptProvider() = default;
    virtual ErrorCode HandleMethod(ScriptID methodID, ScriptRequestData* request,
                                   const ScriptObjectRef& object);
    virtual ErrorCode AccessProperty(ScriptID propertyID, ScriptRequestData* request,
                                     const ScriptObjectRef& object);
};

struct ScriptProviderRegistration {
    CScriptProvider* provider = nullptr;
    std::vector<ScriptID> methods;
    std::vector<ScriptID> properties;
    // The kinds of object the IDs apply to.
    std::vector<ScriptObjectKind> kinds;
};

namespace host {
// The provider stays registered, and must live, until it is unregistered; providers are asked
// in the order they were registered.
void RegisterScriptProvider(const ScriptProviderRegistration& registration);
void UnregisterScriptProvider(const CScriptProvider* provider);

// Runs a method or accesses a property. The engine refuses an unusable object
// (kScriptObjectDeletedError) and an ID that no provider handles for the object's kind
// (kScriptUnknownIDError); a provider's exception becomes kHostExceptionError. A failure without
// an error text gets the code's text. The host's global error code is cleared afterwards, so a
// code a provider left behind does not refuse the next request's commands.
ErrorCode CallScriptMethod(ScriptID methodID, ScriptRequestData& request, const ScriptObjectRef& object);
ErrorCode AccessScriptProperty(ScriptID propertyID, ScriptRequestData& request,
                               const ScriptObjectRef& object);

// Whether a script may show progress: the engine asks once for an import and once for a header
// update, and both answers follow this one setting (on by default).
void SetScriptProgressAllowed(bool allowed);
bool16 ScriptEngineAllowsImportProgress();
bool16 ScriptEngineAllowsHeadersProgress();
}  // namespace host
