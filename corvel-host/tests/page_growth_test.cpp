// The pages a layout's growth rule added go again once the growing story's text no longer
// reaches them: only those, and only while nothing else stands on them.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "host/data_blobs.h"
#include "host/error_utils.h"
#include "host/testing/command_journal.h"
#include "host_program/page_growth.h"
#include "layout_fixture.h"
#include "program_run.h"

namespace {

struct PageGrowthFixture : LayoutFixture {
    // Pages of 300 x 200 pt whose frame "Body" shows eleven lines; the story grows by pages.
    bool BuildGrowing(const std::string& more = "", bool facing = false, int limit = 1000) {
        std::string text;
        for (int n = 1; n <= 40; ++n)
            text += "entry " + std::to_string(n) + "\n";
        Write("body.txt", text);
        const std::string page =
            facing ? R"("page": {"size": [300, 200], "facing": true},)" : R"("page": {"size": [300, 200]},)";
        return Build("{" + page + R"("pages": [{"frames": [{"name": "Body", "bounds": [20, 20, 280, 180],
                     "story": "body.txt"}]})" +
                     more + R"(], "grow": {"story": "Body", "limit": )" + std::to_string(limit) + "}}");
    }

    // The story keeps its first `paragraphs` paragraphs.
    void Keep(int paragraphs) const {
        InterfacePtr<ITextModel> model(Db(), stories.at("Body"), UseDefaultIID());
        const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
        std::size_t end = 0;
        for (int n = 0; n < paragraphs; ++n)
            end = text.find(u'\r', end) + 1;
        model->Delete(static_cast<int32>(end), static_cast<int32>(text.size() - end));
    }

    int32 FrameCount() const {
        return InterfacePtr<IFrameList>(Db(), stories.at("Body"), UseDefaultIID())->GetFrameCount();
    }
};

TEST_F(PageGrowthFixture, RemovesOnlyTheAddedPagesThatHoldNothingButTheTextsFrames) {
    struct Case {
        const char* what;
        std::string morePages;  // pages the layout names after the first
        bool facing;
        int32 userItemOnPage;  // the index of a page a user's frame stands on; -1: none
        int paragraphsKept;
        int32 pagesGrown;
        int32 pagesLeft;
    };
    const Case cases[] = {
        {"added pages the text left", "", false, -1, 5, 4, 1},
        {"the text still reaches some", "", false, -1, 15, 4, 2},
        {"the layout's own page stays empty", R"(, {"frames": [{"name": "More",
            "bounds": [20, 20, 280, 180], "continues": "Body"}]})",
         false, -1, 5, 4, 2},
        {"a page a user placed a frame on stays, and the pages before it", "", false, 2, 5, 4, 3},
        {"facing pages: a right page goes from its spread", "", true, -1, 15, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = host::testing::DocumentBuilder();  // a new document for each
        stories.clear();
        ASSERT_TRUE(BuildGrowing(c.morePages, c.facing)) << error;
        Compose();
        ASSERT_EQ(PageCount(), c.pagesGrown);
        if (c.userItemOnPage >= 0) {
            InterfacePtr<IPageList> pages(Db(), Db()->GetRootUID(), UseDefaultIID());
            const UID page = pages->GetNthPageUID(c.userItemOnPage);
            const PMRect bounds = host::InnerBoundsInSpread(UIDRef(Db(), page));
            host::NewLayoutNode(
                Db(),
                host::GetSpreadLayer(Db(),
                                     InterfacePtr<IHierarchy>(Db(), page, UseDefaultIID())->GetSpreadUID()),
                host::kSplineItemBoss, {bounds.left + 10, 10, bounds.left + 60, 60});
        }
        Keep(c.paragraphsKept);
        ASSERT_EQ(host_program::RemovePagesPastText(Db()), kSuccess);
        EXPECT_EQ(PageCount(), c.pagesLeft);
        // Each page left holds the story's frame on it.
        EXPECT_EQ(FrameCount(), c.pagesLeft);
        EXPECT_FALSE(InterfacePtr<IFrameList>(Db(), stories.at("Body"), UseDefaultIID())->IsOverset());
    }
}

// The delete command failing leaves every page, frame and character; the pages go at the next
// try, and undoing that brings them back.
TEST_F(PageGrowthFixture, AFailedRemovalLosesNothingAndAnUndoneOneGivesThePagesBack) {
    ASSERT_TRUE(BuildGrowing()) << error;
    Compose();
    ASSERT_EQ(PageCount(), 4);
    Keep(5);
    InterfacePtr<ITextModel> model(Db(), stories.at("Body"), UseDefaultIID());
    const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan());

    host::testing::FailCommand(host::kDeletePageCmdBoss, 1234);
    EXPECT_EQ(host_program::RemovePagesPastText(Db()), 1234);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(PageCount(), 4);
    EXPECT_EQ(FrameCount(), 4);
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), text);
    host::testing::ClearFaults();

    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(host_program::RemovePagesPastText(Db()), kSuccess);
    EXPECT_EQ(PageCount(), 1);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(PageCount(), 4);
    EXPECT_EQ(FrameCount(), 4);
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), text);
}

