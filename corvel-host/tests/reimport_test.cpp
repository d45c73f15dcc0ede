// Imports run again into a document that holds one already, in the same run or after the
// document was saved and opened: the target's text and the pages that show it are what this
// run's records make, whatever the runs before left there.

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#include "host/data_blobs.h"
#include "host/document_file.h"
#include "host/testing/temp_folder.h"
#include "host_program/growth_rule.h"
#include "layout_fixture.h"
#include "program_run.h"

namespace {

// The catalog sample's whole text, and the text of its first records alone (three lines each).
std::string CatalogText(std::size_t records = 0) {
    std::istringstream all(ReadWhole(std::string(SAMPLES) + "/catalog/expected/catalog.txt"));
    if (records == 0)
        return all.str();
    std::string text, line;
    for (std::size_t n = 0; n < records * 3 && std::getline(all, line); ++n)
        text += line + "\n";
    return text;
}

struct ReimportFixture : LayoutFixture {
    ReimportFixture() {
        Write("p.txt", "\xC2\xABput a\xC2\xBB\n");
        Write("empty.txt", "");
        Write("around.txt", "before\nafter\n");
        Write("one.csv", "one\n");
        Write("two.csv", "two\nthree\n");
        Write("menu.answers", "open-file: " + Path("one.csv") + "\nopen-file: " + Path("two.csv") + "\n");
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Runs each command line in turn, the last one writing the story's text and the report;
    // the text, and the number of pages the report shows.
    std::pair<std::string, std::size_t> RunAll(std::vector<std::vector<std::string>> runs,
                                               const std::string& story) {
        runs.back().insert(runs.back().end(),
                           {"text", story, Path("out.txt"), "report", Path("report.json")});
        for (const std::vector<std::string>& args : runs) {
            const ProgramRun run = RunProgram(args, folder);
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            if (run.exitCode != 0)
                return {};
        }
        const auto report = nlohmann::json::parse(ReadWhole(folder / "report.json"));
        return {ReadWhole(folder / "out.txt"), report["pages"].size()};
    }
};

TEST_F(ReimportFixture, EachRunLeavesItsOwnRecordsWhereTheTargetSays) {
    const std::string doc = Path("doc.hdoc");
    const std::string sample = std::string(SAMPLES) + "/catalog/";
    const std::vector<std::string> catalog = {"story", "Prototype", sample + "prototype.txt"};
    const auto importCatalog = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"import",   "Target",    "Prototype", sample + "products.csv",
                                         "header=1", "record=10", "subfield=|"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> small = {"story", "P", Path("p.txt"), "story", "T", Path("empty.txt")};
    const std::vector<std::string> layout = join({{"layout", sample + "layout.json"}, catalog});
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> runs;
        std::string story;
        std::string text;
        std::size_t pages;
    };
    const Case cases[] = {
        {"twice in one run",
         {join({small, {"import", "T", "P", Path("one.csv"), "import", "T", "P", Path("two.csv")}})},
         "T",
         "two\nthree\n",
         2},
        {"the document's prototype twice",
         {join(
             {small,
              {"prototype", "P", "import", "T", "-", Path("two.csv"), "import", "T", "-", Path("one.csv")}})},
         "T",
         "one\n",
         2},
        {"again after save and --open",
         {join({small, {"import", "T", "P", Path("two.csv"), "save", doc}}),
          {"--open", doc, "import", "T", "P", Path("one.csv")}},
         "T",
         "one\n",
         2},
        {"a selected insertion point adds there",
         {{"--answers", Path("menu.answers"), "story", "P", Path("p.txt"), "story", "T", Path("around.txt"),
           "prototype", "P", "select", "text:T:7:7", "action", "import", "select", "text:T:7:7", "action",
           "import"}},
         "T",
         "before\ntwo\nthree\none\nafter\n",
         2},
        {"a sub-story alone is replaced",
         {{"story", "P", Path("p.txt"), "story", "T", Path("around.txt"), "set", "text:T:0:6", "ZQSS",
           "\"Old\"", "call", "document", "ZQDI", "OVpr=P", "OVta=T", "OVst=Old",
           "OVff=file:" + Path("two.csv")}},
         "T",
         "two\nthree\n\nafter\n",
         2},
        {"the catalog grows once opened",
         {join({layout, {"save", doc}}), join({{"--open", doc}, importCatalog({})})},
         "Target",
         CatalogText(),
         2},
        {"the catalog, more records in the same run",
         {join({layout, importCatalog({"last=5"}), importCatalog({})})},
         "Target",
         CatalogText(),
         2},
        {"the catalog, more records after --open",
         {join({layout, importCatalog({"last=5"}), {"save", doc}}),
          join({{"--open", doc}, importCatalog({})})},
         "Target",
         CatalogText(),
         2},
        {"the catalog, fewer records and then more, each after --open",
         {join({layout, importCatalog({}), {"save", doc}}),
          join({{"--open", doc}, importCatalog({"last=5"}), {"save", doc}}),
          join({{"--open", doc}, importCatalog({})})},
         "Target",
         CatalogText(),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(doc);
        const auto [text, pages] = RunAll(c.runs, c.story);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(pages, c.pages);
    }
}

// Imports one after another into the grown layouts of the catalog and of the guide's running
// headers: more records add pages, fewer take the pages they no longer reach away again (with the
// running headers the header update copied onto them), all in one run and each in a run of its
// own on the document the run before saved. The text and the page count after each import.
TEST_F(ReimportFixture, ThePagesFollowTheRecordsBothWays) {
    const std::string catalog = std::string(SAMPLES) + "/catalog/";
    const std::string headers = std::string(SAMPLES) + "/../docs/examples/corvel-host/running-headers/";
    struct Step {
        std::vector<std::string> import;
        std::string text;
        std::size_t pages;
    };
    struct Source {
        const char* what;
        std::vector<std::string> setUp;
        std::vector<Step> steps;
    };
    const std::vector<std::string> products = {"import",   "Target",    "Prototype", catalog + "products.csv",
                                               "header=1", "record=10", "subfield=|"};
    const auto fewer = [](std::vector<std::string> import, const char* last) {
        import.push_back(last);
        return import;
    };
    const std::vector<std::string> words = {"import", "Entries", "Prototype", headers + "words.csv",
                                            "header=1"};
    const std::string allWords = ReadWhole(headers + "words.txt.expected");
    const Source sources[] = {
        {"the catalog",
         {"layout", catalog + "layout.json", "story", "Prototype", catalog + "prototype.txt"},
         {{products, CatalogText(), 2},
          {fewer(products, "last=5"), CatalogText(5), 1},
          {products, CatalogText(), 2}}},
        {"the running headers",
         {"layout", headers + "layout.json", "story", "Prototype", headers + "prototype.txt"},
         {{words, allWords, 2},
          {fewer(words, "last=3"), allWords.substr(0, allWords.find("dates")), 1},
          {words, allWords, 2}}},
    };
    const std::string doc = Path("doc.hdoc");
    for (const Source& source : sources) {
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(std::string(source.what) +
                         (reopen ? ", each import in a run of its own" : ", one run"));
            std::filesystem::remove(doc);
            const std::string story = source.steps[0].import[1];
            std::vector<std::vector<std::string>> runs(1, source.setUp);
            for (std::size_t n = 0; n < source.steps.size(); ++n) {
                if (reopen && n > 0)
                    runs.push_back({"--open", doc});
                std::vector<std::string>& run = runs.back();
                run.insert(run.end(), source.steps[n].import.begin(), source.steps[n].import.end());
                run.insert(run.end(), {"text", story, Path("out" + std::to_string(n) + ".txt"), "report",
                                       Path("report" + std::to_string(n) + ".json")});
                if (reopen)
                    run.insert(run.end(), {"save", doc});
            }
            for (const std::vector<std::string>& args : runs) {
                const ProgramRun run = RunProgram(args, folder);
                ASSERT_EQ(run.exitCode, 0) << run.errors;
            }
            for (std::size_t n = 0; n < source.steps.size(); ++n) {
                SCOPED_TRACE("import " + std::to_string(n + 1));
                EXPECT_EQ(ReadWhole(folder / ("out" + std::to_string(n) + ".txt")), source.steps[n].text);
                const auto report =
                    nlohmann::json::parse(ReadWhole(folder / ("report" + std::to_string(n) + ".json")));
                EXPECT_EQ(report["pages"].size(), source.steps[n].pages);
            }
        }
    }
}

// A document without a growth rule, as every document saved before the rule was kept is, opens
// and grows no pages, as it did then; a rule that cannot be read is named and left unapplied.
TEST_F(ReimportFixture, ADocumentWithoutAReadableGrowthRuleOpensAsBefore) {
    const std::string sample = std::string(SAMPLES) + "/catalog/";
    struct Case {
        const char* what;
        std::string rule;  // the blob's bytes; empty for none
        bool warning;
    };
    const Case cases[] = {
        {"saved before the rule was kept", "", false},
        {"a rule of a newer version", std::string("\x03\0\0\0", 4) + std::string(16, '\x01'), true},
    };
    // The layout built here keeps its rule as the program's does; each case then takes it away
    // or replaces it.
    Write("header.txt", ReadWhole(sample + "header.txt"));
    ASSERT_TRUE(Build(ReadWhole(sample + "layout.json"))) << error;
    InterfacePtr<IDataBlobs> blobs(Db(), Db()->GetRootUID(), UseDefaultIID());
    ASSERT_GT(blobs->GetBlobSize(host_program::kGrowthRuleBlobKey), 0);
    const std::string doc = Path("old.hdoc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blobs->WriteBlob(host_program::kGrowthRuleBlobKey, c.rule.data(), static_cast<int32>(c.rule.size()));
        ASSERT_EQ(host::SaveDocument(Db(), host::testing::FileAtPath(doc)), kSuccess);

        const ProgramRun run = RunProgram(
            {"--open", doc, "story", "Prototype", sample + "prototype.txt", "import", "Target", "Prototype",
             sample + "products.csv", "header=1", "record=10", "subfield=|", "report", Path("report.json")},
            folder);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.find("growth rule") != std::string::npos, c.warning) << run.errors;
        const auto report = nlohmann::json::parse(ReadWhole(folder / "report.json"));
        // The layout's one page, and the page of the prototype's story: none was added.
        EXPECT_EQ(report["pages"].size(), 2u);
        for (const nlohmann::json& story : report["stories"]) {
            if (story["name"] == "Target") {
                EXPECT_GT(story["overset"].get<int>(), 0);
            }
        }
    }
}

}  // namespace
