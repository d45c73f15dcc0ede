// A prototype that holds more than styled text, locked, imported through while locked, and
// unlocked: a table, an inline picture frame, a text anchor with a hyperlink leading to it, a
// mark and a sub-story come back as they were; while locked, nothing of them is left in the
// prototype's text, and the document's hyperlinks keep their names.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prototype_lock.h"
#include "engine_testing/quiet_import.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/import_options.h"
#include "host/attributes.h"
#include "host/hyperlinks.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/testing/story_description.h"
#include "locked_prototype_fixture.h"

namespace {

using locked_prototype_testing::LockedPrototypeFixture;
using locked_prototype_testing::P;
using locked_prototype_testing::Text;

class LockedRoundTrip : public LockedPrototypeFixture {
protected:
    int32 At(std::u16string_view text) const {
        const std::size_t found = StoryText(prototype).find(text);
        EXPECT_NE(found, std::u16string::npos) << "no " << std::string(text.begin(), text.end());
        return static_cast<int32>(found);
    }

    // "See ^Target: ..." with a hyperlink on "Target" to the anchor before it, "See" marked, a
    // table after "Table:", a picture frame inline after "Picture: " and "End" a sub-story.
    void BuildRichPrototype(bool withAnchor = true) {
        MakePrototype(P(u"fields a") + u"\rSee Target: " + P(u"put a") + u"\rTable:\rPicture: \rEnd");
        if (withAnchor)
            AddAnchorAndHyperlink();
        const UID table = builder.AddTable(prototype, At(u"Table:") + 6, 2, 2);
        builder.SetCellText(table, 0, 0, u"Name");
        builder.SetCellText(table, 1, 1, P(u"put a"));
        const UID inlineFrame = builder.AddInlineFrame(prototype, At(u"Picture: ") + 9, 40, 30);
        builder.AddPicture(inlineFrame, 40, 30);

        InterfacePtr<ITextAttrMark> mark = CreateObject2<ITextAttrMark>(kTAMarkBoss);
        mark->Set('H', WideString(u"Lead"));
        ASSERT_TRUE(builder.ApplyCharacterAttribute(prototype, At(u"See"), At(u"See") + 3, mark.get()));
        InterfacePtr<ITextAttrWideString> subStory = CreateObject2<ITextAttrWideString>(kTASubStoryBoss);
        subStory->Set(WideString(u"Closing"));
        ASSERT_TRUE(builder.ApplyCharacterAttribute(prototype, At(u"End"), At(u"End") + 3, subStory.get()));
    }
    void AddAnchorAndHyperlink() {
        const UID anchor = host::NewTextDestination(db, prototype, At(u"Target"), Text("Target"), kTrue);
        InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
        UID source = kInvalidUID;
        const int32 target = At(u"Target");
        ASSERT_EQ(utils->NewHyperlinkTextSource(UIDRef(db, prototype), target, target + 6, kInvalidUID, kTrue,
                                                &source),
                  kSuccess);
        UID hyperlink = kInvalidUID;
        ASSERT_EQ(utils->CreateHyperlink(db, source, db, anchor, 0, Text("To target"), kTrue, 0, kTrue, 2,
                                         kInvalidUID, 1, 3, PMString(), &hyperlink),
                  kSuccess);
    }

    // The names of the document's hyperlinks whose source lies in the story, and how many have
    // a source in no story at all.
    std::vector<std::string> HyperlinksFrom(UID story, int32* unplaced = nullptr) const {
        std::vector<std::string> names;
        InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; n < table->GetHyperlinkCount(); ++n) {
            InterfacePtr<IHyperlink> hyperlink(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
            InterfacePtr<IRangeObject> range(db, hyperlink->GetSourceUID(), UseDefaultIID());
            if (range && range->GetTextModelUID() == story)
                names.push_back(hyperlink->GetName().GetUTF8String());
            else if (unplaced && (!range || !db->IsValidUID(range->GetTextModelUID())))
                ++*unplaced;
        }
        return names;
    }
};

TEST_F(LockedRoundTrip, LockingAndUnlockingGiveThePrototypeBackWhole) {
    BuildRichPrototype();
    const std::string original = host::testing::DescribeStory(db, prototype);
    for (const char* part :
         {"anchor Target flagged", "table 2x2", "inline frame", "picture", "cZqMark=H,Lead",
          "cZqSubStory=Closing", "hyperlink 'To target' from", "to anchor 'Target'"})
        EXPECT_NE(original.find(part), std::string::npos) << part << " in\n" << original;

    ASSERT_EQ(Lock("pw"), kSuccess);
    // The prototype's text is the banner: no cell text, no hyperlink from it is left behind.
    const std::string locked = host::testing::DescribeStory(db, prototype);
    for (const char* gone : {"Name", "table", "inline frame", "hyperlink"})
        EXPECT_EQ(locked.find(gone), std::string::npos) << gone << " in\n" << locked;
    ASSERT_EQ(Unlock("pw"), kSuccess);

    EXPECT_EQ(host::testing::DescribeStory(db, prototype), original);
    int32 unplaced = 0;
    EXPECT_EQ(HyperlinksFrom(prototype, &unplaced), std::vector<std::string>{"To target"});
    EXPECT_EQ(unplaced, 0);
}

// An import runs the locked prototype's table, inline frame, mark and sub-story as it ran them
// unlocked, and leaves the prototype to come back whole.
TEST_F(LockedRoundTrip, ImportsThroughALockedPrototypeWriteWhatTheyWroteUnlocked) {
    BuildRichPrototype(false);
    const std::string original = host::testing::DescribeStory(db, prototype);
    const std::u16string unlocked = ImportThroughDocumentPrototype("Tea\r");
    EXPECT_EQ(unlocked, u"\rSee Target: Tea\rTable:\x16\rPicture: \xFFFC\rEnd");
    ASSERT_EQ(Lock("pw"), kSuccess);
    EXPECT_EQ(ImportThroughDocumentPrototype("Tea\r"), unlocked);
    ASSERT_EQ(Unlock("pw"), kSuccess);
    EXPECT_EQ(host::testing::DescribeStory(db, prototype), original);
}

}  // namespace
