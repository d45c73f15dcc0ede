// Hyperlink destinations and hyperlinks on page items and text, frames made from info records,
// text anchors and inline items put at a story's insertion point.

#include <string>

#include "docmodel/hyperlink_record.h"
#include "docmodel/page_item_info.h"
#include "docmodel/story.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/layout.h"
#include "host/page_items.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "page_item_fixture.h"

namespace {

// Counts UTF-16 code units, so a character outside the basic plane counts as two; the view's own
// length is used and no terminator is looked for.
PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

// Leaves the naming fields at their defaults, which hand the destination's name to the host. A
// test that wants a name of its own must set destinationName and also set automaticDestinationName
// to 0.
HyperlinkSpec URLSpec(std::u16string_view url) {
    HyperlinkSpec spec;
    spec.SetURL(url.data(), static_cast<int32>(url.size()));
    return spec;
}

// Unlike a URL spec, this one counts its name as the user's without anything more being set, so
// the name is enough to find an existing anchor.
HyperlinkSpec AnchorSpec(std::u16string_view name) {
    HyperlinkSpec spec;
    spec.SetTextAnchorDestination(Text(name));
    return spec;
}

// Gives the tests one document seen from two sides: document, Item() and Story() run the docmodel
// code, while doc builds the content and TextOf() and Get() read the host's model directly. A
// result can so be checked without going through the class that made it.
struct HyperlinkFixture : PageItemFixture {
    // Makes a new ZqStory over the same text at each call, which lets a test look at one stretch
    // while another object keeps its own range.
    ZqCounted<ZqStory> Story(UID story, int32 start, int32 end) {
        const TextRange range{start, end};
        return ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), story, &range));
    }
    ZqCounted<ZqStory> Story(UID story, int32 at = 0) { return Story(story, at, at); }
    // Reads up to TotalLength, which takes in the story's closing return; that is why the expected
    // strings end in \r although the text given to AddStory does not.
    std::u16string TextOf(UID story) const {
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
    // There is no null check here and callers dereference the result at once, so the UID must be
    // valid and its object must carry the interface asked for.
    template <class I>
    InterfacePtr<I> Get(UID uid) const {
        return InterfacePtr<I>(Db(), uid, UseDefaultIID());
    }
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
};

TEST_F(HyperlinkFixture, URLDestinationsAreNamedByTheUserOrTheHostAndFoundByName) {
    // Nothing has the name yet, so the later lookups can only find what this test makes.
    EXPECT_EQ(document->FindDestinationByName(Text(u"Home")), kInvalidUID);

    HyperlinkSpec chosen = URLSpec(u"https://example.com/");
    chosen.destinationName = Text(u"Home");
    // Zero marks the name as the user's. Only then is the name a key by which
    // FindOrCreateDestination returns an existing destination, as the second call with the same
    // spec shows.
    chosen.automaticDestinationName = 0;
    const UID home = document->FindOrCreateDestination(chosen, nullptr);
    ASSERT_NE(home, kInvalidUID);
    EXPECT_EQ(document->FindDestinationByName(Text(u"Home")), home);
    EXPECT_EQ(document->FindOrCreateDestination(chosen, nullptr), home);
    EXPECT_EQ(Get<IStringData>(home)->Get(), Text(u"https://example.com/"));

    // An automatic name always makes a new destination, named by the host.
    HyperlinkSpec automatic = URLSpec(u"https://example.com/");
    // The name is set on purpose although the flag still leaves naming to the host: the flag
    // decides, so "Home" is ignored and its destination is not reused.
    automatic.destinationName = Text(u"Home");
    const UID first = document->FindOrCreateDestination(automatic, nullptr);
    const UID second = document->FindOrCreateDestination(automatic, nullptr);
    ASSERT_NE(first, kInvalidUID);
    EXPECT_NE(first, home);
    EXPECT_NE(second, first);
    EXPECT_TRUE(Get<IHyperlinkDestination>(first)->IsNameAutomatic());
    EXPECT_NE(Get<IHyperlinkDestination>(first)->GetName(), Get<IHyperlinkDestination>(second)->GetName());

    // A text anchor whose name is left to the host is a URL destination; without a story a
    // named anchor cannot be placed.
    HyperlinkSpec anchor = AnchorSpec(u"Top");
    anchor.automaticDestinationName = 1;
    const UID asURL = document->CreateDestination(anchor, nullptr);
    ASSERT_NE(asURL, kInvalidUID);
    EXPECT_EQ(Get<IHyperlinkDestination>(asURL)->GetKind(), IHyperlinkDestination::kURL);
    // With the flag at its default the same spec stays a real anchor, which needs a story to hold
    // its marker character; a null story gives kInvalidUID.
    EXPECT_EQ(document->CreateDestination(AnchorSpec(u"Top"), nullptr), kInvalidUID);
}

