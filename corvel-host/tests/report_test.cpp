// The report of a document holding every kind of content it covers, read back key by key
// against what the test built.

#include <nlohmann/json.hpp>

#include <array>

#include "docmodel/strand_agent.h"
#include "engine/corvel_facade.h"
#include "foundation/custom_text_attributes.h"
#include "host/hyperlink_files.h"
#include "host/inline_items.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/utils_boss.h"
#include "host_program/document_report.h"
#include "layout_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

struct ReportFixture : LayoutFixture {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }

    void Apply(UID story, int32 start, int32 length, IPMUnknown* attribute) const {
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        ASSERT_TRUE(ApplyTextAttribute(model.get(), host::kCharAttrStrandBoss, start, length, attribute));
    }
};

TEST_F(ReportFixture, ReportsPagesStoriesInlineFramesHyperlinksMarksAndReferences) {
    Write("body.txt", "alpha beta\ngamma\n");
    Write("note.txt", "first\n");
    Write("picture.png", "not read");
    ASSERT_TRUE(Build(R"({"page": {"size": "Letter"},
        "masters": [{"name": "A-Page", "frames": [{"name": "Head", "bounds": [36, 10, 336, 30]}]}],
        "pages": [{"frames": [{"name": "Body", "bounds": [36, 36, 336, 136], "story": "body.txt"},
                              {"name": "Note", "bounds": [36, 200, 66, 215], "story": "note.txt"}]},
                  {"master": null}]})"))
        << error;
    // Stories in the order they were made: the master's, then the pages'.
    const UID body = stories.at("Body");
    const UID note = stories.at("Note");

    // "beta" marked H; the note's "first" a first-on-page reference to H; a picture anchored
    // inline before "alpha"; "alpha" a hyperlink to a file.
    InterfacePtr<ITextAttrMark> mark(
        static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
    mark->SetUnits(u'H', nullptr, 0);
    Apply(body, 6, 4, mark.get());
    InterfacePtr<ITextAttrMarkRef> reference(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    reference->Set(u'H', kTrue, kTrue, kFalse, 0, kFalse, WideString());
    Apply(note, 0, 5, reference.get());
    const UID inlineFrame = host::NewInlineFrame(Db(), body, 0, 20, 10);
    const UID image = builder.AddPicture(inlineFrame, 20, 10);
    InterfacePtr<ILinkResourceUtils> linking = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    const std::string picture = (folder / "picture.png").string();
    const std::u16string uri = u"file://" + std::u16string(picture.begin(), picture.end());
    UID resource = kInvalidUID, link = kInvalidUID;
    ASSERT_EQ(linking->CreateLinkResource(Db(), URI(WideString(uri)), 257, PMString("PNG"), &resource),
              kSuccess);
    ASSERT_EQ(linking->CreateLink(Db(), nullptr, 257, image, resource, 0, &link), kSuccess);
    ASSERT_NE(host::NewFileHyperlink(Db(), body, 1, 5, PMString("notes.txt")), kInvalidUID);
    Compose();

    const Json report = Json::parse(host_program::ReportDocument(Db(), stories));
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"pages", "stories", "inlineFrames", "hyperlinks", "marks",
                                              "markReferences"}));

    // "\uFFFCalpha beta\rgamma": 17 characters, all shown by the body's frame.
    EXPECT_EQ(report["pages"], Json::parse(R"([
        {"number": 1, "size": [612, 792], "master": "A-Page", "frames": [
            {"name": "Body", "bounds": [36, 36, 336, 136], "story": 1, "text": [0, 18]},
            {"name": "Note", "bounds": [36, 200, 66, 215], "story": 2, "text": [0, 6]}]},
        {"number": 2, "size": [612, 792], "master": null, "frames": []}])"));
    // The note's frame is 30 pt wide: "first" (30 pt) fits a line, and so all of it shows.
    EXPECT_EQ(report["stories"], Json::parse(R"([
        {"name": "Head", "length": 0, "overset": 0},
        {"name": "Body", "length": 17, "overset": 0},
        {"name": "Note", "length": 5, "overset": 0}])"));
    const Json inlineFrames = Json::array({{{"story", 1},
                                            {"position", 0},
                                            {"anchored", false},
                                            {"bounds", {36, 36, 56, 46}},
                                            {"page", 1},
                                            {"link", picture},
                                            {"linkExists", true}}});
    EXPECT_EQ(report["inlineFrames"], inlineFrames);
    EXPECT_EQ(report["hyperlinks"], Json::parse(R"([{"name": "", "story": 1, "range": [1, 6],
        "kind": "file", "destination": "notes.txt"}])"));
    EXPECT_EQ(report["marks"],
              Json::parse(R"([{"story": 1, "kind": "H", "name": "", "range": [7, 11], "text": "beta"}])"));
    EXPECT_EQ(report["markReferences"],
              Json::parse(R"([{"story": 2, "kind": "H", "which": "first", "on": "page",
        "range": [0, 5], "text": "first"}])"));

    // Once the picture's file is gone, the report says so.
    std::filesystem::remove(folder / "picture.png");
    EXPECT_EQ(Json::parse(host_program::ReportDocument(Db(), stories))["inlineFrames"][0]["linkExists"],
              false);
}

}  // namespace

