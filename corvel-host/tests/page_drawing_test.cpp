// Pages drawn to PDF and PNG, read back with Debian's tools: page count and size (pdfinfo),
// every word where the composer placed it (pdftotext -bbox), pictures embedded once and JPEG kept
// as JPEG (pdfimages), link annotations (qpdf's JSON), a clean file (qpdf --check) and PNG pixels.
// Positions come from the composer's own line queries, to half a point.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <sys/stat.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "drawn_pages.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/composed_text.h"
#include "host/graphic_attributes.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/swatches.h"
#include "host/tables.h"
#include "host/utils_boss.h"
#include "host_drawing/page_drawing.h"
#include "host_program/drawing_module.h"
#include "host_program/page_output.h"
#include "layout_fixture.h"
#include "program_run.h"

namespace {

// DejaVu Sans Mono's ascent and descent, which pdftotext's word boxes stand on.
constexpr double kFaceAscent = 0.928;
constexpr double kFaceDescent = 0.236;
constexpr double kTolerance = 0.5;

// Where a story's character is drawn: its page and, on it, its left edge and baseline.
struct Place {
    int page = 0;
    double x = 0;
    double baseline = 0;
};

// The place the composer gave the story's character at `index`, through its line query (583)
// and the column's matrix: the line's baseline, and 6 pt (12 pt text) per character before it.
Place ComposedPlace(IDataBase* db, UID story, int32 index,
                    const std::vector<host_drawing::DocumentPage>& pages) {
    InterfacePtr<ILineStrand> lines(db, story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    ComposedLine line;
    if (!lines->GetLineAt(index, &line))
        return {};
    const UID column = frames->GetNthFrameUID(line.column);
    const PMRect area = InterfacePtr<IGeometry>(db, column, UseDefaultIID())->GetInnerBounds();
    const PMPoint atSpread = host::InnerToSpreadMatrix(UIDRef(db, column))
                                 .Transform({area.left + 6.0 * (index - line.start), line.baseline});
    const UID spread = InterfacePtr<IHierarchy>(db, column, UseDefaultIID())->GetSpreadUID();
    for (const host_drawing::DocumentPage& page : pages) {
        if (page.spread == spread && atSpread.x >= page.bounds.left && atSpread.x < page.bounds.right)
            return {page.number, atSpread.x - page.bounds.left, atSpread.y - page.bounds.top};
    }
    return {};
}

// The word drawn at the place, within the tolerance: its text, or what stands there instead.
::testing::AssertionResult WordAt(const std::vector<PdfWord>& words, const std::string& text,
                                  const Place& place, double size = 12) {
    for (const PdfWord& word : words) {
        if (word.page != place.page || std::abs(word.xMin - place.x) > kTolerance ||
            std::abs(word.yMin - (place.baseline - kFaceAscent * size)) > kTolerance)
            continue;
        if (word.text == text && std::abs(word.yMax - (place.baseline + kFaceDescent * size)) <= kTolerance &&
            std::abs(word.xMax - (place.x + 0.5 * size * static_cast<double>(text.size()))) <= kTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "found \"" << word.text << "\" at " << word.xMin << "," << word.yMin;
    }
    return ::testing::AssertionFailure() << "no word \"" << text << "\" on page " << place.page << " at "
                                         << place.x << "," << place.baseline;
}

std::string Paragraphs(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "w" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    return text;
}

struct DrawingFixture : LayoutFixture {
    DrawingFixture() { host_program::SetDrawingModulePath(CORVEL_DRAWING_MODULE); }

    std::string Pdf(const host_program::DrawSettings& settings = {}, const std::string& name = "out.pdf") {
        const std::string path = (folder / name).string();
        const host_program::PageOutputResult result = host_program::WritePDFPages(
            Db(), path, settings, [this](const std::string& m) { warnings.push_back(m); });
        EXPECT_EQ(result.kind, host_program::PageOutputResult::kDone) << result.message;
        EXPECT_EQ(RunTool("qpdf --check " + Shell(path)).exitCode, 0) << path;
        return path;
    }

    std::vector<std::string> warnings;
};

TEST_F(DrawingFixture, WritesEveryPageAtItsSizeOrTheRangeAsked) {
    Write("body.txt", Paragraphs(12));
    ASSERT_TRUE(Build(R"({"page": {"size": [200, 300]},
        "pages": [{"frames": [{"name": "Body", "bounds": [10, 10, 70, 60], "story": "body.txt"}]}],
        "grow": {"story": "Body"}})"))
        << error;
    Compose();
    ASSERT_EQ(PageCount(), 4);
    const PdfInfo all = ReadPdfInfo(Pdf());
    EXPECT_EQ(all.pages, 4);
    EXPECT_EQ(all.size, "200 x 300");
    host_program::DrawSettings some;
    some.pages = std::pair{2, 3};
    const std::string path = Pdf(some, "some.pdf");
    EXPECT_EQ(ReadPdfInfo(path).pages, 2);
    // The range's first page is the output's first: it shows the story's fourth line.
    const std::vector<PdfWord> words = ReadPdfWords(path);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().page, 1);
    EXPECT_EQ(words.front().text, "w04");
}

// The drawing module is opened by the first drawing: when it cannot be, the action fails naming
// it and writes nothing, and once it can be, the next drawing goes on.
TEST_F(DrawingFixture, AModuleThatCannotBeOpenedFailsTheDrawingNamingIt) {
    ASSERT_TRUE(Build(R"({"pages": [{"frames": [{"name": "Body", "bounds": [10, 10, 70, 60]}]}]})")) << error;
    const std::string module = (folder / "CorvelDrawing.so").string();
    const std::string reason = "cannot draw: cannot open the drawing module: " + module +
                               ": cannot open shared object file: No such file or directory";
    host_program::SetDrawingModulePath(module);
    const std::string pdf = (folder / "out.pdf").string();
    const host_program::PageOutputResult pdfResult =
        host_program::WritePDFPages(Db(), pdf, {}, [](const std::string&) {});
    EXPECT_EQ(pdfResult.kind, host_program::PageOutputResult::kNotWritten);
    EXPECT_EQ(pdfResult.message, "pdf: " + reason);
    const std::string png = (folder / "pages").string();
    const host_program::PageOutputResult pngResult =
        host_program::WritePNGPages(Db(), png, {}, [](const std::string&) {});
    EXPECT_EQ(pngResult.kind, host_program::PageOutputResult::kNotWritten);
    EXPECT_EQ(pngResult.message, "png: " + reason);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(png));
    host_program::SetDrawingModulePath(CORVEL_DRAWING_MODULE);
    EXPECT_EQ(ReadPdfInfo(Pdf()).pages, 1);
}

// A module cut short would be mapped past its end, and a FIFO would block the open: each is
// refused as a missing module is, naming it, before the loader sees it; nothing is written.
TEST_F(DrawingFixture, ADamagedModuleIsRefusedBeforeItIsOpened) {
    ASSERT_TRUE(Build(R"({"pages": [{"frames": [{"name": "Body", "bounds": [10, 10, 70, 60]}]}]})")) << error;
    const std::string whole = ReadWhole(CORVEL_DRAWING_MODULE);
    ASSERT_GT(whole.size(), 120000u);
    struct Case {
        const char* name;
        std::function<void(const std::string& module)> make;
        std::string reason;
    };
    const auto cut = [&whole](std::size_t size) {
        return [&whole, size](const std::string& module) {
            std::ofstream(module, std::ios::binary) << whole.substr(0, size);
        };
    };
    const Case cases[] = {
        {"cut to 1,000 bytes", cut(1000), "the file is cut short: its headers name N bytes, it holds 1000"},
        {"cut to 120,000 bytes", cut(120000),
         "the file is cut short: its headers name N bytes, it holds 120000"},
        {"FIFO", [](const std::string& module) { ::mkfifo(module.c_str(), 0600); },
         "it is not a regular file but a folder, a FIFO or a device"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path place = folder / c.name;
        std::filesystem::create_directories(place);
        const std::string module = (place / "CorvelDrawing.so").string();
        c.make(module);
        host_program::SetDrawingModulePath(module);
        const std::string pdf = (place / "out.pdf").string();
        const host_program::PageOutputResult result =
            host_program::WritePDFPages(Db(), pdf, {}, [](const std::string&) {});
        EXPECT_EQ(result.kind, host_program::PageOutputResult::kNotWritten) << c.name;
        EXPECT_EQ(std::regex_replace(result.message, std::regex("name [0-9]+ bytes"), "name N bytes"),
                  "pdf: cannot draw: cannot open the drawing module: " + module + ": " + c.reason);
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.name;
    }
    host_program::SetDrawingModulePath(CORVEL_DRAWING_MODULE);
    EXPECT_EQ(ReadPdfInfo(Pdf()).pages, 1);
}

struct WordCase {
    const char* name;
    const char* layout;
    int paragraphs;
};

struct WordPlaces : DrawingFixture, ::testing::WithParamInterface<WordCase> {};

TEST_P(WordPlaces, PutEveryWordWhereTheComposerPlacedIt) {
    const WordCase& c = GetParam();
    Write("body.txt", Paragraphs(c.paragraphs));
    ASSERT_TRUE(Build(c.layout)) << error;
    Compose();
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const std::vector<host_drawing::DocumentPage> pages = host_drawing::ListDocumentPages(Db());
    const UID story = stories.at("Body");
    for (int p = 0; p < c.paragraphs; ++p) {
        const std::string word = "w" + std::string(p + 1 < 10 ? "0" : "") + std::to_string(p + 1);
        EXPECT_TRUE(WordAt(words, word, ComposedPlace(Db(), story, 4 * p, pages))) << word;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WordPlaces,
    ::testing::Values(WordCase{"TwoColumns",
                               R"({"page": {"size": [300, 200]},
                     "pages": [{"frames": [{"name": "Body", "bounds": [20, 30, 180, 90], "columns": 2, "gutter": 20,
                                            "insets": [5, 5, 5, 5], "story": "body.txt"}]}]})",
                               6},
                      WordCase{"ThreadAcrossPages",
                               R"({"page": {"size": [200, 200]}, "masters": [{"name": "A-Body"}],
                     "pages": [{"frames": [{"name": "Body", "bounds": [0, 0, 60, 50], "story": "body.txt"}]},
                               {"frames": [{"name": "More", "bounds": [40, 100, 100, 150], "continues": "Body"}]}]})",
                               6},
                      WordCase{
                          "GrownOnFacingPages",
                          R"({"page": {"size": [200, 200], "facing": true}, "masters": [{"name": "A-Body"}],
                     "pages": [{"frames": [{"name": "Body", "bounds": [30, 20, 90, 70], "story": "body.txt"}]}],
                     "grow": {"story": "Body"}})",
                          14}),
    [](const ::testing::TestParamInfo<WordCase>& param) { return std::string(param.param.name); });

