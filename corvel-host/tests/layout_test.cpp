// Layouts built into a document and composed: masters on every page, threads across pages and
// columns, pages added for the growing story up to the limit. Expected values come from the
// composer's fixed metrics: a 12 pt character is 6 pt wide and a line 14.4 pt high, and a line
// is placed while its top plus 12 pt fits in the column.

#include <nlohmann/json.hpp>

#include <functional>

#include "host/graphic_attributes.h"
#include "host/masters.h"
#include "host/swatches.h"
#include "host/testing/object_model.h"
#include "host/testing/reset.h"
#include "host/text_frame_options.h"
#include "host/utils_boss.h"
#include "host_program/document_report.h"
#include "layout_fixture.h"

namespace {

// Lines of 12 pt text a column of this height holds.
int32 LinesIn(double height) {
    int32 lines = 0;
    while (lines * 14.4 + 12 <= height + 1e-8)
        ++lines;
    return lines;
}

// `count` paragraphs of "para", one line each in a column 60 pt wide.
std::string Paragraphs(int32 count) {
    std::string text;
    for (int32 i = 0; i < count; ++i)
        text += "para\n";
    return text;
}

constexpr int32 kParagraph = 5;  // "para" and its paragraph end

struct LayoutCase {
    const char* name;
    const char* layout;  // %s: the grow member, or nothing
    int32 paragraphs;
    int32 pages;
    int32 shownParagraphs;
};

TEST_F(LayoutFixture, BuildsMastersThreadsAndGrowth) {
    const int32 perColumn = LinesIn(50);
    ASSERT_EQ(perColumn, 3);
    const LayoutCase cases[] = {
        {"no growth: the story stays overset",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body", "frames": [{"name": "Head", "bounds": [0, 150, 60, 170]}]}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]}]})",
         10, 1, perColumn},
        {"growth to fit",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body", "frames": [{"name": "Head", "bounds": [0, 150, 60, 170]}]}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]}], "grow": {"story": "Body"}})",
         10, 4, 10},
        {"growth of two columns",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body"}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 120, 50], "columns": 2, "gutter": 0, "story": "body.txt"}]}],
             "grow": {"story": "Body"}})",
         10, 2, 10},
        {"growth stops at the limit",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body"}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]}], "grow": {"story": "Body", "limit": 2}})",
         10, 2, 2 * perColumn},
        {"a thread across pages",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body"}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]},
                       {"frames": [{"name": "More", "bounds": [0, 100, 60, 150], "continues": "Body"}]}]})",
         10, 2, 2 * perColumn},
        {"growth after a thread, from its last frame",
         R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body"}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]},
                       {"frames": [{"name": "More", "bounds": [0, 100, 60, 150], "continues": "Body"}]}],
             "grow": {"story": "More"}})",
         10, 4, 10},
        {"facing pages grow in pairs",
         R"({"page": {"size": [200, 200], "facing": true}, "masters": [{"name": "A-Body"}],
             "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]}], "grow": {"story": "Body"}})",
         10, 4, 10},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::ResetStandIn();
        builder = host::testing::DocumentBuilder();
        stories.clear();
        Write("body.txt", Paragraphs(c.paragraphs));
        ASSERT_TRUE(Build(c.layout)) << error;
        Compose();
        const nlohmann::json report = nlohmann::json::parse(host_program::ReportDocument(Db(), stories));
        ASSERT_EQ(report["pages"].size(), static_cast<std::size_t>(c.pages));
        const nlohmann::json& body = report["stories"][report["pages"][0]["frames"][0]["story"].get<int>()];
        EXPECT_EQ(body["name"], "Body");
        const int32 length = c.paragraphs * kParagraph - 1;
        EXPECT_EQ(body["length"], length);
        EXPECT_EQ(body["overset"], std::max(0, length - c.shownParagraphs * kParagraph));
        // Each page shows the master, and the story's frames follow on, page by page, where
        // the last one left off; no master item is overridden.
        int32 next = 0;
        for (const nlohmann::json& page : report["pages"]) {
            EXPECT_EQ(page["master"], "A-Body");
            EXPECT_EQ(page["size"], nlohmann::json::parse("[200, 200]"));
            ASSERT_EQ(page["frames"].size(), 1u);
            const nlohmann::json& frame = page["frames"][0];
            EXPECT_EQ(frame["story"], report["pages"][0]["frames"][0]["story"]);
            EXPECT_EQ(frame["text"][0], std::min(next, length + 1));
            next = frame["text"][1];
        }
    }
}

