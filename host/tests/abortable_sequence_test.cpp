/*
 * Checks that aborting a command sequence puts the document back, that ending one keeps its
 * changes, and that nested sequences follow the outermost one. The fixture builds a small document
 * with a linked frame, Change() makes a mixed batch of edits to it, and State() turns the document
 * into bytes. The tests take a state before or during a sequence and compare it with the one found
 * afterwards.
 */
#include <vector>

#include <gtest/gtest.h>

#include "host/boss.h"
#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

// Every test starts with a story in a text frame, a second frame, and a single link, which ties
// the text frame to the only resource. The story itself has no link, so one found on it later can
// only come from Change().
class AbortableSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        story = doc.AddStory(u"first words");
        frame = doc.AddTextFrame(story, {0, 0, 100, 100});
        other = doc.AddGraphicFrame({200, 200, 300, 300}, true);
        // Data of an implementation no plug-in knows rides on the frame that Change() deletes,
        // so an abort must give it back with the frame.
        doc.GetDataBase()->FindBoss(other)->Opaque().push_back({ImplementationID{0x7A0301}, {1, 2, 3}});
        resource = Resource(u"file:///pics/a.png");
        Link(frame, resource);
        // Cleared last, after the building is done, so that a later IsModified() answers for the
        // sequence alone.
        doc.GetDataBase()->SetModified(kFalse);
    }

    UID Resource(const char16_t* uri) {
        UID made = kInvalidUID;
        EXPECT_EQ(maker->CreateLinkResource(doc.GetDataBase(), URI(WideString(uri)),
                                            host::kDocumentLinkClient, PMString("PNG"), &made),
                  kSuccess);
        return made;
    }

    void Link(UID item, UID to) {
        UID link = kInvalidUID;
        EXPECT_EQ(
            maker->CreateLink(doc.GetDataBase(), nullptr, host::kDocumentLinkClient, item, to, 0, &link),
            kSuccess);
    }

    // The document's bytes without the next UID (which never goes back) and the checksum.
    std::vector<uint8> State() const {
        std::vector<uint8> bytes = host::WriteDocumentBytes(doc.GetDataBase());
        std::fill(bytes.begin() + 16, bytes.begin() + 20, 0);
        // The checksum fills the last four bytes and is dropped because it can differ when only
        // the next UID does.
        bytes.resize(bytes.size() - 4);
        return bytes;
    }

    // Touches text, layout, geometry and links in one go, so an abort has to undo each kind of
    // change. Afterwards there are two resources and three links: on the text frame, the story and
    // the added frame.
    void Change() {
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<ITextModel>(db, story, UseDefaultIID())->Insert(0, u"new ");
        host::DeleteLayoutNode(db, other);
        const UID added = doc.AddGraphicFrame({0, 400, 50, 450});
        doc.SetMatrix(frame, PMMatrix::Translation(80, 60));
        // A resource and links added, then one of them removed again.
        Link(added, resource);
        Link(story, Resource(u"file:///pics/b.png"));
        host::DeleteLinksOfItem(db, added);
        Link(added, resource);
    }

    DocumentBuilder doc;
    InterfacePtr<ILinkResourceUtils> maker = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    UID story = kInvalidUID, frame = kInvalidUID, other = kInvalidUID, resource = kInvalidUID;
};

TEST_F(AbortableSequenceTest, AbortPutsEverythingBack) {
    const std::vector<uint8> before = State();
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    Change();
    // Without this check the comparison after the abort would also pass if Change() had done
    // nothing.
    EXPECT_NE(State(), before);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(State(), before);
    // The abort restores the modified flag too, which SetUp() had cleared.
    EXPECT_FALSE(doc.GetDataBase()->IsModified());
    // The deleted frame is back under its old UID.
    EXPECT_TRUE(doc.GetDataBase()->IsValidUID(other));
    InterfacePtr<ILinkManager> links(doc.GetDataBase(), doc.GetDataBase()->GetRootUID(), UseDefaultIID());
    // What is left is the link and the resource from SetUp(); the second resource and the links of
    // the story and the added frame are gone.
    EXPECT_EQ(links->GetLinkCount(), 1);
    EXPECT_EQ(links->GetResourceCount(), 1);
    EXPECT_EQ(links->FindLinkOfItem(story), kInvalidUID);
    EXPECT_NE(links->FindLinkOfItem(frame), kInvalidUID);
    InterfacePtr<ITextFrameColumn> column(doc.GetDataBase(), doc.GetFirstColumn(frame), UseDefaultIID());
    // "first words" has 11 characters and the column spans one more. Had the inserted "new "
    // stayed, the span would be 16.
    EXPECT_EQ(column->TextSpan(), 12);
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().kind,
              host::testing::JournalEntry::kSequenceAbort);
}

TEST_F(AbortableSequenceTest, EndedSequencesKeepTheirChanges) {
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    Change();
    // Taken while the sequence is still open, so the comparison below shows that ending it alters
    // nothing further.
    const std::vector<uint8> after = State();
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(State(), after);
    EXPECT_TRUE(doc.GetDataBase()->IsModified());
}

TEST_F(AbortableSequenceTest, NestedSequencesAnswerToTheOuterOne) {
    const std::vector<uint8> before = State();
    ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
    ICommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
    Change();
    // Ending the inner sequence does not settle its changes: the abort of the outer one still
    // takes them back.
    CmdUtils::EndCommandSequence(inner);
    {
        // The braces close this plain sequence before the outer one is aborted. Its insertion has
        // to go back as well, although it was not begun as abortable.
        CmdUtils::SequenceContext plain("HostPlain");
        InterfacePtr<ITextModel>(doc.GetDataBase(), story, UseDefaultIID())->Insert(0, u"more ");
    }
    CmdUtils::AbortCommandSequence(outer);
    EXPECT_EQ(State(), before);

    // An inner abort takes back only its own changes.
    outer = CmdUtils::BeginAbortableCmdSeq();
    InterfacePtr<ITextModel>(doc.GetDataBase(), story, UseDefaultIID())->Insert(0, u"kept ");
    // This state already holds the outer sequence's own insertion, so the inner abort must return
    // here and not to the state before both.
    const std::vector<uint8> kept = State();
    inner = CmdUtils::BeginAbortableCmdSeq();
    Change();
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_EQ(State(), kept);
    CmdUtils::EndCommandSequence(outer);
    // Change() inserted "new " at the same position 0, so finding "kept " there shows that only
    // the inner text went away.
    EXPECT_EQ(InterfacePtr<ITextModel>(doc.GetDataBase(), story, UseDefaultIID())->GetText(0, 5), u"kept ");
}

}  // namespace
