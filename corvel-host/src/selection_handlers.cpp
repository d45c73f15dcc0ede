// The selection, menu actions and the host panel's fields: select, action, field and fields.

#include <cstdio>
#include <string_view>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "host/actions.h"
#include "host/error_utils.h"
#include "host/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host_program/host_panel.h"

namespace host_program {
namespace {

// text:NAME:START:END, story:NAME or frame:NAME; a name may hold colons.
bool ReadSelectObject(const std::string& text, SelectObject& object) {
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    std::string name = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // Covers a missing colon as well as an empty name, such as story: with nothing after it.
    if (name.empty())
        return false;
    if (kind == "story" || kind == "frame") {
        object.kind = kind == "story" ? SelectObject::kStory : SelectObject::kFrame;
        object.story = name;
        return true;
    }
    if (kind != "text")
        return false;
    const std::size_t endColon = name.rfind(':');
    // A colon at 0 leaves no room for a name and a start, and endColon - 1 would wrap around.
    if (endColon == std::string::npos || endColon == 0)
        return false;
    const std::size_t startColon = name.rfind(':', endColon - 1);
    // For text:a:b:3:7 the name is a:b:3:7, its last two colons are at 3 and 5, and the result is
    // story a:b from 3 to 7. Kind and story are set only after the whole check, but start and end
    // may already be written when it fails.
    if (startColon == std::string::npos || startColon == 0 ||
        !ReadNumber(name.substr(startColon + 1, endColon - startColon - 1), object.start) ||
        !ReadNumber(name.substr(endColon + 1), object.end) || object.start > object.end)
        return false;
    object.kind = SelectObject::kText;
    object.story = name.substr(0, startColon);
    return true;
}

// +shift, +option or +command after an action's name.
bool ReadModifierKey(const std::string& word, ModifierKeys& keys, std::string* error) {
    // The full list of keys, used for the suggestion and the message; a new key needs an entry
    // here and a branch below.
    const std::vector<std::string_view> names = {"+shift", "+option", "+command"};
    if (word == "+shift")
        keys.shift = true;
    else if (word == "+option")
        keys.option = true;
    else if (word == "+command")
        keys.command = true;
    else {
        *error = "unknown key " + Quoted(word) + Suggestion(word, names) + " of action; keys are " +
                 JoinedNames(names);
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid for later callers.
const std::vector<ActionOption>& FieldOptions() {
    static const std::vector<ActionOption> kOptions = {
        {"select", "START:END, the characters from START to END (equal: the caret at START)",
         [](const std::string& value, Action& action) {
             // 3:8 selects from 3 to 8 and 3:3 sets the caret. A missing colon, a bad number or an
             // end before the start returns false and leaves the selection as it was.
             const std::size_t colon = value.find(':');
             int32_t start = 0, end = 0;
             if (colon == std::string::npos || !ReadNumber(value.substr(0, colon), start) ||
                 !ReadNumber(value.substr(colon + 1), end) || end < start)
                 return false;
             action.field.selection = std::pair{start, end};
             return true;
         }},
    };
    return kOptions;
}

bool ReadSelectWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadSelectObject(action.operands[0], action.object)) {
        *error = "bad object " + Quoted(action.operands[0]) +
                 "; objects are text:NAME:START:END, story:NAME or frame:NAME";
        return false;
    }
    return ReadActionOptions(words, action, error);
}

// The keys may hang on the action's name (import+shift+command) or follow it as words.
bool ReadMenuActionWords(ActionWords& words, Action& action, std::string* error) {
    // A reference, so cutting the keys off changes the operand itself; CheckMenuActions and
    // RunMenuAction then look up the bare name.
    std::string& name = action.operands[0];
    // Works from the right: import+shift+command loses +command, then +shift, and import remains.
    // A plus at position 0 is left alone, so the name never becomes empty.
    for (std::size_t plus = name.rfind('+'); plus != std::string::npos && plus > 0; plus = name.rfind('+')) {
        if (!ReadModifierKey(name.substr(plus), action.keys, error))
            return false;
        name.erase(plus);
    }
    // Keys given as words add to those cut off the name. Giving one twice only sets the same flag
    // again, and words.at ends at the first word without a plus.
    for (; words.at < words.args.size() && words.args[words.at].starts_with("+"); ++words.at)
        if (!ReadModifierKey(words.args[words.at], action.keys, error))
            return false;
    return ReadActionOptions(words, action, error);
}

// FIELD is 1 (0x4901) or 2 (0x4902).
bool ReadFieldWords(ActionWords& words, Action& action, std::string* error) {
    // Options come first, so a bad option is reported before a bad field.
    if (!ReadActionOptions(words, action, error))
        return false;
    const std::string& field = action.operands[0];
    // 0 stands for an unknown field and is turned into the error below, so RunField receives 1 or
    // 2 after a successful read.
    action.field.field = field == "1" || field == "0x4901" ? 1 : field == "2" || field == "0x4902" ? 2 : 0;
    if (action.field.field == 0) {
        *error = "bad field " + Quoted(field) + " for field: 1 (0x4901) or 2 (0x4902)";
        return false;
    }
    return true;
}

// Makes the active selection: text of a story, a story's whole text, or a story's first
// frame.
ActionResult RunSelect(ActionRun& run, Action& action) {
    const SelectObject& object = action.object;
    const auto story = run.stories.find(object.story);
    if (story == run.stories.end())
        return UnknownStory(object.story);
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    // A missing utility interface gives a null manager, so the one test below covers both cases.
    InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
    if (!manager)
        return {kPlugIn, "the host has no selection"};
    InterfacePtr<ITextModel> model(run.db, story->second, UseDefaultIID());
    // The last character of the story's primary thread is left out: a span of 12 gives a length of
    // 11, and 0:11 is then the longest range that select accepts.
    const int32 length = model->GetPrimaryStoryThreadSpan() - 1;
    SelectionState selection;
    if (object.kind == SelectObject::kFrame) {
        // Frames are found through their story, so frame:NAME takes a story's name, and a story
        // without a frame is an error.
        const UID frame = run.FirstFrameOf(UIDRef(run.db, story->second));
        if (frame == kInvalidUID)
            return ActionError("select", kFailure, "story \"" + object.story + "\" has no frame");
        selection.kind = SelectionState::kLayout;
        selection.items = UIDList(run.db, frame);
    } else {
        // ReadSelectObject has made sure that start is not after end, so testing end keeps both
        // within the story.
        if (object.kind == SelectObject::kText && object.end > length)
            return ActionError(
                "select", kFailure,
                "story \"" + object.story + "\" has " + std::to_string(length) + " characters");
        selection.kind = SelectionState::kText;
        selection.story = UIDRef(run.db, story->second);
        // A whole story runs from 0 to length; the start and end of the object count only for
        // kText.
        selection.start = object.kind == SelectObject::kText ? object.start : 0;
        selection.end = object.kind == SelectObject::kText ? object.end : length;
    }
    manager->SelectInView(selection);
    return {kOk, {}};
}

namespace {

// A name or number no loaded plug-in lists, with the nearest name and every name.
std::string UnknownMenuAction(const std::string& word) {
    // views points into the strings of names, so names has to live until the message is built.
    const std::vector<std::string> names = host::HostMenu::Names();
    const std::vector<std::string_view> views(names.begin(), names.end());
    return "unknown menu action " + Quoted(word) + Suggestion(word, views) + "; menu actions are " +
           JoinedNames(views);
}

}  // namespace

// Needs no ActionRun, so unknown names can be found before an action is run. It stops at the first
// one and must come after ReadMenuActionWords, which cuts the keys off the name.
bool CheckMenuActions(const std::vector<Action>& actions, std::string* error) {
    for (const Action& action : actions) {
        if (action.row->name == "action" && !host::HostMenu::Lists(action.operands[0])) {
            *error = UnknownMenuAction(action.operands[0]);
            return false;
        }
    }
    return true;
}

// Chooses a menu action as a user would: the menu is brought up to date first, and an action
// it shows disabled, or that its plug-in holds back, is refused. An action that failed has shown
// its alert; it ends the run with status 1 and its error.
ActionResult RunMenuAction(ActionRun& run, Action& action) {
    const std::string& word = action.operands[0];
    // Looked up again although CheckMenuActions knows the names, because the entry itself is
    // needed for its state and ID.
    const std::optional<host::MenuAction> found = host::HostMenu::Find(word);
    if (!found)
        return {kUsage, UnknownMenuAction(word)};
    // Returns before the modifier keys are set, so a refused action leaves them untouched.
    if (!found->Enabled())
        return {kActionFailed, "action " + word + " is disabled here"};
    // The keys are state of the host, not arguments of Invoke. They are set just before the call
    // and cleared right after it, before the outcome is looked at, so a failed action does not
    // leave them down for the next one.
    host::SetModifierKeys(action.keys.shift, action.keys.option, action.keys.command);
    // Starts as success, so the action counts as failed only when Invoke writes another code.
    ErrorCode outcome = kSuccess;
    host::HostMenu::Invoke(found->id, {}, nullptr, &outcome);
    host::SetModifierKeys(false, false, false);
    if (outcome != kSuccess)
        return ActionError(("action " + found->name).c_str(), outcome,
                           ErrorUtils::PMGetErrorString(outcome).GetUTF8String());
    // Uses the name of the entry found, which can differ from the word typed. Set only on success.
    run.whenAnswered = "action: " + found->name;
    return {kOk, {}};
}

ActionResult RunField(ActionRun&, Action& action) {
    // Relies on ReadFieldWords having turned the first operand into 1 or 2; the second operand is
    // the field's new text.
    SetHostField(action.field.field, action.operands[1], action.field.selection);
    std::printf("field %d: %s\n", action.field.field, action.operands[1].c_str());
    return {kOk, {}};
}

ActionResult RunFields(ActionRun&, Action&) {
    for (const std::string& line : HostFieldLines())
        std::printf("%s\n", line.c_str());
    return {kOk, {}};
}

}  // namespace host_program
