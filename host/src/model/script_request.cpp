// Script request data: values by ID, typed extraction, return values; the script utilities'
// reports.

#include "host/script_request.h"

#include <algorithm>

#include "host/host_ids.h"

namespace host {

// The highest byte comes first: 0x6E616D65 gives "name". Bytes are not checked, so an ID that
// ParseScriptID would refuse can give unprintable characters.
std::string ScriptIDText(ScriptID id) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((id >> (8 * (3 - i))) & 0xFF);
    return text;
}

// The reverse of ScriptIDText for exactly four printable ASCII characters, space included. Each
// character shifts the earlier ones up by a byte, so "name" grows from 0x6E to 0x6E61 and ends as
// 0x6E616D65. On failure id is left as it was.
bool ParseScriptID(std::string_view text, ScriptID& id) {
    if (text.size() != 4)
        return false;
    ScriptID parsed = 0;
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
        parsed = (parsed << 8) | static_cast<uint8>(c);
    }
    id = parsed;
    return true;
}

}  // namespace host

namespace {

// T is deduced from both the member and the value, so the two types must match exactly; that is
// why String wraps its view in a WideString first. Fields other than the kind and the chosen
// member keep their defaults.
template <class T>
ScriptValue MakeValue(ScriptValue::Kind kind, T ScriptValue::*member, T value) {
    ScriptValue made;
    made.kind = kind;
    made.*member = std::move(value);
    return made;
}

}  // namespace

ScriptValue ScriptValue::Boolean(bool value) { return MakeValue(kBoolean, &ScriptValue::boolean, value); }
ScriptValue ScriptValue::Int32(int32 value) { return MakeValue(kInt32, &ScriptValue::integer, value); }
ScriptValue ScriptValue::String(std::u16string_view value) {
    return MakeValue(kString, &ScriptValue::text, WideString(value));
}
ScriptValue ScriptValue::File(const IDFile& value) { return MakeValue(kFile, &ScriptValue::file, value); }
ScriptValue ScriptValue::Enumeration(ScriptID value) {
    return MakeValue(kEnumeration, &ScriptValue::enumeration, value);
}
ScriptValue ScriptValue::Object(const ScriptObjectRef& value) {
    return MakeValue(kObject, &ScriptValue::object, value);
}
ScriptValue ScriptValue::List(std::vector<ScriptValue> values) {
    return MakeValue(kList, &ScriptValue::list, std::move(values));
}
ScriptValue ScriptValue::Stream(std::vector<uint8> value) {
    return MakeValue(kStream, &ScriptValue::bytes, std::move(value));
}

// Setting an ID again replaces its value in place, so an ID has at most one value set through
// here.
void ScriptRequestData::SetValue(ScriptID id, ScriptValue value) {
    const auto found =
        std::find_if(fValues.begin(), fValues.end(), [id](const auto& entry) { return entry.first == id; });
    if (found != fValues.end())
        found->second = std::move(value);
    else
        fValues.emplace_back(id, std::move(value));
}

// True also for an ID whose value is kEmpty, while FindValue returns null for it; FindOfKind needs
// both to tell an absent value from an empty one.
bool ScriptRequestData::IsPresent(ScriptID id) const {
    return std::any_of(fValues.begin(), fValues.end(), [id](const auto& entry) { return entry.first == id; });
}

const ScriptValue* ScriptRequestData::FindValue(ScriptID id) const {
    for (const auto& [valueID, value] : fValues) {
        if (valueID == id)
            return value.kind == ScriptValue::kEmpty ? nullptr : &value;
    }
    return nullptr;
}

// When the ID is absent, value is not touched. An empty value counts as the wrong type and leaves
// value null; a value of another kind also gives kWrongType, but with value pointing at it. The
// pointer leads into the request's own values, not to a copy.
ScriptExtraction ScriptRequestData::FindOfKind(ScriptID id, ScriptValue::Kind kind,
                                               const ScriptValue*& value) const {
    if (!IsPresent(id))
        return ScriptExtraction::kAbsent;
    value = FindValue(id);
    if (!value || value->kind != kind)
        return ScriptExtraction::kWrongType;
    return ScriptExtraction::kRead;
}

// Unlike SetValue this does not replace: an ID appended twice is returned twice, in order.
void ScriptRequestData::AppendReturnData(ScriptID id, ScriptValue value) {
    fReturned.emplace_back(id, std::move(value));
}

namespace {

// Returns the code it was given, so a provider can end with one return statement. Dispatch keeps
// this text because it is not empty.
ErrorCode Report(ScriptRequestData& request, ErrorCode code, const std::string& text) {
    PMString message(text.c_str());
    message.SetTranslatable(kFalse);
    request.SetErrorText(message);
    return code;
}

std::string Quoted(ScriptID id) { return "\"" + host::ScriptIDText(id) + "\""; }

// Strings, lists and streams are described by size, so a long value does not swell the message: a
// list of three gives "3 values".
std::string Describe(const ScriptValue& value) {
    switch (value.kind) {
    case ScriptValue::kInt32:
        return std::to_string(value.integer);
    case ScriptValue::kString:
        return std::to_string(value.text.View().size()) + " characters";
    case ScriptValue::kList:
        return std::to_string(value.list.size()) + " values";
    case ScriptValue::kStream:
        return std::to_string(value.bytes.size()) + " bytes";
    default:
        return "the value";
    }
}

}  // namespace

namespace ScriptUtils {

ErrorCode ReportMissingValue(ScriptRequestData& request, ScriptID id) {
    return Report(request, kScriptMissingValueError, "A value is needed for " + Quoted(id) + ".");
}

// The caller chooses the code here, while the other two reports have a fixed one.
ErrorCode ReportInvalidValue(ScriptRequestData& request, ScriptID id, ErrorCode code) {
    return Report(request, code, "The value of " + Quoted(id) + " is not of a type it takes.");
}

ErrorCode ReportOutOfRange(ScriptRequestData& request, ScriptID id, const ScriptValue& value) {
    return Report(request, kScriptOutOfRangeError,
                  "The value of " + Quoted(id) + " is out of range: " + Describe(value) + ".");
}

}  // namespace ScriptUtils

namespace ScriptDataUtils {

// Zero, false and an enumeration are values, so those kinds are never empty. An object is empty
// when its reference is; one whose object was deleted is not empty by this test.
bool IsEmpty(const ScriptValue& value) {
    switch (value.kind) {
    case ScriptValue::kEmpty:
        return true;
    case ScriptValue::kString:
        return value.text.View().empty();
    case ScriptValue::kList:
        return value.list.empty();
    case ScriptValue::kStream:
        return value.bytes.empty();
    case ScriptValue::kObject:
        return value.object.IsEmpty();
    default:
        return false;
    }
}

}  // namespace ScriptDataUtils
