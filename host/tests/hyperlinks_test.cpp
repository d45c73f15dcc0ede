// Cross-references and text destinations: range objects following edits, markers owned by
// their character, and refreshing a cross-reference's text.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/frame_commands.h"
#include "host/hyperlinks.h"
#include "host/layout.h"
#include "host/picture_import.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"
#include "host/testing/hyperlinks.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Exercises cross-references, text destinations and the commands around them, on a document that
// gtest builds afresh with the fixture for each test. Making a text destination puts a marker
// character into its story, so the indexes used afterwards count that character. A cross-reference
// is a source, whose UID also answers as a range object, joined to its destination by a hyperlink
// in the table on the document's root. Model and Range look the object up by UID at each call, so
// the tests hold on to UIDs and read the state after an edit.
struct HyperlinkFixture : ::testing::Test {
    IDataBase* Db() const { return doc.GetDataBase(); }
    InterfacePtr<ITextModel> Model(UID story) const {
        return InterfacePtr<ITextModel>(Db(), story, UseDefaultIID());
    }
    InterfacePtr<IRangeObject> Range(UID source) const {
        return InterfacePtr<IRangeObject>(Db(), source, UseDefaultIID());
    }

    host::testing::DocumentBuilder doc;
};

// Text inserted at the range's start or at its end stays outside it, and a deletion takes away
// just the part it overlaps. Deleting 2..6 leaves the old 6..8, now at 2 with length 2; deleting
// 3..9 leaves an empty range at 3 that can still be asked for its place.
TEST_F(HyperlinkFixture, RangeObjectsMoveWithEdits) {
    struct Case {
        int32 index;
        int32 count;  // negative: deleted
        int32 start;
        int32 length;
    };
    // The range covers 4..8.
    const Case cases[] = {
        {0, 2, 6, 4},   // before: shifted
        {4, 2, 6, 4},   // at the start: shifted
        {6, 2, 4, 6},   // inside: extended
        {8, 2, 4, 4},   // at the end: left
        {0, -2, 2, 4},  // deleted before
        {2, -4, 2, 2},  // deleted across the start
        {5, -2, 4, 2},  // deleted inside
        {6, -4, 4, 2},  // deleted across the end
        {3, -6, 3, 0},  // deleted whole
        {9, -1, 4, 4},  // deleted after
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.count);
        // A new story for each case keeps the edits from adding up.
        const UID story = doc.AddStory(u"0123456789ab");
        // The marker character goes in at 12, behind all twelve characters, so it does not shift
        // the range made at 4.
        const UID destination = host::NewTextDestination(Db(), story, 12, PMString("D"));
        const UID source = host::NewCrossReference(Db(), story, 4, 4, destination);
        // Delete takes a positive count, hence the change of sign for the negative cases.
        if (c.count > 0)
            ASSERT_TRUE(
                Model(story)->Insert(c.index, std::u16string(static_cast<std::size_t>(c.count), u'x')));
        else
            ASSERT_TRUE(Model(story)->Delete(c.index, -c.count));
        EXPECT_EQ(Range(source)->GetStart(), c.start);
        EXPECT_EQ(Range(source)->GetLength(), c.length);
    }
}

