// The selection suite on the active selection over none, one and two concrete suites: which of
// them it asks, in which order, what it answers, and the command sequences and global error
// code of the changes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/corvel_suite.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/selection.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/utils_boss.h"

namespace {

// What each fake concrete suite answers, and every call in order ("B:Update").
struct Script {
    // The defaults are a no for questions and success for changes, so a test sets only what it
    // needs.
    bool16 answer = kFalse;
    int32 result = kSuccess;
};
// Index 0 belongs to fake A and index 1 to fake B.
Script gScripts[2];
std::vector<std::string> gCalls;
// The output pointers each call was given.
std::vector<const void*> gOutputs;

// A concrete suite without behaviour of its own. Questions go through Ask and changes through Act;
// both log the call under the fake's letter and return what gScripts[N] says at that moment, so a
// test can alter the answers after the suite is built. Output arguments are recorded but not
// written.
template <int N>
class FakeSuite final : public CPMUnknown<ICorvelSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanImport() const override { return Ask("CanImport"); }
    int32 Import(IPMStream*, const ImportOptions*, int32, IDataImportAgent*, IDataImportProgress*) override {
        return Act("Import");
    }
    bool16 CanUpdate() const override { return Ask("CanUpdate"); }
    int32 Update(IHeadersUpdateProgress*) override { return Act("Update"); }
    bool16 CanFindPrototype() const override { return Ask("CanFindPrototype"); }
    int32 FindPrototype(UIDRef* out) override {
        gOutputs.push_back(out);
        return Act("FindPrototype");
    }
    bool16 IsPrototype() const override { return Ask("IsPrototype"); }
    bool16 CanMakePrototype() const override { return Ask("CanMakePrototype"); }
    ErrorCode SetPrototype(bool16) override { return Act("SetPrototype"); }
    bool16 GetStoryName(WideString* name) const override { return Ask("GetStoryName", name); }
    bool16 CanNameStory() const override { return Ask("CanNameStory"); }
    ErrorCode SetStoryName(const WideString&) override { return Act("SetStoryName"); }
    bool16 FindSubStory(const WideString&, ModelRange* out) const override {
        return Ask("FindSubStory", out);
    }
    bool16 GetSubStoryName(WideString* name, ModelRange* out) const override {
        // Logged here because Ask takes one output only; the name's pointer therefore comes before
        // the range's.
        gOutputs.push_back(name);
        return Ask("GetSubStoryName", out);
    }
    bool16 CanNameSubStory() const override { return Ask("CanNameSubStory"); }
    ErrorCode SetSubStoryName(const WideString&) override { return Act("SetSubStoryName"); }
    bool16 GetMarkRef(MarkRefData* data, ModelRange* out) const override {
        gOutputs.push_back(data);
        return Ask("GetMarkRef", out);
    }
    bool16 CanSetMarkRef() const override { return Ask("CanSetMarkRef"); }
    ErrorCode SetMarkRef(const MarkRefData&) override { return Act("SetMarkRef"); }
    bool16 HasMarkRefs() const override { return Ask("HasMarkRefs"); }
    ErrorCode ClearMark() override { return Act("ClearMark"); }

private:
    static std::string Name(const char* operation) { return std::string(N == 0 ? "A:" : "B:") + operation; }
    // Logs the call and answers from the script. A null output is not recorded, so gOutputs holds
    // only real pointers, and questions without outputs add nothing to it.
    bool16 Ask(const char* operation, const void* output = nullptr) const {
        gCalls.push_back(Name(operation));
        if (output)
            gOutputs.push_back(output);
        return gScripts[N].answer;
    }
    // Logs two entries for each change, the call and the global error code at its start. A change
    // on B with no error pending gives "B:Update" and "error 0". The scripted result is returned
    // but not set as the error code, which is left to the suite under test.
    int32 Act(const char* operation) const {
        gCalls.push_back(Name(operation));
        // Each change sees the error code its predecessor left.
        gCalls.push_back("error " + std::to_string(ErrorUtils::PMGetGlobalErrorCode()));
        return gScripts[N].result;
    }
};

constexpr ImplementationID kFakeSuiteImpl[] = {ImplementationID{0x7F0450}, ImplementationID{0x7F0451}};
constexpr ClassID kFakeSelectionBoss[] = {ClassID{0x7F0450}, ClassID{0x7F0451}};

using Calls = std::vector<std::string>;

