// The dictionary sample end to end through corvel-host: every page's header shows the first and
// the last headword of that page. Each entry is one line of the body (its longest is 55
// characters, 330 pt, in a column 360 pt wide), so a page holds as many entries as its body
// holds lines of 14.4 pt whose tops plus 12 pt fit in 648 pt.

#include <nlohmann/json.hpp>

#include <fstream>
#include <vector>

#include "layout_fixture.h"
#include "program_run.h"

namespace {

std::vector<std::string> Headwords(const std::string& csv) {
    std::ifstream in(csv);
    std::vector<std::string> words;
    std::string line;
    std::getline(in, line);  // the header record
    while (std::getline(in, line))
        words.push_back(line.substr(0, line.find(',')));
    return words;
}

TEST_F(LayoutFixture, TheDictionaryHeadersShowEachPagesFirstAndLastHeadword) {
    const std::string sample = std::string(SAMPLES) + "/dictionary";
    const std::string report = (folder / "dictionary.json").string();
    const ProgramRun run =
        RunProgram({"layout", sample + "/layout.json", "story", "Prototype", sample + "/prototype.txt",
                    "import", "Entries", "Prototype", sample + "/entries.csv", "header=1", "record=10",
                    "update", "Entries", "report", report},
                   folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "import: 300 records\nupdate: Entries\n");

    const std::vector<std::string> words = Headwords(sample + "/entries.csv");
    ASSERT_EQ(words.size(), 300u);
    int32 perPage = 0;
    while (perPage * 14.4 + 12 <= 648)
        ++perPage;
    const auto document = nlohmann::json::parse(ReadWhole(report));
    const std::size_t pages = (words.size() + perPage - 1) / perPage;
    ASSERT_EQ(document["pages"].size(), pages);
    for (std::size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const nlohmann::json& page = document["pages"][p];
        EXPECT_EQ(page["master"], "A-Page");
        // The body's frame and the header the update overrode on this page, nothing more.
        ASSERT_EQ(page["frames"].size(), 2u);
        std::vector<std::string> shown;
        for (const nlohmann::json& frame : page["frames"])
            for (const nlohmann::json& reference : document["markReferences"])
                if (reference["story"] == frame["story"])
                    shown.push_back(reference["text"]);
        const std::size_t first = p * perPage;
        const std::size_t last = std::min(first + perPage, words.size()) - 1;
        EXPECT_EQ(shown, (std::vector<std::string>{words[first], words[last]}));
    }
}

}  // namespace