TEST_F(HyperlinkFixture, PageDestinationsWaitForPagesThatComeLater) {
    doc.AddSpread();
    doc.AddSpread();
    const UID uid = doc.AddStory(u"text");
    // The frame puts the story on the spread with index 1. That page is the stand-by for a
    // destination whose own page does not exist yet.
    doc.AddTextFrame(uid, {0, 0, 200, 100}, 1);
    ZqCounted<ZqStory> story = Story(uid, 2);

    HyperlinkSpec spec;
    spec.SetPageDestination(9);
    spec.zoom = 2;
    spec.zoomSetting = 3;
    // Without a story there is no page to fall back on, so a missing page index is a plain
    // failure. It also leaves nothing pending: the count below is 1, from the second call alone.
    EXPECT_EQ(document->CreateDestination(spec, nullptr), kInvalidUID);
    const UID destination = document->CreateDestination(spec, story.get());
    ASSERT_NE(destination, kInvalidUID);
    InterfacePtr<IPageDestination> page = Get<IPageDestination>(destination);
    // Until page index 9 exists the destination points at the page of the story's frame; zoom and
    // zoom setting are already the final ones.
    EXPECT_EQ(page->GetPageUID(), doc.GetPage(1));
    EXPECT_EQ(page->GetZoom(), 2);
    EXPECT_EQ(page->GetZoomSetting(), 3);
    EXPECT_EQ(document->GetPendingDestinationCount(), 1);

    for (int32 n = 0; n < 7; ++n)
        doc.AddSpread();
    // Applying changes the destination in place: the interface fetched before the pages were added
    // now shows the page with index 9, and hyperlinks that hold the UID need no update.
    EXPECT_TRUE(document->ApplyPendingDestinations());
    EXPECT_EQ(page->GetPageUID(), doc.GetPage(9));
    EXPECT_EQ(document->GetPendingDestinationCount(), 0);

    // A page that exists: made at once, with the name the hyperlink spec gives.
    spec.SetPageDestination(0);
    spec.destinationName = Text(u"Cover");
    spec.automaticDestinationName = 0;
    // A null story is enough here because page index 0 exists and no fallback is needed.
    const UID cover = document->CreateDestination(spec, nullptr);
    EXPECT_EQ(Get<IPageDestination>(cover)->GetPageUID(), doc.GetPage(0));
    EXPECT_EQ(document->FindDestinationByName(Text(u"Cover")), cover);
}