TEST_F(DrawingFixture, DrawsTableCellsAtTheirRows) {
    const UID story = builder.AddStory(u"before\r\rafter");
    builder.AddTextFrame(story, {100, 100, 300, 300});
    const UID table = builder.AddTable(story, 7, 2, 2);
    builder.SetCellText(table, 0, 0, u"a1");
    builder.SetCellText(table, 0, 1, u"b1");
    builder.SetCellText(table, 1, 0, u"a2 more words here");
    builder.SetCellText(table, 1, 1, u"b2");
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    // The frame's text starts at (100, 100); "before" is one line, then rows of 14.4 pt, the
    // second row two lines high: its first cell breaks at the cell's width of 100 pt.
    const double top = 100 + 14.4;
    EXPECT_TRUE(WordAt(words, "before", {1, 100, 100 + 9.6}));
    EXPECT_TRUE(WordAt(words, "a1", {1, 100, top + 9.6}));
    EXPECT_TRUE(WordAt(words, "b1", {1, 200, top + 9.6}));
    EXPECT_TRUE(WordAt(words, "a2", {1, 100, top + 14.4 + 9.6}));
    EXPECT_TRUE(WordAt(words, "here", {1, 100, top + 2 * 14.4 + 9.6}));
    EXPECT_TRUE(WordAt(words, "b2", {1, 200, top + 14.4 + 9.6}));
    EXPECT_TRUE(WordAt(words, "after", {1, 100, top + 3 * 14.4 + 14.4 + 9.6}));
}

}  // namespace

