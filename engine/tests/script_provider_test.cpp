// Scripted imports and header updates through the host's script engine: the refusals in their
// order, the data each method reads, story references, overrides and what a method answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../src/corvel_script_provider.h"
#include "engine/corvel_errors.h"
#include "engine/corvel_facade.h"
#include "engine/data_import_preferences.h"
#include "engine_testing/text_files.h"
#include "host/document.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/script_engine.h"
#include "host/selection.h"
#include "host/testing/document_builder.h"
#include "host/testing/progress.h"
#include "host/testing/selection.h"
#include "host/testing/temp_folder.h"
#include "host/testing/utf8.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "workbook_testing/package_builder.h"

namespace {

using host::testing::PrintUTF8;

// Prototype text: the code in guillemets.
std::u16string P(std::u16string_view code) { return u"\u00AB" + std::u16string(code) + u"\u00BB"; }

ScriptValue Str(std::u16string_view text) { return ScriptValue::String(text); }

// Each test gets a document of its own with two framed stories, found by their frame labels. The
// prototype names two fields and writes them as a=b/, so the record "x,y" becomes "x=y/" and the
// slashes in the output count the records. The target starts as "old", which shows later whether a
// call wrote to it.
class ScriptProvider : public ::testing::Test {
protected:
    // The load is checked with EXPECT because the ASSERT macros return from the enclosing
    // function, which a constructor does not allow. The member initialisers have already made the
    // builder and its database when this body adds the stories.
    ScriptProvider() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        prototype = FramedStory(P(u"fields a, b") + P(u"put a & \"=\" & b & \"/\""), "Prototype");
        target = FramedStory(u"old", "Target");
    }
    // A test that unloads the plug-in itself has to load it again before it ends, so that this
    // call finds the state the constructor left.
    ~ScriptProvider() override { GetPlugIn()->Unload(); }

    // A story in a frame labelled with its name.
    UID FramedStory(std::u16string_view text, const char* label) {
        const UID story = builder.AddStory(text);
        const UID frame = builder.AddTextFrame(story, {36, 36, 500, 700});
        // The label goes on the frame that holds the text frame, not on the text frame itself,
        // because the methods' search by name reads it there.
        InterfacePtr<ILabelText>(db, FrameOf(frame), UseDefaultIID())->SetLabel(PMString(label));
        return story;
    }
    // The frame (25089) of a text frame the builder made.
    UID FrameOf(UID textFrame) const {
        // The parent counts only if it carries IGraphicFrameData. Without such a parent the text
        // frame's own UID is returned, so the caller gets back an item it can label either way.
        InterfacePtr<IHierarchy> hierarchy(db, textFrame, UseDefaultIID());
        const UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        InterfacePtr<IGraphicFrameData> frame(db, parent, UseDefaultIID());
        return frame ? parent : textFrame;
    }
    std::u16string Text(UID story) const { return engine_testing::StoryText(db, story); }

    // A method on the document with the parameters; the request keeps its error text and
    // return values.
    ErrorCode Call(ScriptID method, const std::vector<std::pair<ScriptID, ScriptValue>>& parameters,
                   ScriptObjectRef object = {}) {
        // A fresh request for each call keeps the error text, parameters and return values of the
        // call before from showing up in this one's checks.
        request = ScriptRequestData(ScriptRequestKind::kMethod);
        for (const auto& [id, value] : parameters)
            request.SetValue(id, value);
        // An empty reference stands for the document of the fixture. A test passes another object
        // to see how the method finds its document from there.
        return host::CallScriptMethod(method, request,
                                      object.IsEmpty() ? ScriptObjectRef::Document(db) : object);
    }
    // The usual import's parameters: the named prototype and target.
    std::vector<std::pair<ScriptID, ScriptValue>> Named(std::vector<std::pair<ScriptID, ScriptValue>> more) {
        // The two pairs go in front of the caller's, so the request receives prototype and target
        // first. A case that needs another prototype or target, or lacks one of them, has to write
        // out its whole list instead.
        more.insert(more.begin(), {{"OVpr"_sid, Str(u"Prototype")}, {"OVta"_sid, Str(u"Target")}});
        return more;
    }
    std::string ErrorText() const { return PrintUTF8(request.GetErrorText().View()); }
    // The record count the method returned, -1 for none.
    int32 Returned(ScriptID method) const {
        // The answer counts only if it is the single value returned, sits under the method's own
        // ID and is an Int32. Anything else gives -1, which no record count can equal, so a test
        // comparing with a count fails on a wrong shape too.
        const auto& returned = request.GetReturnData();
        return returned.size() == 1 && returned[0].first == method &&
                       returned[0].second.kind == ScriptValue::kInt32
                   ? returned[0].second.integer
                   : -1;
    }

