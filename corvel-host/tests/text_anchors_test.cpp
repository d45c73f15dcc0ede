// Text anchors written by an import, as a user reads them back: the target's text with each
// anchor's U+FEFF shown as "^", and each hyperlink of the report with its range and destination.
// An anchor stands after the text written before it, in XPress Tags and in the prototype itself,
// and a name that is placed again, or linked to, is the one anchor of that name.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/testing/temp_folder.h"
#include "program_run.h"

namespace {

using Json = nlohmann::json;

// The text with U+FEFF shown as "^".
std::string Shown(std::string text) {
    const std::string mark = "\xEF\xBB\xBF";
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), "^");
    return text;
}

// Each hyperlink as "name [start, end) kind destination".
std::vector<std::string> Hyperlinks(const Json& report) {
    std::vector<std::string> links;
    for (const Json& link : report["hyperlinks"])
        links.push_back(link["name"].get<std::string>() + " [" + link["range"][0].dump() + ", " +
                        link["range"][1].dump() + ") " + link["kind"].get<std::string>() + " " +
                        link["destination"].get<std::string>());
    return links;
}

// An ICML prototype: the content before the anchor named "spot" and the content after it.
std::string ICMLPrototype(const std::string& before, const std::string& after) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?aid SnippetType=\"StoryInterchange\"?>\n"
           "<Document><Story Self=\"prototype\"><ParagraphStyleRange><CharacterStyleRange>"
           "<Content>" +
           before + "</Content><HyperlinkTextDestination Self=\"t\" Name=\"spot\"/><Content>" + after +
           "</Content><Br/></CharacterStyleRange></ParagraphStyleRange></Story></Document>\n";
}

struct AnchorCase {
    const char* what;
    const char* prototypeName;
    std::string prototype;
    std::vector<std::string> records;  // the field "tags", one record each
    std::string text;                  // the target's text, "^" for each U+FEFF
    std::vector<std::string> hyperlinks;
};

const std::string kPutTags = "«fields tags»«put xpresstagged tags»\n";

TEST(TextAnchors, StandAfterTheTextBeforeThemAndAreFoundByName) {
    const AnchorCase cases[] = {
        {"in the middle of a put", "prototype.txt", kPutTags, {"abc<&Ya“x”>def"}, "abc^def\n", {}},
        {"after a hyperlink's end",
         "prototype.txt",
         kPutTags,
         {"<&Ys>ab<&Ye(“L”,“https://example.com/”)><&Ya“x”>cd"},
         "ab^cd\n",
         {"L [0, 2) url https://example.com/"}},
        {"at a put's start",
         "prototype.txt",
         "«fields tags»ab«put xpresstagged tags»ef\n",
         {"<&Ya“x”>cd"},
         "ab^cdef\n",
         {}},
        {"at a put's end",
         "prototype.txt",
         "«fields tags»ab«put xpresstagged tags»ef\n",
         {"cd<&Ya“x”>"},
         "abcd^ef\n",
         {}},
        {"the prototype's own, in the middle of a paragraph",
         "prototype.icml",
         ICMLPrototype("«fields tags»abc «put tags» def", " ghi"),
         {"X"},
         "abc X def^ ghi\n",
         {}},
        {"two of one name in a put: the second moves the first",
         "prototype.txt",
         kPutTags,
         {"ab<&Ya“x”>cd<&Ya“x”>ef"},
         "abcd^ef\n",
         {}},
        {"one name in two records: the later one moves it",
         "prototype.txt",
         kPutTags,
         {"a<&Ya“x”>b", "c<&Ya“x”>d"},
         "ab\nc^d\n",
         {}},
        {"a link from a later record leads to the anchor that stands",
         "prototype.txt",
         kPutTags,
         {"ab<&Ya“a”>cd", "<&Ys>go<&Ye(“L”,“#a”)>"},
         "ab^cd\ngo\n",
         {"L [6, 8) text anchor a"}},
    };
    const host::testing::TempFolder folder;
    const std::string empty = folder.MakeFile("empty.txt");
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prototype = folder.MakeFile(c.prototypeName, c.prototype);
        std::string rows = "tags\n";
        for (const std::string& record : c.records)
            rows += record + "\n";
        const std::string data = folder.MakeFile("data.txt", rows);
        const std::string text = folder.Path("target.txt");
        const std::string report = folder.Path("report.json");
        const ProgramRun run =
            RunProgram({"story", "Prototype", prototype, "story", "Target", empty, "import", "Target",
                        "Prototype", data, "header=1", "field=tab", "text", "Target", text, "report", report},
                       folder.Root());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(Shown(ReadWhole(text)), c.text);
        EXPECT_EQ(Hyperlinks(Json::parse(ReadWhole(report))), c.hyperlinks);
    }
}

}  // namespace
