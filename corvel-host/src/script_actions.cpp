/*
 * Runs one script request from the command line against a document and turns the answer into text.
 * The host's object and values are made first from their command-line form, then the method or
 * property is called, and last the returned values are written in the command line's notation,
 * with stories under the names the program gave them. If an object or value cannot be made, the
 * request is not sent. Text values are moved out of the action on the way, so an action is good
 * for one run.
 */
#include "host_program/script_actions.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "host/error_utils.h"
#include "host/layout.h"
#include "host/script_engine.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "host/whole_file.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

// The frame that shows a story first.
UIDRef FirstFrameOf(const UIDRef& story) {
    // A missing model, frame or column yields an empty reference, which MakeObject recognises by
    // its null database.
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(model ? model->QueryFrameList(0) : nullptr);
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    if (!frames || frames->GetFrameCount() == 0 || !utils)
        return {};
    InterfacePtr<ITextFrameColumn> column(story.GetDataBase(), frames->GetNthFrameUID(0), UseDefaultIID());
    return column ? utils->GetColumnFrameRef(column.get()) : UIDRef();
}

// Makes the host's values of those the command line names; the first missing story, object or
// file stops it.
class ValueMaker {
public:
    // The maker keeps a reference to the map, not a copy, so the map must outlive it.
    ValueMaker(IDataBase* db, const std::map<std::string, UID>& stories) : fDataBase(db), fStories(stories) {}

    // The document and a UID need no story, so they are settled before the name is looked up; a
    // story, its first frame and a text range all start from the named story.
    bool MakeObject(const ScriptObjectText& text, ScriptObjectRef& object) {
        if (text.kind == ScriptObjectText::kDocument) {
            object = ScriptObjectRef::Document(fDataBase);
            return true;
        }
        if (text.kind == ScriptObjectText::kUid) {
            object = host::ScriptObjectOf(UIDRef(fDataBase, text.uid));
            if (object.IsEmpty())
                problem = "no object uid:" + std::to_string(text.uid);
            return !object.IsEmpty();
        }
        const auto found = fStories.find(text.story);
        if (found == fStories.end()) {
            problem = "no story \"" + text.story + "\"";
            return false;
        }
        const UIDRef story(fDataBase, found->second);
        if (text.kind == ScriptObjectText::kStory) {
            object = ScriptObjectRef::Story(story);
        } else if (text.kind == ScriptObjectText::kFrame) {
            const UIDRef frame = FirstFrameOf(story);
            if (!frame.GetDataBase()) {
                problem = "story \"" + text.story + "\" has no frame";
                return false;
            }
            object = ScriptObjectRef::Frame(frame);
        } else {
            InterfacePtr<ITextModel> model(story, UseDefaultIID());
            const int32 length = model ? model->GetPrimaryStoryThreadSpan() : 0;
            // The end may equal the length: with 10 characters an end of 10 passes and 11 is
            // refused. A story without a text model counts as 0 characters.
            if (text.end > length) {
                problem = "story \"" + text.story + "\" has " + std::to_string(length) + " characters";
                return false;
            }
            object = ScriptObjectRef::Text(story, text.start, text.end);
        }
        return true;
    }