    // The builder must stay declared before db, whose initialiser asks it for the database;
    // members are initialised in the order of their declaration.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    UID prototype = kInvalidUID;
    UID target = kInvalidUID;
    // Kept as a member because the tests read the error text and the return data after Call has
    // returned.
    ScriptRequestData request{ScriptRequestKind::kMethod};
    host::testing::TempFolder folder;
};

// The rows share one document and run one after another, so a row that wrote anything would also
// spoil the rows behind it. Several rows have more than one fault, and the message then tells
// which check comes first.
TEST_F(ScriptProvider, RefusesBadParametersInOrderWithTheirMessagesBeforeAnythingChanges) {
    const std::string data = folder.MakeFile("data.csv", "1,2\n");
    const ScriptValue file = ScriptValue::File(host::testing::FileAtPath(data));
    // The path lies in the test's folder but no file is made there, so the value is a proper file
    // value and only its existence can be refused.
    const ScriptValue missingFile = ScriptValue::File(host::testing::FileAtPath(folder.Path("none.csv")));
    // This story is found by its label and yet holds no text, which separates the refusal of an
    // empty prototype from that of an unknown one.
    FramedStory(u"", "Empty");
    // A second document, whose story is real but belongs to another database than the one the
    // methods are called on.
    host::testing::DocumentBuilder other;
    // The text is a complete prototype, so the document it lives in is the reason for the refusal.
    const UID elsewhere = other.AddStory(P(u"put 1"));
    const ScriptValue otherStory =
        ScriptValue::Object(ScriptObjectRef::Story(UIDRef(other.GetDataBase(), elsewhere)));
    struct Case {
        const char* name;
        ScriptID method;
        std::vector<std::pair<ScriptID, ScriptValue>> parameters;
        ErrorCode code;
        const char* message;
    };
    // One complete record, given where a row must not fail for want of data.
    const ScriptValue text = Str(u"1,2\r");
    // The rows pin down the order as well as the limits. "no target" has no data either but hears
    // about the target, and "sheet before file" has sheet 0 and no file but hears about the sheet.
    // The limits are tried just outside: 0 for a first record, -1 for a last one, 0 and 1000 for a
    // sheet from 1 to 999. The final row differs from the others in that it returns kSuccess and
    // still leaves a message.
    const Case cases[] = {
        {"no prototype",
         "ZQDS"_sid,
         {{"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "No prototype was given."},
        // The prototype is checked before the target.
        {"neither", "ZQDS"_sid, {}, kCorvelCustomErrorCode, "No prototype was given."},
        {"unknown prototype",
         "ZQDS"_sid,
         {{"OVpr"_sid, Str(u"Nobody")}, {"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "The prototype does not lead to a story of the document."},
        {"prototype unreadable",
         "ZQDS"_sid,
         {{"OVpr"_sid, ScriptValue()}, {"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "The prototype does not lead to a story of the document."},
        {"prototype elsewhere",
         "ZQDS"_sid,
         {{"OVpr"_sid, otherStory}, {"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "The prototype does not lead to a story of the document."},
        {"empty prototype",
         "ZQDS"_sid,
         {{"OVpr"_sid, Str(u"Empty")}, {"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "The prototype is empty."},
        {"empty prototype range",
         "ZQDS"_sid,
         {{"OVpr"_sid, ScriptValue::Object(ScriptObjectRef::Text(UIDRef(db, prototype), 4, 4))},
          {"OVta"_sid, Str(u"Target")}},
         kCorvelCustomErrorCode,
         "The prototype is empty."},
        {"no target",
         "ZQDS"_sid,
         {{"OVpr"_sid, Str(u"Prototype")}},
         kCorvelCustomErrorCode,
         "No target was given."},
        {"target a number",
         "ZQDS"_sid,
         {{"OVpr"_sid, Str(u"Prototype")}, {"OVta"_sid, ScriptValue::Int32(3)}},
         kCorvelCustomErrorCode,
         "The target does not lead to a story of the document."},
        {"target elsewhere",
         "ZQDS"_sid,
         {{"OVpr"_sid, Str(u"Prototype")}, {"OVta"_sid, otherStory}},
         kCorvelCustomErrorCode,
         "The target does not lead to a story of the document."},
        {"no sub-story", "ZQDS"_sid, Named({{"OVst"_sid, Str(u"Unknown")}, {"OVfs"_sid, text}}),
         kCorvelCustomErrorCode, "The target story has no sub-story of that name."},
        {"first record 0", "ZQDS"_sid, Named({{"OVfr"_sid, ScriptValue::Int32(0)}}), kCorvelCustomErrorCode,
         "The first record must be a whole number of 1 or more."},
        {"first record text", "ZQDS"_sid, Named({{"OVfr"_sid, Str(u"1")}}), kCorvelCustomErrorCode,
         "The first record must be a whole number of 1 or more."},
        {"last record -1", "ZQDS"_sid, Named({{"OVlr"_sid, ScriptValue::Int32(-1)}}), kCorvelCustomErrorCode,
         "The last record must be a whole number of 0 or more."},
        {"last before first", "ZQDS"_sid,
         Named({{"OVfr"_sid, ScriptValue::Int32(5)}, {"OVlr"_sid, ScriptValue::Int32(3)}}),
         kCorvelCustomErrorCode, "The last record comes before the first record."},
        // The record range is checked before the data.
        {"range before data", "ZQDI"_sid, Named({{"OVfr"_sid, ScriptValue::Int32(0)}}),
         kCorvelCustomErrorCode, "The first record must be a whole number of 1 or more."},
        {"no data file", "ZQDI"_sid, Named({}), kCorvelCustomErrorCode,
         "No data file was given, or it is not a file."},
        {"data file as text", "ZQDI"_sid, Named({{"OVff"_sid, Str(u"data.csv")}}), kCorvelCustomErrorCode,
         "No data file was given, or it is not a file."},
        {"missing data file", "ZQDI"_sid, Named({{"OVff"_sid, missingFile}}), kCorvelCustomErrorCode,
         "The data file does not exist."},
        {"workbook without file", "ZQXL"_sid, Named({}), kCorvelCustomErrorCode,
         "No data file was given, or it is not a file."},
        {"no data text", "ZQDS"_sid, Named({}), kCorvelCustomErrorCode,
         "No data was given, or it is neither text nor a file."},
        {"data a number", "ZQDS"_sid, Named({{"OVfs"_sid, ScriptValue::Int32(4)}}), kCorvelCustomErrorCode,
         "No data was given, or it is neither text nor a file."},
        {"data a missing file", "ZQDA"_sid, Named({{"OVfs"_sid, missingFile}}), kCorvelCustomErrorCode,
         "The data file does not exist."},
        // "ZQDA" reads "OVff" whenever the request carries it.
        {"any with bad file", "ZQDA"_sid, Named({{"OVff"_sid, ScriptValue::Int32(1)}, {"OVfs"_sid, text}}),
         kCorvelCustomErrorCode, "No data file was given, or it is not a file."},
        {"sheet 0", "ZQXL"_sid, Named({{"OVws"_sid, ScriptValue::Int32(0)}, {"OVff"_sid, file}}),
         kCorvelCustomErrorCode, "The sheet number must be from 1 to 999."},
        {"sheet 1000", "ZQXL"_sid, Named({{"OVws"_sid, ScriptValue::Int32(1000)}, {"OVff"_sid, file}}),
         kCorvelCustomErrorCode, "The sheet number must be from 1 to 999."},
        {"sheet empty", "ZQXL"_sid, Named({{"OVws"_sid, Str(u"")}, {"OVff"_sid, file}}),
         kCorvelCustomErrorCode, "The sheet name is empty."},
        {"sheet a boolean", "ZQXL"_sid, Named({{"OVws"_sid, ScriptValue::Boolean(true)}, {"OVff"_sid, file}}),
         kCorvelCustomErrorCode, "The sheet must be given as a number or a name."},
        // The sheet comes before the file.
        {"sheet before file", "ZQXL"_sid, Named({{"OVws"_sid, ScriptValue::Int32(0)}}),
         kCorvelCustomErrorCode, "The sheet number must be from 1 to 999."},
        {"update unknown story",
         "ZQUH"_sid,
         {{"OVta"_sid, Str(u"Nobody")}},
         kCorvelCustomErrorCode,
         "The target does not lead to a story of the document."},
        // Without "OVta" the update works on the selection; 54 and 55 leave the result 0.
        {"update with nothing selected",
         "ZQUH"_sid,
         {},
         kSuccess,
         "Nothing is selected whose headers could be updated."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.method, c.parameters), c.code) << c.name;
        EXPECT_EQ(ErrorText(), c.message) << c.name;
        // This holds for the final row as well: the code says success, but no value is returned.
        EXPECT_TRUE(request.GetReturnData().empty()) << c.name;
        EXPECT_EQ(Text(target), u"old") << c.name;
    }
}

// A story object is valid in itself, but with the view dropped the methods do not get from it to a
// document.
TEST_F(ScriptProvider, WithoutAViewOnlyTheDocumentItselfIsFound) {
    host::DropLayoutView(db);
    // The import methods are called without data, which they would otherwise refuse. The message
    // about the document therefore shows that the document is looked for before the data is
    // checked.
    for (const ScriptID method : {"ZQDS"_sid, "ZQDI"_sid, "ZQXL"_sid, "ZQDA"_sid, "ZQUH"_sid}) {
        EXPECT_EQ(Call(method, Named({}), ScriptObjectRef::Story(UIDRef(db, target))),
                  kCorvelCustomErrorCode);
        EXPECT_EQ(ErrorText(), "There is no document.");
    }
    // On the document itself, the update finds no selection: 0, with the message.
    EXPECT_EQ(Call("ZQUH"_sid, {}), kSuccess);
    EXPECT_EQ(ErrorText(), "Nothing is selected whose headers could be updated.");
}

// The code tells whether a provider answered at all. The call carries no data, so a loaded core
// refuses it with its own code, while without the core the engine does not know the ID.
TEST_F(ScriptProvider, TheCoreAnswersItsMethodsOnlyWhileLoaded) {
    GetPlugIn()->Unload();
    EXPECT_EQ(Call("ZQDS"_sid, Named({})), kScriptUnknownIDError);
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    EXPECT_EQ(Call("ZQDS"_sid, Named({})), kCorvelCustomErrorCode);
    // Loading again registers nothing twice: one provider answers.
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    // One Unload is enough after two loads in a row, as the next call shows: loads are not
    // counted.
    GetPlugIn()->Unload();
    EXPECT_EQ(Call("ZQDS"_sid, Named({})), kScriptUnknownIDError);
    // Leaves the plug-in loaded again for the Unload in the fixture's destructor.
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
}

// Text and file hold different values, t1 to t4 and f1 to f4, so the target's text shows which of
// the two sources was read.
TEST_F(ScriptProvider, ImportsTextFilesAndAnswersTheRecordCount) {
    const std::string data = folder.MakeFile("data.csv", "f1,f2\rf3,f4\r");
    const ScriptValue file = ScriptValue::File(host::testing::FileAtPath(data));
    struct Case {
        const char* name;
        ScriptID method;
        std::vector<std::pair<ScriptID, ScriptValue>> parameters;
        std::u16string text;
    };
    // With two records in the file, a range of 2 to 2 leaves "f3=f4/", and so does 2 to 0, because
    // 0 sets no end. The byte-order mark at the start of a text is dropped and does not become
    // part of the first field.
    const Case cases[] = {
        {"text", "ZQDS"_sid, Named({{"OVfs"_sid, Str(u"t1,t2\rt3,t4\r")}}), u"t1=t2/t3=t4/"},
        {"text given as a file", "ZQDS"_sid, Named({{"OVfs"_sid, file}}), u"f1=f2/f3=f4/"},
        {"file", "ZQDI"_sid, Named({{"OVff"_sid, file}}), u"f1=f2/f3=f4/"},
        {"any, file before text", "ZQDA"_sid, Named({{"OVff"_sid, file}, {"OVfs"_sid, Str(u"t1,t2\r")}}),
         u"f1=f2/f3=f4/"},
        {"any, text", "ZQDA"_sid, Named({{"OVfs"_sid, Str(u"t1,t2\r")}}), u"t1=t2/"},
        // Text beyond Latin-1 from its first character, and text with its own byte-order mark.
        {"text outside Latin-1", "ZQDS"_sid, Named({{"OVfs"_sid, Str(u"\u4E2D,\U0001F600\r")}}),
         u"\u4E2D=\U0001F600/"},
        {"text with a mark", "ZQDS"_sid, Named({{"OVfs"_sid, Str(u"\uFEFF\u00E9,b\r")}}), u"\u00E9=b/"},
        {"records 2 to 2", "ZQDI"_sid,
         Named(
             {{"OVff"_sid, file}, {"OVfr"_sid, ScriptValue::Int32(2)}, {"OVlr"_sid, ScriptValue::Int32(2)}}),
         u"f3=f4/"},
        // A last record of 0 runs to the end whatever the first.
        {"records 2 to the end", "ZQDI"_sid,
         Named(
             {{"OVff"_sid, file}, {"OVfr"_sid, ScriptValue::Int32(2)}, {"OVlr"_sid, ScriptValue::Int32(0)}}),
         u"f3=f4/"},
    };
    for (const Case& c : cases) {
        // The cases write to the same target one after another. The exact comparison below
        // therefore also shows that an import replaces the text and does not add to it.
        ASSERT_EQ(Call(c.method, c.parameters), kSuccess) << c.name << ": " << ErrorText();
        EXPECT_EQ(PrintUTF8(Text(target)), PrintUTF8(c.text)) << c.name;
        // The expected count comes from the expected text, since the prototype writes one slash
        // for a record: "f1=f2/f3=f4/" has two, so the method must return 2.
        const auto units = static_cast<int32>(std::count(c.text.begin(), c.text.end(), u'/'));
        EXPECT_EQ(Returned(c.method), units) << c.name;
    }
}

TEST_F(ScriptProvider, StoryReferencesLeadToStoriesAndRanges) {
    // This prototype writes its fields with nothing between them, so "x,y" becomes "xy" here and
    // "x=y/" with the fixture's. The output thus tells which prototype ran.
    const UID frameStory = FramedStory(P(u"fields a, b") + P(u"put a") + P(u"put b"), "By frame");
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    // The story now has a stored name besides its frame label, and the two differ so that each way
    // of finding it is tried by itself.
    ASSERT_EQ(facade->SetStoryName(UIDRef(db, frameStory), WideString(u"Stored")), kSuccess);
    const UIDRef prototypeRef(db, prototype);
    struct Case {
        const char* name;
        ScriptValue prototypeValue;
        std::u16string text;
    };
    // The range 0 to 20 in the second row ends inside the story. The fields statement takes 13
    // characters with its guillemets and "put a" takes 7, which makes 20, so "put b" lies outside.
    // The result "xy" still has the second field because the whole story runs.
    const Case cases[] = {
        {"story object", ScriptValue::Object(ScriptObjectRef::Story(prototypeRef)), u"x=y/"},
        // Text leads to its story, which runs whole: its range need only hold text.
        {"text object", ScriptValue::Object(ScriptObjectRef::Text(UIDRef(db, frameStory), 0, 20)), u"xy"},
        {"frame label", Str(u"By frame"), u"xy"},
        {"stored name", Str(u"Stored"), u"xy"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(
            Call("ZQDS"_sid,
                 {{"OVpr"_sid, c.prototypeValue}, {"OVta"_sid, Str(u"Target")}, {"OVfs"_sid, Str(u"x,y\r")}}),
            kSuccess)
            << c.name << ": " << ErrorText();
        EXPECT_EQ(PrintUTF8(Text(target)), PrintUTF8(c.text)) << c.name;
    }
    // A frame object leads to its story; the import replaces the target's whole text.
    InterfacePtr<IFrameList> frames(InterfacePtr<ITextModel>(db, target, UseDefaultIID())->QueryFrameList(0));
    // The way from a story to its frame runs through the frame list: the first column in it leads
    // to the frame that holds it, and that frame is the object a script would pass.
    InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(0), UseDefaultIID());
    const UIDRef targetFrame = UtilsBoss::QueryUtils<ITextUtils>()->GetColumnFrameRef(column.get());
    ASSERT_EQ(Call("ZQDS"_sid, {{"OVpr"_sid, Str(u"Prototype")},
                                {"OVta"_sid, ScriptValue::Object(ScriptObjectRef::Frame(targetFrame))},
                                {"OVfs"_sid, Str(u"p,q\r")}}),
              kSuccess)
        << ErrorText();
    EXPECT_EQ(Text(target), u"p=q/");
    // A sub-story of the target: its range alone is replaced.
    const UID framed = FramedStory(u"<old>", "Framed");
    TextRange inner{1, 4};
    // The range from 1 to 4 covers "old" within "<old>", so the brackets stay outside the
    // sub-story and must outlive the import.
    ASSERT_EQ(facade->SetSubStoryName(UIDRef(db, framed), WideString(u"Inner"), &inner), kSuccess);
    ASSERT_EQ(Call("ZQDS"_sid, {{"OVpr"_sid, Str(u"Prototype")},
                                {"OVta"_sid, Str(u"Framed")},
                                {"OVst"_sid, Str(u"Inner")},
                                {"OVfs"_sid, Str(u"p,q\r")}}),
              kSuccess)
        << ErrorText();
    // Both brackets are still there: the three characters gave way to the five of "p=q/".
    EXPECT_EQ(PrintUTF8(Text(framed)), "<p=q/>");
}

// Both stories carry the label "Twin", so the search has to choose. Among equal labels the story
// added last wins, until a stored name decides otherwise.
TEST_F(ScriptProvider, NamesAreSearchedStoredNamesFirstThenFrameLabelsFromTheLastStory) {
    const UID first = FramedStory(P(u"put \"first\""), "Twin");
    const UID second = FramedStory(P(u"put \"second\""), "Twin");
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(ResolveStoryName(document.get(), PMString("Twin")), UIDRef(db, second));
    // Labels compare with letter case.
    EXPECT_EQ(ResolveStoryName(document.get(), PMString("twin")), UIDRef());
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    ASSERT_EQ(facade->SetStoryName(UIDRef(db, first), WideString(u"Twin")), kSuccess);
    // The second story still carries the label and would win among labels, so the first can only
    // be found through its stored name.
    EXPECT_EQ(ResolveStoryName(document.get(), PMString("Twin")), UIDRef(db, first));
    // A story without a stored name reads as having an empty one, so a search for the empty name
    // must not match the first such story.
    EXPECT_EQ(ResolveStoryName(document.get(), PMString("")), UIDRef());
}

// The two parameters are tried on files that read differently with and without them, so an
// override that was ignored would change the text in the target.
TEST_F(ScriptProvider, FormatAndCharacterSetOverrideTheDocumentsOptions) {
    const std::string tabbed = folder.MakeFile("tabbed.txt", "h1\th2\rv1\tv2\r");
    const ScriptValue file = ScriptValue::File(host::testing::FileAtPath(tabbed));
    // A tab-separated file with a title line: the title is skipped.
    ASSERT_EQ(
        Call("ZQDI"_sid, Named({{"OVff"_sid, file}, {"OVfm"_sid, ScriptValue::Enumeration("ovWk"_sid)}})),
        kSuccess)
        << ErrorText();
    EXPECT_EQ(Text(target), u"v1=v2/");
    // The title line is not counted as a record: two lines in the file, one record returned.
    EXPECT_EQ(Returned("ZQDI"_sid), 1);
    // An unknown format changes nothing and is no error: commas split, so each line is one field.
    ASSERT_EQ(
        Call("ZQDI"_sid, Named({{"OVff"_sid, file}, {"OVfm"_sid, ScriptValue::Enumeration("ovXX"_sid)}})),
        kSuccess);
    // The whole line with its tab goes into a, and b stays empty, hence "h1\th2=/". The title line
    // is imported too, so neither the tab format nor the skipped title of the call before has
    // carried over.
    EXPECT_EQ(PrintUTF8(Text(target)), "h1\th2=/v1\tv2=/");
    // The character set: Windows-1252 reads 0x80 as the euro sign, Mac Roman as A with diaeresis.
    const std::string eight = folder.MakeFile("eight.csv", "\x80,x\r");
    const ScriptValue eightFile = ScriptValue::File(host::testing::FileAtPath(eight));
    // Both passes read the same file, so the difference in the first character comes from the
    // parameter alone. Building pairs turns the two literals into pointers of one type, which the
    // braced list needs, as its elements must share a type.
    for (const auto& [set, text] :
         {std::pair{"csWl"_sid, u"\u20AC=x/"}, std::pair{"MAcs"_sid, u"\u00C4=x/"}}) {
        ASSERT_EQ(
            Call("ZQDI"_sid, Named({{"OVff"_sid, eightFile}, {"OVcs"_sid, ScriptValue::Enumeration(set)}})),
            kSuccess);
        EXPECT_EQ(PrintUTF8(Text(target)), PrintUTF8(text));
    }
}

// The same request without a lock is refused with "No prototype was given."; here the document's
// own prototype takes the place of the parameter.
TEST_F(ScriptProvider, ALockedPrototypeNeedsNoPrototypeParameter) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    // The prototype is set before the lock, so the lock finds a story to hold on to.
    ASSERT_EQ(facade->SetPrototypeStory(UIDRef(db, prototype), kTrue), kSuccess);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    PMString password("secret");
    // Marks the password as literal text, which the host must not take for a key to translate.
    password.SetTranslatable(kFalse);
    ASSERT_EQ(facade->SetPrototypeLock(document.get(), password, kTrue), kSuccess);
    ASSERT_EQ(Call("ZQDS"_sid, {{"OVta"_sid, Str(u"Target")}, {"OVfs"_sid, Str(u"l,m\r")}}), kSuccess)
        << ErrorText();
    EXPECT_EQ(Text(target), u"l=m/");
    EXPECT_EQ(Returned("ZQDS"_sid), 1);
}

// A script can tell a cancelled import from a finished one by the missing count, since both return
// kSuccess.
TEST_F(ScriptProvider, ACancelledBarIsSuccessWithoutACount) {
    // The import is cancelled the first time it asks the bar.
    host::testing::CancelProgressAtQuery(1);
    EXPECT_EQ(Call("ZQDS"_sid, Named({{"OVfs"_sid, Str(u"a,b\rc,d\r")}})), kSuccess) << ErrorText();
    EXPECT_TRUE(request.GetReturnData().empty());
    // A failure stays a failure, cancelled or not.
    FramedStory(P(u"put (a"), "Broken");
    host::testing::CancelProgressAtQuery(1);
    EXPECT_EQ(Call("ZQDS"_sid,
                   {{"OVpr"_sid, Str(u"Broken")}, {"OVta"_sid, Str(u"Target")}, {"OVfs"_sid, Str(u"1\r")}}),
              kCorvelCustomErrorCode);
    // Takes the cancelling back, so that the imports below run to their end and return a count.
    host::testing::CancelProgressAtQuery(-1);
    // "OVdl" false shows no bar, and nothing cancels.
    const std::size_t bars = host::testing::ProgressBars().size();
    EXPECT_EQ(
        Call("ZQDS"_sid, Named({{"OVfs"_sid, Str(u"a,b\r")}, {"OVdl"_sid, ScriptValue::Boolean(false)}})),
        kSuccess);
    // The list of bars keeps those of earlier imports, so the check is that it has not grown, not
    // that it is empty.
    EXPECT_EQ(host::testing::ProgressBars().size(), bars);
    EXPECT_EQ(Returned("ZQDS"_sid), 1);
    // Neither does a bar the engine forbids.
    host::SetScriptProgressAllowed(false);
    // The request asks for a bar here, and the engine's ban still wins.
    EXPECT_EQ(
        Call("ZQDS"_sid, Named({{"OVfs"_sid, Str(u"a,b\r")}, {"OVdl"_sid, ScriptValue::Boolean(true)}})),
        kSuccess);
    // The permission belongs to the host and not to this test's request, so it has to be given
    // back. The check before it is an EXPECT, so this line is reached even when that check fails.
    host::SetScriptProgressAllowed(true);
    EXPECT_EQ(host::testing::ProgressBars().size(), bars);
}

// The prototype and the target are found and the data is there, so the request passes the
// parameter checks and the failure comes from the prototype's open parenthesis.
TEST_F(ScriptProvider, AFailingImportAnswersItsOwnCodeAndText) {
    FramedStory(P(u"put (a"), "Broken");
    EXPECT_EQ(Call("ZQDS"_sid,
                   {{"OVpr"_sid, Str(u"Broken")}, {"OVta"_sid, Str(u"Target")}, {"OVfs"_sid, Str(u"1\r")}}),
              kCorvelCustomErrorCode);
    EXPECT_FALSE(ErrorText().empty());
    // The wording is left open; the text must only be there and must not be the refusal for a
    // missing prototype.
    EXPECT_NE(ErrorText(), "No prototype was given.");
    EXPECT_TRUE(request.GetReturnData().empty());
}

// A workbook of sheets titled "First" and "Second".
std::string TwoSheets(const host::testing::TempFolder& folder) {
    // A sheet is one row of two cells: the value as an inline string in A1 and the number 1 in B1.
    // Through the fixture's prototype the first sheet therefore reads "one=1/".
    auto sheet = [](const char* value) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(value) +
               "</t></is></c><c r=\"B1\"><v>1</v></c></row>";
    };
    // The order of the list gives the sheet numbers: "one" is in sheet 1 and "two" in sheet 2.
    return folder.MakeFile(
        "two.xlsx", workbook_testing::ZipParts(workbook_testing::SheetsParts({sheet("one"), sheet("two")})));
}

TEST_F(ScriptProvider, WorkbookSheetsByNumberOrNameWithoutCase) {
    const ScriptValue file = ScriptValue::File(host::testing::FileAtPath(TwoSheets(folder)));
    struct Case {
        ScriptValue sheet;
        ErrorCode code;
        std::u16string text;
    };
    // The order of the rows matters. The two failing ones expect "two=1/" because that is what the
    // row before them left in the target. Sheet 3 is within the allowed numbers and is refused
    // because this workbook has two sheets.
    const Case cases[] = {
        {ScriptValue(), kSuccess, u"one=1/"},
        {ScriptValue::Int32(2), kSuccess, u"two=1/"},
        {Str(u"sECOND"), kSuccess, u"two=1/"},
        {ScriptValue::Int32(3), kCorvelCustomErrorCode, u"two=1/"},
        {Str(u"Third"), kCorvelCustomErrorCode, u"two=1/"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<ScriptID, ScriptValue>> parameters = Named({{"OVff"_sid, file}});
        // The first row leaves the parameter out altogether, and the import then takes the first
        // sheet.
        if (c.sheet.kind != ScriptValue::kEmpty)
            parameters.emplace_back("OVws"_sid, c.sheet);
        EXPECT_EQ(Call("ZQXL"_sid, parameters), c.code) << ErrorText();
        if (c.code != kSuccess) {
            EXPECT_EQ(ErrorText(), "The workbook has no sheet of that number or name.");
        }
        EXPECT_EQ(PrintUTF8(Text(target)), PrintUTF8(c.text));
    }
}

// The update on a selection returns kSuccess whether it worked or not, so the error text and the
// progress bar have to tell the outcomes apart.
TEST_F(ScriptProvider, HeaderUpdateOfATargetOrTheSelection) {
    EXPECT_EQ(Call("ZQUH"_sid, {{"OVta"_sid, Str(u"Target")}}), kSuccess) << ErrorText();
    // A selection on a master page cannot be updated: still 0, with the message as the text.
    const UID header = builder.AddStory(u"header");
    host::NewTextFrame(db, builder.GetMasterLayer(0), {10, 10, 300, 40}, header);
    // The selection is an insertion point in a story that is framed on a master page.
    host::testing::SelectTextInActiveView(UIDRef(db, header), 0, 0);
    EXPECT_EQ(Call("ZQUH"_sid, {}), kSuccess);
    EXPECT_EQ(ErrorText(), "The headers of the selection cannot be updated.");
    host::testing::SelectTextInActiveView(UIDRef(db, target), 0, 1);
    const std::size_t bars = host::testing::ProgressBars().size();
    EXPECT_EQ(Call("ZQUH"_sid, {}), kSuccess);
    // An empty text is what sets a real update apart from the two refusals that also return
    // kSuccess.
    EXPECT_EQ(ErrorText(), "");
    // Exactly one bar more than before shows that the update ran; the ASSERT keeps back() below
    // from reading an older bar or an empty list.
    ASSERT_EQ(host::testing::ProgressBars().size(), bars + 1);
    EXPECT_TRUE(host::testing::ProgressBars().back().closed);
}

}  // namespace