namespace {

TEST_F(DrawingFixture, RefusesBadRequestsWithOneLine) {
    Write("body.txt", "text\n");
    const std::string layout = Write("layout.json", R"({"pages": [
        {"frames": [{"name": "Body", "bounds": [36, 36, 300, 300], "story": "body.txt"}]}, {"frames": []}]})");
    const std::string notAFolder = Write("file.txt", "x");
    // Each side within a PNG's 32767 pixels, 225 million pixels in all.
    const std::string large = Write("large.json", R"({"page": {"size": [15000, 15000]}})");
    struct Case {
        std::vector<std::string> action;
        int exitCode;
        std::string message;
        std::string layoutFile{};  // the shared layout when empty
    };
    const Case cases[] = {
        {{"pdf", (folder / "a.pdf").string(), "pages=2-3"},
         2,
         "corvel-host: pdf: pages=2-3 lies outside the document's 2 pages"},
        {{"png", (folder / "p").string(), "pages=5"},
         2,
         "corvel-host: png: pages=5 lies outside the document's 2 pages"},
        {{"png", notAFolder + "/pages"}, 2, "corvel-host: png: cannot write into " + notAFolder + "/pages: "},
        {{"png", (folder / "p").string()},
         2,
         "corvel-host: png: page 1 would be 15000 x 15000 pixels at 72 dpi, more than a PNG page may have "
         "(32767 a side, 200 million in all)",
         large},
        // A folder stands under the name: the PDF cannot replace it.
        {{"pdf", folder.string()}, 4, "corvel-host: pdf: cannot write " + folder.string() + ": "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"layout", c.layoutFile.empty() ? layout : c.layoutFile};
        args.insert(args.end(), c.action.begin(), c.action.end());
        const ProgramRun run = RunProgram(args, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.FirstErrorLine().substr(0, c.message.size()), c.message);
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "p"));
}