namespace {

// The header update writes each page's marks into that page's own copy of the master's header
// frame; nothing else on a page is overridden, and the master keeps its references.
TEST_F(ReportFixture, TheHeaderUpdateWritesIntoOverridesOfTheMastersHeader) {
    // Seven one-line entries, three lines a page: pages of aa-cc, dd-ff and gg.
    Write("body.txt", "aa\nbb\ncc\ndd\nee\nff\ngg\n");
    Write("head.txt", "first - last\n");
    ASSERT_TRUE(Build(R"({"page": {"size": [200, 200]},
        "masters": [{"name": "A-Page", "frames": [{"name": "Head", "bounds": [0, 150, 200, 170], "story": "head.txt"}]}],
        "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]}],
        "grow": {"story": "Body"}})"))
        << error;
    const UID body = stories.at("Body");
    const UID head = stories.at("Head");
    for (int32 entry = 0; entry < 7; ++entry) {
        InterfacePtr<ITextAttrMark> mark(
            static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
        mark->SetUnits(u'H', nullptr, 0);
        Apply(body, entry * 3, 2, mark.get());
    }
    for (const bool first : {true, false}) {
        InterfacePtr<ITextAttrMarkRef> reference(
            static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
        reference->Set(u'H', first, kTrue, kFalse, 0, kFalse, WideString());
        Apply(head, first ? 0 : 8, first ? 5 : 4, reference.get());
    }
    Compose();
    Json report = Json::parse(host_program::ReportDocument(Db(), stories));
    ASSERT_EQ(report["pages"].size(), 3u);
    for (const Json& page : report["pages"])
        EXPECT_EQ(page["frames"].size(), 1u) << "only the update overrides";

    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    ASSERT_EQ(facade->Update(UIDRef(Db(), body), nullptr), 0);
    report = Json::parse(host_program::ReportDocument(Db(), stories));
    const std::vector<std::vector<std::string>> expected = {{"aa", "cc"}, {"dd", "ff"}, {"gg", "gg"}};
    for (std::size_t p = 0; p < 3; ++p) {
        const Json& frames = report["pages"][p]["frames"];
        ASSERT_EQ(frames.size(), 2u) << "page " << p + 1;
        EXPECT_EQ(frames[1]["name"], "Head");
        std::vector<std::string> shown;
        for (const Json& reference : report["markReferences"])
            if (reference["story"] == frames[1]["story"])
                shown.push_back(reference["text"]);
        EXPECT_EQ(shown, expected[p]) << "page " << p + 1;
    }
    InterfacePtr<ITextModel> master(Db(), head, UseDefaultIID());
    EXPECT_EQ(master->GetText(0, 12), u"first - last");
}

// Frames anchored rather than inline stand where their settings put them: on the page, in the
// column (frame 20..180 x 40..280 on the page), at the anchor character (after "ab", 12 pt in)
// and its line's baseline (9.6 pt below the line's top), or above their line, which moves down
// to make room. Each frame is 30 x 20.
TEST_F(ReportFixture, PlacesAnchoredFramesByTheirSettings) {
    auto settings = [](int32 position, std::array<int32, 6> points, PMPoint offset, PMReal above) {
        AnchoredSettings s;
        s.position = position;
        s.xRelativeTo = points[0];
        s.anchorPointH = points[1];
        s.objectPointH = points[2];
        s.yRelativeTo = points[3];
        s.anchorPointV = points[4];
        s.objectPointV = points[5];
        s.offset = offset;
        s.aboveLineSpace = above;
        return s;
    };
    struct Case {
        const char* name;
        AnchoredSettings settings;  // x relative to, anchor and object point across, then down
        std::vector<double> bounds;
    };
    const Case cases[] = {
        {"the page's top-left, 10 across and 20 down",
         settings(1, {3, 2, 2, 3, 0, 0}, {10, 20}, 0),
         {10, 20, 40, 40}},
        {"its bottom-right on the column's, 5 up",
         settings(1, {0, 0, 0, 0, 2, 2}, {0, -5}, 0),
         {150, 255, 180, 275}},
        {"centred on the anchor character, on the baseline",
         settings(1, {4, 0, 1, 4, 0, 2}, {0, 0}, 0),
         {17, 29.6, 47, 49.6}},
        // The second line's top is 54.4: the frame stands 2 below it, 4 above the text.
        {"above the second line, centred in the column",
         settings(2, {0, 1, 0, 0, 0, 0}, {0, 4}, 2),
         {85, 56.4, 115, 76.4}},
    };
    Write("body.txt", "ab\ncd\n");
    ASSERT_TRUE(Build(R"({"page": {"size": [200, 300]},
        "pages": [{"frames": [{"name": "Body", "bounds": [20, 40, 180, 280], "story": "body.txt"}]}]})"))
        << error;
    const UID body = stories.at("Body");
    InterfacePtr<IOwnedItemStrand> owned(Db(), body, UseDefaultIID());
    // The last after "cd", the others after "ab" in their order.
    for (std::size_t n = std::size(cases); n-- > 0;) {
        const int32 at = n + 1 == std::size(cases) ? 5 : 2;
        ASSERT_NE(host::NewInlineFrame(Db(), body, at, 30, 20), kInvalidUID);
        InterfacePtr<IAnchoredObjectData>(Db(), owned->GetOwnedUID(at), UseDefaultIID())
            ->ApplySettings(cases[n].settings, 0x1FFF00);
    }
    Compose();
    const Json report = Json::parse(host_program::ReportDocument(Db(), stories));
    const Json& frames = report["inlineFrames"];
    ASSERT_EQ(frames.size(), std::size(cases));
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(frames[n]["anchored"], true) << cases[n].name;
        EXPECT_EQ(frames[n]["bounds"], Json(cases[n].bounds)) << cases[n].name;
        EXPECT_EQ(frames[n]["page"], 1) << cases[n].name;
    }
}

}  // namespace
