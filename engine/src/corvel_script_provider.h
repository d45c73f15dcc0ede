#pragma once
// The core's script provider: scripted imports of data text, data files and workbooks, and the
// header update, as methods of the host's script objects; the core's script properties go
// through it too. It keeps no state between calls.

#include <span>

#include "host/script_engine.h"
#include "host/uid_ref.h"

class IDocument;

// The methods' IDs.
constexpr ScriptID kScriptImportText = "ZQDS"_sid;
constexpr ScriptID kScriptImportFile = "ZQDI"_sid;
constexpr ScriptID kScriptImportWorkbook = "ZQXL"_sid;
constexpr ScriptID kScriptImportAny = "ZQDA"_sid;
constexpr ScriptID kScriptUpdateHeaders = "ZQUH"_sid;

class CorvelScriptProvider final : public CScriptProvider {
public:
    // An import answers the number of records imported as the method's return value; a refused
    // parameter posts its message of the import message list, which becomes the request's error
    // text, and answers kCorvelCustomErrorCode before the document changes.
    ErrorCode HandleMethod(ScriptID methodID, ScriptRequestData* request,
                           const ScriptObjectRef& object) override;
    ErrorCode AccessProperty(ScriptID propertyID, ScriptRequestData* request,
                             const ScriptObjectRef& object) override;
};

// The methods' IDs, for the registration with the host's script engine.
std::span<const ScriptID> CorvelScriptMethodIDs();

// The story a script names: the name the core stores on a story, else the script name of one of
// its frames (or of the item that holds the frame's label), stories searched from the last. No
// story: an empty reference.
UIDRef ResolveStoryName(IDocument* document, const PMString& name);

// The provider joins the host's script engine while the core is loaded.
void RegisterCorvelScriptProvider();
void UnregisterCorvelScriptProvider();