TEST_F(HyperlinkFixture, APageItemsHyperlinkIsMadeAndReadBackWithItsAppearance) {
    const UID frame = doc.AddGraphicFrame({10, 10, 60, 60});
    // Filled beforehand to show that a failed read leaves the caller's spec as it was.
    HyperlinkSpec untouched = URLSpec(u"keep");
    EXPECT_FALSE(Item(frame).GetHyperlink(untouched));
    EXPECT_EQ(untouched.url, Text(u"keep"));

    HyperlinkSpec spec = URLSpec(u"https://example.com/a");
    spec.name = Text(u"Link");
    spec.hidden = 1;
    spec.visible = 0;
    // Highlight 2, width 3 and colour index 4 differ from one another, so a mix-up of these fields
    // between writing and reading would show.
    spec.highlight = 2;
    spec.width = 3;
    spec.borderStyle = 1;
    spec.uiColorIndex = 4;
    // With kInvalidUID the destination is found or made from the spec; a valid UID, as in the next
    // test, is used as it stands.
    ASSERT_TRUE(Item(frame).SetHyperlink(spec, kInvalidUID));
    EXPECT_FALSE(Item(frame).SetHyperlink(spec, kInvalidUID));  // already a source

    HyperlinkSpec read;
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    EXPECT_EQ(read.name, Text(u"Link"));
    EXPECT_EQ(read.destinationKind, HyperlinkSpec::kURL);
    EXPECT_EQ(read.url, Text(u"https://example.com/a"));
    EXPECT_EQ(read.hidden, 1);
    EXPECT_EQ(read.visible, 0);
    EXPECT_EQ(read.highlight, 2);
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.borderStyle, 1);
    EXPECT_EQ(read.uiColorIndex, 4);
    // URLSpec left the name to the host, and reading back reports that as 1.
    EXPECT_EQ(read.automaticDestinationName, 1);

    // The same name again: the host numbers the second hyperlink.
    const UID other = doc.AddGraphicFrame({100, 10, 160, 60});
    ASSERT_TRUE(Item(other).SetHyperlink(spec, kInvalidUID));
    ASSERT_TRUE(Item(other).GetHyperlink(read));
    // A name already taken does not make SetHyperlink fail. The number is added to the hyperlink's
    // name only, "Link" becoming "Link 2".
    EXPECT_EQ(read.name, Text(u"Link 2"));
}

// For a page destination destinationKind holds the page index itself, not a constant for the kind,
// so code that reads it must compare with the named kinds before using it as an index.
TEST_F(HyperlinkFixture, PageDestinationsReadAsPageIndexesOrMinusOneWhenThePageIsGone) {
    doc.AddSpread();
    HyperlinkSpec spec;
    spec.SetPageDestination(1);
    spec.zoom = 1.5;
    const UID destination = document->CreateDestination(spec, nullptr);
    const UID frame = doc.AddGraphicFrame({10, 10, 60, 60});
    ASSERT_TRUE(Item(frame).SetHyperlink(spec, destination));
    HyperlinkSpec read;
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    EXPECT_EQ(read.destinationKind, 1);
    EXPECT_EQ(read.zoom, 1.5);

    // On the first master page: the count of document pages.
    Get<IPageDestination>(destination)->Set(doc.GetMasterPage(0, 0), 1, 0);
    // The hyperlink was not touched, only its destination was pointed elsewhere: the read follows
    // the hyperlink to the destination each time.
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    // Master pages are numbered on from the document pages. With document pages 0 and 1, the first
    // master page reads as 2.
    EXPECT_EQ(read.destinationKind, document->GetPageCount());

    Get<IPageDestination>(destination)->Set(kInvalidUID, 1, 0);
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    // A lost page is still a successful read; the caller has to test for -1.
    EXPECT_EQ(read.destinationKind, -1);
    EXPECT_TRUE(read.url.IsEmpty());
}

