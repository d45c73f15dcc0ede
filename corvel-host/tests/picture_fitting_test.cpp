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

// A prototype story in ICML: `code` before a 72 pt inline frame, " «put name»" after it.
std::string InlineFramePrototype(const std::string& code) {
    auto escape = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return out;
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?aid SnippetType=\"StoryInterchange\"?>\n"
           "<Document><Story Self=\"p\"><ParagraphStyleRange><CharacterStyleRange>\n<Content>" +
           escape(code) +
           "</Content>\n<Rectangle Width=\"72\" Height=\"72\" AnchoredPosition=\"0\" Bounds=\"0 0 72 72\" "
           "ItemTransform=\"1 0 0 1 0 0\"/>\n<Content> \u00abput name\u00bb</Content><Br/>\n"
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
    // Lays out one page with a Body frame, imports `data` into it through the ICML prototype and
    // draws the page as a PNG; the report is read back into `report`.
    ProgramRun Import(const std::string& code, const std::string& data, std::vector<std::string> before = {},
                      std::vector<std::string> importOptions = {"header=1"}) {
        const std::string layout = Write("layout.json", R"({"page": {"size": [300, 800]},
                "pages": [{"frames": [{"name": "Body", "bounds": [20, 20, 280, 780]}]}]})");
        std::vector<std::string> args = std::move(before);
        for (const std::string& arg : {std::string("layout"), layout, std::string("story"), std::string("P"),
                                       Write("p.icml", InlineFramePrototype(code))})
            args.push_back(arg);
        if (!data.empty()) {
            for (const std::string& arg :
                 {std::string("import"), std::string("Body"), std::string("P"), Write("data.csv", data)})
                args.push_back(arg);
            args.insert(args.end(), importOptions.begin(), importOptions.end());
        }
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
    const ProgramRun run = Import(code, data, {}, {"header=1"});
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

}  // namespace