// A write cut short (here by a file size limit, as a full disk would) leaves the file that stood
// under the name as it was, and no temporary file beside it.
TEST_F(DrawingFixture, AShortWriteLeavesTheOldFile) {
    Write("body.txt", Paragraphs(40));
    const std::string layout = Write("layout.json", R"({"pages": [
        {"frames": [{"name": "Body", "bounds": [36, 36, 300, 700], "story": "body.txt"}]}]})");
    const std::string kept = Write("proof.pdf", "the old proof");
    const std::string command = "trap '' XFSZ; ulimit -f 2; HOME=" + Shell(folder.string()) + " exec " +
                                Shell(CORVEL_HOST) + " --no-progress layout " + Shell(layout) + " pdf " +
                                Shell(kept) + " 2>&1";
    const ToolRun run = RunTool("sh -c " + Shell(command));
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_EQ(run.output.rfind("corvel-host: pdf: cannot write " + kept + ": ", 0), 0u) << run.output;
    EXPECT_EQ(ReadWhole(kept), "the old proof");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".corvel-"), std::string::npos) << entry.path();
}

// Pictures of every kind a user places, and one that is not there.
struct PictureFiles {
    explicit PictureFiles(const std::filesystem::path& folder) {
        WritePng(folder / "red.png", 20, 10, 1, 0, 0);
        WriteJpeg(folder / "photo.jpg", 16, 8);
        WritePdf(folder / "vector.pdf");
        // A PNG whole from its header to its end chunk whose data does not decode, and a GIF
        // without images.
        static constexpr char kBadPng[] =
            "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08\x08\x02\0\0\0\0\0\0\0"
            "\0\0\0\x07IDATgarbage\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82";
        static constexpr char kGif[] = "GIF89a\x08\0\x08\0\0\0\0;";
        std::ofstream(folder / "bad.png", std::ios::binary).write(kBadPng, sizeof kBadPng - 1);
        std::ofstream(folder / "anim.gif", std::ios::binary).write(kGif, sizeof kGif - 1);
    }

    static void WritePng(const std::filesystem::path& path, int width, int height, double r, double g,
                         double b) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
    }

    static void WriteJpeg(const std::filesystem::path& path, int width, int height) {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        jpeg_stdio_dest(&info, file);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3, 200);
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(file);
    }

    // A page of vectors and a word of text, which a vector drawing keeps as text.
    static void WritePdf(const std::filesystem::path& path) {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 60, 30);
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, 0, 0, 60, 30);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_stroke(cr);
        // The face of a file, not of the font configuration, which keeps memory for the process.
        static FT_Library library = nullptr;
        if (!library)
            FT_Init_FreeType(&library);
        FT_Face face = nullptr;
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face);
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        static const cairo_user_data_key_t kFaceKey{};
        cairo_font_face_set_user_data(cairoFace, &kFaceKey, face,
                                      [](void* kept) { FT_Done_Face(static_cast<FT_Face>(kept)); });
        cairo_set_font_face(cr, cairoFace);
        cairo_set_font_size(cr, 8);
        cairo_move_to(cr, 4, 20);
        cairo_show_text(cr, "vectorword");
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cairo_font_face_destroy(cairoFace);
    }
};

constexpr char kPicturePrototype[] =
    "«fields name, picture, link, anchor»«if anchor <> \"\"»«put xpresstagged \"<&Ya(\" & quote & anchor & "
    "quote & "
    "\")>\"»«end if»«put xpresstagged \"<&Ys>\" & name & \"<&Ye(\" & quote & name & quote & \",\" & link & "
    "\")>\"»: "
    "«put xpresstagged \"<&pb(72,72,,,,,,,,,,,,,,,,\" & quote & picture & quote & \")>\"»\n";