    // Text moves out of `text` into the value.
    bool MakeValue(ScriptValueText& text, ScriptValue& value) {
        // The other kinds return from within their case; only a list leaves the switch, for the
        // loop below.
        switch (text.kind) {
        case ScriptValueText::kBoolean:
            value = ScriptValue::Boolean(text.boolean);
            return true;
        case ScriptValueText::kInteger:
            value = ScriptValue::Int32(text.integer);
            return true;
        case ScriptValueText::kText:
            // The exchange leaves an empty string in the action, so the UTF-8 form is not kept
            // once the value is made.
            value = ScriptValue::String(Utf16Of(std::exchange(text.text, std::string())));
            return true;
        case ScriptValueText::kFile:
            value = ScriptValue::File(FileOfPath(text.text));
            return true;
        case ScriptValueText::kEnumeration: {
            ScriptID id = 0;
            host::ParseScriptID(text.text, id);
            value = ScriptValue::Enumeration(id);
            return true;
        }
        case ScriptValueText::kObject: {
            ScriptObjectRef object;
            if (!MakeObject(text.object, object))
                return false;
            value = ScriptValue::Object(object);
            return true;
        }
        // The text is a path here; the file is read now, and its bytes rather than its name go
        // into the value.
        case ScriptValueText::kBytes: {
            std::string bytes;
            if (const OSErr error = host::ReadWholeFile(text.text, bytes); error != noErr) {
                problem =
                    "cannot read " + text.text + ": " + ErrorUtils::PMGetErrorString(error).GetUTF8String();
                return false;
            }
            value = ScriptValue::Stream(std::vector<uint8>(bytes.begin(), bytes.end()));
            return true;
        }
        case ScriptValueText::kList:
            break;
        }
        // Items may be lists themselves, hence the recursion. The first item that fails ends it,
        // and `value` is then left as it was.
        std::vector<ScriptValue> items(text.list.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!MakeValue(text.list[i], items[i]))
                return false;
        value = ScriptValue::List(std::move(items));
        return true;
    }

    // Stays empty as long as everything could be made. RunScriptAction tests this, not the
    // returned bools, before it calls the host, so a new way to fail must set it too.
    std::string problem;

private:
    IDataBase* fDataBase;
    const std::map<std::string, UID>& fStories;
};

// The program's name of a story, if it has one.
const std::string* NameOf(const std::map<std::string, UID>& stories, const UIDRef& story) {
    // Only UIDs are compared, so the story is taken to be in the document the map belongs to. When
    // two names share a story, the first in the map's order is returned. The pointer leads into
    // the map and lives no longer than its entry.
    for (const auto& [name, uid] : stories)
        if (uid == story.GetUID())
            return &name;
    return nullptr;
}

// An object as the command line names it; one it cannot name by a story goes by its UID.
std::string ObjectText(const ScriptObjectRef& object, const std::map<std::string, UID>& stories) {
    // Starts as the UID form, which stands unless a better name is found below.
    ScriptObjectText text;
    text.uid = object.GetRef().GetUID();
    text.kind = ScriptObjectText::kUid;
    UIDRef story;
    int32 start = 0, end = 0;
    if (object.GetKind() == ScriptObjectKind::kDocument) {
        text.kind = ScriptObjectText::kDocument;
    } else if (object.GetTextRange(story, start, end)) {
        if (const std::string* name = NameOf(stories, story)) {
            text = {ScriptObjectText::kText, *name, start, end, 0};
        } else {
            // Without a name the range has no place in the text form, so it follows the story's
            // UID in words.
            text.uid = story.GetUID();
            return ScriptObjectString(text) + " (" + std::to_string(start) + " to " + std::to_string(end) +
                   ")";
        }
    } else if (const std::string* name = NameOf(stories, object.GetRef());
               name && object.GetKind() == ScriptObjectKind::kStory) {
        text = {ScriptObjectText::kStory, *name, 0, 0, 0};
    } else if (object.GetKind() == ScriptObjectKind::kFrame) {
        // The story is found by comparing the frame with the first frame of each named story. A
        // later frame of the same story matches none and keeps its UID.
        for (const auto& [storyName, uid] : stories)
            if (FirstFrameOf(UIDRef(object.GetDataBase(), uid)) == object.GetRef())
                text = {ScriptObjectText::kFrame, storyName, 0, 0, 0};
    }
    return ScriptObjectString(text);
}