// Pages removed may be added again: the limit counts the document's pages, not the pages the
// rule added before.
TEST_F(PageGrowthFixture, RemovedPagesComeBackUpToTheLimit) {
    ASSERT_TRUE(BuildGrowing("", false, 4)) << error;
    Compose();
    InterfacePtr<ITextModel> model(Db(), stories.at("Body"), UseDefaultIID());
    const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
    ASSERT_EQ(PageCount(), 4);
    Keep(5);
    ASSERT_EQ(host_program::RemovePagesPastText(Db()), kSuccess);
    ASSERT_EQ(PageCount(), 1);
    model->Delete(0, model->GetPrimaryStoryThreadSpan() - 1);
    model->Insert(0, text);
    Compose();
    EXPECT_EQ(PageCount(), 4);
    EXPECT_FALSE(InterfacePtr<IFrameList>(Db(), stories.at("Body"), UseDefaultIID())->IsOverset());
}

// A document saved while the rule did not name the layout's own pages (version 1) still grows,
// and keeps every page it has.
TEST_F(PageGrowthFixture, ARuleThatDoesNotNameTheLayoutsPagesRemovesNone) {
    ASSERT_TRUE(BuildGrowing()) << error;
    std::string first;
    for (const uint32 word : {1u, static_cast<uint32>(stories.at("Body")), 1000u, 0u})
        for (int shift = 0; shift < 32; shift += 8)
            first.push_back(static_cast<char>((word >> shift) & 0xFF));
    InterfacePtr<IDataBlobs>(Db(), Db()->GetRootUID(), UseDefaultIID())
        ->WriteBlob(host_program::kGrowthRuleBlobKey, first.data(), static_cast<int32>(first.size()));
    ASSERT_TRUE(host_program::ResumeGrowth(Db()));
    Compose();
    ASSERT_EQ(PageCount(), 4);
    Keep(5);
    EXPECT_EQ(host_program::RemovePagesPastText(Db()), kSuccess);
    EXPECT_EQ(PageCount(), 4);
}

// A growing story with a running header on its master, imported many records, then few, then
// many again: the pages the few gave back went with their header copies' stories, so the
// document is the one a single import of the many makes (its stories, pages and size).
TEST_F(PageGrowthFixture, ManyThenFewThenManyLeaveTheDocumentOfTheLastImport) {
    const std::string layout = Write("layout.json", R"({"page": {"size": [300, 200]},
        "masters": [{"name": "A-Page", "frames": [
            {"name": "Header", "bounds": [20, 10, 280, 30], "story": "header.txt"}]}],
        "pages": [{"master": "A-Page", "frames": [{"name": "Entries", "bounds": [20, 40, 280, 100]}]}],
        "grow": {"story": "Entries"}})");
    Write("header.txt",
          "<ASCII-MAC>\n<pstyle:><cZqMarkRef:H,fp,,>first<cZqMarkRef:> - "
          "<cZqMarkRef:H,p,,>last<cZqMarkRef:>");
    const std::string prototype =
        Write("prototype.txt",
              "\u00abfields headword, meaning\u00bb\u00abput headword marked \"H\"\u00bb: "
              "\u00abput meaning\u00bb");
    std::string many, few;
    for (int n = 0; n < 24; ++n)
        (n < 3 ? few : many) += "word" + std::to_string(n) +
                                ",\"meaning of this word, which is long enough to take a line or two\"\n";
    many = few + many;
    const std::string manyFile = Write("many.csv", many), fewFile = Write("few.csv", few);
    const auto run = [&](const std::vector<std::string>& imports, const std::string& name) {
        std::vector<std::string> args = {"layout", layout, "story", "P", prototype};
        for (const std::string& data : imports)
            for (const std::string& arg :
                 {std::string("import"), std::string("Entries"), std::string("P"), data})
                args.push_back(arg);
        for (const std::string& arg : {std::string("save"), (folder / (name + ".hdoc")).string(),
                                       std::string("report"), (folder / (name + ".json")).string()})
            args.push_back(arg);
        const ProgramRun done = RunProgram(args, folder);
        EXPECT_EQ(done.exitCode, 0) << name << ": " << done.errors;
        return nlohmann::json::parse(ReadWhole(folder / (name + ".json")), nullptr, false);
    };
    const nlohmann::json once = run({manyFile}, "once");
    const nlohmann::json again = run({manyFile, fewFile, manyFile}, "again");
    ASSERT_TRUE(once.is_object() && again.is_object());
    ASSERT_GT(once["pages"].size(), 2u);
    EXPECT_EQ(again["stories"], once["stories"]);
    EXPECT_EQ(again["pages"], once["pages"]);
    EXPECT_EQ(std::filesystem::file_size(folder / "again.hdoc"),
              std::filesystem::file_size(folder / "once.hdoc"));
}

}  // namespace
