// Pictures fitted into a prototype's inline frames, as a user sees them: the report's frame
// bounds and the pixels of a PNG page agree with each picture position, scale and offset; a
// missing or unreadable picture is told, and its frame is drawn as missing.

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "drawn_pages.h"
#include "layout_fixture.h"
#include "program_run.h"

namespace {

using Json = nlohmann::json;

constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A 48 x 24 point picture, red in its left quarter and blue in the rest, so that a probe tells
// which part of the picture a frame shows.
void WriteStripedPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 24);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 12, 24);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// A prototype story in ICML: `code` before an inline frame (72 pt unless `frame` gives its size
// and bounds), " «put name»" after it.
std::string InlineFramePrototype(const std::string& code,
                                 const std::string& frame = R"(Width="72" Height="72" Bounds="0 0 72 72")") {
    auto escape = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return out;
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?aid SnippetType=\"StoryInterchange\"?>\n"
           "<Document><Story Self=\"p\"><ParagraphStyleRange><CharacterStyleRange>\n<Content>" +
           escape(code) + "</Content>\n<Rectangle " + frame +
           " AnchoredPosition=\"0\" ItemTransform=\"1 0 0 1 0 0\"/>\n"
           "<Content> \u00abput name\u00bb</Content><Br/>\n"
           "</CharacterStyleRange></ParagraphStyleRange></Story></Document>\n";
}

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The report's inline frames of the story named `story`, in text order (the page's coordinates:
// the layout's first page stands at the pasteboard's origin).
std::vector<Box> InlineFrameBounds(const Json& report, const std::string& story) {
    int index = -1;
    for (std::size_t n = 0; n < report["stories"].size(); ++n)
        if (report["stories"][n]["name"] == story)
            index = static_cast<int>(n);
    std::vector<Box> frames;
    for (const Json& frame : report["inlineFrames"])
        if (frame["story"] == index) {
            const Json& b = frame["bounds"];
            frames.push_back(
                {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()});
        }
    return frames;
}

struct PictureFittingTest : LayoutFixture {
    // The actions that lay out one page with a Body frame and read the ICML prototype P.
    std::vector<std::string> LayOut(const std::string& code, const std::string& prototype = "") {
        const std::string layout = Write("layout.json", R"({"page": {"size": [300, 800]},
                "pages": [{"frames": [{"name": "Body", "bounds": [20, 20, 280, 780]}]}]})");
        return {"layout", layout, "story", "P",
                Write("p.icml", prototype.empty() ? InlineFramePrototype(code) : prototype)};
    }

    // Imports the data into Body through the prototype, then reports and draws.
    ProgramRun Import(const std::string& code, const std::string& data) {
        std::vector<std::string> args = LayOut(code);
        for (const std::string& arg : {std::string("import"), std::string("Body"), std::string("P"),
                                       Write("data.csv", data), std::string("header=1")})
            args.push_back(arg);
        return Draw(args);
    }

    // Runs the actions with a report and a PNG of page 1 after them.
    ProgramRun Draw(std::vector<std::string> args) {
        for (const std::string& arg : {std::string("report"), (folder / "report.json").string(),
                                       std::string("png"), (folder / "png").string(), std::string("pages=1")})
            args.push_back(arg);
        const ProgramRun run = RunProgram(args, folder);
        report = Json::parse(ReadWhole(folder / "report.json"), nullptr, false);
        return run;
    }

    std::string Page() const { return (folder / "png" / "page-0001.png").string(); }

    Json report;
};

// Where the striped picture lies in its frame (from the frame's top-left), and the frame's size.
struct Fitting {
    const char* statements;
    double frameWidth, frameHeight;
    Box picture;
};

// The colour a probe at (x, y) of the frame should find: the picture's, else the page's.
unsigned ExpectedColour(const Box& picture, double x, double y) {
    if (x < picture.left || x >= picture.right || y < picture.top || y >= picture.bottom)
        return kWhite;
    const double across = (x - picture.left) / (picture.right - picture.left) * 48;
    return across < 12 ? kRed : kBlue;
}

// Whether a probe lies within `margin` of an edge where the expected colour changes.
bool NearAnEdge(const Box& picture, double x, double y, double margin) {
    const double quarter = picture.left + (picture.right - picture.left) / 4;
    for (double edge : {picture.left, picture.right, quarter})
        if (std::fabs(x - edge) < margin)
            return true;
    for (double edge : {picture.top, picture.bottom})
        if (std::fabs(y - edge) < margin)
            return true;
    return false;
}

