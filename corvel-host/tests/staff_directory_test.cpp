// The staff directory sample (samples/staff), imported and drawn as scripts/run does it
// (import-staff), against its expected files: the text, the report, the words of the PDF
// (pdftotext -bbox) and its pictures (pdfimages -list); its mail links; no frame overlapping text
// or another frame; and, through pixel probes of the PNG page, each photo fitted into its frame.
// Then the directory grown over eight pages: each page's photos drawn on that page.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "drawn_pages.h"
#include "program_run.h"

namespace {

using Json = nlohmann::json;

const std::string kSample = std::string(SAMPLES) + "/staff";

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::string Describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", b.left, b.top, b.right, b.bottom);
    return text;
}

// The sample is imported once for the suite's tests.
struct StaffDirectoryTest : ::testing::Test {
    static void SetUpTestSuite() {
        out = std::filesystem::temp_directory_path() / ("corvel_staff_" + std::to_string(::getpid()));
        std::filesystem::create_directories(out);
        const std::string command = Quoted(kSample + "/import-staff") + " " + Quoted(CORVEL_HOST) + " " +
                                    Quoted(out.string()) + " >" + Quoted((out / "messages.txt").string()) +
                                    " 2>&1";
        exitCode = std::system(command.c_str());
        report = Json::parse(ReadWhole(out / "staff.json"), nullptr, false);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(out); }

    // The inline frames of the directory's story, each with the file name of its photo.
    static std::vector<std::pair<Box, std::string>> Frames() {
        std::vector<std::pair<Box, std::string>> frames;
        for (const Json& frame : report["inlineFrames"]) {
            if (report["stories"][frame["story"].get<std::size_t>()]["name"] != "Directory")
                continue;
            const Json& b = frame["bounds"];
            frames.push_back({{b[0], b[1], b[2], b[3]},
                              std::filesystem::path(frame["link"].get<std::string>()).filename().string()});
        }
        return frames;
    }

    static inline std::filesystem::path out;
    static inline int exitCode = -1;
    static inline Json report;
};

TEST_F(StaffDirectoryTest, WritesTheExpectedTextReportWordsAndPictures) {
    ASSERT_EQ(exitCode, 0) << ReadWhole(out / "messages.txt");
    EXPECT_EQ(ReadWhole(out / "staff.txt"), ReadWhole(kSample + "/expected/staff.txt"));
    // The report as expected, each picture's link by its file name (the sample's folder varies).
    Json named = report;
    for (Json& frame : named["inlineFrames"])
        if (frame["link"].is_string())
            frame["link"] = std::filesystem::path(frame["link"].get<std::string>()).filename().string();
    EXPECT_EQ(named, Json::parse(ReadWhole(kSample + "/expected/staff.json"))) << named.dump(2);
    // The PDF's words, where they stand, and its pictures: each photo once, JPEGs kept as JPEG.
    std::string words;
    for (const PdfWord& word : ReadPdfWords((out / "staff.pdf").string()))
        words += std::to_string(word.page) + " " + word.text + " " +
                 Describe({word.xMin, word.yMin, word.xMax, word.yMax}) + "\n";
    EXPECT_EQ(words, ReadWhole(kSample + "/expected/words.txt"));
    std::string images;
    for (const PdfImage& image : ReadPdfImages((out / "staff.pdf").string()))
        images += std::to_string(image.page) + " " + std::to_string(image.width) + "x" +
                  std::to_string(image.height) + " " + image.encoding + "\n";
    EXPECT_EQ(images, ReadWhole(kSample + "/expected/images.txt"));
}

TEST_F(StaffDirectoryTest, LinksEachNameToItsMailAddress) {
    ASSERT_EQ(exitCode, 0) << ReadWhole(out / "messages.txt");
    std::vector<std::string> addresses;
    for (const PdfLink& link : ReadPdfLinks((out / "staff.pdf").string())) {
        EXPECT_EQ(link.kind, "uri");
        addresses.push_back(link.target);
    }
    const std::vector<std::string> expected = {
        "mailto:ada.brook@example.com", "mailto:ben.carver@example.com", "mailto:cleo.dunn@example.com",
        "mailto:dev.ellis@example.com", "mailto:eve.frost@example.com",  "mailto:finn.gale@example.com"};
    EXPECT_EQ(addresses, expected);
}

TEST_F(StaffDirectoryTest, NoFrameOverlapsTextOrAnotherFrame) {
    ASSERT_EQ(exitCode, 0) << ReadWhole(out / "messages.txt");
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].first.Overlaps(frames[j].first))
                << frames[i].second << " and " << frames[j].second;
    // The directory's page is the layout's first, at the pasteboard's origin.
    const std::vector<PdfWord> words = ReadPdfWords((out / "staff.pdf").string());
    ASSERT_FALSE(words.empty());
    for (const PdfWord& word : words)
        for (const auto& [frame, photo] : frames)
            EXPECT_FALSE(frame.Overlaps({word.xMin, word.yMin, word.xMax, word.yMax}))
                << word.text << " over " << photo << "'s frame " << Describe(frame);
}

