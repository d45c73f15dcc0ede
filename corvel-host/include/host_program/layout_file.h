#pragma once
// corvel-host's layout files: JSON that states the page size, the masters with their frames,
// the document's pages with the master each uses and the frames placed on it, and the one story
// that may grow by pages. Read whole and checked before anything is built, so that a bad layout
// builds nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host_program {

// A colour: a swatch the document always has ("None", "Paper", "Black", "Registration"), or an
// RGB colour written "#RRGGBB".
struct LayoutColour {
    std::string swatch;  // empty for an RGB colour
    uint8_t red = 0, green = 0, blue = 0;
};

struct LayoutFrame {
    std::string name;
    // On its page, in points from the page's top-left corner.
    double left = 0, top = 0, right = 0, bottom = 0;
    int32_t columns = 1;
    double gutter = 12;
    double insets[4] = {0, 0, 0, 0};  // left, top, right, bottom
    std::optional<LayoutColour> fill;
    std::optional<LayoutColour> stroke;
    // The story file (an absolute path), or the frame this one continues the story of; a frame
    // with neither shows a new empty story.
    std::string story;
    std::string continues;
    // Where the frame is written, for messages: "FILE:LINE:COLUMN: pages[0].frames[1]".
    std::string where;
};

struct LayoutMaster {
    std::string prefix;    // "A" of "A-Body"
    std::string baseName;  // "Body"
    std::vector<LayoutFrame> frames;
};

struct LayoutPage {
    // Index into Layout::masters; none for a page that shows no master.
    std::optional<std::size_t> master;
    std::vector<LayoutFrame> frames;
};

struct Layout {
    double width = 612, height = 792;
    bool facing = false;
    std::vector<LayoutMaster> masters;
    std::vector<LayoutPage> pages;
    // The frame whose story grows by pages, empty for none, and the document's pages at most.
    std::string grow;
    int32_t pageLimit = 1000;
};

// Reads a layout from `text`; `path` names the file in messages and relative story paths are
// taken from its folder. False with one message: "FILE:LINE:COLUMN: JSON-PATH: what was
// expected".
bool ReadLayout(const std::string& path, const std::string& text, Layout* layout, std::string* error);

}  // namespace host_program