TEST_F(PictureFittingTest, EachPositionScaleAndOffsetPlacesThePictureInItsFrame) {
    // The 48 x 24 picture in a 72 x 72 frame. Proportional fitting scales it by 1.5, filling by 3
    // (the red quarter then lies outside the frame); the frame-fitting positions resize the frame
    // around the picture as the line holding it shows.
    const Fitting cases[] = {
        {"«set pictureposition of picture 1 to topleft»", 72, 72, {0, 0, 48, 24}},
        {"«set pictureposition of picture 1 to center»", 72, 72, {12, 24, 60, 48}},
        {"«set pictureposition of picture 1 to fit»", 72, 72, {0, 0, 72, 72}},
        {"«set pictureposition of picture 1 to aspectratiofit»", 72, 72, {0, 18, 72, 54}},
        {"«set pictureposition of picture 1 to aspectratiofitleft»", 72, 72, {0, 0, 72, 36}},
        {"«set pictureposition of picture 1 to boxfit»", 48, 24, {0, 0, 48, 24}},
        {"«set pictureposition of picture 1 to fithboxv»", 72, 36, {0, 0, 72, 36}},
        {"«set pictureposition of picture 1 to aspectratiofill»", 72, 72, {-36, 0, 108, 72}},
        {"«set pictureposition of picture 1 to topleft»«set xscale of picture 1 to \"50%\"»"
         "«set yscale of picture 1 to \"200%\"»«set xoffset of picture 1 to \"10pt\"»"
         "«set yoffset of picture 1 to 5»",
         72,
         72,
         {10, 5, 34, 53}},
        // Set without a position, the import's default (centred) follows the scale.
        {"«set xscale of picture 1 to \"50%\"»", 72, 72, {24, 24, 48, 48}},
    };
    const std::string picture = (folder / "striped.png").string();
    WriteStripedPng(picture);
    std::string code = "«fields name, case»«set filename of picture 1 to \"" + picture + "\"»";
    std::string data = "name,case\n";
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        code += "«if case = " + std::to_string(n) + "»" + cases[n].statements + "«end if»";
        data += "p" + std::to_string(n) + "," + std::to_string(n) + "\n";
    }
    const ProgramRun run = Import(code, data);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Box> frames = InlineFrameBounds(report, "Body");
    ASSERT_EQ(frames.size(), std::size(cases));
    const PngPixels page(Page());
    ASSERT_TRUE(page.Loaded());
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Fitting& c = cases[n];
        const Box& frame = frames[n];
        EXPECT_DOUBLE_EQ(frame.right - frame.left, c.frameWidth) << c.statements;
        EXPECT_DOUBLE_EQ(frame.bottom - frame.top, c.frameHeight) << c.statements;
        // Probes every 3 points across the frame, clear of the edges where colours change.
        int probes = 0;
        for (double y = 1.5; y < c.frameHeight; y += 3)
            for (double x = 1.5; x < c.frameWidth; x += 3) {
                if (NearAnEdge(c.picture, x, y, 1.5))
                    continue;
                const unsigned pixel =
                    page.At(static_cast<int>(frame.left + x), static_cast<int>(frame.top + y));
                ++probes;
                if (pixel != ExpectedColour(c.picture, x, y)) {
                    ADD_FAILURE() << c.statements << ": at " << x << "," << y << " of the frame 0x"
                                  << std::hex << pixel;
                    x = y = 1e9;  // one failure per case
                }
            }
        EXPECT_GT(probes, 50) << c.statements;
    }
}

// The grey of a picture drawn as missing, found in the box.
bool DrawnAsMissing(const PngPixels& page, const Box& box) {
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y)
        for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x)
            if (page.At(x, y) == 0xD9D9D9u)
                return true;
    return false;
}

