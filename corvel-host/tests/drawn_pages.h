#pragma once
// Reading drawn pages back with Debian's tools, as a user checking a proof would: pdfinfo,
// pdftotext -bbox, pdfimages -list, qpdf (its check and its JSON), and cairo for PNG pixels.

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command, its standard output caught and its error output dropped.
inline ToolRun RunTool(const std::string& command) {
    ToolRun run;
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string Shell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// pdfinfo's page count and the size of the first page ("595.276 x 841.89").
struct PdfInfo {
    int pages = 0;
    std::string size;
};

inline PdfInfo ReadPdfInfo(const std::string& path) {
    PdfInfo info;
    const std::string text = RunTool("pdfinfo " + Shell(path)).output;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex(R"(Page size:\s+([0-9.]+ x [0-9.]+) pts)")))
        info.size = m[1];
    return info;
}

// A word as pdftotext -bbox finds it: its page from 1 and its box, y down from the page's top.
struct PdfWord {
    int page = 0;
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<PdfWord> ReadPdfWords(const std::string& path) {
    std::vector<PdfWord> words;
    const std::string text = RunTool("pdftotext -bbox " + Shell(path) + " -").output;
    static const std::regex kLine(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kLine); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

// pdfimages -list: each image drawn, with its page, size in pixels, encoding and object number.
struct PdfImage {
    int page = 0;
    std::string encoding;
    int object = 0;
    int width = 0, height = 0;
};

inline std::vector<PdfImage> ReadPdfImages(const std::string& path) {
    std::vector<PdfImage> images;
    const std::string text = RunTool("pdfimages -list " + Shell(path)).output;
    static const std::regex kRow(
        R"(^\s*(\d+)\s+\d+\s+\w+\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+(\w+)\s+\w+\s+(\d+)\s+\d+)");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(line, m, kRow))
            images.push_back({std::stoi(m[1]), m[4], std::stoi(m[5]), std::stoi(m[2]), std::stoi(m[3])});
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return images;
}

// The link annotations of a PDF through qpdf's JSON: URI links with their address, links to a
// page with the page's number, links to a named destination with the name and whether the
// document defines it.
struct PdfLink {
    std::string kind;  // "uri", "page" or "named"
    std::string target;
    bool defined = true;
};

inline std::vector<PdfLink> ReadPdfLinks(const std::string& path) {
    using Json = nlohmann::json;
    std::vector<PdfLink> links;
    const Json all = Json::parse(RunTool("qpdf --json=2 " + Shell(path)).output, nullptr, false);
    if (all.is_discarded())
        return links;
    std::map<std::string, int> pageNumbers;
    for (const Json& page : all["pages"])
        pageNumbers[page["object"].get<std::string>()] = page["pageposfrom1"].get<int>();
    const Json& objects = all["qpdf"][1];
    // Named destinations: the leaves of the catalog's name tree, flattened.
    std::vector<std::string> names;
    for (const auto& [key, object] : objects.items()) {
        const Json& value = object.contains("value") ? object["value"] : Json();
        if (value.is_object() && value.contains("/Names") && value["/Names"].is_array()) {
            const Json& list = value["/Names"];
            for (std::size_t n = 0; n + 1 < list.size(); n += 2)
                if (list[n].is_string())
                    names.push_back(list[n].get<std::string>().substr(2));
        }
    }
    for (const auto& [key, object] : objects.items()) {
        const Json& value = object.contains("value") ? object["value"] : Json();
        if (!value.is_object() || value.value("/Subtype", "") != "/Link")
            continue;
        if (value.contains("/A") && value["/A"].value("/S", "") == "/URI") {
            links.push_back({"uri", value["/A"]["/URI"].get<std::string>().substr(2)});
        } else if (value.contains("/Dest") && value["/Dest"].is_array()) {
            const std::string page = value["/Dest"][0].get<std::string>();
            links.push_back({"page", std::to_string(pageNumbers.count(page) ? pageNumbers[page] : 0)});
        } else if (value.contains("/Dest") && value["/Dest"].is_string()) {
            const std::string name = value["/Dest"].get<std::string>().substr(2);
            links.push_back({"named", name, std::find(names.begin(), names.end(), name) != names.end()});
        }
    }
    return links;
}

// A PNG's size and the colour of its pixels.
class PngPixels {
public:
    explicit PngPixels(const std::string& path)
        : fSurface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~PngPixels() { cairo_surface_destroy(fSurface); }
    PngPixels(const PngPixels&) = delete;
    PngPixels& operator=(const PngPixels&) = delete;

    bool Loaded() const { return cairo_surface_status(fSurface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(fSurface); }
    int Height() const { return cairo_image_surface_get_height(fSurface); }
    // The pixel as 0xRRGGBB.
    unsigned At(int x, int y) const {
        cairo_surface_flush(fSurface);
        const unsigned char* row =
            cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
        unsigned pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        return pixel & 0xFFFFFF;
    }

private:
    cairo_surface_t* fSurface;
};
