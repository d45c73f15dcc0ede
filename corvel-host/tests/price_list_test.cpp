// A price list set with paragraph formats in tagged text, laid out and drawn by corvel-host as a
// user does: a centred heading, a right tab, decimal tabs with a dot leader and a justified note
// whose first line hangs. Every word is read back where its paragraph put it (pdftotext -bbox).
// The guide's price list is run by its own command.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn_pages.h"
#include "layout_fixture.h"
#include "program_run.h"

namespace {

// DejaVu Sans Mono's ascent, which pdftotext's word boxes stand on: 12 pt text's boxes start
// this far above the baseline.
constexpr double kAscent = 0.928 * 12;

// A word of a drawn page: its text, where it starts and its baseline. Each character is 6 pt wide.
struct Word {
    std::string text;
    double x, baseline;
};

void ExpectWords(const std::string& pdf, const std::vector<Word>& expected) {
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    ASSERT_EQ(words.size(), expected.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& e = expected[k];
        EXPECT_EQ(words[k].text, e.text);
        EXPECT_NEAR(words[k].xMin, e.x, 0.05) << e.text;
        EXPECT_NEAR(words[k].yMin, e.baseline - kAscent, 0.05) << e.text;
        EXPECT_NEAR(words[k].xMax - words[k].xMin, 6.0 * static_cast<double>(e.text.size()), 0.05) << e.text;
    }
}

// The frame stands at 30..270 across the page and from 20 down; 12 pt text, 6 pt a character,
// lines 14.4 pt apart.
constexpr char kPrices[] =
    "<ASCII-MAC>\r\n"
    "<pTextAlignment:1><pSpaceAfter:6>Price list\r\n"
    "<pTextAlignment:0><pTabRuler:216,2,0>Coffee\t2.50\r\n"
    "<pTabRuler:180,3,46,46>Tea\t12.25\r\n"
    "Cake\t3.5\r\n"
    "<pTextAlignment:3><pLeftIndent:36><pFirstLineIndent:-36><pSpaceBefore:12>"
    "Note:\tPrices include tax and are given in euros.\r\n";

TEST_F(LayoutFixture, APriceListStandsWhereItsParagraphFormatsPutIt) {
    Write("prices.tagged", kPrices);
    const std::string layout = Write("layout.json", R"({"page": {"size": [300, 200]},
        "pages": [{"frames": [{"name": "Prices", "bounds": [30, 20, 270, 180], "story": "prices.tagged"}]}]})");
    const std::string pdf = (folder / "prices.pdf").string(), report = (folder / "prices.json").string();
    const ProgramRun run = RunProgram({"layout", layout, "pdf", pdf, "report", report}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto document = nlohmann::json::parse(ReadWhole(report));
    EXPECT_EQ(document["stories"][0]["overset"], 0);

    ExpectWords(pdf,
                {
                    // Centred: 60 pt of text in 240.
                    {"Price", 120, 29.6},
                    {"list", 156, 29.6},
                    // 6 pt after the heading; the price ends at the right stop, 216 from the frame's left.
                    {"Coffee", 30, 50},
                    {"2.50", 222, 50},
                    // The decimal point at the stop, 180 from the frame's left; the leader's dots fill the
                    // room before the price, one every 6 pt.
                    {"Tea.........................12.25", 30, 70.4},
                    {"Cake.........................3.5", 30, 90.8},
                    // 6 pt after the line before and 12 before the note. Its first line hangs 36 pt left of
                    // the others, its tab goes to the left indent, and its word spaces after the tab share
                    // the 12 pt that its first line leaves: 2.4 each. The last line stays left.
                    {"Note:", 30, 123.2},
                    {"Prices", 66, 123.2},
                    {"include", 110.4, 123.2},
                    {"tax", 160.8, 123.2},
                    {"and", 187.2, 123.2},
                    {"are", 213.6, 123.2},
                    {"given", 240, 123.2},
                    {"in", 66, 137.6},
                    {"euros.", 84, 137.6},
                });
}

// The guide's example names its alignments and tab stops' alignments by their words, and gives
// every paragraph format a tag: its prices line up on their decimal points.
TEST_F(LayoutFixture, TheGuidesPriceListLinesItsPricesUpOnTheDecimalPoint) {
    const std::filesystem::path example = SAMPLES "/../docs/examples/corvel-host/price-list";
    std::filesystem::copy(example, folder, std::filesystem::copy_options::recursive);
    const std::string command = "cd " + Quoted(folder.string()) +
                                " && export HOME=" + Quoted(folder.string()) + " && corvel-host() { " +
                                Quoted(CORVEL_HOST) + " --no-progress \"$@\"; } && . ./command";
    ASSERT_EQ(std::system(("bash -c " + Quoted(command)).c_str()), 0);
    // The frame stands at 30..270 across the page and from 20 down.
    ExpectWords((folder / "prices.pdf").string(),
                {
                    // Centred, 6 pt after.
                    {"Price", 120, 29.6},
                    {"list", 156, 29.6},
                    // Each price's decimal point at the decimal stop, 150 from the frame's left, the leader's
                    // dots before it; the unit ends at the right stop, 234 from the frame's left (pdftotext
                    // reads the units as a column of their own).
                    {"Coffee..................2.50", 30, 50},
                    {"Tea....................12.25", 30, 64.4},
                    {"Cake....................3.5", 30, 78.8},
                    {"cup", 246, 50},
                    {"pot", 246, 64.4},
                    {"slice", 234, 78.8},
                    // 12 pt before the note. Its first line hangs 36 pt left of the others and its tab goes
                    // to the left indent; the right indent leaves 180 pt, and the word spaces after the tab
                    // share the 24 pt the first line leaves: 6 each. The last line stays left.
                    {"Note:", 30, 105.2},
                    {"Prices", 66, 105.2},
                    {"include", 114, 105.2},
                    {"tax", 168, 105.2},
                    {"and", 198, 105.2},
                    {"are", 228, 105.2},
                    {"given", 66, 119.6},
                    {"in", 102, 119.6},
                    {"euros.", 120, 119.6},
                });
}

}  // namespace