// Pictures by path (%s: the folder), links as the hyperlink tag takes them.
constexpr char kPictureData[] =
    "name,picture,link,anchor\n"
    "Hammer,%s/red.png,\"\"\"https://example.com/hammer\"\"\",top\n"
    "Rake,%s/red.png,1,\n"
    "Photo,%s/photo.jpg,\"\"\"#top\"\"\",\n"
    "Plan,%s/vector.pdf,\"\"\"https://example.com/plan\"\"\",\n"
    "Broken,%s/bad.png,1,\n"
    "Saw,%s/saw.png,1,\n"
    "Again,%s/saw.png,1,\n"
    "Anim,%s/anim.gif,1,\n";

// The catalog of pictures and links through corvel-host, drawn as a PDF.
TEST_F(DrawingFixture, EmbedsEachPictureOnceAndLinksTheirNames) {
    const PictureFiles pictures(folder);
    const std::string prototype = Write("prototype.txt", kPicturePrototype);
    std::string rows = kPictureData;
    for (std::size_t at; (at = rows.find("%s")) != std::string::npos;)
        rows.replace(at, 2, folder.string());
    const std::string data = Write("products.csv", rows);
    const std::string empty = Write("empty.txt", "");
    const std::string pdf = (folder / "pictures.pdf").string();
    const ProgramRun run = RunProgram({"story", "Prototype", prototype, "story", "Catalog", empty, "import",
                                       "Catalog", "Prototype", data, "header=1", "pdf", pdf},
                                      folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(RunTool("qpdf --check " + Shell(pdf)).exitCode, 0);

    // Every drawing of red.png shows one image object; the JPEG stays JPEG.
    std::map<std::string, std::set<int>> objects;
    int drawings = 0;
    for (const PdfImage& image : ReadPdfImages(pdf)) {
        objects[image.encoding].insert(image.object);
        ++drawings;
    }
    EXPECT_EQ(drawings, 3);
    EXPECT_EQ(objects["image"].size(), 1u);
    EXPECT_EQ(objects["jpeg"].size(), 1u);
    // The PDF picture is drawn as vectors: its word is text on the page.
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    EXPECT_TRUE(
        std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "vectorword"; }));

    // Pictures that cannot be drawn are named once each.
    const std::string expected = "pdf: picture " + (folder / "bad.png").string() +
                                 " is drawn as missing: the PNG data does not decode\n"
                                 "pdf: picture " +
                                 (folder / "saw.png").string() +
                                 " is drawn as missing: the file is missing\n"
                                 "pdf: picture " +
                                 (folder / "anim.gif").string() +
                                 " is drawn as missing: GIF and TIFF pictures are not drawn\n";
    EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;

    std::vector<std::string> links;
    for (const PdfLink& link : ReadPdfLinks(pdf))
        links.push_back(link.kind == "named" ? link.kind + (link.defined ? "" : " (undefined)")
                                             : link.kind + " " + link.target);
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links,
              (std::vector<std::string>{"named", "page 1", "page 1", "page 1", "page 1", "page 1",
                                        "uri https://example.com/hammer", "uri https://example.com/plan"}));
}

// PNG pages through corvel-host: the size a resolution gives, and pixels at known places in
// the screen and the print view.
TEST_F(DrawingFixture, DrawsPngPagesWhosePixelsShowFillsMissingPicturesAndTheOversetMark) {
    Write("over.txt", Paragraphs(10));
    const std::string layout = Write("layout.json", R"({"page": {"size": [200, 300]},
        "pages": [{"frames": [{"name": "Red", "bounds": [20, 20, 60, 60], "fill": "#FF0000"},
                              {"name": "Over", "bounds": [100, 20, 180, 60], "story": "over.txt"},
                              {"name": "Body", "bounds": [20, 100, 180, 290]}]}]})");
    const std::string prototype = Write("prototype.txt",
                                        "«fields picture»«put xpresstagged \"<&pb(72,72,,,,,,,,,,,,,,,,\" & "
                                        "quote & picture & quote & \")>\"»\n");
    const std::string data = Write("data.csv", "picture\n" + (folder / "saw.png").string() + "\n");
    const auto draw = [&](const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args = {"layout",  layout,     "story", "Prototype",
                                         prototype, "import",   "Body",  "Prototype",
                                         data,      "header=1", "png",   (folder / name).string(),
                                         "dpi=144"};
        args.insert(args.end(), options.begin(), options.end());
        const ProgramRun run = RunProgram(args, folder);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return (folder / name / "page-0001.png").string();
    };
    const PngPixels screen(draw("screen", {"edges=1"}));
    const PngPixels print(draw("print", {"view=print"}));
    ASSERT_TRUE(screen.Loaded() && print.Loaded());
    EXPECT_EQ(screen.Width(), 400);
    EXPECT_EQ(screen.Height(), 600);
    for (const PngPixels* png : {&screen, &print}) {
        EXPECT_EQ(png->At(80, 80), 0xFF0000u);  // inside the red fill
        EXPECT_EQ(png->At(10, 10), 0xFFFFFFu);  // the empty margin
    }
    // The overset mark's plus, at the frame's bottom-right corner, on screen only.
    EXPECT_EQ(screen.At(347, 107), 0xE60000u);
    EXPECT_EQ(print.At(347, 107), 0xFFFFFFu);
    // Frame edges on screen: the body frame's right edge, where no text reaches.
    EXPECT_NE(screen.At(359, 400), 0xFFFFFFu);
    EXPECT_EQ(print.At(359, 400), 0xFFFFFFu);
    // The missing picture in the body frame: a grey box whose middle is where its cross's lines
    // meet.
    int left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 200; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.At(x, y) == 0xD9D9D9u) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 20);
    ASSERT_GT(bottom - top, 20);
    const unsigned middle = screen.At((left + right) / 2, (top + bottom) / 2);
    EXPECT_LT(middle & 0xFF, 0xA0u) << std::hex << middle;
    // The box fills its 72 pt frame: 144 pixels a side at 144 dpi.
    EXPECT_NEAR(right - left + 1, 144, 2);
    EXPECT_NEAR(bottom - top + 1, 144, 2);
}