// A returned value as the command line writes one; a stream as "bytes N", the empty value as
// "empty" and the empty object as "none".
std::string ValueText(const ScriptValue& value, const std::map<std::string, UID>& stories) {
    // Plain kinds fill `text` and are worded by ScriptValueString at the end; the others return
    // their wording at once.
    ScriptValueText text;
    switch (value.kind) {
    case ScriptValue::kEmpty:
        return "empty";
    case ScriptValue::kBoolean:
        text.kind = ScriptValueText::kBoolean;
        text.boolean = value.boolean;
        break;
    case ScriptValue::kInt32:
        text.kind = ScriptValueText::kInteger;
        text.integer = value.integer;
        break;
    case ScriptValue::kString:
        text.text = Utf8Of(value.text.View());
        break;
    case ScriptValue::kFile: {
        PMString path;
        FileUtils::IDFileToPMString(value.file, path);
        text.kind = ScriptValueText::kFile;
        text.text = Utf8Of(path.View());
        break;
    }
    case ScriptValue::kEnumeration:
        text.kind = ScriptValueText::kEnumeration;
        text.text = host::ScriptIDText(value.enumeration);
        break;
    case ScriptValue::kObject:
        return value.object.IsEmpty() ? "none" : ObjectText(value.object, stories);
    case ScriptValue::kStream:
        return "bytes " + std::to_string(value.bytes.size());
    case ScriptValue::kList: {
        std::string list = "[";
        // Items pass through this function again, so nested lists get their own brackets; an empty
        // list reads [].
        for (std::size_t i = 0; i < value.list.size(); ++i)
            list += (i == 0 ? "" : ", ") + ValueText(value.list[i], stories);
        return list + "]";
    }
    }
    return ScriptValueString(text);
}

}  // namespace

// A relative path is resolved against the current directory, and the file need not exist. If that
// fails, the path is passed on as given.
IDFile FileOfPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::u16string units = Utf16Of(error ? path : absolute.string());
    return IDFile(adobe::afl::APath(adobe::afl::AString(units.data(), static_cast<int32>(units.size()))));
}

// Code 2 means that an object or value could not be made, and 1 that the host returned an error,
// whose number goes into the message in hex.
ScriptActionResult RunScriptAction(IDataBase* db, const std::map<std::string, UID>& stories,
                                   ScriptRequestKind kind, Action& action) {
    ScriptActionResult result;
    ValueMaker maker(db, stories);
    ScriptObjectRef object;
    ScriptID id = 0;
    host::ParseScriptID(action.scriptID, id);
    ScriptRequestData request(kind);
    ScriptValue value;
    bool made = maker.MakeObject(action.scriptObject, object);
    for (auto parameter = action.parameters.begin(); made && parameter != action.parameters.end();
         ++parameter) {
        ScriptID parameterID = 0;
        host::ParseScriptID(parameter->first, parameterID);
        made = maker.MakeValue(parameter->second, value);
        // The exchange empties `value` for the next turn. After a failure an entry is still set,
        // but the request is then dropped at the check below.
        request.SetValue(parameterID, std::exchange(value, ScriptValue()));
    }
    // A put carries its new value under the property's own ID, beside the parameters.
    if (made && kind == ScriptRequestKind::kPut && maker.MakeValue(action.value, value))
        request.SetValue(id, std::exchange(value, ScriptValue()));
    if (!maker.problem.empty()) {
        result.code = 2;
        result.message = maker.problem;
        return result;
    }
    const ErrorCode code = kind == ScriptRequestKind::kMethod
                               ? host::CallScriptMethod(id, request, object)
                               : host::AccessScriptProperty(id, request, object);
    // Read before the code is checked, because text that comes with a successful call is passed on
    // as the message too.
    const std::string errorText = Utf8Of(request.GetErrorText().View());
    if (code != kSuccess) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(code));
        result.code = 1;
        result.message = action.scriptID + ": error " + hex + (errorText.empty() ? "" : ": " + errorText);
        return result;
    }
    result.message = errorText.empty() ? "" : action.scriptID + ": " + errorText;
    for (const auto& [returnedID, returned] : request.GetReturnData())
        result.output += host::ScriptIDText(returnedID) + ": " + ValueText(returned, stories) + "\n";
    // A call that returns no values still gets a line of output.
    if (result.output.empty())
        result.output = action.scriptID + ": ok\n";
    return result;
}

}  // namespace host_program
