#pragma once
// A script request as the scripting engine hands it to a provider: a get, a put or a method
// call, its values by four-character ID, the values it returns and the text of its failure;
// and the script utilities' reports of a missing, invalid or out-of-range value.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/files.h"
#include "host/pm_string.h"
#include "host/script_objects.h"

// A four-character script ID, big-endian: "ZQDS"_sid.
using ScriptID = uint32;
constexpr ScriptID operator""_sid(const char* four, std::size_t length) {
    ScriptID id = 0;
    for (std::size_t i = 0; i < 4; ++i)
        id = (id << 8) | (i < length ? static_cast<uint8>(four[i]) : uint8{' '});
    return id;
}

namespace host {
// The four characters of an ID.
std::string ScriptIDText(ScriptID id);
// The ID of four characters; false for text of another length or outside ASCII 0x20..0x7E.
bool ParseScriptID(std::string_view text, ScriptID& id);
}  // namespace host

struct ScriptValue {
    // kEmpty is the empty value a get may return; as a parameter it is present but unreadable.
    enum Kind { kEmpty, kBoolean, kInt32, kString, kFile, kEnumeration, kObject, kList, kStream };
    Kind kind = kEmpty;
    bool boolean = false;
    int32 integer = 0;
    WideString text;
    IDFile file;
    ScriptID enumeration = 0;
    ScriptObjectRef object;
    std::vector<ScriptValue> list;
    std::vector<uint8> bytes;

    static ScriptValue Boolean(bool value);
    static ScriptValue Int32(int32 value);
    static ScriptValue String(std::u16string_view value);
    static ScriptValue File(const IDFile& value);
    static ScriptValue Enumeration(ScriptID value);
    static ScriptValue Object(const ScriptObjectRef& value);
    static ScriptValue List(std::vector<ScriptValue> values);
    static ScriptValue Stream(std::vector<uint8> value);
};

// What a typed extraction found.
enum class ScriptExtraction { kRead, kAbsent, kWrongType };

enum class ScriptRequestKind { kGet, kPut, kMethod };

class ScriptRequestData {
public:
    explicit ScriptRequestData(ScriptRequestKind kind) : fKind(kind) {}

    ScriptRequestKind GetKind() const { return fKind; }
    bool IsPropertyGet() const { return fKind == ScriptRequestKind::kGet; }
    bool IsPropertyPut() const { return fKind == ScriptRequestKind::kPut; }

    // A method's parameter, or a put's value under its property ID; a later value replaces an
    // earlier one of the same ID.
    void SetValue(ScriptID id, ScriptValue value);
    // Whether the request carries a value for `id`, readable or not.
    bool IsPresent(ScriptID id) const;
    // The value; null when absent or unreadable.
    const ScriptValue* FindValue(ScriptID id) const;

    // Typed extraction, the type chosen by `value`: bool, int32, WideString, IDFile, ScriptID (an
    // enumeration), ScriptObjectRef, std::vector<ScriptValue> (a list) or std::vector<uint8> (a
    // stream). `value` is left alone unless the answer is kRead.
    template <class T>
    ScriptExtraction Extract(ScriptID id, T& value) const;

    // Return values, in the order appended: a method's result or a get's value.
    void AppendReturnData(ScriptID id, ScriptValue value);
    const std::vector<std::pair<ScriptID, ScriptValue>>& GetReturnData() const { return fReturned; }

    // The text a failure of the request reports; empty until a report or the engine sets it.
    void SetErrorText(const PMString& text) { fErrorText = text; }
    const PMString& GetErrorText() const { return fErrorText; }

private:
    ScriptExtraction FindOfKind(ScriptID id, ScriptValue::Kind kind, const ScriptValue*& value) const;
    ScriptRequestKind fKind;
    std::vector<std::pair<ScriptID, ScriptValue>> fValues;
    std::vector<std::pair<ScriptID, ScriptValue>> fReturned;
    PMString fErrorText;
};

template <class T>
ScriptExtraction ScriptRequestData::Extract(ScriptID id, T& value) const {
    constexpr auto member = [] {
        if constexpr (std::is_same_v<T, bool>)
            return std::pair{ScriptValue::kBoolean, &ScriptValue::boolean};
        else if constexpr (std::is_same_v<T, int32>)
            return std::pair{ScriptValue::kInt32, &ScriptValue::integer};
        else if constexpr (std::is_same_v<T, WideString>)
            return std::pair{ScriptValue::kString, &ScriptValue::text};
        else if constexpr (std::is_same_v<T, IDFile>)
            return std::pair{ScriptValue::kFile, &ScriptValue::file};
        else if constexpr (std::is_same_v<T, ScriptID>)
            return std::pair{ScriptValue::kEnumeration, &ScriptValue::enumeration};
        else if constexpr (std::is_same_v<T, ScriptObjectRef>)
            return std::pair{ScriptValue::kObject, &ScriptValue::object};
        else if constexpr (std::is_same_v<T, std::vector<ScriptValue>>)
            return std::pair{ScriptValue::kList, &ScriptValue::list};
        else
            return std::pair{ScriptValue::kStream, &ScriptValue::bytes};
    }();
    const ScriptValue* found = nullptr;
    const ScriptExtraction result = FindOfKind(id, member.first, found);
    if (result == ScriptExtraction::kRead)
        value = found->*member.second;
    return result;
}

// The host's code for a value of the wrong type.
constexpr ErrorCode kScriptInvalidValueError = 30477;
// A script request without the value it needs, with a value past its limits, with an ID that no
// provider handles for its object, or on an object that no longer exists (the host's block).
constexpr ErrorCode kScriptMissingValueError = static_cast<ErrorCode>(kHostPrefix + 30);
constexpr ErrorCode kScriptOutOfRangeError = static_cast<ErrorCode>(kHostPrefix + 31);
constexpr ErrorCode kScriptUnknownIDError = static_cast<ErrorCode>(kHostPrefix + 32);
constexpr ErrorCode kScriptObjectDeletedError = static_cast<ErrorCode>(kHostPrefix + 33);

// The script utilities (30476): each report sets the request's error text, naming the ID, and
// answers its code.
namespace ScriptUtils {
ErrorCode ReportMissingValue(ScriptRequestData& request, ScriptID id);
ErrorCode ReportInvalidValue(ScriptRequestData& request, ScriptID id,
                             ErrorCode code = kScriptInvalidValueError);
ErrorCode ReportOutOfRange(ScriptRequestData& request, ScriptID id, const ScriptValue& value);
}  // namespace ScriptUtils

// The script-data utilities (30485).
namespace ScriptDataUtils {
// An empty value: kEmpty, an empty string, list or stream, or the empty object.
bool IsEmpty(const ScriptValue& value);
}  // namespace ScriptDataUtils
