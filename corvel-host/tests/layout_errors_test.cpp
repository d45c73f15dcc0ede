// Bad layouts through corvel-host: each is reported with its file, line, column and JSON path and
// what was expected, exits 2, and runs nothing (the document is not saved).

#include <filesystem>

#include "layout_fixture.h"
#include "program_run.h"

namespace {

// Runs corvel-host on faulty layouts and compares the first error line whole, so a changed word,
// line or column fails the test. A table of small layouts comes first, each written to the
// fixture's folder and run with a save after it. Single runs and a generated oversized layout then
// cover a missing story file, the page limit, a repeated layout action and an unreadable layout.
// The runs share the folder, and later ones reuse one result variable.
struct BadLayout {
    const char* layout;
    const char* message;  // after "corvel-host: layout: FILE:"
};

// The fixture lends only its folder and Write here. The layouts go through the program's own
// command line rather than through Build, so exit codes and printed messages are tested too.
TEST_F(LayoutFixture, BadLayoutsAreReportedWithTheirPlaceAndRunNothing) {
    Write("body.txt", "text\n");
    // Lines and columns count from 1. A fault in an object's member is placed at the opening quote
    // of its key, one in an array element at the element itself: in {"page": {"size": [0, 792]}}
    // the 0 is character 20, hence 1:20 and page.size[0].
    const BadLayout cases[] = {
        {R"({"pages": [})",
         "1:12: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"{\"page\": {\"size\": \"A4\"}}\n{",
         "2:1: syntax error while parsing value - unexpected '{'; expected end of input"},
        {R"({"pages": [{"frame": []}]})",
         "1:13: pages[0].frame: unknown key \"frame\"; known keys: master, frames"},
        {R"({"page": {"facing": "yes"}})", "1:11: page.facing: expected true or false"},
        {R"([1])", "1:1: the layout: expected an object with \"page\", \"masters\", \"pages\" and \"grow\""},
        {R"({"page": {"size": [0, 792]}})",
         "1:20: page.size[0]: expected a page size: \"A4\", \"A5\", \"Letter\", \"Legal\" or [width, height] "
         "in points "
         "above 0"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [10, 10, 5, 20]}]}]})",
         "1:38: pages[0].frames[0].bounds: expected [left, top, right, bottom] in points on the page, left < "
         "right "
         "and top < bottom"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9], "columns": 0}]}]})",
         "1:62: pages[0].frames[0].columns: expected a whole number of columns from 1 to 40"},
        {R"({"pages": [{"master": "B-None"}]})",
         "1:13: pages[0].master: expected the name of one of the layout's masters"},
        {R"({"masters": [{"name": "Body"}]})",
         "1:15: masters[0].name: expected a master's name: a prefix, a hyphen and a name, as \"A-Body\""},
        {R"({"masters": [{"name": "A-X"}, {"name": "A-X"}]})",
         "1:32: masters[1].name: expected a name no other master has"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9]}, {"name": "A", "bounds": [0, 0, 9, 9]}]}]})",
         "1:64: pages[0].frames[1].name: expected a name no other frame has"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9], "continues": "B"}, {"name": "B", "bounds": [0, 0, 9, 9], "continues": "A"}]}]})",
         "1:62: pages[0].frames[0].continues: expected a thread that starts at a frame with a story; \"A\" "
         "is part of "
         "a loop"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9]}, {"name": "B", "bounds": [0, 0, 9, 9], "continues": "A"}, {"name": "C", "bounds": [0, 0, 9, 9], "continues": "A"}]}]})",
         "1:158: pages[0].frames[2].continues: expected a frame no other frame continues: \"B\" continues "
         "\"A\" "
         "already"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9], "continues": "Z"}]}]})",
         "1:62: pages[0].frames[0].continues: expected the name of a frame on the pages"},
        {R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9]}]}], "grow": {"story": "A", "limit": 0}})",
         "1:89: grow.limit: expected a whole number of pages from 1 to 100000"},
        {R"({"page": {}, "page": {}})", "1:14: page: a key given twice"},
    };
    // The cases share this path and nothing deletes it between them, so a file saved by one case
    // would also fail those after it.
    const std::filesystem::path saved = folder / "saved.hdoc";
    for (const BadLayout& c : cases) {
        const std::string path = Write("layout.json", c.layout);
        // The save comes after the layout on the command line, so a saved file would show that the
        // run went on past the refusal.
        const ProgramRun run = RunProgram({"layout", path, "save", saved.string()}, folder);
        EXPECT_EQ(run.exitCode, 2) << c.layout;
        EXPECT_EQ(run.FirstErrorLine(), "corvel-host: layout: " + path + ":" + c.message);
        EXPECT_FALSE(std::filesystem::exists(saved)) << c.layout;
    }

    // A story file that is not there, named with the full path the layout's folder gives it.
    const std::string path =
        Write("layout.json",
              R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 9, 9], "story": "none.txt"}]}]})");
    ProgramRun run = RunProgram({"layout", path}, folder);
    EXPECT_EQ(run.exitCode, 2);
    // Column 62 is the opening quote of the "story" key, not the file name after it.
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: layout: " + path +
                                        ":1:62: pages[0].frames[0].story: expected an existing story file; " +
                                        (folder / "none.txt").string() + " does not exist");

    // More pages than a document may have, with or without a story that grows; only the commas
    // between pages count them. A key written with an escape is counted once read.
    std::string pages;
    // The loop writes 100001 pages, one over the limit, joined by 100000 commas. Pages after the
    // first hold two more commas inside them, so counting all commas would give 300001 pages
    // instead.
    for (int n = 0; n < 100001; ++n)
        pages += n ? R"(, {"master": null, "frames": [1, 2]})" : "{}";
    struct ManyPages {
        std::string key, grow, place;
    };
    // The limit of 100000 in the second case is itself allowed, so only the page count is at
    // fault. With the escaped key the expected place is the layout's opening brace, 1:1, instead
    // of the key at 1:2.
    const ManyPages layouts[] = {
        {"pages", "", "1:2"},
        {"pages", R"(, "grow": {"story": "A", "limit": 100000})", "1:2"},
        {R"(pag\u0065s)", "", "1:1"},
    };
    for (const ManyPages& c : layouts) {
        const std::string many = Write("many.json", "{\"" + c.key + "\": [" + pages + " ]" + c.grow + "}");
        run = RunProgram({"layout", many}, folder);
        EXPECT_EQ(run.exitCode, 2) << c.key;
        // The path reads "pages" in all three cases, even where the file spells the key with an
        // escape.
        EXPECT_EQ(run.FirstErrorLine(),
                  "corvel-host: layout: " + many + ":" + c.place +
                      ": pages: expected at most 100000 pages; the layout names 100001");
    }

    // One layout a document, and a layout file that cannot be read.
    const std::string good = Write("good.json", R"({"pages": [{}]})");
    // The same valid file is given twice, so the refusal can only come from the repeated action.
    run = RunProgram({"layout", good, "layout", good}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: a second \"layout\": a document is laid out once");
    run = RunProgram({"layout", (folder / "missing.json").string()}, folder);
    EXPECT_EQ(run.exitCode, 2);
    // No line or column follows the path, as there is no text to point into.
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: layout: " + (folder / "missing.json").string() +
                                        ": cannot read the layout file: The file could not be found.");
}

}  // namespace
