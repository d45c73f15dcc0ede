/*
 * Takes the scripting layer in steps: object references and the interface IDs they answer,
 * four-character IDs, how a request gives out its values, and how the engine picks a provider. A
 * ScriptRequestData carries a call in both directions: values go in by ID, and return data or an
 * error text comes back on the same object. Tests on the fixture get a new document with one story
 * and one frame; the others need no document.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/database.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/item_labels.h"
#include "host/script_engine.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

class ScriptObjects : public ::testing::Test {
protected:
    // The initializers run in declaration order and build on each other: db and story need doc,
    // and frame needs story, so the order must stay.
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = doc.AddStory(u"Hello");
    UID frame = doc.AddTextFrame(story, PMRect{0, 0, 200, 100});
};

TEST_F(ScriptObjects, EachKindAnswersWhatItNames) {
    const auto document = ScriptObjectRef::Document(db);
    const auto storyObject = ScriptObjectRef::Story(UIDRef(db, story));
    const auto text = ScriptObjectRef::Text(UIDRef(db, story), 1, 3);
    // Here the kind is worked out from the object behind the UID, whereas the static makers above
    // have it named by the caller.
    const auto frameObject = host::ScriptObjectOf(UIDRef(db, frame));
    ASSERT_EQ(frameObject.GetKind(), ScriptObjectKind::kFrame);
    EXPECT_EQ(host::ScriptObjectOf(UIDRef(db, story)), storyObject);
    EXPECT_EQ(host::ScriptObjectOf(UIDRef(db, db->GetRootUID())), document);

    struct Case {
        const ScriptObjectRef* object;
        uint32 iid;
        bool answers;
    };
    // Each false row takes an ID that another kind answers: 514 is answered by the story and
    // refused by the document, the text and the frame, so a reference answering everything would
    // fail.
    const Case cases[] = {
        {&document, 3586, true},    {&document, 568, true},      {&document, 514, false},
        {&storyObject, 514, true},  {&storyObject, 638, false},  {&storyObject, 3586, false},
        {&text, 638, true},         {&text, 534, true},          {&text, 514, false},
        {&frameObject, 5837, true}, {&frameObject, 45835, true}, {&frameObject, 30467, true},
        {&frameObject, 514, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->Answers(PMIID{c.iid}), c.answers) << c.iid;
        InterfacePtr<IPMUnknown> answered(c.object->QueryInterface(PMIID{c.iid}));
        // Text reports its range through GetTextRange, not through an interface object.
        EXPECT_EQ(answered.get() != nullptr, c.answers && c.object != &text) << c.iid;
    }

    UIDRef textStory;
    int32 start = -1;
    int32 end = -1;
    ASSERT_TRUE(text.GetTextRange(textStory, start, end));
    EXPECT_EQ(textStory, UIDRef(db, story));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_FALSE(storyObject.GetTextRange(textStory, start, end));
}

TEST_F(ScriptObjects, NamesComeFromLabelsAndDeletedObjectsAreUnusable) {
    const auto frameObject = ScriptObjectRef::Frame(UIDRef(db, frame));
    InterfacePtr<ILabelText>(db, frame, UseDefaultIID())->SetLabel(PMString("Target"));
    // The reference was made before the label was set, so the name is looked up when asked for,
    // not kept from construction.
    EXPECT_EQ(frameObject.GetName().GetUTF8String(), "Target");
    EXPECT_TRUE(ScriptObjectRef::Story(UIDRef(db, story)).GetName().IsEmpty());

    const auto text = ScriptObjectRef::Text(UIDRef(db, story), 0, 2);
    EXPECT_TRUE(text.IsUsable());
    db->DeleteUID(story);
    EXPECT_FALSE(text.IsUsable());
    EXPECT_FALSE(text.Answers(PMIID{638}));
    UIDRef ignored;
    int32 start = 0;
    int32 end = 0;
    EXPECT_FALSE(text.GetTextRange(ignored, start, end));
    EXPECT_FALSE(ScriptObjectRef().IsUsable());
}

TEST(ScriptIDs, FourCharactersBigEndian) {
    // The first character lands in the top byte: Z is 0x5A, Q 0x51, D 0x44 and S 0x53. The literal
    // also has to work at compile time.
    static_assert("ZQDS"_sid == 0x5A514453);
    EXPECT_EQ(host::ScriptIDText("OVfr"_sid), "OVfr");
    ScriptID id = 0;
    EXPECT_TRUE(host::ParseScriptID("ZQus", id));
    EXPECT_EQ(id, "ZQus"_sid);
    // The last entry has the right length, since the tab is one character, so it is refused for
    // its content and not its size.
    for (const char* bad : {"", "ZQD", "ZQDSX", "ZQ\tS"})
        EXPECT_FALSE(host::ParseScriptID(bad, id)) << bad;
}

TEST(ScriptRequest, ExtractionTellsAbsentWrongTypeAndValue) {
    ScriptRequestData request(ScriptRequestKind::kMethod);
    request.SetValue("OVfr"_sid, ScriptValue::Int32(3));
    request.SetValue("OVdl"_sid, ScriptValue{});  // present, but unreadable
    request.SetValue("OVst"_sid, ScriptValue::String(u"Part"));
    request.SetValue("OVst"_sid, ScriptValue::String(u"Whole"));  // replaces the first

    int32 number = 0;
    EXPECT_EQ(request.Extract("OVfr"_sid, number), ScriptExtraction::kRead);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(request.Extract("OVlr"_sid, number), ScriptExtraction::kAbsent);
    bool flag = true;
    EXPECT_TRUE(request.IsPresent("OVdl"_sid));
    // Presence and readability are separate answers: the ID is in the request without a value to
    // find, and Extract calls that a wrong type, not absent.
    EXPECT_EQ(request.FindValue("OVdl"_sid), nullptr);
    EXPECT_EQ(request.Extract("OVdl"_sid, flag), ScriptExtraction::kWrongType);
    EXPECT_EQ(request.Extract("OVfr"_sid, flag), ScriptExtraction::kWrongType);
    EXPECT_TRUE(flag);  // untouched by failed extractions
    WideString text;
    EXPECT_EQ(request.Extract("OVst"_sid, text), ScriptExtraction::kRead);
    EXPECT_EQ(text, WideString(u"Whole"));
    std::vector<ScriptValue> list;
    EXPECT_EQ(request.Extract("OVst"_sid, list), ScriptExtraction::kWrongType);
}

TEST(ScriptRequest, ReportsSetTextAndCode) {
    ScriptRequestData request(ScriptRequestKind::kPut);
    // The report helpers do two jobs in one call: they store a message quoting the ID on the
    // request and return the matching error code.
    EXPECT_EQ(ScriptUtils::ReportMissingValue(request, "ZQNM"_sid), kScriptMissingValueError);
    EXPECT_NE(request.GetErrorText().GetUTF8String().find("\"ZQNM\""), std::string::npos);
    EXPECT_EQ(ScriptUtils::ReportInvalidValue(request, "ZQPR"_sid), 30477);
    EXPECT_NE(request.GetErrorText().GetUTF8String().find("\"ZQPR\""), std::string::npos);
    EXPECT_EQ(
        ScriptUtils::ReportOutOfRange(request, "ZQus"_sid, ScriptValue::String(std::u16string(1025, u'x'))),
        kScriptOutOfRangeError);
    EXPECT_NE(request.GetErrorText().GetUTF8String().find("1025 characters"), std::string::npos);

    EXPECT_TRUE(ScriptDataUtils::IsEmpty(ScriptValue{}));
    EXPECT_TRUE(ScriptDataUtils::IsEmpty(ScriptValue::String(u"")));
    EXPECT_TRUE(ScriptDataUtils::IsEmpty(ScriptValue::List({})));
    EXPECT_TRUE(ScriptDataUtils::IsEmpty(ScriptValue::Object({})));
    // Zero is a value, not emptiness. The list below has one element, and it does not matter that
    // this element is itself empty.
    EXPECT_FALSE(ScriptDataUtils::IsEmpty(ScriptValue::Int32(0)));
    EXPECT_FALSE(ScriptDataUtils::IsEmpty(ScriptValue::List({ScriptValue::String(u"")})));
}

// Answers "ZQNM" with the object's name; "boom" throws; "ZQer" leaves a global error behind.
class NamingProvider : public CScriptProvider {
public:
    // The kind of request is not looked at, so a put of ZQNM would be answered just like a get.
    ErrorCode AccessProperty(ScriptID id, ScriptRequestData* request,
                             const ScriptObjectRef& object) override {
        if (id == "boom"_sid)
            throw std::runtime_error("boom");
        if (id == "ZQer"_sid) {
            // Sets the global code as well as returning the failure, so the dispatch test can see
            // that it is cleared afterwards.
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return kFailure;
        }
        if (id != "ZQNM"_sid)
            return CScriptProvider::AccessProperty(id, request, object);
        request->AppendReturnData(id, ScriptValue::String(object.GetName().View()));
        return kSuccess;
    }
    ErrorCode HandleMethod(ScriptID id, ScriptRequestData* request, const ScriptObjectRef& object) override {
        // Counted before the base class is asked, so a refused call still shows which provider was
        // reached.
        ++calls;
        return CScriptProvider::HandleMethod(id, request, object);
    }
    int calls = 0;
};

TEST_F(ScriptObjects, EngineDispatchesByIDAndKind) {
    NamingProvider first;
    NamingProvider second;
    // Both providers claim ZQDS for frames, so the order of these two registrations decides who is
    // asked. Only the second serves documents, and it lists no properties.
    host::RegisterScriptProvider(
        {&first, {"ZQDS"_sid}, {"ZQNM"_sid, "boom"_sid, "ZQer"_sid}, {ScriptObjectKind::kFrame}});
    host::RegisterScriptProvider(
        {&second, {"ZQDS"_sid}, {}, {ScriptObjectKind::kFrame, ScriptObjectKind::kDocument}});
    InterfacePtr<ILabelText>(db, frame, UseDefaultIID())->SetLabel(PMString("Target"));
    const auto frameObject = ScriptObjectRef::Frame(UIDRef(db, frame));

    ScriptRequestData get(ScriptRequestKind::kGet);
    ASSERT_EQ(host::AccessScriptProperty("ZQNM"_sid, get, frameObject), kSuccess);
    ASSERT_EQ(get.GetReturnData().size(), 1u);
    EXPECT_EQ(get.GetReturnData()[0].second.text, WideString(u"Target"));

    // The first registered provider for the kind is asked, only once.
    ScriptRequestData method(ScriptRequestKind::kMethod);
    // Being registered for the ID is not enough: first passes the call to its base class, and its
    // refusal stands without second being tried.
    EXPECT_EQ(host::CallScriptMethod("ZQDS"_sid, method, frameObject), kScriptUnknownIDError);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_FALSE(method.GetErrorText().IsEmpty());  // the code's own text
    ScriptRequestData onDocument(ScriptRequestKind::kMethod);
    host::CallScriptMethod("ZQDS"_sid, onDocument, ScriptObjectRef::Document(db));
    EXPECT_EQ(second.calls, 1);

    struct Case {
        ScriptID id;
        ScriptObjectRef object;
        ErrorCode expected;
    };
    // The last row would succeed if it reached the provider, which answers ZQNM for whatever
    // object it is given, so the engine has to test the object before dispatching. The exception
    // from boom comes back as a code.
    const Case cases[] = {
        {"ZQNM"_sid, ScriptObjectRef::Story(UIDRef(db, story)), kScriptUnknownIDError},  // kind not served
        {"ZQxx"_sid, frameObject, kScriptUnknownIDError},
        {"boom"_sid, frameObject, kHostExceptionError},
        {"ZQer"_sid, frameObject, kFailure},
        {"ZQNM"_sid, ScriptObjectRef::Frame(UIDRef(db, 9999)), kScriptObjectDeletedError},
    };
    for (const Case& c : cases) {
        // A new request for each case keeps an earlier error text from satisfying the check below.
        // NamingProvider writes no text of its own for boom or ZQer.
        ScriptRequestData request(ScriptRequestKind::kGet);
        EXPECT_EQ(host::AccessScriptProperty(c.id, request, c.object), c.expected)
            << host::ScriptIDText(c.id);
        EXPECT_FALSE(request.GetErrorText().IsEmpty());
        // A code a provider leaves behind does not refuse the next request's commands.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    }

    host::UnregisterScriptProvider(&first);
    ScriptRequestData again(ScriptRequestKind::kGet);
    // The second provider still serves frames but claims no properties, so ZQNM has no one left to
    // answer it.
    EXPECT_EQ(host::AccessScriptProperty("ZQNM"_sid, again, frameObject), kScriptUnknownIDError);
}

TEST(ScriptEngine, ProgressPermissionsFollowOneSetting) {
    EXPECT_TRUE(host::ScriptEngineAllowsImportProgress());
    EXPECT_TRUE(host::ScriptEngineAllowsHeadersProgress());
    // One call switches off both answers, which start out as allowed.
    host::SetScriptProgressAllowed(false);
    EXPECT_FALSE(host::ScriptEngineAllowsImportProgress());
    EXPECT_FALSE(host::ScriptEngineAllowsHeadersProgress());
}

}  // namespace
