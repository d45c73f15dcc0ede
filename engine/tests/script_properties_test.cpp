// The core's script properties: each one's get and put, the reports that refuse a put, and the
// objects each one takes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../src/script_properties.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "foundation/custom_text_attributes.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/script_engine.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/utf8.h"
#include "host/text_attr_script_utility.h"
#include "host/text_model.h"

namespace {

using host::testing::PrintUTF8;

// A value in words, so that tables compare what a script would see.
std::string Show(const ScriptValue& value) {
    // An empty value shows as a bare word and an empty string as a pair of quotes. Many
    // expectations below depend on telling the two apart.
    switch (value.kind) {
    case ScriptValue::kEmpty:
        return "empty";
    case ScriptValue::kBoolean:
        return value.boolean ? "true" : "false";
    case ScriptValue::kInt32:
        return std::to_string(value.integer);
    case ScriptValue::kString:
        return "\"" + PrintUTF8(value.text.View()) + "\"";
    case ScriptValue::kObject:
        return value.object.IsEmpty() ? "no object"
                                      : "object " + std::to_string(value.object.GetRef().GetUID());
    case ScriptValue::kList: {
        std::string text = "[";
        // The text already holds "[", so a size above 1 means that an element came before and a
        // comma is due.
        for (const ScriptValue& element : value.list)
            text += (text.size() > 1 ? ", " : "") + Show(element);
        return text + "]";
    }
    case ScriptValue::kStream:
        // Built from the iterators, so a zero byte inside the stream does not end the text.
        return "bytes " + std::string(value.bytes.begin(), value.bytes.end());
    default:
        return "other";
    }
}

ScriptValue Str(std::u16string_view text) { return ScriptValue::String(text); }
ScriptValue List(std::vector<ScriptValue> values) { return ScriptValue::List(std::move(values)); }
// The view's length decides how much is copied. A plain literal ends at its first zero byte, so
// bytes with a zero inside need a view made with an explicit length.
ScriptValue Bytes(std::string_view text) {
    return ScriptValue::Stream(std::vector<uint8>(text.begin(), text.end()));
}

// A document with one story and a frame for it, and helpers that send script requests to them. The
// members are built in the order of their declaration, and each uses earlier ones: the database
// comes from the builder, the frame needs the story, the object references need the database.
// Moving one up would make it read a member that is not yet set.
class ScriptPropertiesTest : public ::testing::Test {
protected:
    // The members above the helpers are already built when this body runs, so the document exists
    // before the plug-in loads. EXPECT is used because a fatal assertion cannot return from a
    // constructor.
    ScriptPropertiesTest() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~ScriptPropertiesTest() override {
        // Clears injected failures, such as one set with FailCommand, so that they do not reach
        // the next test. The document is still alive here, since members are destroyed after this
        // body.
        host::testing::ClearFaults();
        GetPlugIn()->Unload();
    }

    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    // Eleven characters: the ranges below take 0 to 5 as the first word and 6 to 11 as the second.
    UID story = doc.AddStory(u"Hello world");
    UID frame = doc.AddTextFrame(story, {36, 36, 300, 100});
    ScriptObjectRef document = ScriptObjectRef::Document(db);
    ScriptObjectRef storyObject = ScriptObjectRef::Story(UIDRef(db, story));

    ScriptObjectRef Text(int32 start, int32 end) const {
        return ScriptObjectRef::Text(UIDRef(db, story), start, end);
    }

