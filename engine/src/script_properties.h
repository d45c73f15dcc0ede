#pragma once
// The core's script properties: a document's prototype, a story's name, the sub-story name, mark
// and mark reference of a piece of text, and the four blobs of a locked prototype. The script
// provider asks this first for every property ID and passes on the IDs it does not answer.

#include <optional>
#include <span>

#include "engine/corvel_errors.h"
#include "host/script_request.h"

// The object has none of the data the property reads or writes.
constexpr CorvelErrorCode kCorvelNoPropertyDataErrorCode = kCorvelPrefix + 0x06;

// ZQPR, ZQNM, ZQSS, ZQTM, ZQMR, ZQlp, ZQpw, ZQus and ZQpi: the request's result (a get's value
// appended to the request); nothing for any other ID.
std::optional<ErrorCode> AccessCorvelScriptProperty(ScriptID propertyID, ScriptRequestData* request,
                                                    const ScriptObjectRef& object);
// The IDs answered, for the provider's registration with the script engine.
std::span<const ScriptID> CorvelScriptPropertyIDs();