TEST_F(HyperlinkFixture, MarkersFollowTheirCharacterAndRangeObjectsAreFound) {
    const UID story = doc.AddStory(u"abcdef");
    const UID destination = host::NewTextDestination(Db(), story, 2, PMString("Here"), kTrue);
    InterfacePtr<ITextDestination> target(Db(), destination, UseDefaultIID());
    EXPECT_TRUE(target->GetFlag());
    EXPECT_EQ(target->GetTextModelUID(), story);
    InterfacePtr<ITextMarker> marker(Db(), target->GetMarkerUID(), UseDefaultIID());
    EXPECT_EQ(Model(story)->GetText(2, 1), u"\uFEFF");
    // Two characters in front move the marker from 2 to 4; the story now reads xyab, the marker,
    // cdef.
    ASSERT_TRUE(Model(story)->Insert(0, u"xy"));
    EXPECT_EQ(marker->GetPosition(), 4);

    // Made against the order of the text: this one covers 6..8 and the next 1..3, so the sorted
    // list below cannot owe its order to creation.
    const UID first = host::NewCrossReference(Db(), story, 6, 2, destination);
    const UID second = host::NewCrossReference(Db(), story, 1, 2, destination);
    InterfacePtr<IRangeObjectUtils> ranges = UtilsBoss::QueryUtils<IRangeObjectUtils>();
    const UIDList all = ranges->GetRangeObjects(Model(story).get(), 0, 9);
    ASSERT_EQ(all.Length(), 2);
    EXPECT_EQ(all[0], second);  // by start
    // Position 7 lies inside the range 6..8 and beyond the range 1..3.
    EXPECT_EQ(ranges->GetRangeObjects(Model(story).get(), 7, 7).Length(), 1);
    InterfacePtr<IRangeObject> at(ranges->QueryRangeObjectAt(Model(story).get(), 6, 6));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->GetOwnerRef().GetUID(), first);
    // The range 1..3 has ended at 3 and the other begins at 6, so neither answers: touching is not
    // enough.
    EXPECT_FALSE(InterfacePtr<IRangeObject>(ranges->QueryRangeObjectAt(Model(story).get(), 3, 6)));

    // Index 4 is the marker's own character. The marker object can still be asked afterwards and
    // answers -1 for its position.
    ASSERT_TRUE(Model(story)->Delete(4, 1));
    EXPECT_EQ(marker->GetPosition(), -1);  // no character owns it
}