    struct Got {
        ErrorCode code;
        std::string value;
    };
    // A get through the host's script engine, as scripts make it: its result and the value it
    // returned ("none" without one).
    Got Get(ScriptID id, const ScriptObjectRef& object) {
        ScriptRequestData request(ScriptRequestKind::kGet);
        const ErrorCode code = host::AccessScriptProperty(id, request, object);
        const auto& returned = request.GetReturnData();
        // One value at most comes back. A get that returns nothing shows as "none", which differs
        // from a returned value that is empty.
        EXPECT_LE(returned.size(), 1u);
        return {code, returned.empty() ? "none" : Show(returned.front().second)};
    }
    // A put through the engine, with the value or without one; the request's error text in *text.
    ErrorCode Put(ScriptID id, const ScriptObjectRef& object, const std::optional<ScriptValue>& value,
                  std::string* text = nullptr) {
        ScriptRequestData request(ScriptRequestKind::kPut);
        // Without a value the request holds no entry for the ID at all, which is reported as
        // missing. An entry holding ScriptValue() is present but empty, and the properties judge
        // that case differently.
        if (value)
            request.SetValue(id, *value);
        const ErrorCode code = host::AccessScriptProperty(id, request, object);
        // Written after a success too, so a string reused for several puts holds the text of the
        // latest one.
        if (text)
            *text = request.GetErrorText().GetUTF8String();
        return code;
    }
    // Calls the core's function directly instead of going through the engine. An ID that the
    // function leaves to others gives an empty optional, which becomes -1 here.
    ErrorCode Method(ScriptID id, const ScriptObjectRef& object) {
        ScriptRequestData request(ScriptRequestKind::kMethod);
        return AccessCorvelScriptProperty(id, &request, object).value_or(-1);
    }
    std::string Shown(ScriptID id, const ScriptObjectRef& object) { return Get(id, object).value; }
};

const std::optional<ScriptValue> kNoValue;

// A put and the get that follows it.
struct PutCase {
    const char* what;
    std::optional<ScriptValue> value;
    ErrorCode code;
    // What a get shows after the put. For a refused put it repeats the value from before, which
    // proves that nothing was changed.
    std::string after;
};

TEST_F(ScriptPropertiesTest, OtherIDsAreLeftToTheProvidersBase) {
    ScriptRequestData request(ScriptRequestKind::kGet);
    // An empty optional means that the ID is not the core's. IDs are case-sensitive: "zqpr" is
    // declined although "ZQPR" is handled.
    EXPECT_FALSE(AccessCorvelScriptProperty("ZQDS"_sid, &request, document));
    EXPECT_FALSE(AccessCorvelScriptProperty("zqpr"_sid, &request, document));
    EXPECT_TRUE(request.GetReturnData().empty());
    // The tests in this file use all nine: ZQPR, ZQNM, ZQSS, ZQTM, ZQMR, ZQlp, ZQpw, ZQus and
    // ZQpi. Adding a property changes this count.
    EXPECT_EQ(CorvelScriptPropertyIDs().size(), 9u);
    // A request that is neither a get nor a put.
    EXPECT_EQ(Method("ZQPR"_sid, document), kFailure);
    EXPECT_EQ(Method("ZQTM"_sid, Text(0, 2)), kFailure);
    // The two blob properties tried here let such a request pass, while the prototype and the mark
    // above fail it.
    EXPECT_EQ(Method("ZQlp"_sid, document), kSuccess);
    EXPECT_EQ(Method("ZQus"_sid, document), kSuccess);
}

TEST_F(ScriptPropertiesTest, TheEngineReachesThemWhileTheCoreIsLoaded) {
    // The core's failures carry the core's texts.
    std::string error;
    // The document itself carries no name, so the object is refused; the next put has a proper
    // object but a value of the wrong type. The two failures have different codes and texts.
    EXPECT_EQ(Put("ZQNM"_sid, document, Str(u"x"), &error), kCorvelNoPropertyDataErrorCode);
    EXPECT_EQ(error, "This object has no data of that kind.");
    EXPECT_EQ(Put("ZQNM"_sid, storyObject, ScriptValue::Int32(1), &error), kScriptInvalidValueError);
    EXPECT_EQ(error, "The value of \"ZQNM\" is not of a type it takes.");
    EXPECT_EQ(Put("ZQNM"_sid, storyObject, Str(u"Intro")), kSuccess);
    // The refusals reach the script through the return code and the request's text, and leave no
    // global error behind.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // Unloading takes the IDs away from the engine, but the name is kept in the document: after
    // the reload it reads back without another put.
    GetPlugIn()->Unload();
    EXPECT_EQ(Get("ZQNM"_sid, storyObject).code, kScriptUnknownIDError);
    EXPECT_TRUE(GetPlugIn()->Load(nullptr));
    EXPECT_EQ(Shown("ZQNM"_sid, storyObject), "\"Intro\"");
}

TEST_F(ScriptPropertiesTest, PrototypePutsAndGets) {
    // A UID has a meaning only within its own database, so a story from this second document has
    // to be refused and not stored by its number.
    host::testing::DocumentBuilder other;
    const UID elsewhere = other.AddStory(u"elsewhere");
    const std::string storyShown = "object " + std::to_string(story);
    // The cases run in order on one document, so each starts from what the one before left. The
    // story is put again after the text frame because otherwise the last case could not show that
    // text clears the reference.
    const PutCase cases[] = {
        {"a story", ScriptValue::Object(storyObject), kSuccess, storyShown},
        {"no value", kNoValue, kScriptMissingValueError, storyShown},
        {"an unreadable value", ScriptValue(), kScriptInvalidValueError, storyShown},
        {"an empty string", Str(u""), kScriptInvalidValueError, storyShown},
        {"the empty object", ScriptValue::Object(ScriptObjectRef()), kScriptInvalidValueError, storyShown},
        {"another document's story",
         ScriptValue::Object(ScriptObjectRef::Story(UIDRef(other.GetDataBase(), elsewhere))),
         kScriptInvalidValueError, storyShown},
        // Only objects with a text model name a story: anything else clears the reference.
        {"a text frame", ScriptValue::Object(ScriptObjectRef::Frame(UIDRef(db, frame))), kSuccess,
         "no object"},
        {"the story again", ScriptValue::Object(storyObject), kSuccess, storyShown},
        {"text of the story", ScriptValue::Object(Text(0, 3)), kSuccess, "no object"},
    };
    for (const PutCase& c : cases) {
        EXPECT_EQ(Put("ZQPR"_sid, document, c.value), c.code) << c.what;
        EXPECT_EQ(Get("ZQPR"_sid, document).value, c.after) << c.what;
    }

    // Only a document has a prototype.
    for (const ScriptObjectRef& object : {storyObject, Text(0, 2)}) {
        // The get is refused as well, unlike the blob properties, where a get on a story succeeds
        // with an empty value.
        EXPECT_EQ(Get("ZQPR"_sid, object).code, kCorvelNoPropertyDataErrorCode);
        EXPECT_EQ(Put("ZQPR"_sid, object, ScriptValue::Object(storyObject)), kCorvelNoPropertyDataErrorCode);
    }
}

TEST_F(ScriptPropertiesTest, PrototypeOfADeletedStoryIsNoObjectAndALockedOneStays) {
    ASSERT_EQ(Put("ZQPR"_sid, document, ScriptValue::Object(storyObject)), kSuccess);
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    // A blob under this key in the document's root is what locks the prototype; one byte is
    // enough.
    ASSERT_EQ(blobs->WriteBlob(kLockedContentKey, "x", 1), kSuccess);
    const UID next = doc.AddStory(u"next");
    // The put names a different story, so the get that follows can tell a refused change from one
    // that went through.
    EXPECT_EQ(Put("ZQPR"_sid, document, ScriptValue::Object(ScriptObjectRef::Story(UIDRef(db, next)))),
              kCorvelLockedPrototypeErrorCode);
    EXPECT_EQ(Shown("ZQPR"_sid, document), "object " + std::to_string(story));

    ASSERT_EQ(blobs->RemoveBlob(kLockedContentKey), kSuccess);
    // The document still refers to the deleted story. The get has to notice this and return an
    // object reference that is empty, with success, rather than a UID that leads nowhere.
    db->DeleteUID(story);
    EXPECT_EQ(Get("ZQPR"_sid, document).code, kSuccess);
    EXPECT_EQ(Shown("ZQPR"_sid, document), "no object");
}

TEST_F(ScriptPropertiesTest, StoryNamePutsAndGets) {
    // A story without a name gives an empty value, not an empty string, and putting an empty
    // string below brings it back to this state.
    EXPECT_EQ(Shown("ZQNM"_sid, storyObject), "empty");
    struct Case {
        std::optional<ScriptValue> value;
        ErrorCode code;
        std::string after;
    };
    // The cases share one story: a refused put has to leave the name of the last accepted one. The
    // text with U+1D11E needs a surrogate pair in UTF-16 and has to come back whole.
    const Case cases[] = {
        {Str(u"Intro"), kSuccess, "\"Intro\""},
        {kNoValue, kScriptMissingValueError, "\"Intro\""},
        {ScriptValue::Int32(3), kScriptInvalidValueError, "\"Intro\""},
        {ScriptValue(), kScriptInvalidValueError, "\"Intro\""},
        {Str(u"Zo\u00eb \U0001D11E"), kSuccess, "\"Zoë 𝄞\""},
        {Str(u""), kSuccess, "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Put("ZQNM"_sid, storyObject, c.value), c.code) << c.after;
        EXPECT_EQ(Shown("ZQNM"_sid, storyObject), c.after);
    }
    // Three of the six puts are accepted: "Intro", the name beyond ASCII and the empty one. The
    // refused ones are turned away before a command runs.
    EXPECT_EQ(host::testing::CommandJournal().Count(kSetStoryNameCmdBoss), 3);

    // The command's failure is the put's.
    host::testing::FailCommand(kSetStoryNameCmdBoss, 0x4321);
    EXPECT_EQ(Put("ZQNM"_sid, storyObject, Str(u"Other")), 0x4321);
    EXPECT_EQ(Shown("ZQNM"_sid, storyObject), "empty");
    // Only stories have names.
    for (const ScriptObjectRef& object : {document, Text(0, 2), ScriptObjectRef::Frame(UIDRef(db, frame))}) {
        EXPECT_EQ(Get("ZQNM"_sid, object).code, kCorvelNoPropertyDataErrorCode);
        EXPECT_EQ(Put("ZQNM"_sid, object, Str(u"x")), kCorvelNoPropertyDataErrorCode);
    }
}

TEST_F(ScriptPropertiesTest, SubStoryNamePutsAndGets) {
    std::string error;
    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 5), Str(u"Part")), kSuccess);
    struct Case {
        int32 start, end;
        std::string shown;
    };
    // Three results to tell apart: one name over the whole range, text outside any sub-story as an
    // empty string, and a mixed range as an empty value. Range 3 to 8 is mixed because the name
    // ends at 5.
    const Case gets[] = {
        {0, 5, "\"Part\""},
        {1, 3, "\"Part\""},
        {6, 11, "\"\""},
        {3, 8, "empty"},  // two values: none, and no failure
    };
    for (const Case& c : gets) {
        // The code is compared as well as the value, since a mixed range has to give an empty
        // value without failing.
        const Got got = Get("ZQSS"_sid, Text(c.start, c.end));
        EXPECT_EQ(got.code, kSuccess) << c.start;
        EXPECT_EQ(got.value, c.shown) << c.start;
    }

    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 5), kNoValue, &error), kScriptMissingValueError);
    // The text names the property, so a script's author can see which value is missing.
    EXPECT_NE(error.find("\"ZQSS\""), std::string::npos) << error;
    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 5), ScriptValue::Int32(1)), kScriptInvalidValueError);
    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 5), ScriptValue()), kScriptInvalidValueError);
    EXPECT_EQ(Shown("ZQSS"_sid, Text(0, 5)), "\"Part\"");
    // An empty name removes the sub-story.
    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 5), Str(u"")), kSuccess);
    // Read over the whole text on purpose: a name left on part of it would make the range mixed
    // and show as an empty value instead of an empty string.
    EXPECT_EQ(Shown("ZQSS"_sid, Text(0, 11)), "\"\"");

    // Without text the report's failure is the get's, still with an empty value.
    EXPECT_EQ(Get("ZQSS"_sid, storyObject).code, kScriptNotTextError);
    EXPECT_EQ(Get("ZQSS"_sid, storyObject).value, "empty");
    // The range runs far past the eleven characters. It is refused as a whole and not cut down to
    // the text that exists.
    EXPECT_EQ(Put("ZQSS"_sid, Text(0, 99), Str(u"x")), kScriptNotTextError);
}

