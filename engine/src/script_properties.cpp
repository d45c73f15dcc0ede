// The core's script properties. Values travel as the script engine's values: character codes of
// marks and mark references as strings of one character, blobs as streams, names as strings.

#include "script_properties.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/host_strings.h"
#include "foundation/unicode_codec.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/object_model.h"
#include "host/persist_uid_data.h"
#include "host/text_attr_script_utility.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

constexpr ScriptID kPrototypeID = "ZQPR"_sid;
constexpr ScriptID kStoryNameID = "ZQNM"_sid;
constexpr ScriptID kSubStoryID = "ZQSS"_sid;
constexpr ScriptID kMarkID = "ZQTM"_sid;
constexpr ScriptID kMarkRefID = "ZQMR"_sid;
constexpr ScriptID kLockedContentID = "ZQlp"_sid;
constexpr ScriptID kLockPasswordID = "ZQpw"_sid;
constexpr ScriptID kLockerNameID = "ZQus"_sid;
constexpr ScriptID kLockInfoID = "ZQpi"_sid;

// Each ID here needs a case or a table row behind AccessCorvelScriptProperty. One listed without
// either would be registered with the script engine and then get no answer.
constexpr std::array kPropertyIDs = {kPrototypeID,     kStoryNameID,    kSubStoryID,   kMarkID,    kMarkRefID,
                                     kLockedContentID, kLockPasswordID, kLockerNameID, kLockInfoID};

// The longest text a text blob takes, in UTF-16 units.
constexpr std::size_t kMaxBlobTextUnits = 1024;

// Empty text stays a string value here, whereas an unnamed story or an empty text blob gives an
// empty ScriptValue instead.
ScriptValue StringValue(const WideString& text) { return ScriptValue::String(text.View()); }

// A character code as a string: one character for a code above 32 (a pair above U+FFFF), else
// empty.
ScriptValue CodeValue(int32 code) {
    // Code 65 gives "A" and 0x1F600 gives one pair of two units. Codes 0 and 32 both give the
    // empty string, which FirstCode reads back as 0.
    WideString text;
    if (code > 32 && code <= 0x10FFFF)
        text.Append(static_cast<UTF32TextChar>(code));
    return StringValue(text);
}