TEST_F(HyperlinkFixture, RefreshingACrossReferenceReplacesItsTextWithTheDestinationsName) {
    const UID story = doc.AddStory(u"See ?? now");
    const UID destination = host::NewTextDestination(Db(), story, 0, PMString("Intro"));
    // The destination's marker went in at 0, which moved the question marks from 4 to 5.
    const UID source = host::NewCrossReference(Db(), story, 5, 2, destination);
    // Making the cross-reference also entered a hyperlink in the root's table, and that entry is
    // what ties the source to its destination.
    InterfacePtr<IHyperlinkTable> table(Db(), Db()->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(table->GetHyperlinkCount(), 1);
    InterfacePtr<IHyperlink> link(Db(), table->GetNthHyperlinkUID(0), UseDefaultIID());
    EXPECT_EQ(link->GetSourceUID(), source);
    EXPECT_EQ(link->GetDestinationUID(), destination);

    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    ASSERT_EQ(utils->UpdateCrossReferenceSources(UIDList(Db(), source)), kSuccess);
    // Fourteen characters: the marker and the thirteen of "See Intro now".
    EXPECT_EQ(Model(story)->GetText(0, 14), u"\uFEFFSee Intro now");
    int32 start = 0;
    int32 length = 0;
    // The previous range is the one from before the refresh, two question marks at 5, while the
    // range itself has grown to the five letters of the new text.
    Range(source)->GetPreviousRange(&start, &length);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(Range(source)->GetLength(), 5);

    // A locked source keeps its text; page destinations are the test's to answer.
    InterfacePtr<ICrossReferenceInfo> info(Db(), source, UseDefaultIID());
    // Set takes its three values together, so the format's UID is handed back unchanged while the
    // last argument sets the lock.
    info->Set(kTrue, info->GetFormatUID(), kTrue);
    EXPECT_EQ(utils->UpdateCrossReferenceSources(UIDList(Db(), source)), kFailure);
    // With no handler set the call fails; once there is one, its answer is the result, even for
    // the invalid page UID passed here.
    EXPECT_EQ(utils->SetPageDestination(Db(), destination, kInvalidUID, {}), kFailure);
    host::testing::SetPageDestinationHandler([](UID, UID) { return kSuccess; });
    EXPECT_EQ(utils->SetPageDestination(Db(), destination, kInvalidUID, {}), kSuccess);
}

// Objects keep their UIDs through saving and reading, so the UIDs from the first document find
// their counterparts in the second. Each lookup must name the read database, since the same UID is
// valid in both.
TEST_F(HyperlinkFixture, CrossReferencesAndDestinationsAreSavedWithTheDocument) {
    const UID story = doc.AddStory(u"See ?? now");
    const UID destination = host::NewTextDestination(Db(), story, 0, PMString("Intro"), kTrue);
    // The final kFalse comes back below as UsesDestinationText on the format, a separate object
    // that the source's info names by UID.
    const UID source = host::NewCrossReference(Db(), story, 5, 2, destination, kFalse);
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(Db());
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    InterfacePtr<IHyperlinkTable> table(read.get(), read->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(table->GetHyperlinkCount(), 1);
    InterfacePtr<IHyperlink> link(read.get(), table->GetNthHyperlinkUID(0), UseDefaultIID());
    EXPECT_EQ(link->GetSourceUID(), source);
    InterfacePtr<ICrossReferenceInfo> info(read.get(), source, UseDefaultIID());
    InterfacePtr<ICrossReferenceFormat> format(read.get(), info->GetFormatUID(), UseDefaultIID());
    EXPECT_TRUE(info->IsCrossReference());
    EXPECT_FALSE(format->UsesDestinationText());
    InterfacePtr<ITextDestination> target(read.get(), destination, UseDefaultIID());
    EXPECT_EQ(target->GetName(), PMString("Intro"));
    EXPECT_TRUE(target->GetFlag());
    EXPECT_EQ(InterfacePtr<ITextMarker>(read.get(), target->GetMarkerUID(), UseDefaultIID())->GetPosition(),
              0);
    // The range object still follows the story's edits.
    ASSERT_TRUE(InterfacePtr<ITextModel>(read.get(), story, UseDefaultIID())->Insert(0, u"x"));
    // The start was saved as 5, and the one character inserted before it makes 6.
    EXPECT_EQ(InterfacePtr<IRangeObject>(read.get(), source, UseDefaultIID())->GetStart(), 6);
}

}  // namespace

TEST_F(HyperlinkFixture, AttributesGivenToAnInsertionPointGoToTheTextInsertedThere) {
    const UID story = doc.AddStory(u"abcd");
    const UID style = host::NewStyle(Db(), host::StyleKind::kCharacter, u"Bold");
    InterfacePtr<ITextModelCmds> cmds(Db(), story, UseDefaultIID());
    // A length of 0 makes this an insertion point: no existing character changes, and the style
    // waits for text inserted at 2.
    InterfacePtr<ICommand> apply(cmds->ApplyStyleCmd(2, 0, style, host::kCharAttrStrandBoss, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    // The cast is not checked at run time, so the interface ID asked for must be that of the type
    // cast to.
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        Model(story)->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    EXPECT_EQ(strand->GetStyleUID(2, nullptr), kInvalidUID);  // the text keeps its style

    ASSERT_TRUE(Model(story)->Insert(2, u"xy"));
    int32 count = 0;
    // The count receives the length of the run from 2 on: exactly the two new characters, with the
    // old text from 4 on still unstyled.
    EXPECT_EQ(strand->GetStyleUID(2, &count), style);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(strand->GetStyleUID(4, nullptr), kInvalidUID);

    // Another edit first: the insertion point forgets them.
    InterfacePtr<ICommand> again(cmds->ApplyStyleCmd(0, 0, style, host::kCharAttrStrandBoss, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(again.get()), kSuccess);
    // Index 6 is the end of "abxycd", so this edit does not shift position 0; the style is gone
    // there because another insertion came first.
    ASSERT_TRUE(Model(story)->Insert(6, u"z"));
    ASSERT_TRUE(Model(story)->Insert(0, u"w"));
    EXPECT_EQ(strand->GetStyleUID(0, nullptr), kInvalidUID);
}

TEST_F(HyperlinkFixture, DestinationsMadeAgainUnderTheirKeyKeepTheirHyperlinks) {
    const UID story = doc.AddStory(u"abcdef");
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    UIDRef made;
    ASSERT_EQ(utils->NewTextDestination(Db(), story, 1, &made, PMString("A"), kTrue, 0, 0), kSuccess);
    // The name A is already taken, so a second destination under it is refused although its index
    // differs.
    EXPECT_EQ(utils->NewTextDestination(Db(), story, 2, nullptr, PMString("A"), kTrue, 0, 0), kFailure);
    UID url = kInvalidUID;
    // With kFalse after the name, the name given is not used and the destination gets the host's
    // own, "Destination".
    ASSERT_EQ(utils->NewURLDestination(Db(), PMString("u"), &url, PMString("ignored"), kFalse, 0), kSuccess);
    EXPECT_EQ(InterfacePtr<IHyperlinkDestination>(Db(), url, UseDefaultIID())->GetName(),
              PMString("Destination"));

    const UID destination = made.GetUID();
    // The story is now a, the marker, bcdef, so index 5 is the letter e.
    const UID source = host::NewCrossReference(Db(), story, 5, 1, destination);
    // Moved forward: the index counts the text before the marker left.
    ASSERT_EQ(utils->MoveTextDestination(Db(), destination, 1, Db(), story, 1, 4, 0, PMString()), kSuccess);
    EXPECT_EQ(Model(story)->GetText(0, 7), u"abc\uFEFFdef");

    // Deleting a destination also takes its marker character out of the text, but the hyperlink
    // that led to it stays.
    ASSERT_EQ(utils->DeleteDestinations(UIDList(Db(), destination)), kSuccess);
    EXPECT_EQ(Model(story)->GetText(0, 6), u"abcdef");
    EXPECT_FALSE(InterfacePtr<ITextDestination>(Db(), destination, UseDefaultIID()));
    bool16 created = kFalse;
    // The old UID is passed as the key and the new destination takes it over, so the surviving
    // hyperlink leads somewhere again without being touched.
    ASSERT_EQ(utils->NewFlaggedTextDestination(Db(), story, 0, &made, &created, PMString("A"),
                                               static_cast<int32>(destination)),
              kSuccess);
    EXPECT_TRUE(created);
    EXPECT_EQ(made.GetUID(), destination);
    ASSERT_EQ(utils->UpdateCrossReferenceSources(UIDList(Db(), source)), kSuccess);
    // The new marker at 0 puts the source back at 5, and the refresh replaces its e with the name
    // A.
    EXPECT_EQ(Model(story)->GetText(0, 7), u"\uFEFFabcdAf");
}

TEST_F(HyperlinkFixture, TheCreateFrameCommandMakesTextFramesForItsDocumentOnly) {
    auto create = [this](IDocument* document, int32 content) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kCreateFrameCmdBoss));
        // The two corners are given bottom right first; the bounds checked below come out ordered
        // as 10, 20, 50, 60.
        InterfacePtr<INewPageItemCmdData>(cmd.get(), UseDefaultIID())
            ->SetWithPoints(Db(), host::kSplineItemBoss, content, kInvalidUID, {50, 60}, {10, 20});
        InterfacePtr<ITargetDocumentData>(cmd.get(), UseDefaultIID())->SetDocument(document);
        const ErrorCode status = CmdUtils::ProcessCommand(cmd.get());
        // A refused command can leave the global error code set, so it is cleared before the next
        // create.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return status == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    };
    EXPECT_EQ(create(nullptr, 3), kInvalidUID);
    host::testing::DocumentBuilder other;
    InterfacePtr<IDocument> otherRoot(other.GetDataBase(), other.GetDataBase()->GetRootUID(),
                                      UseDefaultIID());
    // The frame data names this fixture's database, so a document from another one is refused just
    // as a null document is.
    EXPECT_EQ(create(otherRoot.get(), 3), kInvalidUID);

    InterfacePtr<IDocument> root(Db(), Db()->GetRootUID(), UseDefaultIID());
    const UID frame = create(root.get(), 3);
    ASSERT_NE(frame, kInvalidUID);
    InterfacePtr<IGraphicFrameData> data(Db(), frame, UseDefaultIID());
    EXPECT_NE(data->GetTextFrameUID(), kInvalidUID);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), frame)), (PMRect{10, 20, 50, 60}));

    // Content 3 above gave the frame a text frame; content 1 gives a frame that does not count as
    // a graphic frame.
    const UID unassigned = create(root.get(), 1);
    EXPECT_FALSE(InterfacePtr<IGraphicFrameData>(Db(), unassigned, UseDefaultIID())->IsGraphicFrame());
}