// Added pages show the master page of their side: facing pages put the master's first page on
// the left, its last on the right; the first page stands alone on the right.
TEST_F(LayoutFixture, FacingPagesShowTheMasterPageOfTheirSide) {
    Write("body.txt", Paragraphs(14));
    ASSERT_TRUE(Build(R"({"page": {"size": "A5", "facing": true},
        "masters": [{"name": "B-Side", "frames": [{"name": "Folio", "bounds": [20, 560, 80, 580]}]}],
        "pages": [{"master": "B-Side", "frames": [{"name": "Body", "bounds": [36, 36, 96, 86], "story": "body.txt"}]}],
        "grow": {"story": "Body"}})"))
        << error;
    Compose();
    ASSERT_EQ(PageCount(), 5);
    InterfacePtr<IPageList> pages(Db(), Db()->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(Db(), Db()->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(spreads->GetSpreadCount(), 3);
    const int32 expected[] = {1, 0, 1, 0, 1};
    for (int32 p = 0; p < 5; ++p) {
        InterfacePtr<IAppliedMaster> master(Db(), pages->GetNthPageUID(p), UseDefaultIID());
        EXPECT_EQ(master->GetMasterPageIndex(), expected[p]) << "page " << p + 1;
    }
    // The master's frame stands on both master pages, each with a story of its own.
    InterfacePtr<IMasterSpreadList> masters(Db(), Db()->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> master(Db(), masters->GetNthSpreadUID(0), UseDefaultIID());
    ASSERT_EQ(master->GetNumPages(), 2);
    EXPECT_EQ(host::ItemsOnPage(Db(), masters->GetNthSpreadUID(0), 0).Length(), 1);
    EXPECT_EQ(host::ItemsOnPage(Db(), masters->GetNthSpreadUID(0), 1).Length(), 1);
}

TEST_F(LayoutFixture, FramesTakeTheirColumnsInsetsAndColours) {
    Write("body.txt", "text\n");
    ASSERT_TRUE(Build(
        R"({"pages": [{"frames": [{"name": "Box", "bounds": [10, 20, 210, 120], "columns": 3, "gutter": 5,
        "insets": [1, 2, 3, 4], "fill": "#FF8000", "stroke": "Black", "story": "body.txt"}]}]})"))
        << error;
    const UIDList items = host::ItemsOnPage(Db(), builder.GetSpread(0), 0);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), items[0])), (PMRect{10, 20, 210, 120}));
    InterfacePtr<IGraphicFrameData> frame(Db(), items[0], UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> text(Db(), frame->GetTextFrameUID(), UseDefaultIID());
    EXPECT_EQ(text->GetColumnCount(), 3);
    EXPECT_EQ(text->GetGutter(), 5);
    EXPECT_EQ(InterfacePtr<ITextInset>(text.get(), UseDefaultIID())->GetInset(), (PMRect{1, 2, 3, 4}));
    InterfacePtr<IGraphicAttributes> attributes(Db(), items[0], UseDefaultIID());
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    int64 fill = 0, stroke = 0;
    ASSERT_TRUE(utils->GetInteger(attributes.get(), host::kFillColorAttr, &fill));
    ASSERT_TRUE(utils->GetInteger(attributes.get(), host::kStrokeColorAttr, &stroke));
    InterfacePtr<ISwatch> orange(Db(), static_cast<UID>(fill), UseDefaultIID());
    EXPECT_EQ(orange->GetColorComponents(), (std::vector<double>{1.0, 128 / 255.0, 0.0}));
    EXPECT_EQ(static_cast<UID>(stroke), UtilsBoss::QueryUtils<ISwatchUtils>()->GetBlackSwatchUID(Db()));
}

// Laying out is linear in the items: reading and building four times the frames, masters, pages
// or frames of one thread asks the object model for four times the interfaces, so that no item
// searches the ones made before it.
TEST_F(LayoutFixture, EachItemCostsTheSameHoweverManyThereAre) {
    const auto frame = [](const std::string& name, const std::string& more = "") {
        return R"({"name": ")" + name + R"(", "bounds": [1, 1, 50, 50])" + more + "}";
    };
    const auto list = [](int count, const std::function<std::string(int)>& item) {
        std::string text;
        for (int n = 0; n < count; ++n)
            text += (n ? ", " : "") + item(n);
        return text;
    };
    struct Shape {
        const char* name;
        std::function<std::string(int count)> layout;
    };
    const Shape shapes[] = {
        {"frames on a page",
         [&](int count) {
             return R"({"pages": [{"frames": [)" +
                    list(count, [&](int n) { return frame("F" + std::to_string(n)); }) + "]}]}";
         }},
        {"a thread of frames",
         [&](int count) {
             return R"({"pages": [{"frames": [)" +
                    list(count,
                         [&](int n) {
                             return frame("F" + std::to_string(n),
                                          n ? R"(, "continues": "F)" + std::to_string(n - 1) + "\"" : "");
                         }) +
                    "]}]}";
         }},
        {"masters",
         [&](int count) {
             return R"({"masters": [)" +
                    list(count,
                         [&](int n) {
                             return R"({"name": "M-)" + std::to_string(n) + R"(", "frames": [)" +
                                    frame("H" + std::to_string(n)) + "]}";
                         }) +
                    "]}";
         }},
        {"pages",
         [&](int count) {
             return R"({"pages": [)" +
                    list(count,
                         [&](int n) { return R"({"frames": [)" + frame("P" + std::to_string(n)) + "]}"; }) +
                    "]}";
         }},
    };
    const host_program::StoryFileReader none = [](const std::string&, UID*, std::string*) { return false; };
    for (const Shape& shape : shapes) {
        double perItem[2] = {0, 0};
        for (const int count : {100, 400}) {
            IDataBase* db = host::NewDocument();
            const int64 before = host::testing::InstantiationCount();
            host_program::Layout layout;
            std::map<std::string, UID> made;
            ASSERT_TRUE(host_program::ReadLayout("layout.json", shape.layout(count), &layout, &error))
                << error;
            ASSERT_TRUE(host_program::BuildLayout(db, layout, none, &made, &error)) << error;
            perItem[count == 400] = static_cast<double>(host::testing::InstantiationCount() - before) / count;
            host::CloseDocument(db);
        }
        EXPECT_LT(perItem[1], perItem[0] * 1.1) << shape.name << ": " << perItem[0] << " then " << perItem[1];
    }
}

// A layout is built on a new document only: a second one, or one after a story, is refused.
TEST_F(LayoutFixture, RefusesADocumentThatHasItemsAlready) {
    builder.AddTextFrame(builder.AddStory(u"x"), {0, 0, 10, 10});
    EXPECT_FALSE(Build(R"({"pages": [{}]})"));
    EXPECT_NE(error.find("a layout is built on a new document"), std::string::npos) << error;
}

}  // namespace