// The first code point of a string, a surrogate pair taken whole; 0 for an empty string.
int32 FirstCode(const WideString& text) {
    if (text.empty())
        return 0;
    // The units D83D DE00 give 0x1F600. A high surrogate without a low one after it falls through
    // and is returned as its single unit.
    if (text.Length() > 1 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
        return static_cast<int32>(CombineSurrogates(text[0], text[1]));
    return text[0];
}

// The property's put value; null when the request carries none at all.
const ScriptValue* PutValue(const ScriptRequestData& request, ScriptID id) {
    // Static because its address is returned. It lets callers tell a property put with nothing in
    // it from one the request does not carry, which is the null result.
    static const ScriptValue kPresentButEmpty;
    if (!request.IsPresent(id))
        return nullptr;
    const ScriptValue* value = request.FindValue(id);
    return value ? value : &kPresentButEmpty;
}

// Reads a put's value of the type of `value`: 0, or the report of a missing value or of one of
// another type.
template <class T>
ErrorCode ExtractPut(ScriptRequestData& request, ScriptID id, T& value) {
    // A caller may use `value` only after kSuccess. On the other two results the report has
    // already been made, so the caller just returns the code.
    switch (request.Extract(id, value)) {
    case ScriptExtraction::kAbsent:
        return ScriptUtils::ReportMissingValue(request, id);
    case ScriptExtraction::kWrongType:
        return ScriptUtils::ReportInvalidValue(request, id);
    case ScriptExtraction::kRead:
        break;
    }
    return kSuccess;
}

bool IsString(const ScriptValue& value) { return value.kind == ScriptValue::kString; }
bool IsBoolean(const ScriptValue& value) { return value.kind == ScriptValue::kBoolean; }

// ---- The document's prototype.

ErrorCode AccessPrototype(ScriptRequestData* request, const ScriptObjectRef& object) {
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(object.QueryInterface(PMIID{IDocument::kDefaultIID})));
    // The reference sits on the document's workspace, not on the document itself. An object that
    // is no document gives an empty UIDRef and so a null reference, which lets the one test below
    // cover both cases.
    InterfacePtr<IPersistUIDData> reference(document ? document->GetDocWorkSpace() : UIDRef(),
                                            IID_ICORVELPROTOTYPEREF);
    if (!reference)
        return kCorvelNoPropertyDataErrorCode;
    IDataBase* db = object.GetDataBase();

    if (request->IsPropertyGet()) {
        // A reference to a story that no longer exists names nothing.
        const UIDRef story(db, reference->GetUID());
        // The tests run from cheap to costly and each relies on the one before: a UID is set, the
        // database still holds it, and the object there has a text model. If one fails, the get
        // succeeds with an empty object reference.
        const bool named = story.GetUID() != kInvalidUID && db->IsValidUID(story.GetUID()) &&
                           InterfacePtr<ITextModel>(story, UseDefaultIID());
        request->AppendReturnData(
            kPrototypeID, ScriptValue::Object(named ? ScriptObjectRef::Story(story) : ScriptObjectRef()));
        return kSuccess;
    }
    if (!request->IsPropertyPut())
        return kFailure;

    // ExtractPut is not used because the value may be of more than one kind, and a present value
    // that names no story has a meaning of its own here.
    const ScriptValue* value = PutValue(*request, kPrototypeID);
    if (!value)
        return ScriptUtils::ReportMissingValue(*request, kPrototypeID);
    // A put of nothing is refused rather than taken as a wish to clear. Clearing takes a value
    // that is present but is not an object with a text model.
    if (ScriptDataUtils::IsEmpty(*value))
        return ScriptUtils::ReportInvalidValue(*request, kPrototypeID);
    // Stands after the value checks, so a missing or empty value is reported as such even on a
    // locked prototype, and before the story is worked out, so that a lock blocks clearing as well
    // as replacing.
    if (IsLockedPrototype(document.get()))
        return kCorvelLockedPrototypeErrorCode;
    // Only an object with a text model names a story; anything else clears the reference.
    UID story = kInvalidUID;
    if (value->kind == ScriptValue::kObject && value->object.Answers(PMIID{ITextModel::kDefaultIID})) {
        // Another document's story cannot be this document's prototype.
        if (value->object.GetDataBase() != db)
            return ScriptUtils::ReportInvalidValue(*request, kPrototypeID);
        // Only the UID is kept and it is paired with `db` below. A UID from another database would
        // point at an unrelated object there, hence the database test before this line.
        story = value->object.GetRef().GetUID();
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetPrototypeStoryCmdBoss));
    if (!cmd)
        return kFailure;
    // A clear goes the same way as a set, with kInvalidUID as the command's item.
    cmd->SetItemList(UIDList(db, story));
    return CmdUtils::ProcessCommand(cmd.get());
}

// ---- A story's name.

ErrorCode AccessStoryName(ScriptRequestData* request, const ScriptObjectRef& object) {
    InterfacePtr<IStoryNameData> name(
        static_cast<IStoryNameData*>(object.QueryInterface(IID_ISTORYNAMEDATA)));
    // This also guards the put: an object without the name interface is turned away before its
    // value is read.
    if (!name)
        return kCorvelNoPropertyDataErrorCode;
    if (request->IsPropertyGet()) {
        const PMString& stored = name->Get();
        request->AppendReturnData(kStoryNameID,
                                  stored.IsEmpty() ? ScriptValue() : ScriptValue::String(stored.View()));
        return kSuccess;
    }
    if (!request->IsPropertyPut())
        return kFailure;
    WideString text;
    if (const ErrorCode refused = ExtractPut(*request, kStoryNameID, text); refused != kSuccess)
        return refused;
    // The put goes through the facade and not through name->Set, which would change the stored
    // data directly. An empty text is passed on as it is; this function sets no limit on the name.
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    return facade ? facade->SetStoryName(object.GetRef(), text) : kFailure;
}

// ---- Text attributes: the sub-story name, the mark and the mark reference.

