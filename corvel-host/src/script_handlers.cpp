// Script requests: call, get and set through the host's script engine.

#include <cstdio>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "host_program/script_actions.h"

namespace host_program {
namespace {

// The object and ID of call, get and set. False with the message.
bool ReadObjectAndID(Action& action, std::string* error) {
    const std::string name(action.row->name);
    // The reader's message says only what is wrong with the object. The action's name goes in
    // front because call, get and set share this function.
    if (!ReadScriptObject(action.operands[0], &action.scriptObject, error)) {
        *error = name + ": " + *error;
        return false;
    }
    action.scriptID = action.operands[1];
    // An ID passes with exactly four bytes from 0x20 to 0x7E, so ZQDI passes and ZQD does not.
    if (!IsScriptIDText(action.scriptID)) {
        *error = name + ": bad ID " + Quoted(action.scriptID) + ": four characters, as in ZQDI";
        return false;
    }
    return true;
}

// What the script engine returns on standard output, a failure as "ID: error 0x...: TEXT".
ActionResult RunScriptRequest(ActionRun& run, ScriptRequestKind kind, Action& action) {
    const ScriptActionResult result = RunScriptAction(run.db, run.stories, kind, action);
    // Printed before the code is looked at, so output that comes with a failure also reaches
    // standard output. No newline is added.
    std::fputs(result.output.c_str(), stdout);
    // A message beside kOk is a warning: it goes to standard error here, and the result below then
    // carries an empty message.
    if (result.code == kOk && !result.message.empty())
        std::fprintf(stderr, "corvel-host: warning: %s\n", result.message.c_str());
    // Code 1 becomes kActionFailed; a code other than kOk and 1 becomes kUsage.
    return {result.code == kOk ? kOk
            : result.code == 1 ? kActionFailed
                               : kUsage,
            result.code == kOk ? std::string() : result.message};
}

}  // namespace

// call's PARAM=VALUE words follow its ID.
bool ReadCallWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadObjectAndID(action, error))
        return false;
    // Stops at the first word that has no '=' or is a program option, and leaves words.at there
    // for ReadActionOptions.
    for (; words.at < words.args.size() && words.args[words.at].find('=') != std::string::npos &&
           !IsProgramOption(words.args[words.at]);
         ++words.at) {
        const std::string& word = words.args[words.at];
        // The first '=' splits the word, so a value may hold more of them: OVff=a=b gives the ID
        // OVff and the text a=b.
        const std::size_t equals = word.find('=');
        const std::string id = word.substr(0, equals);
        if (!IsScriptIDText(id)) {
            *error = "call: bad parameter " + Quoted(word) +
                     ": PARAM=VALUE with a four-character PARAM, as in " + "OVff=file:products.csv";
            return false;
        }
        ScriptValueText value;
        if (!ReadScriptValue(std::string_view(word).substr(equals + 1), &value, error)) {
            *error = "call: bad value " + Quoted(word.substr(equals + 1)) + " of " + id + ": " + *error;
            return false;
        }
        // Parameters keep the order of the words, and a repeated ID is appended again rather than
        // replacing the earlier one.
        action.parameters.emplace_back(id, std::move(value));
    }
    return ReadActionOptions(words, action, error);
}

bool ReadGetWords(ActionWords& words, Action& action, std::string* error) {
    return ReadObjectAndID(action, error) && ReadActionOptions(words, action, error);
}

bool ReadSetWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadObjectAndID(action, error))
        return false;
    // The value is the third operand, a single word even for a list such as [1, 2], so operands
    // must hold three entries here.
    if (!ReadScriptValue(action.operands[2], &action.value, error)) {
        *error = "set: bad value " + Quoted(action.operands[2]) + ": " + *error;
        return false;
    }
    return ReadActionOptions(words, action, error);
}

// Call, get and set differ here only in the request kind; the action already holds what its reader
// stored, for call the parameters too.
ActionResult RunCall(ActionRun& run, Action& action) {
    return RunScriptRequest(run, ScriptRequestKind::kMethod, action);
}

ActionResult RunGet(ActionRun& run, Action& action) {
    return RunScriptRequest(run, ScriptRequestKind::kGet, action);
}

ActionResult RunSet(ActionRun& run, Action& action) {
    return RunScriptRequest(run, ScriptRequestKind::kPut, action);
}

}  // namespace host_program