// Registers both fakes after the core is loaded and resets the shared script and logs. These are
// globals, so without the reset a test would start with the answers and calls of the one before.
class SuiteForwarding : public ::testing::Test {
protected:
    SuiteForwarding() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        // Static, so the tables are built once and stay alive for as long as the test program runs
        // its tests.
        static const ImplementationInfo implementations[] = {
            {kFakeSuiteImpl[0], &host::MakeImplementation<FakeSuite<0>>},
            {kFakeSuiteImpl[1], &host::MakeImplementation<FakeSuite<1>>},
        };
        static const ClassDescription classes[] = {
            {kFakeSelectionBoss[0], ClassID{}, {{IID_ICORVELSUITE, kFakeSuiteImpl[0]}}},
            {kFakeSelectionBoss[1], ClassID{}, {{IID_ICORVELSUITE, kFakeSuiteImpl[1]}}},
        };
        EXPECT_TRUE(host::RegisterImplementations(implementations));
        EXPECT_TRUE(host::RegisterClasses(classes));
        gScripts[0] = gScripts[1] = Script{};
        gCalls.clear();
        gOutputs.clear();
    }
    ~SuiteForwarding() override {
        // Several tests provoke failures on purpose; a code left behind would reach the next test.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        GetPlugIn()->Unload();
    }

    // The abstract suite over `count` fakes: A, then B. With nothing selected the host adds no
    // concrete suite of its own.
    InterfacePtr<ICorvelSuite> Suite(int count) {
        // Clears the fakes added by an earlier call, since the tests call this several times.
        // Without it, asking for 1 after 0 and then for 2 would add up to three concrete suites.
        host::testing::ResetSelection();
        host::testing::SetActiveContext(builder.GetDataBase());
        for (int n = 0; n < count; ++n)
            host::testing::AddConcreteSelectionClass(SelectionState::kNone, kFakeSelectionBoss[n]);
        InterfacePtr<ISelectionManager> manager(
            UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
        return InterfacePtr<ICorvelSuite>(manager.get(), UseDefaultIID());
    }
    // The sequences begun, by name ("" for unnamed), and the depth each began at.
    static std::vector<std::string> Sequences() {
        // Renders each begun sequence as its name, an @ and its depth: "@0" is an unnamed
        // outermost sequence and "@1" an unnamed one inside another. Other journal entries are
        // skipped.
        std::vector<std::string> begun;
        for (const auto& entry : host::testing::CommandJournal().Entries()) {
            if (entry.kind == host::testing::JournalEntry::kSequenceBegin)
                begun.push_back(entry.nameKey + "@" + std::to_string(entry.depth));
        }
        return begun;
    }

    host::testing::DocumentBuilder builder;
};

using Query = std::function<bool16(ICorvelSuite&)>;
// The name is both the label in failure messages and the operation expected in the call log, so it
// must match the text the fake passes to Ask.
struct NamedQuery {
    const char* name;
    Query ask;
};

// Questions about one story need exactly one concrete suite.
TEST_F(SuiteForwarding, SingleStoryQuestionsNeedExactlyOneConcreteSuite) {
    WideString name;
    const NamedQuery queries[] = {
        {"CanImport", [](ICorvelSuite& s) { return s.CanImport(); }},
        {"CanFindPrototype", [](ICorvelSuite& s) { return s.CanFindPrototype(); }},
        {"IsPrototype", [](ICorvelSuite& s) { return s.IsPrototype(); }},
        {"CanMakePrototype", [](ICorvelSuite& s) { return s.CanMakePrototype(); }},
        {"GetStoryName", [&name](ICorvelSuite& s) { return s.GetStoryName(&name); }},
        {"CanNameStory", [](ICorvelSuite& s) { return s.CanNameStory(); }},
    };
    // Both fakes say yes, so a no can only come from the number of concrete suites.
    gScripts[0].answer = gScripts[1].answer = kTrue;
    for (int count = 0; count <= 2; ++count) {
        InterfacePtr<ICorvelSuite> suite = Suite(count);
        ASSERT_TRUE(suite);
        for (const NamedQuery& q : queries) {
            gCalls.clear();
            EXPECT_EQ(q.ask(*suite.get()) != 0, count == 1) << q.name << " over " << count;
            // With two suites neither may be asked, although each would have answered yes; the
            // count is checked before the call is passed on.
            EXPECT_EQ(gCalls, count == 1 ? Calls{std::string("A:") + q.name} : Calls{}) << q.name;
        }
    }
}