// How one text attribute property reads its value into a script value and makes a value
// object from a put's value.
struct TextAttributeProperty {
    ScriptID id;
    ClassID cls;
    // `read` and `write` cast the plain pointer they get to one fixed interface, so this must be
    // the ID of that interface. A row that pairs them wrongly still compiles.
    PMIID iid;
    ScriptValue (*read)(IPMUnknown* value);
    // Sets the new value object from the put's value (null: the request carries none); 0, or
    // the result of the report that refused the value.
    ErrorCode (*write)(ScriptRequestData* request, const ScriptValue* value, IPMUnknown* object);
};

ScriptValue ReadSubStory(IPMUnknown* value) {
    return StringValue(static_cast<ITextAttrWideString*>(value)->Get());
}

// An empty string does not get this far, because AccessTextAttribute removes the attribute before
// it would call this.
ErrorCode WriteSubStory(ScriptRequestData* request, const ScriptValue* value, IPMUnknown* object) {
    if (!value)
        return ScriptUtils::ReportMissingValue(*request, kSubStoryID);
    if (!IsString(*value))
        return ScriptUtils::ReportInvalidValue(*request, kSubStoryID);
    static_cast<ITextAttrWideString*>(object)->Set(value->text);
    return kSuccess;
}

ScriptValue ReadMark(IPMUnknown* value) {
    const auto* mark = static_cast<ITextAttrMark*>(value);
    // WriteMark takes a list of the same shape, so a value that was read can be put back. Change
    // the order in both or in neither.
    return ScriptValue::List({CodeValue(mark->GetKind()), StringValue(mark->GetName())});
}

ErrorCode WriteMark(ScriptRequestData* request, const ScriptValue* value, IPMUnknown* object) {
    auto* mark = static_cast<ITextAttrMark*>(object);
    if (!value)
        return ScriptUtils::ReportMissingValue(*request, kMarkID);
    // An empty put does not remove the attribute, as an empty sub-story name does. It applies one
    // with kind 0 and no name.
    if (ScriptDataUtils::IsEmpty(*value)) {
        mark->Set(0, WideString());
        return kSuccess;
    }
    const std::vector<ScriptValue>& list = value->list;
    // The kind and the size are tested before the items are indexed. Items after the second are
    // ignored.
    if (value->kind != ScriptValue::kList || list.size() < 2 || !IsString(list[0]) || !IsString(list[1]))
        return ScriptUtils::ReportInvalidValue(*request, kMarkID);
    // Only the first character counts: "AB" sets 65, and an empty string sets 0.
    mark->Set(FirstCode(list[0].text), list[1].text);
    return kSuccess;
}

ScriptValue ReadMarkRef(IPMUnknown* value) {
    const auto* ref = static_cast<ITextAttrMarkRef*>(value);
    // WriteMarkRef indexes its list by these positions, 0 to 5, so both functions must keep the
    // same order.
    return ScriptValue::List({CodeValue(ref->GetMarkChar()), ScriptValue::Boolean(ref->IsFirst()),
                              ScriptValue::Boolean(ref->IsOnPage()), ScriptValue::Int32(ref->GetOccurrence()),
                              ScriptValue::Boolean(ref->IsContinued()), StringValue(ref->GetName())});
}

ErrorCode WriteMarkRef(ScriptRequestData* request, const ScriptValue* value, IPMUnknown* object) {
    auto* ref = static_cast<ITextAttrMarkRef*>(object);
    if (!value)
        return ScriptUtils::ReportMissingValue(*request, kMarkRefID);
    // As with a mark, an empty put applies an attribute with everything zero, false or empty and
    // does not remove it.
    if (ScriptDataUtils::IsEmpty(*value)) {
        ref->Set(0, kFalse, kFalse, kFalse, 0, kFalse, WideString());
        return kSuccess;
    }
    // Types are checked first and the range after, so each gets its own report. An occurrence of
    // 40000 is a valid Int32 but would become -25536 in 16 bits, so it is refused as out of range.
    const std::vector<ScriptValue>& list = value->list;
    if (value->kind != ScriptValue::kList || list.size() < 6 || !IsString(list[0]) || !IsBoolean(list[1]) ||
        !IsBoolean(list[2]) || list[3].kind != ScriptValue::kInt32 || !IsBoolean(list[4]) ||
        !IsString(list[5]))
        return ScriptUtils::ReportInvalidValue(*request, kMarkRefID);
    // The attribute keeps its line limit in 16 bits.
    if (list[3].integer < std::numeric_limits<int16>::min() ||
        list[3].integer > std::numeric_limits<int16>::max())
        return ScriptUtils::ReportOutOfRange(*request, kMarkRefID, list[3]);
    // The option that no operation reads is not exposed, and a put clears it.
    ref->Set(FirstCode(list[0].text), list[1].boolean, list[2].boolean, kFalse,
             static_cast<int16>(list[3].integer), list[4].boolean, list[5].text);
    return kSuccess;
}