TEST_F(ScriptPropertiesTest, MarkPutsAndGets) {
    // The list holds the kind first and the name second, and further elements are ignored. Unlike
    // the names above, an empty value is accepted here and clears the mark, while a put with no
    // value is still refused.
    const PutCase cases[] = {
        {"kind and name", List({Str(u"A"), Str(u"Intro")}), kSuccess, "[\"A\", \"Intro\"]"},
        {"the first code point of the kind", List({Str(u"BC"), Str(u"")}), kSuccess, "[\"B\", \"\"]"},
        {"a kind above U+FFFF", List({Str(u"\U0001D11Ex"), Str(u"n")}), kSuccess, "[\"𝄞\", \"n\"]"},
        {"more than two elements", List({Str(u"C"), Str(u"n"), ScriptValue::Int32(1)}), kSuccess,
         "[\"C\", \"n\"]"},
        {"no value", kNoValue, kScriptMissingValueError, "[\"C\", \"n\"]"},
        {"one element", List({Str(u"D")}), kScriptInvalidValueError, "[\"C\", \"n\"]"},
        {"a kind that is no string", List({ScriptValue::Int32(68), Str(u"n")}), kScriptInvalidValueError,
         "[\"C\", \"n\"]"},
        {"a string", Str(u"D"), kScriptInvalidValueError, "[\"C\", \"n\"]"},
        // A control code or a space reads back as no kind.
        {"a space", List({Str(u" "), Str(u"n")}), kSuccess, "[\"\", \"n\"]"},
        {"a tab", List({Str(u"\t"), Str(u"n")}), kSuccess, "[\"\", \"n\"]"},
        // An empty value, or an empty kind, is no mark: kind 0 keeps no name.
        {"an empty kind", List({Str(u""), Str(u"n")}), kSuccess, "[\"\", \"\"]"},
        {"the empty list", List({}), kSuccess, "[\"\", \"\"]"},
        {"an unreadable value", ScriptValue(), kSuccess, "[\"\", \"\"]"},
    };
    for (const PutCase& c : cases) {
        if (c.code == kSuccess) {
            // Each put that should succeed starts from a known mark, Z with the name z, so one
            // that did nothing would be caught. The refused puts skip this step and have to keep
            // the mark of the previous case, C with the name n.
            ASSERT_EQ(Put("ZQTM"_sid, Text(0, 5), List({Str(u"Z"), Str(u"z")})), kSuccess);
        }
        EXPECT_EQ(Put("ZQTM"_sid, Text(0, 5), c.value), c.code) << c.what;
        EXPECT_EQ(Shown("ZQTM"_sid, Text(0, 5)), c.after) << c.what;
    }
    // Another run of the text keeps no mark.
    EXPECT_EQ(Shown("ZQTM"_sid, Text(6, 8)), "[\"\", \"\"]");
}