// The photos: their pixels, and where each lies inside its 72 pt frame, fitted proportionally and
// centred (from the frame's top-left): portraits 60 x 80 at 0.9, landscapes 96 x 64 at 0.75,
// squares 64 x 64 at 1.125, each with its background colour.
struct Photo {
    const char* name;
    const char* pixels;
    Box bounds;
    unsigned background;
};
constexpr Photo kPhotos[] = {
    {"ada.png", "60x80", {9, 0, 63, 72}, 0x4682B4},  {"ben.jpg", "96x64", {0, 12, 72, 60}, 0x2E8B57},
    {"cleo.png", "64x64", {0, 0, 72, 72}, 0xCD5C5C}, {"dev.jpg", "60x80", {9, 0, 63, 72}, 0xDAA520},
    {"eve.png", "96x64", {0, 12, 72, 60}, 0x6A5ACD}, {"finn.jpg", "64x64", {0, 0, 72, 72}, 0x008B8B},
};

const Photo* FindPhoto(const std::string& name) {
    for (const Photo& photo : kPhotos)
        if (name == photo.name)
            return &photo;
    return nullptr;
}

bool NearColour(unsigned a, unsigned b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

// Just inside each corner of the photo in the frame at `frame` (page points, the page drawn at
// 72 dpi) the photo shows its background.
void ExpectPhotoCorners(const PngPixels& page, const Box& frame, const Photo& photo) {
    const Box& b = photo.bounds;
    for (const auto& [x, y] : {std::pair{b.left + 2, b.top + 2},
                               {b.right - 3, b.top + 2},
                               {b.left + 2, b.bottom - 3},
                               {b.right - 3, b.bottom - 3}}) {
        const unsigned pixel = page.At(static_cast<int>(frame.left + x), static_cast<int>(frame.top + y));
        EXPECT_TRUE(NearColour(pixel, photo.background))
            << photo.name << " at " << x << "," << y << ": 0x" << std::hex << pixel;
    }
}

// Each photo lies inside its frame as kPhotos says: just inside each corner it shows its
// background; just outside each side, where the frame has room, the page is white.
TEST_F(StaffDirectoryTest, FitsEachPhotoIntoItsFrame) {
    ASSERT_EQ(exitCode, 0) << ReadWhole(out / "messages.txt");
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), std::size(kPhotos));
    const PngPixels page((out / "pages" / "page-0001.png").string());
    ASSERT_TRUE(page.Loaded());
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const Photo& photo = kPhotos[n];
        const Box& frame = frames[n].first;
        const std::string& name = frames[n].second;
        EXPECT_EQ(name, photo.name);
        EXPECT_DOUBLE_EQ(frame.right - frame.left, 72) << name;
        EXPECT_DOUBLE_EQ(frame.bottom - frame.top, 72) << name;
        const Box& b = photo.bounds;
        auto at = [&](double x, double y) {
            return page.At(static_cast<int>(frame.left + x), static_cast<int>(frame.top + y));
        };
        ExpectPhotoCorners(page, frame, photo);
        const double middleX = (b.left + b.right) / 2, middleY = (b.top + b.bottom) / 2;
        for (const auto& [x, y] : {std::pair{b.left - 3, middleY},
                                   {b.right + 2, middleY},
                                   {middleX, b.top - 3},
                                   {middleX, b.bottom + 2}})
            if (x >= 0 && x < 72 && y >= 0 && y < 72) {
                EXPECT_EQ(at(x, y), 0xFFFFFFu) << name << " at " << x << "," << y;
            }
    }
}

// The directory grown over eight pages: its six rows eight times, the layout growing the
// directory's story a page at a time from the page its frame stands on (the first, or the second
// after an empty one), drawn in one run and after the document is saved and opened again.
struct GrownStaffDirectoryTest : ::testing::Test {
    struct Run {
        const char* name;
        int firstPage;  // of the directory
        ProgramRun run;
        Json report;
    };