// A found picture, then one missing, no picture (a text file named .png) or cut short, placed by the
// language's statement: the import stops at that record naming the file, unless missing
// pictures are ignored; then the frame stays, drawn as missing, and the count is told.
TEST_F(PictureFittingTest, APictureThatCannotBePlacedIsToldAndDrawnAsMissing) {
    struct Case {
        const char* name;
        const char* settings;
        const char* second;
        int exitCode;
        std::string message;
    };
    const std::string missing = (folder / "cy.png").string();
    const std::string text = (folder / "note.png").string();
    const std::string cut = (folder / "cut.png").string();
    const Case cases[] = {
        {"missing", "", "cy.png", 1, "import: The file \"" + missing + "\" cannot be found. (record 2)"},
        {"no picture", "", "note.png", 1,
         "import: \"" + text +
             "\" could not be placed into its frame: \"The file is named as a picture but holds no "
             "picture\". "
             "(record 2)"},
        {"cut short", "", "cut.png", 1,
         "import: \"" + cut +
             "\" could not be placed into its frame: \"The picture is cut short or damaged: its data ends "
             "before the picture does\". (record 2)"},
        {"no picture, missing ignored", "«set ignoremissingpictures to true»", "note.png", 1,
         "import: \"" + text + "\" could not be placed into its frame"},
        {"missing, ignored", "«set ignoremissingpictures to true»", "cy.png", 0,
         "import: One missing picture was skipped."},
    };
    WriteStripedPng((folder / "striped.png").string());
    Write("note.png", "just text\n");
    const std::string whole = ReadWhole(folder / "striped.png");
    Write("cut.png", whole.substr(0, whole.size() / 2));
    for (const Case& c : cases) {
        const std::string code = std::string(c.settings) +
                                 "«fields name, photo»«set filename of picture 1 to \"" + folder.string() +
                                 "/\" & photo»";
        const ProgramRun run =
            Import(code, "name,photo\nAnn,striped.png\nCy," + std::string(c.second) + "\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("corvel-host: " + c.message), std::string::npos)
            << c.name << ": " << run.errors;
        if (c.exitCode != 0)
            continue;
        // The frame is kept at its size, and the page shows the picture missing in it.
        const std::vector<Box> frames = InlineFrameBounds(report, "Body");
        ASSERT_EQ(frames.size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(frames[1].bottom - frames[1].top, 72) << c.name;
        const PngPixels page(Page());
        EXPECT_FALSE(DrawnAsMissing(page, frames[0])) << c.name;
        EXPECT_TRUE(DrawnAsMissing(page, frames[1])) << c.name;
        EXPECT_NE((run.output + run.errors).find("png: picture " + missing + " is drawn as missing"),
                  std::string::npos)
            << c.name << ": " << run.output << run.errors;
    }
}

// The menu's import takes the default picture position and the missing pictures' setting from
// the General panel: the found picture's frame is fitted to it, the missing one's keeps its size
// and shows the picture missing.
TEST_F(PictureFittingTest, TheGeneralPanelsPicturePositionAndMissingPicturesReachThePage) {
    WriteStripedPng((folder / "striped.png").string());
    const std::string data = Write("staff.csv", "name,photo\nAnn,striped.png\nCy,cy.png\n");
    const std::string answers = Write("prefs.answers",
                                      "dialog 15070: select 0x157934 4; check 0x157936 on; ok\n"
                                      "dialog 15070: check 0x157914 on; ok\n"
                                      "open-file: " +
                                          data + "\n");
    const std::string code =
        "«fields name, photo»«set filename of picture 1 to \"" + folder.string() + "/\" & photo»";
    std::vector<std::string> args = LayOut(code);
    args.insert(args.begin(), {"--answers", answers});
    for (const char* arg : {"select", "text:P:0:0", "action", "prototype", "action", "prefs-general",
                            "action", "prefs-data", "select", "text:Body:0:0", "action", "import"})
        args.push_back(arg);
    const ProgramRun run = Draw(args);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("corvel-host: alert: One missing picture was skipped."), std::string::npos)
        << run.errors;
    const std::vector<Box> frames = InlineFrameBounds(report, "Body");
    ASSERT_EQ(frames.size(), 2u);
    // Frame fitted to the 48 x 24 picture, its red quarter at the left.
    EXPECT_DOUBLE_EQ(frames[0].right - frames[0].left, 48);
    EXPECT_DOUBLE_EQ(frames[0].bottom - frames[0].top, 24);
    const PngPixels page(Page());
    EXPECT_EQ(page.At(static_cast<int>(frames[0].left) + 6, static_cast<int>(frames[0].top) + 12), kRed);
    EXPECT_EQ(page.At(static_cast<int>(frames[0].left) + 40, static_cast<int>(frames[0].top) + 12), kBlue);
    EXPECT_DOUBLE_EQ(frames[1].right - frames[1].left, 72);
    EXPECT_DOUBLE_EQ(frames[1].bottom - frames[1].top, 72);
    EXPECT_TRUE(DrawnAsMissing(page, frames[1]));
}

// A frame's ICML bounds are top, left, bottom, right: a frame 40 pt wide and 100 pt tall, its
// bounds written "0 0 100 40", is copied for each record at that size.
TEST_F(PictureFittingTest, EachRecordsCopyOfAFrameHasTheSizeItsICMLGives) {
    std::vector<std::string> args =
        LayOut("", InlineFramePrototype("«fields name»", R"(Width="40" Height="100" Bounds="0 0 100 40")"));
    for (const std::string& arg : {std::string("import"), std::string("Body"), std::string("P"),
                                   Write("data.csv", "name\nAnn\nBob\n"), std::string("header=1")})
        args.push_back(arg);
    const ProgramRun run = Draw(args);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Box> frames = InlineFrameBounds(report, "Body");
    ASSERT_EQ(frames.size(), 2u);
    for (const Box& frame : frames) {
        EXPECT_DOUBLE_EQ(frame.right - frame.left, 40);
        EXPECT_DOUBLE_EQ(frame.bottom - frame.top, 100);
    }
}

}  // namespace