TEST_F(HyperlinkFixture, TextAnchorsReadWithTheirDocumentSharedOnesFromAnotherDocument) {
    IDocument* self = Get<IDocument>(Db()->GetRootUID()).get();
    self->SetName(Text(u"Self"));
    const UID story = doc.AddStory(u"abc");
    // The anchor is put in through the host, so the calls below have to find it by name and not
    // through anything docmodel kept.
    const UID anchor = host::NewTextDestination(Db(), story, 1, Text(u"Here"));
    const UID frame = doc.AddGraphicFrame({10, 10, 60, 60});
    ASSERT_TRUE(Item(frame).SetHyperlink(AnchorSpec(u"Here"), kInvalidUID));
    HyperlinkSpec read;
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    EXPECT_EQ(read.destinationKind, HyperlinkSpec::kTextAnchor);
    EXPECT_EQ(read.destinationName, Text(u"Here"));
    EXPECT_EQ(read.automaticDestinationName, 0);
    EXPECT_EQ(read.destinationDocument, Text(u"Self"));
    // An anchor that exists is found without a story; a story is needed only to place a new one.
    EXPECT_EQ(document->FindOrCreateDestination(AnchorSpec(u"Here"), nullptr), anchor);

    // A hyperlink to an anchor of another open document.
    host::testing::DocumentBuilder otherDoc;
    InterfacePtr<IDocument>(otherDoc.GetDataBase(), otherDoc.GetDataBase()->GetRootUID(), UseDefaultIID())
        ->SetName(Text(u"Other"));
    // The anchor belongs to the other database, so its UID means something only together with that
    // database. CreateHyperlink below is therefore given both.
    const UID there =
        host::NewTextDestination(otherDoc.GetDataBase(), otherDoc.AddStory(u"xyz"), 0, Text(u"There"));
    const UID shared = doc.AddGraphicFrame({100, 10, 160, 60});
    UIDRef source;
    // The source has to come first, since its UID is an argument of CreateHyperlink.
    ASSERT_EQ(utils->NewPageItemSource(Db(), shared, &source, PMString(), kFalse), kSuccess);
    ASSERT_EQ(utils->CreateHyperlink(Db(), source.GetUID(), otherDoc.GetDataBase(), there, 0, PMString(),
                                     kTrue, 0, kTrue, 1, kInvalidUID, 0, 0, PMString()),
              kSuccess);
    ASSERT_TRUE(Item(shared).GetHyperlink(read));
    // An anchor in another document reads as kSharedDestination and not kTextAnchor, and
    // destinationDocument then names that other document.
    EXPECT_EQ(read.destinationKind, HyperlinkSpec::kSharedDestination);
    EXPECT_EQ(read.destinationName, Text(u"There"));
    EXPECT_EQ(read.destinationDocument, Text(u"Other"));
}

