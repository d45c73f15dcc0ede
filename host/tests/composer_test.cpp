// The composer lays out again only from where a story changed. Whatever the edits, every
// column's text and the overset must be what composing the story from its start gives: the
// reference is the document read back from its bytes, whose stories compose whole.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

using host::testing::DocumentBuilder;

// Each column's text start and span, in frame-list order, and the overset.
struct Layout {
    std::vector<std::pair<int32, int32>> columns;
    bool overset = false;
    friend bool operator==(const Layout&, const Layout&) = default;
};

std::ostream& operator<<(std::ostream& out, const Layout& layout) {
    for (const auto& [start, span] : layout.columns)
        out << start << '+' << span << ' ';
    return out << (layout.overset ? "overset" : "fits");
}

Layout LayoutOf(IDataBase* db, UID story) {
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    Layout layout;
    for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
        InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(i), UseDefaultIID());
        layout.columns.emplace_back(column->TextStart(), column->TextSpan());
    }
    layout.overset = frames->IsOverset();
    return layout;
}

// Gives the characters start..start+length a value of the attribute class `cls`.
void ApplyToCharacters(ITextModel* model, int32 start, int32 length, ClassID cls, PMReal value) {
    InterfacePtr<ITextAttrRealNumber> attribute(
        static_cast<ITextAttrRealNumber*>(CreateObject(cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
    attribute->Set(value);
    AttributeBossList list;
    list.ApplyAttribute(attribute.get());
    InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                       host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
        ->ApplyOverrides(start, length, list);
}

Layout FromScratch(IDataBase* db, UID story) {
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    ErrorCode error = kFailure;
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(copy) << error;
    return copy ? LayoutOf(copy.get(), story) : Layout{};
}

// A story threaded through frames of several widths and heights (12 pt type: 6 pt a
// character, 14.4 pt a line): 10 characters by 3 lines, 15 by 2, two columns of 10 by 3, 8 by
// 4, one that holds no line, and 12 by 1.
class ThreadedStory : public ::testing::Test {
public:
    ThreadedStory() {
        story = doc.AddStory(
            u"The quick brown fox jumps\rover the lazy dog; a well-known\tpangram with "
            u"supercalifragilistic words.\r\rShort.\rAnother paragraph that runs on and on "
            u"through the frames, ending late.\rLast one.");
        for (const PMRect& bounds :
             {PMRect{0, 0, 60, 44}, PMRect{0, 100, 90, 130}, PMRect{0, 200, 130, 244},
              PMRect{0, 300, 48, 360}, PMRect{0, 400, 60, 410}, PMRect{0, 500, 72, 520}})
            frames.push_back(doc.AddTextFrame(story, bounds, 0, bounds.top == 200 ? 2 : 1, 10));
        model = InterfacePtr<ITextModel>(db, story, UseDefaultIID());
    }

    int32 End() const { return model->GetPrimaryStoryThreadSpan() - 1; }
    void Apply(int32 start, int32 length, ClassID cls, PMReal value) {
        ApplyToCharacters(model.get(), start, length, cls, value);
    }
    // Moves the frame's bottom right corner by (dx, dy) through the set-bounds command.
    void Resize(UID frame, PMReal dx, PMReal dy) {
        PMRect bounds = host::InnerBoundsInSpread(UIDRef(db, frame));
        bounds.right += dx;
        bounds.bottom += dy;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
        cmd->SetItemList(UIDList(db, frame));
        InterfacePtr<ISetBoundsCmdData>(cmd.get(), UseDefaultIID())->Set({bounds});
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    void ExpectAsFromScratch(const std::string& step) {
        const Layout layout = LayoutOf(db, story);
        EXPECT_EQ(layout, FromScratch(db, story)) << step;
    }

    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = kInvalidUID;
    std::vector<UID> frames;
    InterfacePtr<ITextModel> model;
};

TEST_F(ThreadedStory, EditsComposeAsFromScratch) {
    struct Step {
        const char* name;
        std::function<void(ThreadedStory&)> edit;
    };
    const Step steps[] = {
        {"insert at the start", [](ThreadedStory& s) { s.model->Insert(0, u"Once more: "); }},
        {"insert in the middle", [](ThreadedStory& s) { s.model->Insert(60, u"indeed "); }},
        {"insert at the end",
         [](ThreadedStory& s) { s.model->Insert(s.End(), u" And more text at the end."); }},
        {"split a long word",
         [](ThreadedStory& s) {
             s.model->Insert(static_cast<int32>(s.model->GetText(0, 500).find(u"fragil")), u" ");
         }},
        {"a new paragraph", [](ThreadedStory& s) { s.model->Insert(40, u"\r"); }},
        {"delete at the start", [](ThreadedStory& s) { s.model->Delete(0, 5); }},
        {"delete across paragraphs", [](ThreadedStory& s) { s.model->Delete(20, 30); }},
        {"delete at the end", [](ThreadedStory& s) { s.model->Delete(s.End() - 4, 4); }},
        {"larger type in the middle",
         [](ThreadedStory& s) { s.Apply(30, 12, host::kTextAttrPointSizeBoss, 18); }},
        {"narrow type", [](ThreadedStory& s) { s.Apply(0, 25, host::kTextAttrXGlyphScaleBoss, 0.5); }},
        {"absolute leading", [](ThreadedStory& s) { s.Apply(50, 40, host::kTextAttrLeadBoss, 10); }},
        {"a wider first frame", [](ThreadedStory& s) { s.Resize(s.frames[0], 30, 0); }},
        {"a shorter middle frame", [](ThreadedStory& s) { s.Resize(s.frames[3], 0, -20); }},
        {"a taller frame that held no line", [](ThreadedStory& s) { s.Resize(s.frames[4], 0, 20); }},
        {"a wider last frame", [](ThreadedStory& s) { s.Resize(s.frames[5], 200, 40); }},
        {"a frame taken out of the thread",
         [](ThreadedStory& s) { host::DeleteLayoutNode(s.db, s.frames[1]); }},
        {"a column put in the middle of the thread",
         [](ThreadedStory& s) {
             const UID frame = s.doc.AddTextFrame(kInvalidUID, {0, 700, 40, 760});
             InterfacePtr<IFrameList>(s.db, s.story, UseDefaultIID())
                 ->InsertFrame(s.doc.GetFirstColumn(frame), 2);
         }},
        {"delete almost everything", [](ThreadedStory& s) { s.model->Delete(3, s.End() - 3); }},
    };
    ExpectAsFromScratch("before any edit");
    for (const Step& step : steps) {
        step.edit(*this);
        ExpectAsFromScratch(step.name);
    }
}

TEST_F(ThreadedStory, EditsWaitForTheNextQuery) {
    ExpectAsFromScratch("before any edit");
    model->Insert(End(), u" appended");
    Apply(100, 10, host::kTextAttrPointSizeBoss, 6);
    model->Delete(10, 3);
    Resize(frames[2], -20, 0);
    InterfacePtr<IFrameList> list(db, story, UseDefaultIID());
    EXPECT_TRUE(list->IsDamaged());
    ExpectAsFromScratch("after four edits");
    EXPECT_FALSE(list->IsDamaged());
}

// Where a line breaks depends on what lies after its end, up to the character that did not fit:
// a space put into the word that went to the next column lets part of it back; a character
// that no longer overflows stays on the line.
TEST(Composer, AnEditPastALineEndCanMoveIt) {
    struct Case {
        std::u16string text;
        std::vector<PMRect> frames;
        std::function<void(ITextModel*)> edit;
        std::pair<int32, int32> before, after;  // the first column's text
    };
    const Case cases[] = {
        {u"aaaaaaaaa bbbbbbbbb cc dddddddd",  // "aaaaaaaaa ", "bbbbbbbbb ", "cc "
         {{0, 0, 60, 44}, {0, 100, 60, 144}},
         [](ITextModel* model) { model->Insert(25, u" "); },  // "cc dd "
         {0, 23},
         {0, 26}},
        {u"aaaaaaaaab\rc",  // 9.5 characters a line: "aaaaaaaaa", "b\r"
         {{0, 0, 57, 30}},
         [](ITextModel* model) { ApplyToCharacters(model, 9, 1, host::kTextAttrPointSizeBoss, 6); },
         {0, 11},
         {0, 13}},
    };
    for (const Case& c : cases) {
        DocumentBuilder doc;
        IDataBase* db = doc.GetDataBase();
        const UID story = doc.AddStory(c.text);
        for (const PMRect& bounds : c.frames)
            doc.AddTextFrame(story, bounds);
        EXPECT_EQ(LayoutOf(db, story).columns[0], c.before);
        c.edit(InterfacePtr<ITextModel>(db, story, UseDefaultIID()).get());
        EXPECT_EQ(LayoutOf(db, story).columns[0], c.after);
        EXPECT_EQ(LayoutOf(db, story), FromScratch(db, story));
    }
}

// A line that did not fit at the foot of a column comes back when it becomes lower, though the
// narrower column after it never looked as far as the change.
TEST(Composer, ALineRefusedAtAColumnFootComesBackWhenItFits) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"aaaaaaaaa bbbbbbbbb cc dd eE ff");
    doc.AddTextFrame(story, {0, 0, 60, 50});     // two lines, and "cc dd eE " is too high
    doc.AddTextFrame(story, {0, 100, 12, 120});  // "cc ", and "dd " does not fit
    doc.AddTextFrame(story, {0, 200, 60, 300});
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    ApplyToCharacters(model.get(), 27, 1, host::kTextAttrPointSizeBoss, 24);
    ASSERT_EQ(LayoutOf(db, story), (Layout{{{0, 20}, {20, 3}, {23, 9}}, false}));
    ApplyToCharacters(model.get(), 27, 1, host::kTextAttrPointSizeBoss, 12);
    EXPECT_EQ(LayoutOf(db, story), (Layout{{{0, 29}, {29, 3}, {32, 0}}, false}));
}

// A long story through many frames of different widths and heights, changed at seeded places,
// sometimes several times between queries.
TEST(Composer, SeededEditsThroughManyFramesComposeAsFromScratch) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const char16_t* const kWords[] = {
        u"a", u"to",      u"word", u"hyphen-ated", u"\t",  u"longerwordthanaline",
        u" ", u"column.", u"\r",   u"of",          u"the", u"\x200B"};
    unsigned state = 7;
    auto random = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return ((state >> 16) & 0x7FFF) % n;
    };
    auto words = [&](int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i) {
            text += kWords[random(12)];
            text += u' ';
        }
        return text;
    };
    const UID story = doc.AddStory(words(400));
    std::vector<UID> frames;
    for (int i = 0; i < 40; ++i) {
        const PMReal width = 30 + 10 * random(12);
        const PMReal height = 10 + 15 * random(6);
        frames.push_back(
            doc.AddTextFrame(story, {0, 100.0 * i, width, 100.0 * i + height}, 0, 1 + random(2) % 2));
    }
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    for (int step = 0; step < 150; ++step) {
        const int32 end = model->GetPrimaryStoryThreadSpan() - 1;
        const int32 at = static_cast<int32>(random(static_cast<unsigned>(end + 1)));
        switch (random(5)) {
        case 0:
        case 1:
            model->Insert(at, words(1 + static_cast<int>(random(8))));
            break;
        case 2:
            model->Delete(at, std::min(end - at, static_cast<int32>(random(40))));
            break;
        case 3: {
            const ClassID classes[] = {host::kTextAttrPointSizeBoss, host::kTextAttrXGlyphScaleBoss,
                                       host::kTextAttrLeadBoss};
            const PMReal values[] = {6.0 + random(20), 0.5 + random(4) * 0.25, 8.0 + random(12)};
            const unsigned which = random(3);
            ApplyToCharacters(model.get(), at, static_cast<int32>(random(60)), classes[which], values[which]);
            break;
        }
        default: {
            const UID frame = frames[random(static_cast<unsigned>(frames.size()))];
            PMRect bounds = host::InnerBoundsInSpread(UIDRef(db, frame));
            bounds.bottom = bounds.top + 10 + 15 * random(6);
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
            cmd->SetItemList(UIDList(db, frame));
            InterfacePtr<ISetBoundsCmdData>(cmd.get(), UseDefaultIID())->Set({bounds});
            ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        }
        }
        if (random(3) == 0)
            continue;  // another edit before the next query
        const Layout layout = LayoutOf(db, story);
        ASSERT_EQ(layout, FromScratch(db, story)) << "step " << step;
    }
}

}  // namespace