// Mark references are bracketed on screen, in the user-interface colour their adornment asks
// for at its opacity over white, and not in print: in a frame of the page and in one that its
// master page shows, whose pasteboard lies elsewhere. Read from the PNG and from the PDF, drawn at
// 4 pixels a point.
TEST_F(DrawingFixture, DrawsMarkReferenceBracketsOnScreenNotInPrint) {
    const std::string tagged = "<ASCII-MAC>\n<pstyle:>ab <cZqMarkRef:H,fp,,>ref<cZqMarkRef:>";
    Write("header.txt", tagged);
    Write("body.txt", tagged);
    const std::string layout = Write("layout.json", R"({"page": {"size": [200, 100]},
        "masters": [{"name": "A-Page", "frames": [{"name": "Header", "bounds": [20, 20, 180, 40], "story": "header.txt"}]}],
        "pages": [{"master": "A-Page", "frames": [{"name": "Body", "bounds": [20, 60, 180, 90], "story": "body.txt"}]}]})");
    const auto draw = [&](const std::string& view) {
        const std::string png = (folder / view).string(), pdf = (folder / (view + ".pdf")).string();
        const ProgramRun run = RunProgram(
            {"layout", layout, "png", png, "dpi=288", "view=" + view, "pdf", pdf, "view=" + view}, folder);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(
            RunTool("pdftoppm -png -r 288 -singlefile " + Shell(pdf) + " " + Shell(png + "-pdf")).exitCode,
            0);
        return std::pair{png + "/page-0001.png", png + "-pdf.png"};
    };
    // 0.8 of colour 32 (230, 0, 90) over white.
    constexpr unsigned kBracket = 0xEB337B;
    const auto bracketNear = [](const PngPixels& png, double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const unsigned got = png.At(static_cast<int>(x * 4) + dx, static_cast<int>(y * 4) + dy);
                bool near = true;
                for (int shift : {16, 8, 0})
                    near = near && std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                            static_cast<int>((kBracket >> shift) & 0xFF)) <= 3;
                if (near)
                    return true;
            }
        return false;
    };
    // "ref" stands at 3 characters of 6 pt from the frame's left; each bracket's arm reaches
    // 11.625 pt above the baseline (9.6 pt below the frame's top), 2.325 pt long.
    struct Arm {
        const char* what;
        double x, y;
    };
    const Arm arms[] = {
        {"master's start bracket", 39, 29.6 - 11.625},
        {"master's end bracket", 55, 29.6 - 11.625},
        {"page's start bracket", 39, 69.6 - 11.625},
        {"page's end bracket", 55, 69.6 - 11.625},
    };
    const auto [screenPng, screenPdf] = draw("screen");
    const auto [printPng, printPdf] = draw("print");
    for (const std::string& path : {screenPng, screenPdf, printPng, printPdf}) {
        const PngPixels png(path);
        ASSERT_TRUE(png.Loaded()) << path;
        const bool screen = path == screenPng || path == screenPdf;
        for (const Arm& arm : arms)
            EXPECT_EQ(bracketNear(png, arm.x, arm.y), screen) << arm.what << " in " << path;
        // Between the brackets, above the text: nothing.
        EXPECT_EQ(png.At(47 * 4, static_cast<int>(69.6 - 11.625) * 4), 0xFFFFFFu) << path;
    }
}