TEST_F(ScriptPropertiesTest, MarkReferencePutsAndGets) {
    // Builds the six elements in the order in which the property reads and returns them: kind, two
    // flags, line limit, one more flag, name.
    const auto ref = [](std::u16string_view kind, bool first, bool onPage, int32 limit, bool continued,
                        std::u16string_view name) {
        return List({Str(kind), ScriptValue::Boolean(first), ScriptValue::Boolean(onPage),
                     ScriptValue::Int32(limit), ScriptValue::Boolean(continued), Str(name)});
    };
    // What the first case stores. The refused puts after it have to read back exactly this, so a
    // list that fails halfway may not change a part of it.
    const std::string held = "[\"H\", true, false, 3, true, \"(cont.)\"]";
    // Types are not converted: 1 is no boolean and "3" is no integer. The line limit has to fit 16
    // signed bits, so 32767 and -32768 are taken while 32768 and -32769, one step outside, are
    // refused. An empty value sets the fields back to no kind, false, 0 and no name.
    const PutCase cases[] = {
        {"every field", ref(u"H", true, false, 3, true, u"(cont.)"), kSuccess, held},
        {"five elements",
         List({Str(u"H"), ScriptValue::Boolean(true), ScriptValue::Boolean(true), ScriptValue::Int32(1),
               ScriptValue::Boolean(true)}),
         kScriptInvalidValueError, held},
        {"a line limit that is no integer",
         List({Str(u"H"), ScriptValue::Boolean(true), ScriptValue::Boolean(true), Str(u"3"),
               ScriptValue::Boolean(true), Str(u"")}),
         kScriptInvalidValueError, held},
        {"a flag that is no boolean",
         List({Str(u"H"), ScriptValue::Int32(1), ScriptValue::Boolean(true), ScriptValue::Int32(1),
               ScriptValue::Boolean(true), Str(u"")}),
         kScriptInvalidValueError, held},
        {"no value", kNoValue, kScriptMissingValueError, held},
        {"a line limit above 16 bits", ref(u"H", true, true, 32768, false, u""), kScriptOutOfRangeError,
         held},
        {"a line limit below 16 bits", ref(u"H", true, true, -32769, false, u""), kScriptOutOfRangeError,
         held},
        {"the largest line limit", ref(u"\U0001D11E", false, true, 32767, false, u""), kSuccess,
         "[\"𝄞\", false, true, 32767, false, \"\"]"},
        {"the smallest line limit", ref(u"h", true, true, -32768, false, u"n"), kSuccess,
         "[\"h\", true, true, -32768, false, \"n\"]"},
        {"an empty value", ScriptValue(), kSuccess, "[\"\", false, false, 0, false, \"\"]"},
    };
    for (const PutCase& c : cases) {
        EXPECT_EQ(Put("ZQMR"_sid, Text(0, 1), c.value), c.code) << c.what;
        EXPECT_EQ(Shown("ZQMR"_sid, Text(0, 1)), c.after) << c.what;
    }
}

