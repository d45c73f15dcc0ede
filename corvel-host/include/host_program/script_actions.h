#pragma once
// corvel-host's call, get and set: the host's script values made from those the command line
// names, the request run through the host's script engine, and its answer as text.

#include <map>
#include <string>

#include "host/files.h"
#include "host/script_request.h"
#include "host/uid_ref.h"
#include "host_program/action.h"

namespace host_program {

struct ScriptActionResult {
    // 0 done, 1 the request failed, 2 the action names a story, object or file that is not there.
    int code = 0;
    // For standard output: "ID: VALUE" for each value returned, else "ID: ok".
    std::string output;
    // For standard error: "ID: error 0x...: TEXT" when the request failed, the missing story or
    // file otherwise; a request that succeeded with an error text gives that text.
    std::string message;
};

// Runs a call (kMethod), get (kGet) or set (kPut) on the document; `stories` are the program's
// story names. The action's texts move into the request's values, so that a long text is held once.
ScriptActionResult RunScriptAction(IDataBase* db, const std::map<std::string, UID>& stories,
                                   ScriptRequestKind kind, Action& action);

// The host's file of a path given in UTF-8, made absolute.
IDFile FileOfPath(const std::string& path);

}  // namespace host_program