// Rows are found by ID, so their order does not matter. A new row also needs its ID in
// kPropertyIDs.
constexpr std::array kTextAttributeProperties = {
    TextAttributeProperty{kSubStoryID, kTASubStoryBoss, PMIID{ITextAttrWideString::kDefaultIID},
                          &ReadSubStory, &WriteSubStory},
    TextAttributeProperty{kMarkID, kTAMarkBoss, IID_ITEXTATTRMARK, &ReadMark, &WriteMark},
    TextAttributeProperty{kMarkRefID, kTAMarkRefBoss, IID_ITEXTATTRMARKREF, &ReadMarkRef, &WriteMarkRef},
};

// A get returns the one value the text carries. A put fills a fresh value object first and hands
// it to the utility only when `write` has accepted the value, so a refused value never reaches the
// text.
ErrorCode AccessTextAttribute(const TextAttributeProperty& property, ScriptRequestData* request,
                              const ScriptObjectRef& object) {
    TextAttrScriptUtility utility(object);
    if (request->IsPropertyGet()) {
        IPMUnknown* found = nullptr;
        const ErrorCode report = utility.GetAttributeReport(property.cls, property.iid, &found);
        // Takes over the pointer that the report filled in, so that it is released on return. It
        // stays null when no single value was found, and the get then appends an empty value.
        InterfacePtr<IPMUnknown> value(found);
        // Text carrying more than one value has none to give, and that is no failure.
        request->AppendReturnData(property.id,
                                  report == kSuccess && value ? property.read(value.get()) : ScriptValue());
        // A value has been appended by now whatever the report was. Only the mixed-values report
        // is turned into success; other failures go back to the caller.
        return report == kTextAttrMixedValuesReport ? kSuccess : report;
    }
    if (!request->IsPropertyPut())
        return kFailure;

    // A null here is not handled at once: each `write` function reports the missing value under
    // its own property ID.
    const ScriptValue* value = PutValue(*request, property.id);
    // An empty sub-story name removes the name, as naming a sub-story with nothing does.
    if (property.id == kSubStoryID && value && IsString(*value) && value->text.empty()) {
        // Removal goes by class alone and needs no value object. Like an added attribute, it is
        // followed by ApplyScriptCmd.
        utility.RemoveAttribute(property.cls);
        return utility.ApplyScriptCmd();
    }
    InterfacePtr<IPMUnknown> attribute(CreateObject(property.cls, property.iid));
    if (!attribute)
        return kFailure;
    // `write` has already reported why it refused, so its code is returned without a second
    // report.
    if (const ErrorCode refused = property.write(request, value, attribute.get()); refused != kSuccess)
        return refused;
    if (const ErrorCode added = utility.AddAttribute(attribute.get()); added != kSuccess)
        return added;
    return utility.ApplyScriptCmd();
}

// ---- The blobs of a locked prototype.

std::vector<uint8> ReadBlob(const ScriptObjectRef& object, uint32 key) {
    InterfacePtr<IDataBlobs> blobs(
        static_cast<IDataBlobs*>(object.QueryInterface(PMIID{IDataBlobs::kDefaultIID})));
    // An object without the blob interface and a key without data look the same to the caller:
    // both give an empty vector.
    const int32 size = blobs ? blobs->GetBlobSize(key) : 0;
    if (size <= 0)
        return {};
    std::vector<uint8> bytes(static_cast<std::size_t>(size));
    // Cuts the buffer to what was really read. With a size of 100, a read of 60 leaves 60 bytes,
    // and a negative result is held to 0 and leaves none, so unread zero bytes are not passed off
    // as data.
    bytes.resize(static_cast<std::size_t>(std::max(blobs->ReadBlob(key, bytes.data(), size), 0)));
    return bytes;
}

