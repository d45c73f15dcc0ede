/*
 * Checks the three character attributes the plug-in adds: a mark, a mark reference and a sub-story
 * name. Each test creates attribute objects by class through the host's object model, so the
 * plug-in is loaded first. The early tests look at single objects: what a setter stores, how the
 * classes register and unregister with the host, and how a clone compares with its source. The
 * last one applies sub-story names to a real story and reads the resulting runs back.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/custom_text_attributes.h"
#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// The interface id requested comes from the same type the result is cast to, so the cast agrees
// with what was asked for.
template <class I>
InterfacePtr<I> Make(ClassID cls) {
    return InterfacePtr<I>(static_cast<I*>(CreateObject(cls, PMIID{I::kDefaultIID})));
}

// Loading happens in SetUp because a fatal assertion there keeps the test body from running
// without the plug-in's classes.
struct CustomTextAttributes : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }
};

// Follows one mark through three states: untouched, set twice with kind 'A', then given kind 0,
// which brings back the empty name and the stamp 0.
TEST_F(CustomTextAttributes, MarkKeepsItsTextOnlyWithAKindAndStampsEachSetting) {
    auto mark = Make<ITextAttrMark>(kTAMarkBoss);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->GetKind(), 0);
    EXPECT_TRUE(mark->GetName().empty());
    EXPECT_EQ(mark->GetStamp(), 0u);

    mark->Set('A', WideString(u"Intro"));
    EXPECT_EQ(mark->GetKind(), 'A');
    EXPECT_EQ(mark->GetName(), WideString(u"Intro"));
    const uint64 first = mark->GetStamp();
    mark->SetUnits('A', nullptr, 0);
    EXPECT_TRUE(mark->GetName().empty());
    // Only the low 16 bits are compared, masked on both sides, so the check survives a wrap:
    // 0xFFFF plus 1 masks to 0.
    EXPECT_EQ((mark->GetStamp() & 0xFFFF), ((first + 1) & 0xFFFF));

    const UTF16TextChar text[] = u"gone";
    // Four units are passed along with kind 0, yet the name must come out empty: text without a
    // kind is dropped.
    mark->SetUnits(0, text, 4);
    EXPECT_EQ(mark->GetKind(), 0);
    EXPECT_TRUE(mark->GetName().empty());
    EXPECT_EQ(mark->GetStamp(), 0u);
}

TEST_F(CustomTextAttributes, MarkReferenceStoresFlagsAsOnesAndItsName) {
    auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->GetMarkChar(), 0);
    // The arguments are the character, first, on page, option S, occurrence, continued and the
    // name. Flags collapse to 0 or 1, so 7 and 2 both read back as 1, while the occurrence is a
    // number and stays 3.
    ref->Set('B', 7, 0, 2, 3, 1, WideString(u"(cont.)"));
    EXPECT_EQ(ref->GetMarkChar(), 'B');
    EXPECT_EQ(ref->IsFirst(), 1);
    EXPECT_EQ(ref->IsOnPage(), 0);
    EXPECT_EQ(ref->GetOptionS(), 1);
    EXPECT_EQ(ref->GetOccurrence(), 3);
    EXPECT_EQ(ref->IsContinued(), 1);
    EXPECT_EQ(ref->GetName(), WideString(u"(cont.)"));
}

TEST_F(CustomTextAttributes, JoinTheHostsAttributeClassesWhileLoaded) {
    for (const auto& [cls, valueIID] :
         {std::pair{kTAMarkBoss, IID_ITEXTATTRMARK}, std::pair{kTAMarkRefBoss, IID_ITEXTATTRMARKREF},
          std::pair{kTASubStoryBoss, PMIID{ITextAttrWideString::kDefaultIID}}}) {
        const host::AttributeClassInfo* info = host::FindAttributeClass(cls);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->valueIID, valueIID);
        // All three are character attributes, so they apply to ranges of text and not to whole
        // paragraphs.
        EXPECT_FALSE(info->paragraph);
    }
    InterfacePtr<ITextAttributeList> list(
        static_cast<ITextAttributeList*>(GetExecutionContextSession()->QueryAttributeList()));
    int32 found = 0;
    for (int32 n = 0; n < list->GetClassCount(); ++n) {
        const ClassID cls = list->GetNthClass(n);
        // Each match adds 1, so a class listed twice would push the total past 3.
        found += cls == kTAMarkBoss || cls == kTAMarkRefBoss || cls == kTASubStoryBoss;
    }
    EXPECT_EQ(found, 3);

    // Unloading must take the registration back; the info pointers fetched above are not used
    // after this.
    GetPlugIn()->Unload();
    EXPECT_EQ(host::FindAttributeClass(kTAMarkBoss), nullptr);
}

TEST_F(CustomTextAttributes, CopiesAndComparesByValue) {
    auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
    name->Set(WideString(u"Prices"));
    InterfacePtr<IPMUnknown> copy(host::CloneAttribute(name.get()));
    InterfacePtr<ITextAttrWideString> copied(copy.get(), UseDefaultIID());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Get(), WideString(u"Prices"));
    EXPECT_TRUE(host::AttributesEqual(name.get(), copy.get()));
    // `copied` and `copy` are interfaces on one object, so this change shows up in the comparison
    // through `copy`, while `name` keeps its own value.
    copied->Set(WideString(u"Other"));
    EXPECT_FALSE(host::AttributesEqual(name.get(), copy.get()));

    auto mark = Make<ITextAttrMark>(kTAMarkBoss);
    mark->Set('K', WideString(u"hidden text"));
    InterfacePtr<IPMUnknown> markCopy(host::CloneAttribute(mark.get()));
    InterfacePtr<ITextAttrMark> copiedMark(markCopy.get(), UseDefaultIID());
    // The stamp travels with the value: cloning does not count as a new setting.
    EXPECT_EQ(copiedMark->GetStamp(), mark->GetStamp());
    EXPECT_EQ(copiedMark->GetName(), WideString(u"hidden text"));

    auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
    ref->Set('R', 1, 1, 0, 2, 1, WideString(u"x"));
    InterfacePtr<IPMUnknown> refCopy(host::CloneAttribute(ref.get()));
    EXPECT_TRUE(host::AttributesEqual(ref.get(), refCopy.get()));
}

// Applied to text, equal neighbours merge into one run and a different value splits it.
TEST_F(CustomTextAttributes, TravelWithStoryTextAndMergeRuns) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID story = builder.AddStory(u"abcdef");
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<ITextAttributeUtils> utils(UtilsBoss::QueryUtils<ITextAttributeUtils>());
    // The second argument is a length, not an end index. An assertion that fails in here leaves
    // the lambda only, and the test goes on.
    auto apply = [&](int32 start, int32 count, const WideString& value) {
        auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
        name->Set(value);
        InterfacePtr<ICommand> cmd(
            utils->BuildApplyTextAttrCmd(model.get(), start, count, name.get(), host::kCharAttrStrandBoss));
        ASSERT_TRUE(cmd);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    };
    apply(0, 2, WideString(u"one"));
    apply(2, 2, WideString(u"one"));
    // The names now cover 0..2, 2..4 and 4..5; the last character is left without one.
    apply(4, 1, WideString(u"two"));
    InterfacePtr<ITextScanner> scanner(db, story, UseDefaultIID());
    int32 length = 0;
    InterfacePtr<ITextAttrWideString> at0(static_cast<ITextAttrWideString*>(
        scanner->QueryAttributeAt(0, kTASubStoryBoss, PMIID{ITextAttrWideString::kDefaultIID}, &length)));
    ASSERT_TRUE(at0);
    EXPECT_EQ(at0->Get(), WideString(u"one"));
    // Two applications of two characters read as one run of 2 + 2 = 4. The length is checked
    // before the next query writes to the same variable.
    EXPECT_EQ(length, 4);
    InterfacePtr<ITextAttrWideString> at4(static_cast<ITextAttrWideString*>(
        scanner->QueryAttributeAt(4, kTASubStoryBoss, PMIID{ITextAttrWideString::kDefaultIID}, &length)));
    EXPECT_EQ(at4->Get(), WideString(u"two"));
    EXPECT_EQ(length, 1);
}

}  // namespace