// The prototype's badge, as a user sees it on drawn pages: on the top edge of the prototype's
// frame on screen, in the locked picture once the prototype is locked, and neither in print nor
// while the document hides badges. Read from PNG pages and from the PDF, at 4 pixels a point.
TEST_F(DrawingFixture, DrawsThePrototypeBadgeOnScreenWhileItIsShown) {
    const std::string prototype = Write("prototype.txt", "\u00ABput a\u00BB\n");
    const std::string password = Write("password.txt", "open sesame\n");
    const auto png = [&](const std::string& name, const std::string& view) {
        return std::vector<std::string>{"png", (folder / name).string(), "dpi=288", "view=" + view};
    };
    std::vector<std::string> args = {"story", "Prototype", prototype, "prototype", "Prototype"};
    for (const auto& action :
         {png("shown", "screen"), png("print", "print"), std::vector<std::string>{"badge", "off"},
          png("hidden", "screen"), std::vector<std::string>{"badge", "on"},
          std::vector<std::string>{"lock", "password=file:" + password}, png("locked", "screen"),
          std::vector<std::string>{"pdf", (folder / "locked.pdf").string()}})
        args.insert(args.end(), action.begin(), action.end());
    const ProgramRun run = RunProgram(args, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(RunTool("pdftoppm -png -r 288 -singlefile " + Shell((folder / "locked.pdf").string()) + " " +
                      Shell((folder / "locked-pdf").string()))
                  .exitCode,
              0);
    // The story's frame stands 36 pt in from the page's corner. The badge keeps its size on the
    // device, 22 x 14, whatever the zoom: on a PNG page 22 pixels right of the frame's left edge
    // and reaching 8 pixels above its top; on a PDF page (drawn at 72 pixels an inch, then
    // rasterised here at 4 pixels a point) 22 and 8 points. A point inside the badge, clear of
    // its letter, and one above it.
    constexpr unsigned kBadge = 0x2F6FDE, kLockedBadge = 0xD9541E, kWhite = 0xFFFFFF;
    struct Case {
        const char* page;
        double pixelsPerUnit;  // the badge's device unit, in pixels of the page read back
        unsigned inside;
    };
    const Case cases[] = {
        {"shown/page-0001.png", 1, kBadge},  {"print/page-0001.png", 1, kWhite},
        {"hidden/page-0001.png", 1, kWhite}, {"locked/page-0001.png", 1, kLockedBadge},
        {"locked-pdf.png", 4, kLockedBadge},
    };
    for (const Case& c : cases) {
        const PngPixels pixels((folder / c.page).string());
        ASSERT_TRUE(pixels.Loaded()) << c.page;
        const auto at = [&](double x, double y) {
            return pixels.At(static_cast<int>(36 * 4 + x * c.pixelsPerUnit),
                             static_cast<int>(36 * 4 + y * c.pixelsPerUnit));
        };
        EXPECT_EQ(at(22 + 3.5, -8 + 4.5), c.inside) << std::hex << c.page;
        EXPECT_EQ(at(22 + 3.5, -8 - 2.5), kWhite) << std::hex << c.page;
    }
}

// A run's attributes as drawn, read back from the PDF (its words and fonts) and from PNG pixels.
struct AttributeFixture : DrawingFixture {
    template <class Value, class T>
    void Apply(int32 start, int32 length, ClassID cls, const T& value) {
        InterfacePtr<Value> attribute(static_cast<Value*>(CreateObject(cls, PMIID{Value::kDefaultIID})));
        attribute->Set(value);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                           host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
            ->ApplyOverrides(start, length, list);
    }

    std::string Png() {
        const std::string path = (folder / "page.png").string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::string message;
        host_drawing::DrawOptions options;
        options.dpi = 144;
        EXPECT_TRUE(host_drawing::PageDrawer(Db(), options, nullptr)
                        .WritePNG(host_drawing::ListDocumentPages(Db()).front(), out, &message))
            << message;
        std::fclose(out);
        return path;
    }

    UID story = kInvalidUID;
};

TEST_F(AttributeFixture, DrawsSizeScaleFaceColourTintShiftAndLines) {
    // Each line in a frame at (100, 100), 14.4 pt apart (the shift does not move lines):
    // 0 "abc" twice as wide, 1 "def" 6 pt higher, 2 "bold" bold, 3 "oblique" italic,
    // 4 blocks in red at half tint, 5 "..." underlined, 6 "..." struck through, 7 "..." plain.
    story = builder.AddStory(u"abc\rdef\rbold\roblique\r\u2588\u2588\r...\r...\r...");
    builder.AddTextFrame(story, {100, 100, 400, 400});
    Apply<ITextAttrRealNumber>(0, 3, host::kTextAttrXGlyphScaleBoss, 2.0);
    Apply<ITextAttrRealNumber>(4, 3, host::kTextAttrBaselineShiftBoss, 6.0);
    Apply<ITextAttrFont>(8, 4, host::kTextAttrFontStyleBoss, PMString("Bold"));
    Apply<ITextAttrFont>(13, 7, host::kTextAttrFontStyleBoss, PMString("Italic"));
    const UID red = host::NewColorSwatch(Db(), u"Red", ISwatch::kRGB, {1, 0, 0});
    Apply<ITextAttrUID>(21, 2, host::kTextAttrColorBoss, red);
    Apply<ITextAttrRealNumber>(21, 2, host::kTextAttrShadeBoss, 50.0);
    Apply<ITextAttrUnderline>(24, 3, host::kTextAttrUnderlineBoss, 1);
    Apply<ITextAttrBoolean>(28, 3, host::kTextAttrStrikethroughBoss, kTrue);

    const std::string pdf = Pdf();
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    const auto baseline = [](int line) { return 100 + 14.4 * line + 9.6; };
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0].text, "abc");
    EXPECT_NEAR(words[0].xMax - words[0].xMin, 36, kTolerance);
    EXPECT_TRUE(WordAt(words, "def", {1, 100, baseline(1) - 6}));
    const std::string fonts = RunTool("pdffonts " + Shell(pdf)).output;
    for (const char* face : {"DejaVuSansMono ", "DejaVuSansMono-Bold ", "DejaVuSansMono-Oblique "})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;

    const PngPixels png(Png());
    ASSERT_TRUE(png.Loaded());
    const auto pixel = [&png](double x, double y) {
        return png.At(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    // The blocks' middle: red mixed half with white.
    const unsigned block = pixel(106, baseline(4) - 4);
    EXPECT_EQ(block >> 16, 0xFFu);
    EXPECT_NEAR(static_cast<int>((block >> 8) & 0xFF), 0x80, 2);
    // Under the dots' baseline, and halfway up them: a line only where one is drawn.
    EXPECT_NE(pixel(103, baseline(5) + 1.2), 0xFFFFFFu);
    EXPECT_EQ(pixel(103, baseline(7) + 1.2), 0xFFFFFFu);
    EXPECT_NE(pixel(103, baseline(6) - 3), 0xFFFFFFu);
    EXPECT_EQ(pixel(103, baseline(7) - 3), 0xFFFFFFu);
}

// Fills and strokes from process swatches at their tints.
TEST_F(AttributeFixture, FillsFramesWithProcessColoursAtTheirTints) {
    struct Case {
        const char* name;
        int32 space;
        std::vector<double> components;
        double tint;
        unsigned expected;
    };
    const Case cases[] = {
        {"RGB", ISwatch::kRGB, {0, 0.5, 1}, -1, 0x0080FF},
        {"CMYK cyan", ISwatch::kCMYK, {1, 0, 0, 0}, -1, 0x00FFFF},
        {"CMYK with black", ISwatch::kCMYK, {0, 1, 0, 0.5}, -1, 0x800080},
        {"RGB at 20 %", ISwatch::kRGB, {0, 0, 0}, 20, 0xCCCCCC},
    };
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const std::string name = c.name;
        const UID swatch =
            host::NewColorSwatch(Db(), std::u16string(name.begin(), name.end()), c.space, c.components);
        const UID frame = builder.AddGraphicFrame({10.0 + 50 * n, 10, 50.0 + 50 * n, 50});
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kApplyGraphicAttributesCmdBoss));
        InterfacePtr<IGraphicAttributeListData> list(command.get(), UseDefaultIID());
        list->Append(
            InterfacePtr<IGraphicAttribute>(utils->CreateIntegerAttribute(host::kFillColorAttr, swatch))
                .get());
        if (c.tint >= 0)
            list->Append(
                InterfacePtr<IGraphicAttribute>(utils->CreateRealAttribute(host::kFillTintAttr, c.tint))
                    .get());
        command->SetItemList(UIDList(Db(), frame));
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    const PngPixels png(Png());
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const unsigned got = png.At(static_cast<int>(2 * (30 + 50 * n)), 60);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                        static_cast<int>((cases[n].expected >> shift) & 0xFF), 1)
                << cases[n].name;
    }
}

}  // namespace