// Questions any part of the selection may answer go from the last concrete suite to the first
// and stop at the first yes, each given the caller's own output pointers.
TEST_F(SuiteForwarding, AnyPartOfTheSelectionMayAnswerFromTheLast) {
    WideString name;
    MarkRefData data;
    ModelRange range;
    const NamedQuery queries[] = {
        {"CanUpdate", [](ICorvelSuite& s) { return s.CanUpdate(); }},
        {"FindSubStory", [&](ICorvelSuite& s) { return s.FindSubStory(WideString(u"n"), &range); }},
        {"GetSubStoryName", [&](ICorvelSuite& s) { return s.GetSubStoryName(&name, &range); }},
        {"CanNameSubStory", [](ICorvelSuite& s) { return s.CanNameSubStory(); }},
        {"GetMarkRef", [&](ICorvelSuite& s) { return s.GetMarkRef(&data, &range); }},
        {"CanSetMarkRef", [](ICorvelSuite& s) { return s.CanSetMarkRef(); }},
        {"HasMarkRefs", [](ICorvelSuite& s) { return s.HasMarkRefs(); }},
    };
    // a and b are the answers of the two fakes. In the case of two suites with a yes and b no, B
    // is asked first, refuses, and A then agrees, so the answer is yes and asked is "BA". With
    // both yes, B settles it and asked is just "B".
    struct Case {
        int count;
        bool16 a, b;
        bool answer;
        const char* asked;  // which fakes were asked, in order
    };
    const Case cases[] = {
        {0, kTrue, kTrue, false, ""}, {1, kFalse, kTrue, false, "A"}, {1, kTrue, kFalse, true, "A"},
        {2, kTrue, kTrue, true, "B"}, {2, kTrue, kFalse, true, "BA"}, {2, kFalse, kFalse, false, "BA"},
    };
    for (const Case& c : cases) {
        InterfacePtr<ICorvelSuite> suite = Suite(c.count);
        gScripts[0].answer = c.a;
        gScripts[1].answer = c.b;
        for (const NamedQuery& q : queries) {
            gCalls.clear();
            gOutputs.clear();
            EXPECT_EQ(q.ask(*suite.get()) != 0, c.answer) << q.name << " case " << c.count << c.asked;
            Calls expected;
            // Turns each letter into the entry its fake logs: "BA" for CanUpdate becomes
            // "B:CanUpdate", "A:CanUpdate".
            for (const char* who = c.asked; *who; ++who)
                expected.push_back(std::string(1, *who) + ":" + q.name);
            EXPECT_EQ(gCalls, expected) << q.name;
            // Passing a local in place of the caller's pointer would show up here. Questions
            // without outputs leave the list empty and pass.
            for (const void* output : gOutputs)
                EXPECT_TRUE(output == &range || output == &name || output == &data) << q.name;
        }
    }
}

// Import, SetPrototype and SetStoryName go to the first concrete suite alone; with none they
// fail and nothing happens.
TEST_F(SuiteForwarding, FirstSuiteOperationsGoToTheFirstAlone) {
    ImportOptions options;
    using Change = std::function<int32(ICorvelSuite&)>;
    const std::pair<const char*, Change> changes[] = {
        {"Import", [&options](ICorvelSuite& s) { return s.Import(nullptr, &options, 0, nullptr, nullptr); }},
        {"SetPrototype", [](ICorvelSuite& s) { return s.SetPrototype(kTrue); }},
        {"SetStoryName", [](ICorvelSuite& s) { return s.SetStoryName(WideString(u"n")); }},
    };
    // Two different results show whose answer came back: 7 must appear for one suite and for two,
    // and 8 at no time.
    gScripts[0].result = 7;
    gScripts[1].result = 8;
    for (int count = 0; count <= 2; ++count) {
        InterfacePtr<ICorvelSuite> suite = Suite(count);
        for (const auto& [name, change] : changes) {
            gCalls.clear();
            EXPECT_EQ(change(*suite.get()), count == 0 ? kFailure : 7) << name << " over " << count;
            // "error 0" holds for the second and third change as well, although the one before
            // returned 7. The result of these operations is handed back without becoming the
            // global error code, unlike the changes run in sequences.
            EXPECT_EQ(gCalls, count == 0 ? Calls{} : (Calls{std::string("A:") + name, "error 0"})) << name;
        }
    }
}