TEST_F(ScriptPropertiesTest, MarkReferencePutClearsTheHiddenOption) {
    InterfacePtr<ITextAttrMarkRef> withOption(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    // Set takes one flag more than the script's list of six has room for. That flag is the option
    // that a script can neither see nor pass.
    withOption->Set('H', kTrue, kTrue, kTrue, 0, kFalse, WideString());
    ASSERT_TRUE(doc.ApplyCharacterAttribute(story, 0, 2, withOption.get()));
    // Puts the same visible fields again, so the stored attribute can differ from the old one in
    // the hidden option.
    ASSERT_EQ(Put("ZQMR"_sid, Text(0, 2),
                  List({Str(u"H"), ScriptValue::Boolean(true), ScriptValue::Boolean(true),
                        ScriptValue::Int32(0), ScriptValue::Boolean(false), Str(u"")})),
              kSuccess);
    // A get would not show the option, so the attribute is read straight from the story's
    // character attributes.
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    int32 count = 0;
    InterfacePtr<ITextAttrMarkRef> stored(static_cast<ITextAttrMarkRef*>(
        strand->GetLocalOverrides(0, &count, nullptr)->QueryByClassID(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    // Fatal, because the next check uses the pointer.
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->GetOptionS());
    // The run still covers the two characters that were put, no more and no fewer.
    EXPECT_EQ(count, 2);
}

TEST_F(ScriptPropertiesTest, ByteBlobsPutAndGet) {
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    // The length is given because the literal has a zero byte in its middle; without it the view
    // would end after three bytes.
    constexpr std::string_view kWithZero("ZqL\0ab", 6);
    for (const ScriptID id : {"ZQlp"_sid, "ZQpw"_sid}) {
        // Both properties follow the same rules and differ in the key under which the document's
        // root keeps their bytes.
        const uint32 key = id == "ZQlp"_sid ? kLockedContentKey : kLockPasswordKey;
        EXPECT_EQ(Shown(id, document), "empty");
        EXPECT_EQ(Put(id, document, Bytes(kWithZero)), kSuccess);
        // Six bytes, so the blob was neither cut at the zero nor given a terminator.
        EXPECT_EQ(blobs->GetBlobSize(key), 6);
        EXPECT_EQ(Shown(id, document), Show(Bytes(kWithZero)));
        EXPECT_EQ(Put(id, document, kNoValue), kScriptMissingValueError);
        EXPECT_EQ(Put(id, document, Str(u"ab")), kScriptInvalidValueError);
        EXPECT_EQ(Put(id, document, ScriptValue()), kScriptInvalidValueError);
        // The three refused puts have left the blob as it was.
        EXPECT_EQ(blobs->GetBlobSize(key), 6);
        // An empty stream removes the blob.
        EXPECT_EQ(Put(id, document, Bytes("")), kSuccess);
        EXPECT_EQ(blobs->GetBlobSize(key), 0);
        EXPECT_EQ(Shown(id, document), "empty");
        // A story keeps no blobs.
        EXPECT_EQ(Get(id, storyObject).code, kSuccess);
        EXPECT_EQ(Shown(id, storyObject), "empty");
        EXPECT_EQ(Put(id, storyObject, Bytes("x")), kCorvelNoPropertyDataErrorCode);
    }
}

TEST_F(ScriptPropertiesTest, TextBlobsPutAndGetUTF8CountingUnits) {
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    // The longest text accepted, in UTF-16 units. One more unit, as in the cases below, is out of
    // range.
    const std::u16string longest(1024, u'x');
    std::u16string pairs;
    // Each of the 512 characters takes two UTF-16 units and four bytes in UTF-8, which gives 1024
    // units, just at the limit, and a blob of 2048 bytes.
    for (int n = 0; n < 512; ++n)
        pairs += u"\U0001D11E";
    for (const ScriptID id : {"ZQus"_sid, "ZQpi"_sid}) {
        const uint32 key = id == "ZQus"_sid ? kLockerNameKey : kLockInfoKey;
        EXPECT_EQ(Shown(id, document), "empty");
        struct Case {
            std::optional<ScriptValue> value;
            ErrorCode code;
            int32 size;  // of the blob afterwards
        };
        // The size after a refused put is that of the last accepted one: 4 bytes stay until the
        // longest text replaces them. An empty string is out of range here and does not remove the
        // blob, unlike an empty stream in the byte properties.
        const Case cases[] = {
            {Str(u"Zo\u00eb"), kSuccess, 4},  // UTF-8, no terminator
            {kNoValue, kScriptMissingValueError, 4},
            {ScriptValue::Int32(1), kScriptInvalidValueError, 4},
            {Str(u""), kScriptOutOfRangeError, 4},
            {Str(longest + u"x"), kScriptOutOfRangeError, 4},
            {Str(longest), kSuccess, 1024},
            // 512 characters, but 1024 units: the limit counts units.
            {Str(pairs), kSuccess, 2048},
            {Str(pairs + u"x"), kScriptOutOfRangeError, 2048},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(Put(id, document, c.value), c.code) << c.size;
            EXPECT_EQ(blobs->GetBlobSize(key), c.size);
        }
        // The last accepted value is the text of pairs; the put with one more unit has not cut or
        // replaced it.
        EXPECT_EQ(Shown(id, document), "\"" + PrintUTF8(pairs) + "\"");
    }
    std::string error;
    EXPECT_EQ(Put("ZQus"_sid, document, Str(longest + u"x"), &error), kScriptOutOfRangeError);
    // The number in the text is the length that was put, 1024 and one more, so a script's author
    // can see how far it is over the limit.
    EXPECT_NE(error.find("1025 characters"), std::string::npos) << error;
}

}  // namespace