// Stores the bytes under the key, or removes the blob for none.
ErrorCode StoreBlob(const ScriptObjectRef& object, uint32 key, const void* bytes, std::size_t size) {
    InterfacePtr<IDataBlobUtils> utils(
        static_cast<IDataBlobUtils*>(object.QueryInterface(PMIID{IDataBlobUtils::kDefaultIID})));
    if (!utils)
        return kCorvelNoPropertyDataErrorCode;
    // Tested before `bytes` is used, since the data pointer of an empty vector may be null.
    if (size == 0)
        return utils->RemoveBlob(key);
    // The blob interface takes a 32-bit signed length, and a larger size would not survive the
    // cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int32>::max()))
        return kFailure;
    return utils->StoreBlob(key, bytes, static_cast<int32>(size));
}

ErrorCode AccessByteBlob(ScriptID id, uint32 key, ScriptRequestData* request, const ScriptObjectRef& object) {
    if (request->IsPropertyGet()) {
        std::vector<uint8> bytes = ReadBlob(object, key);
        // No data reads as an empty value, not as an empty stream. In the other direction, a put
        // of an empty stream removes the blob through StoreBlob.
        request->AppendReturnData(id, bytes.empty() ? ScriptValue() : ScriptValue::Stream(std::move(bytes)));
        return kSuccess;
    }
    if (!request->IsPropertyPut())
        return kSuccess;
    std::vector<uint8> bytes;
    if (const ErrorCode refused = ExtractPut(*request, id, bytes); refused != kSuccess)
        return refused;
    return StoreBlob(object, key, bytes.data(), bytes.size());
}

ErrorCode AccessTextBlob(ScriptID id, uint32 key, ScriptRequestData* request, const ScriptObjectRef& object) {
    if (request->IsPropertyGet()) {
        const std::vector<uint8> bytes = ReadBlob(object, key);
        // The stored bytes are UTF-8 without a terminator, so the length must be passed. It fits
        // in int32 because ReadBlob sized the vector from one.
        PMString text = MakePMStringFromUTF8(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int32>(bytes.size()));
        request->AppendReturnData(id, text.IsEmpty() ? ScriptValue() : ScriptValue::String(text.View()));
        return kSuccess;
    }
    if (!request->IsPropertyPut())
        return kSuccess;
    WideString text;
    if (const ErrorCode refused = ExtractPut(*request, id, text); refused != kSuccess)
        return refused;
    // The limit counts UTF-16 units before conversion, so the stored blob can be longer: 1024
    // characters of three UTF-8 bytes each take 3072. Empty text is refused, so unlike a byte blob
    // a text blob cannot be removed by putting nothing.
    if (text.empty() || text.View().size() > kMaxBlobTextUnits)
        return ScriptUtils::ReportOutOfRange(*request, id, *request->FindValue(id));
    const std::string utf8 = text.GetUTF8String();
    return StoreBlob(object, key, utf8.data(), utf8.size());
}

}  // namespace

std::optional<ErrorCode> AccessCorvelScriptProperty(ScriptID propertyID, ScriptRequestData* request,
                                                    const ScriptObjectRef& object) {
    // Answered like an unknown ID, with no result at all rather than an error code.
    if (!request)
        return std::nullopt;
    switch (propertyID) {
    case kPrototypeID:
        return AccessPrototype(request, object);
    case kStoryNameID:
        return AccessStoryName(request, object);
    case kLockedContentID:
        return AccessByteBlob(propertyID, kLockedContentKey, request, object);
    case kLockPasswordID:
        return AccessByteBlob(propertyID, kLockPasswordKey, request, object);
    case kLockerNameID:
        return AccessTextBlob(propertyID, kLockerNameKey, request, object);
    case kLockInfoID:
        return AccessTextBlob(propertyID, kLockInfoKey, request, object);
    default:
        break;
    }
    // Only IDs without a case above get here. They share one access function and differ just in
    // their table row.
    for (const TextAttributeProperty& property : kTextAttributeProperties) {
        if (property.id == propertyID)
            return AccessTextAttribute(property, request, object);
    }
    return std::nullopt;
}

// The span points at a constant array that lives as long as the program, so the caller may keep
// it.
std::span<const ScriptID> CorvelScriptPropertyIDs() { return kPropertyIDs; }