TEST_F(SuiteForwarding, FindPrototypeNeedsExactlyOneConcreteSuite) {
    gScripts[0].result = 0;
    for (int count = 0; count <= 2; ++count) {
        InterfacePtr<ICorvelSuite> suite = Suite(count);
        // Starts out as a non-empty reference, so the check for zero or two suites proves that the
        // call emptied it and did not merely leave it alone.
        UIDRef found(builder.GetDataBase(), 5);
        gCalls.clear();
        EXPECT_EQ(suite->FindPrototype(&found), count == 1 ? 0 : -1) << count;
        if (count == 1) {
            EXPECT_EQ(gOutputs.back(), &found);
        } else {
            EXPECT_EQ(found, UIDRef());
            EXPECT_TRUE(gCalls.empty());
        }
    }
    // The output is emptied on this path, so a null pointer has to be tolerated there.
    EXPECT_EQ(Suite(0)->FindPrototype(nullptr), -1);
}

// Changes run from the last concrete suite to the first inside command sequences, each result
// becoming the global error code, and stop at the first failure.
TEST_F(SuiteForwarding, ChangesRunFromTheLastInSequencesAndStopAtAFailure) {
    using Change = std::function<int32(ICorvelSuite&)>;
    // Holds the sequences expected in each situation. Three of the operations begin none when
    // there is no concrete suite; ClearMark opens its named sequence even then, and over two
    // suites puts an unnamed one inside it, hence "@1".
    struct Operation {
        const char* name;
        Change change;
        std::vector<std::string> sequences;  // those begun over two suites
        std::vector<std::string> empty;      // those begun over none
    };
    MarkRefData data;
    const Operation operations[] = {
        {"SetSubStoryName", [](ICorvelSuite& s) { return s.SetSubStoryName(WideString(u"n")); }, {"@0"}, {}},
        {"SetMarkRef", [&data](ICorvelSuite& s) { return s.SetMarkRef(data); }, {"@0"}, {}},
        {"Update", [](ICorvelSuite& s) { return s.Update(nullptr); }, {"A671cUpdate@0"}, {}},
        {"ClearMark",
         [](ICorvelSuite& s) { return s.ClearMark(); },
         {"A671cClrMark@0", "@1"},
         {"A671cClrMark@0"}},
    };
    for (const Operation& op : operations) {
        host::testing::CommandJournal().Clear();
        // With no suite these changes count as done and answer kSuccess, whereas Import,
        // SetPrototype and SetStoryName answer kFailure.
        EXPECT_EQ(op.change(*Suite(0).get()), kSuccess) << op.name;
        EXPECT_EQ(Sequences(), op.empty) << op.name;

        // Both succeed: B, then A, which sees B's result as the error code.
        host::testing::CommandJournal().Clear();
        gScripts[0].result = gScripts[1].result = kSuccess;
        gCalls.clear();
        InterfacePtr<ICorvelSuite> two = Suite(2);
        EXPECT_EQ(op.change(*two.get()), kSuccess) << op.name;
        const std::string b = std::string("B:") + op.name, a = std::string("A:") + op.name;
        // Four entries for two calls: B and the code it saw, then A and the code it saw. The
        // second "error 0" is B's own successful result.
        EXPECT_EQ(gCalls, (Calls{b, "error 0", a, "error 0"})) << op.name;
        EXPECT_EQ(Sequences(), op.sequences) << op.name;

        // B fails: A is not asked, and the failure is the answer and the error code.
        gScripts[1].result = 5;
        gCalls.clear();
        EXPECT_EQ(op.change(*two.get()), 5) << op.name;
        EXPECT_EQ(gCalls, (Calls{b, "error 0"})) << op.name;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 5) << op.name;
        // Left at 5, the code would still be pending when the next round begins, and that round
        // would no longer test A's failure alone.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);

        // A fails after B succeeded.
        gScripts[1].result = kSuccess;
        gScripts[0].result = 6;
        // B has succeeded by now, yet A's failure decides the answer: an earlier success does not
        // hide a later error.
        EXPECT_EQ(op.change(*two.get()), 6) << op.name;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 6) << op.name;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // Puts the script back to success before the next operation in the table uses the same
        // fakes.
        gScripts[0].result = kSuccess;
    }
}

}  // namespace