    static void SetUpTestSuite() {
        folder =
            std::filesystem::temp_directory_path() / ("corvel_grown_staff_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The sample's rows eight times, each photo by its full path.
        std::string rows = "name,title,email,photo\n";
        const std::string sample = ReadWhole(kSample + "/staff.csv");
        for (int copy = 0; copy < 8; ++copy)
            for (std::size_t at = sample.find('\n') + 1; at < sample.size();) {
                const std::size_t end = sample.find('\n', at);
                const std::string row = sample.substr(at, end - at);
                const std::size_t photo = row.rfind(',') + 1;
                rows += row.substr(0, photo) + kSample + "/" + row.substr(photo) + "\n";
                at = end + 1;
            }
        Write("staff.csv", rows);
        const std::string frame = R"({"frames": [{"name": "Directory", "bounds": [36, 36, 384, 559]}]})";
        Write("first.json",
              R"({"page": {"size": [420, 595]}, "grow": {"story": "Directory"}, "pages": [)" + frame + "]}");
        Write("second.json", R"({"page": {"size": [420, 595]}, "grow": {"story": "Directory"}, "pages": [)"
                             R"({"frames": []}, )" +
                                 frame + "]}");
        const std::string data = (folder / "staff.csv").string();
        auto import = [&](const std::string& layout, const std::string& name) {
            return std::vector<std::string>{"layout",
                                            (folder / layout).string(),
                                            "story",
                                            "Prototype",
                                            kSample + "/prototype.icml",
                                            "import",
                                            "Directory",
                                            "Prototype",
                                            data,
                                            "header=1",
                                            "report",
                                            Path(name + ".json"),
                                            "pdf",
                                            Path(name + ".pdf")};
        };
        runs.push_back({"first", 1, {}, {}});
        std::vector<std::string> first = import("first.json", "first");
        first.insert(first.end(), {"save", Path("grown.hdoc")});
        runs.back().run = RunProgram(first, folder);
        runs.push_back({"second", 2, RunProgram(import("second.json", "second"), folder), {}});
        runs.push_back({"opened",
                        1,
                        RunProgram({"--open", Path("grown.hdoc"), "report", Path("opened.json"), "pdf",
                                    Path("opened.pdf"), "png", Path("pages"), "pages=5"},
                                   folder),
                        {}});
        for (Run& r : runs)
            r.report = Json::parse(ReadWhole(folder / (std::string(r.name) + ".json")), nullptr, false);
    }
    static void TearDownTestSuite() {
        runs.clear();
        std::filesystem::remove_all(folder);
    }

    static std::string Path(const std::string& name) { return (folder / name).string(); }
    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // The directory's photos by page: their pixel sizes, sorted, as the report places them.
    static std::map<int, std::vector<std::string>> ReportedPhotos(const Json& report) {
        std::map<int, std::vector<std::string>> pages;
        for (const Json& frame : report["inlineFrames"]) {
            if (report["stories"][frame["story"].get<std::size_t>()]["name"] != "Directory")
                continue;
            const Photo* photo =
                FindPhoto(std::filesystem::path(frame["link"].get<std::string>()).filename().string());
            pages[frame["page"].is_number() ? frame["page"].get<int>() : 0].push_back(photo ? photo->pixels
                                                                                            : "unknown");
        }
        for (auto& [page, photos] : pages)
            std::sort(photos.begin(), photos.end());
        return pages;
    }

    // The pictures of a PDF by page, as pdfimages lists them: their pixel sizes, sorted.
    static std::map<int, std::vector<std::string>> DrawnPhotos(const std::string& pdf) {
        std::map<int, std::vector<std::string>> pages;
        for (const PdfImage& image : ReadPdfImages(pdf))
            pages[image.page].push_back(std::to_string(image.width) + "x" + std::to_string(image.height));
        for (auto& [page, photos] : pages)
            std::sort(photos.begin(), photos.end());
        return pages;
    }

    static inline std::filesystem::path folder;
    static inline std::vector<Run> runs;
};

// Each page shows the six photos of its six rows, where the report places them.
TEST_F(GrownStaffDirectoryTest, DrawsEveryPhotoOnThePageOfItsLine) {
    std::vector<std::string> six;
    for (const Photo& photo : kPhotos)
        six.push_back(photo.pixels);
    std::sort(six.begin(), six.end());
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(r.run.exitCode, 0) << r.run.errors;
        std::map<int, std::vector<std::string>> expected;
        for (int page = r.firstPage; page < r.firstPage + 8; ++page)
            expected[page] = six;
        EXPECT_EQ(ReportedPhotos(r.report), expected);
        EXPECT_EQ(DrawnPhotos(Path(std::string(r.name) + ".pdf")), expected);
    }
}

// On a later page drawn as PNG, the photo of each row stands in its frame, at the place the
// report gives on that page.
TEST_F(GrownStaffDirectoryTest, ShowsThePhotosOfALaterPageInTheirFrames) {
    const Run& opened = runs.back();
    ASSERT_EQ(opened.run.exitCode, 0) << opened.run.errors;
    const PngPixels page(Path("pages/page-0005.png"));
    ASSERT_TRUE(page.Loaded());
    int shown = 0;
    for (const Json& frame : opened.report["inlineFrames"]) {
        if (frame["page"] != 5)
            continue;
        const Photo* photo =
            FindPhoto(std::filesystem::path(frame["link"].get<std::string>()).filename().string());
        ASSERT_NE(photo, nullptr);
        const Json& b = frame["bounds"];
        ExpectPhotoCorners(page, {b[0], b[1], b[2], b[3]}, *photo);
        ++shown;
    }
    EXPECT_EQ(shown, 6);
}

}  // namespace