TEST_F(HyperlinkFixture, FramesAreMadeFromInfoRecordsByKindAndShape) {
    struct Case {
        int32 infoKind;
        int32 shape;
        int32 pathShape;
        PageItemKind kind;
    };
    // The info kind alone decides the item kind and the shape alone decides the path. A rounded
    // corner has no path shape of its own here and comes out as a rectangle.
    const Case cases[] = {
        {ZqBasePageItemInfo::kTextItemInfo, ZqBasePageItemInfo::kRectangleShape, IPathGeometry::kRectangle,
         kTextFrameKind},
        {ZqBasePageItemInfo::kTextItemInfo, ZqBasePageItemInfo::kOvalShape, IPathGeometry::kOval,
         kTextFrameKind},
        {ZqBasePageItemInfo::kImageItemInfo, ZqBasePageItemInfo::kRectangleShape, IPathGeometry::kRectangle,
         kGraphicFrameKind},
        {ZqBasePageItemInfo::kImageItemInfo, ZqBasePageItemInfo::kOvalShape, IPathGeometry::kOval,
         kGraphicFrameKind},
        {ZqBasePageItemInfo::kPageItemInfo, ZqBasePageItemInfo::kRoundedCornerShape,
         IPathGeometry::kRectangle, kEmptyFrameKind},
        {ZqBasePageItemInfo::kPageItemInfo, ZqBasePageItemInfo::kLineShape, IPathGeometry::kLine,
         kEmptyFrameKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.infoKind << " " << c.shape);
        ZqTextItemInfo text;
        ZqImageItemInfo image;
        ZqPageItemInfo plain;
        // A reference to the record of the matching class, not a copy: copying into a
        // ZqPageItemInfo would slice off what the text and image records add.
        ZqPageItemInfo& info = c.infoKind == ZqBasePageItemInfo::kTextItemInfo ? text
                               : c.infoKind == ZqBasePageItemInfo::kImageItemInfo
                                   ? static_cast<ZqPageItemInfo&>(image)
                                   : plain;
        info.infoKind = c.infoKind;
        info.shape = c.shape;
        // In the order left, top, right, bottom: x runs from 20 to 120 and y from 30 to 80.
        const double bounds[] = {20, 30, 120, 80};
        std::copy(std::begin(bounds), std::end(bounds), info.bounds);
        const ZqPageItem item = ZqPageItem::CreateFromInfo(document.get(), info);
        ASSERT_NE(item.GetUID(), kInvalidUID);
        EXPECT_EQ(Get<IPathGeometry>(item.GetUID())->GetShape(), c.pathShape);
        EXPECT_EQ(item.GetKind(), c.kind);
        InterfacePtr<IHierarchy> hierarchy = Get<IHierarchy>(item.GetUID());
        EXPECT_EQ(hierarchy->GetParentUID(), doc.GetLayer(0));
        const PMRect placed = host::InnerBoundsInSpread(item.GetRef());
        // A line is checked by its two anchor points, 120 - 20 = 100 apart in x, and the other
        // shapes by their whole bounds.
        if (c.pathShape == IPathGeometry::kLine) {
            EXPECT_EQ(Get<IPathGeometry>(item.GetUID())->GetAnchorPoint(1).x -
                          Get<IPathGeometry>(item.GetUID())->GetAnchorPoint(0).x,
                      100);
        } else {
            EXPECT_EQ(placed, (PMRect{20, 30, 120, 80}));
        }
        // The error code is global, so one left set here would carry over into the next case.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    }
    // A text frame shows a story of its own.
    ZqTextItemInfo text;
    text.infoKind = ZqBasePageItemInfo::kTextItemInfo;
    text.shape = ZqBasePageItemInfo::kOvalShape;
    const ZqPageItem oval = ZqPageItem::CreateFromInfo(document.get(), text);
    // GetStory hands over a reference that the caller must release, which Adopt sees to.
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(oval.GetStory());
    ASSERT_TRUE(story);
    EXPECT_EQ(story->GetLength(), 0);
}

TEST_F(HyperlinkFixture, InlineItemsGoInAtTheInsertionPointAndFailuresAreUndone) {
    const UID uid = doc.AddStory(u"abcd");
    doc.AddTextFrame(uid, {0, 0, 300, 100});
    const UID frame = doc.AddGraphicFrame({300, 300, 320, 320});
    ZqCounted<ZqStory> story = Story(uid, 2);
    EXPECT_EQ(story->InsertInlinePageItem(Item(frame), nullptr), frame);
    EXPECT_EQ(TextOf(uid), u"ab\uFFFCcd\r");
    // The new character takes index 2 and the range moves behind it, to 3, so text inserted next
    // would follow the item.
    EXPECT_EQ(story->GetRange(), (TextRange{3, 3}));
    // The item stays listed as pending until Flush, which empties the list.
    EXPECT_EQ(story->PendingInlineItems().size(), 1u);
    const ZqInlineItem holder(*story.get(), 2);
    EXPECT_NE(holder.GetUID(), kInvalidUID);
    EXPECT_EQ(ZqPageItem::FromInlineItem(holder).GetUID(), frame);
    // Index 1 holds the letter b, and an index without an inline item gives an invalid holder
    // rather than an error.
    EXPECT_EQ(ZqInlineItem(*story.get(), 1).GetUID(), kInvalidUID);
    story->Flush(kFlushRecompose);
    EXPECT_TRUE(story->PendingInlineItems().empty());

    // An item that is already inline cannot be anchored again: the character goes again.
    EXPECT_EQ(story->InsertInlinePageItem(Item(frame), nullptr), kInvalidUID);
    // The second try would have put its character at 3. Text and range are as before it, and the
    // error it met is cleared as well.
    EXPECT_EQ(TextOf(uid), u"ab\uFFFCcd\r");
    EXPECT_EQ(story->GetRange(), (TextRange{3, 3}));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(HyperlinkFixture, TextAnchorsArePlacedMovedAndMadeAgain) {
    const UID uid = doc.AddStory(u"abcdef");
    ZqCounted<ZqStory> story = Story(uid, 4);
    TextAnchorSpec spec{Text(u"Mark"), 0};
    const UID anchor = story->PlaceTextAnchor(spec, nullptr, nullptr);
    ASSERT_NE(anchor, kInvalidUID);
    EXPECT_EQ(TextOf(uid), u"abcd\uFEFFef\r");
    EXPECT_EQ(story->GetRange(), (TextRange{5, 5}));
    TextAnchorSpec found;
    ASSERT_TRUE(story->GetTextAnchorAt(4, &found));
    EXPECT_EQ(found.name, Text(u"Mark"));
    // The second argument may be null when only the presence of an anchor matters.
    EXPECT_FALSE(story->GetTextAnchorAt(3, nullptr));

    // Moved forward within the story: the range stays before the text that follows.
    story->SetRange(6, 6, false);
    EXPECT_EQ(story->PlaceTextAnchor(spec, nullptr, nullptr), anchor);
    // Position 6 was counted with the old marker at 4 still in the text. Taking that marker out
    // shifts the target to 5, the new one goes in there, and the range ends at 6.
    EXPECT_EQ(TextOf(uid), u"abcde\uFEFFf\r");
    EXPECT_EQ(story->GetRange(), (TextRange{6, 6}));
    // Moved back.
    story->SetRange(1, 1, false);
    EXPECT_EQ(story->PlaceTextAnchor(spec, nullptr, nullptr), anchor);
    // The old marker at 5 lies behind the target 1, so nothing shifts this time: the marker goes
    // to 1 and the range to 2.
    EXPECT_EQ(TextOf(uid), u"a\uFEFFbcdef\r");
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
    // Already there.
    story->SetRange(1, 1, false);
    EXPECT_EQ(story->PlaceTextAnchor(spec, nullptr, nullptr), anchor);
    EXPECT_EQ(TextOf(uid), u"a\uFEFFbcdef\r");
    // Placing the same anchor repeatedly lists it once.
    EXPECT_EQ(story->PendingDestinations().size(), 1u);

    // Across stories: the other story's model and the position it left come back.
    const UID otherUID = doc.AddStory(u"xy");
    ZqCounted<ZqStory> other = Story(otherUID, 1);
    UID left = kInvalidUID;
    int32 leftAt = -1;
    // The two out parameters tell the caller which other story has lost a character and where; the
    // moves within one story pass null for both.
    EXPECT_EQ(other->PlaceTextAnchor(spec, &left, &leftAt), anchor);
    EXPECT_EQ(left, uid);
    EXPECT_EQ(leftAt, 1);
    EXPECT_EQ(TextOf(uid), u"abcdef\r");
    EXPECT_EQ(TextOf(otherUID), u"x\uFEFFy\r");
    EXPECT_EQ(other->GetRange(), (TextRange{2, 2}));

    // With the flag: deleted and made again under the same UID, so hyperlinks still lead to it.
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    // The hyperlink is bound to the anchor before the remake, so a new UID would leave it leading
    // nowhere.
    ASSERT_TRUE(Item(frame).SetHyperlink(AnchorSpec(u"Mark"), kInvalidUID));
    spec.flag = 1;
    other->SetRange(0, 0, false);
    EXPECT_EQ(other->PlaceTextAnchor(spec, nullptr, nullptr), anchor);
    EXPECT_EQ(TextOf(otherUID), u"\uFEFFxy\r");
    EXPECT_EQ(other->GetRange(), (TextRange{1, 1}));
    ASSERT_TRUE(other->GetTextAnchorAt(0, &found));
    EXPECT_EQ(found.flag, 1);
    HyperlinkSpec read;
    ASSERT_TRUE(Item(frame).GetHyperlink(read));
    EXPECT_EQ(read.destinationName, Text(u"Mark"));
}

TEST_F(HyperlinkFixture, ACrossReferenceOnAnEmptyRangeTakesThePendingFormattingAndTheAnchorsName) {
    const UID uid = doc.AddStory(u"see  here");
    // Index 9 is the end of the nine characters, so the anchor's marker stays behind the reference
    // put in at 4.
    ZqCounted<ZqStory> target = Story(uid, 9);
    const UID anchor = target->PlaceTextAnchor({Text(u"Spot"), 0}, nullptr, nullptr);
    ASSERT_NE(anchor, kInvalidUID);

    ZqCounted<ZqStory> story = Story(uid, 4);
    // On an empty range there is no text to format, so the size is kept for the text inserted
    // next.
    ASSERT_TRUE(story->Character().SetRealAttribute(host::kTextAttrPointSizeBoss, 20));
    HyperlinkSpec spec = AnchorSpec(u"Spot");
    // The spec still names an anchor of this document; this kind is what turns the hyperlink into
    // a cross-reference, whose text is generated.
    spec.destinationKind = HyperlinkSpec::kSharedDestination;
    UID destination = kInvalidUID;
    ASSERT_TRUE(story->AddHyperlink(4, 4, &destination, spec));
    EXPECT_EQ(destination, anchor);
    EXPECT_EQ(TextOf(uid), u"see Spot here\uFEFF\r");
    // "Spot" fills 4 to 8 and the range ends behind it.
    EXPECT_EQ(story->GetRange(), (TextRange{8, 8}));
    PMReal size = 0;
    ZqCounted<ZqStory> generated = Story(uid, 4, 8);
    ASSERT_TRUE(generated->Character().GetRealAttribute(host::kTextAttrPointSizeBoss, &size));
    EXPECT_EQ(size, 20);
    // The stretch before the reference must have no size override, or the pending formatting would
    // have spread beyond the new text.
    ZqCounted<ZqStory> before = Story(uid, 0, 3);
    EXPECT_FALSE(before->Character().GetRealAttribute(host::kTextAttrPointSizeBoss, &size));

    // It reads back as a cross-reference with its format's name.
    InterfacePtr<IHyperlinkTable> table = Get<IHyperlinkTable>(Db()->GetRootUID());
    HyperlinkSpec read;
    // The newest hyperlink is the last in the table.
    ASSERT_TRUE(document->ReadHyperlink(table->GetNthHyperlinkUID(table->GetHyperlinkCount() - 1), &read));
    EXPECT_EQ(read.destinationKind, HyperlinkSpec::kSharedDestination);
    // For a cross-reference this field carries the format's name, whereas for an anchor in another
    // document it carries that document's name.
    EXPECT_EQ(read.destinationDocument, Text(u"Text Anchor Name"));

    // The spec's format replaces the default one.
    ZqCounted<ZqStory> second = Story(uid, 0);
    spec.destinationDocument = Text(u"Page Number");
    // A range that is not empty is replaced by the generated text: "see" gives way to "Spot", so
    // the story grows by one character.
    ASSERT_TRUE(second->AddHyperlink(0, 3, &destination, spec));
    ASSERT_TRUE(document->ReadHyperlink(table->GetNthHyperlinkUID(table->GetHyperlinkCount() - 1), &read));
    EXPECT_EQ(read.destinationDocument, Text(u"Page Number"));
    EXPECT_EQ(TextOf(uid), u"Spot Spot here\uFEFF\r");
}

TEST_F(HyperlinkFixture, TextHyperlinksNeedARangeAndTakeTheNamedCharacterStyle) {
    const UID uid = doc.AddStory(u"click me");
    ZqCounted<ZqStory> story = Story(uid, 0);
    HyperlinkSpec spec = URLSpec(u"https://example.com/");
    UID destination = kInvalidUID;
    // A URL has no text to generate, so an empty range is refused here, unlike for a
    // cross-reference.
    EXPECT_FALSE(story->AddHyperlink(2, 2, &destination, spec));

    const UID style = host::NewStyle(Db(), host::StyleKind::kCharacter, u"Link");
    // For a URL on text the same field names the character style to apply.
    spec.destinationDocument = Text(u"Link");
    ASSERT_TRUE(story->AddHyperlink(0, 5, &destination, spec));
    EXPECT_EQ(TextOf(uid), u"click me\r");
    // The cast holds because QueryStrand is asked for exactly the interface it casts to.
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        Get<ITextModel>(uid)->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    int32 count = 0;
    EXPECT_EQ(strand->GetStyleUID(0, &count), style);
    // The run from index 0 is 5 long, so the style covers "click" and stops at the space.
    EXPECT_EQ(count, 5);

    InterfacePtr<IHyperlinkTable> table = Get<IHyperlinkTable>(Db()->GetRootUID());
    HyperlinkSpec read;
    ASSERT_TRUE(document->ReadHyperlink(table->GetNthHyperlinkUID(table->GetHyperlinkCount() - 1), &read));
    EXPECT_EQ(read.url, Text(u"https://example.com/"));
}

}  // namespace
