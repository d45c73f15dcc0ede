/*
 * Reads a layout written as JSON into a Layout and refuses the text at the first problem, with a
 * message that gives the file, line, column and key. ReadLayout makes a LayoutReader for one text.
 * The reader checks the raw text's shape, parses it, then reads page size, masters, pages and
 * growth in that order, since later parts look up what earlier ones recorded. Names of masters and
 * frames are gathered on the way, and the links between frames are checked last, when every frame
 * is known. A problem found on the way is thrown as a LayoutError, which ReadLayout turns into
 * false, an error text and an empty Layout.
 */
#include "host_program/layout_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "json_places.h"

namespace host_program {
namespace {

using nlohmann::json;

// Deeper nesting than any layout needs is refused before it is walked.
constexpr std::size_t kDepthAtMost = 32;
// More columns than a frame can hold are refused as the host's columns command refuses them.
constexpr int32_t kColumnsAtMost = 40;
// The most pages a document has, the pages a layout names or a growing story's limit.
constexpr int32_t kPagesAtMost = 100000;

// A page size that a layout may give by name, in points. The name must match exactly, so "a4" is
// refused.
struct PageSize {
    std::string_view name;
    double width, height;
};
// The sizes are upright; a page on its side is written as a pair, such as [792, 612] for a Letter
// page.
constexpr PageSize kPageSizes[] = {
    {"A4", 595.276, 841.89}, {"A5", 419.528, 595.276}, {"Letter", 612, 792}, {"Legal", 612, 1008}};

// Colour names taken as they are, matched whole and with their case. "black" is not found here,
// goes on to the #RRGGBB test and fails there.
constexpr std::string_view kSwatches[] = {"None", "Paper", "Black", "Registration"};

// Thrown to end the reading with the message made.
struct LayoutError {
    // Complete as it stands, place included: ReadLayout hands it to its caller unchanged.
    std::string message;
};

// Reads one text once. fMasters and fFrames fill up as the reading goes on, so a second Read on
// the same reader would meet its own names as duplicates.
class LayoutReader {
public:
    LayoutReader(const std::string& path, const std::string& text) : fPath(path), fText(text), fLines(text) {
        std::error_code error;
        // Story paths are taken from the layout's own folder, not from the working directory. If
        // no absolute path can be made, the folder of the path as given serves instead of an
        // exception.
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        fFolder = (error ? std::filesystem::path(path) : absolute).parent_path();
    }

    // The order matters. Frames are tested against the page size, pages look up masters by name,
    // and growth needs the frames and the number of pages. The layout must come in empty, because
    // masters are referred to by their index in its list.
    void Read(Layout* layout) {
        const json root = Parse();
        Keys(root, "", {"page", "masters", "pages", "grow"});
        if (root.contains("page"))
            ReadPage(root["page"], layout);
        // Copied even when the layout has no "page", so that the frames' bounds are tested against
        // the size the Layout really carries.
        fPageWidth = layout->width;
        fPageHeight = layout->height;
        if (root.contains("masters"))
            ReadMasters(Array(root["masters"], "masters", "a list of masters"), layout);
        // A layout without "pages" gets one page without frames of its own, showing the first
        // master if there is one. An empty list is different: ReadPages refuses it.
        if (root.contains("pages"))
            ReadPages(Array(root["pages"], "pages", "a list of pages"), layout);
        else
            layout->pages.push_back(
                {layout->masters.empty() ? std::nullopt : std::optional<std::size_t>(0), {}});
        if (root.contains("grow"))
            ReadGrow(root["grow"], layout);
        // Must wait until masters and pages are both read, since a frame may continue one that is
        // written further on.
        CheckThreads(*layout);
    }

private:
    // Gives the parsed text, known to be an object without repeated keys. Until Walk has run,
    // errors are placed by their offset in the text, with Place; after it they can be placed by
    // key, with Where.
    json Parse() {
        // The JSON reader takes a NUL byte for the end of the text.
        if (const std::size_t nul = fText.find('\0'); nul != std::string::npos)
            throw LayoutError{Place(nul) + ": a NUL byte, which no layout holds"};
        CheckShape();
        json root;
        try {
            root = json::parse(fText);
        } catch (const json::parse_error& error) {
            // The library's own words after its place, which is given again in ours.
            std::string what = error.what();
            const std::size_t colon = what.find(": ", what.find("parse error"));
            what = colon == std::string::npos ? what : what.substr(colon + 2);
            // The library counts bytes from 1 and Place counts from 0. A byte of 0 stays 0, as
            // subtracting from it would wrap to a huge offset.
            throw LayoutError{Place(error.byte > 0 ? error.byte - 1 : 0) + ": " + what};
        } catch (const json::exception& error) {
            // A number too large to hold: placed where its text stands.
            const std::string what = error.what();
            // This exception carries no byte position, but its text quotes the number. For '1e999'
            // the part between the first and last quote is 1e999, which is then looked for in the
            // layout; if it is not found, the start of the text is named.
            const std::size_t quote = what.find('\'');
            const std::string number = quote == std::string::npos
                                           ? std::string()
                                           : what.substr(quote + 1, what.rfind('\'') - quote - 1);
            const std::size_t at = number.empty() ? std::string::npos : fText.find(number);
            throw LayoutError{Place(at == std::string::npos ? 0 : at) + ": a number out of range: " + number};
        }
        std::string repeated;
        // The JSON library accepts a repeated key without an error and one value would silently
        // win, so the raw text is walked to find repeats.
        if (!fPlaces.Walk(fText, &repeated))
            throw LayoutError{Where(repeated) + ": a key given twice"};
        if (!root.is_object())
            Fail("", "an object with \"page\", \"masters\", \"pages\" and \"grow\"");
        return root;
    }

    // Nesting deeper than any layout needs, and more pages than a document may have, are refused
    // before the text is read into values, which for a text of a million pages takes long.
    void CheckShape() const {
        // Brackets and strings are followed in one pass without checking the syntax, so malformed
        // text passes through here and is reported by the parser.
        std::size_t depth = 0;
        // Brackets and commas inside strings must not count, or a frame named "a]" would upset the
        // depth.
        bool inString = false;
        bool inObject = false;       // the layout is an object
        std::size_t keyAt = 0;       // the opening quote of the last key of the layout's object
        // Tells keys from values at the top level: a string is a key just after the opening brace
        // or a comma. In {"x": "pages"} the second string is a value and leaves keyAt on "x".
        bool keyNext = false;        // the next string in the layout's object is a key
        bool inPages = false;        // within the list of pages
        std::size_t pageCommas = 0;  // between its elements
        bool anyPage = false;
        for (std::size_t at = 0; at < fText.size(); ++at) {
            const char c = fText[at];
            if (inString) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                at += c == '\\' ? 1 : 0;
                inString = c != '"';
                continue;
            }
            // Depth 2 is directly inside the list of pages. In [{"frames": [1, 2]}, {}] the comma
            // between 1 and 2 is at depth 4 and is not counted; the one between the pages is.
            if (inPages && depth == 2 && c == ',')
                ++pageCommas;
            else if (inPages && depth >= 2 && c != ']' && c != ' ' && c != '\t' && c != '\n' && c != '\r')
                anyPage = true;
            if (c == '"') {
                inString = true;
                if (depth == 1 && keyNext)
                    keyAt = at;
                keyNext = false;
            } else if (c == '[' || c == '{') {
                // The 32nd level passes and the 33rd is refused at its opening bracket.
                if (++depth > kDepthAtMost)
                    throw LayoutError{Place(at) + ": values nested deeper than " +
                                      std::to_string(kDepthAtMost) + " levels"};
                if (depth == 1)
                    inObject = keyNext = c == '{';
                // Seven characters cover the word with both its quotes, so a longer key such as
                // "pagesX" does not match.
                inPages = inPages || (depth == 2 && c == '[' && fText.compare(keyAt, 7, "\"pages\"") == 0);
            } else if ((c == ']' || c == '}') && depth > 0) {
                // The test for a depth above 0 keeps a stray closing bracket from wrapping the
                // unsigned depth; the parser reports the stray one.
                if (--depth == 1 && inPages) {
                    // One page more than there are commas: [{}, {}] has one comma and two pages.
                    // "[ ]" has no commas either but holds nothing, which is why anyPage is needed
                    // to tell it from a list of one.
                    const std::size_t pages = anyPage ? pageCommas + 1 : 0;
                    if (pages > static_cast<std::size_t>(kPagesAtMost))
                        throw LayoutError{Place(keyAt) + ": pages: expected at most " +
                                          std::to_string(kPagesAtMost) + " pages; the layout names " +
                                          std::to_string(pages)};
                    inPages = false;
                }
            } else if (c == ',' && depth == 1) {
                keyNext = inObject;
            }
        }
    }

    std::string Place(std::size_t offset) const {
        std::size_t line = 0, column = 0;
        fLines.LineAndColumn(offset, &line, &column);
        return fPath + ":" + std::to_string(line) + ":" + std::to_string(column);
    }
    // The place and name of a value by its key path, such as pages[0].frames[1].name. The empty
    // path stands for the whole layout.
    std::string Where(const std::string& path) const {
        return Place(fPlaces.OffsetOf(path)) + ": " + (path.empty() ? "the layout" : path);
    }
    // Does not return, so callers use a value or an iterator straight after their test without
    // another branch.
    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const {
        throw LayoutError{Where(path) + ": expected " + expected};
    }
    // Builds the key paths that Where looks up: "page" and "size" give "page.size", while a key of
    // the layout itself has no dot before it. Element adds an index counted from 0.
    static std::string Member(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string Element(const std::string& path, std::size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

    // Every key of the object is one of `known`.
    void Keys(const json& object, const std::string& path,
              std::initializer_list<std::string_view> known) const {
        // An unknown key is refused rather than skipped, so a misspelt one cannot quietly leave a
        // default in place. The value must already be known to be an object, which is why callers
        // pass it through Object first.
        for (const auto& [key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) != known.end())
                continue;
            std::string list;
            for (std::string_view name : known)
                list += (list.empty() ? "" : ", ") + std::string(name);
            throw LayoutError{Where(Member(path, key)) + ": unknown key \"" + key +
                              "\"; known keys: " + list};
        }
    }
    // Gives back the same reference it was given, so the check can stand inside another call. The
    // reference lives as long as the parsed root that Read holds.
    const json& Object(const json& value, const std::string& path, const std::string& what) const {
        if (!value.is_object())
            Fail(path, what);
        return value;
    }
    const json& Array(const json& value, const std::string& path, const std::string& what) const {
        if (!value.is_array())
            Fail(path, what);
        return value;
    }
    // Empty text is refused too. CheckThreads relies on this: an empty continuation there means
    // that none was written.
    std::string String(const json& value, const std::string& path, const std::string& what) const {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            Fail(path, what);
        return value.get<std::string>();
    }
    // Takes whole and fractional numbers from `least` to a million, which is included. With
    // `leastAllowed` false the lower end itself is refused, as for a page width of 0.
    double Number(const json& value, const std::string& path, const std::string& what, double least,
                  bool leastAllowed) const {
        if (!value.is_number())
            Fail(path, what);
        const double number = value.get<double>();
        if (!std::isfinite(number) || number < least || (!leastAllowed && number == least) || number > 1e6)
            Fail(path, what);
        return number;
    }
    int32_t Count(const json& value, const std::string& path, const std::string& what, int32_t least,
                  int32_t most) const {
        // A number with a decimal point is refused, even 3.0. One too large for int64_t comes out
        // negative, as 18446744073709551615 does as -1, and then falls below the least of 1 that
        // the callers pass.
        if (!value.is_number_integer() || value.get<int64_t>() < least || value.get<int64_t>() > most)
            Fail(path, what);
        return static_cast<int32_t>(value.get<int64_t>());
    }

    // Sets what the layout gives and leaves the rest at the values Layout starts with.
    void ReadPage(const json& value, Layout* layout) {
        Keys(Object(value, "page", "an object with \"size\" and \"facing\""), "page", {"size", "facing"});
        if (value.contains("size")) {
            const json& size = value["size"];
            const std::string path = "page.size";
            const std::string expected =
                "a page size: \"A4\", \"A5\", \"Letter\", \"Legal\" or [width, height] in points above 0";
            if (size.is_string()) {
                const std::string name = size.get<std::string>();
                const auto found = std::find_if(std::begin(kPageSizes), std::end(kPageSizes),
                                                [&](const PageSize& page) { return page.name == name; });
                if (found == std::end(kPageSizes))
                    Fail(path, expected);
                layout->width = found->width;
                layout->height = found->height;
            } else {
                if (!size.is_array() || size.size() != 2)
                    Fail(path, expected);
                layout->width = Number(size[0], Element(path, 0), expected, 0, false);
                layout->height = Number(size[1], Element(path, 1), expected, 0, false);
            }
        }
        if (value.contains("facing")) {
            if (!value["facing"].is_boolean())
                Fail("page.facing", "true or false");
            layout->facing = value["facing"].get<bool>();
        }
    }

    void ReadMasters(const json& masters, Layout* layout) {
        for (std::size_t m = 0; m < masters.size(); ++m) {
            const std::string path = Element("masters", m);
            Keys(Object(masters[m], path, "a master: an object with \"name\" and \"frames\""), path,
                 {"name", "frames"});
            if (!masters[m].contains("name"))
                Fail(path, "a master with a \"name\"");
            const std::string name = String(masters[m]["name"], Member(path, "name"),
                                            "a master's name: a prefix, a hyphen and a name, as \"A-Body\"");
            // The name splits at its first hyphen: "A-Body-Left" has the prefix "A" and the name
            // "Body-Left". "-Body", "A-" and "Body" are refused, since either part would be
            // missing.
            const std::size_t hyphen = name.find('-');
            if (hyphen == 0 || hyphen == std::string::npos || hyphen + 1 == name.size())
                Fail(Member(path, "name"), "a master's name: a prefix, a hyphen and a name, as \"A-Body\"");
            if (fMasters.contains(name))
                Fail(Member(path, "name"), "a name no other master has");
            // The index is the master's place in layout->masters, because each turn of the loop
            // that does not fail adds exactly one. Pages refer to masters by the full name, prefix
            // included.
            fMasters.emplace(name, m);
            LayoutMaster master{name.substr(0, hyphen), name.substr(hyphen + 1), {}};
            if (masters[m].contains("frames"))
                master.frames = ReadFrames(masters[m]["frames"], Member(path, "frames"), "master " + name);
            layout->masters.push_back(std::move(master));
        }
    }

    void ReadPages(const json& pages, Layout* layout) {
        if (pages.empty())
            Fail("pages", "at least one page");
        // Counted before reading too, unless the key was written with escapes.
        if (pages.size() > static_cast<std::size_t>(kPagesAtMost))
            Fail("pages", "at most " + std::to_string(kPagesAtMost) + " pages; the layout names " +
                              std::to_string(pages.size()));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const std::string path = Element("pages", p);
            Keys(Object(pages[p], path, "a page: an object with \"master\" and \"frames\""), path,
                 {"master", "frames"});
            LayoutPage page;
            // Without a master named, a page shows the first one.
            if (!layout->masters.empty())
                page.master = 0;
            if (pages[p].contains("master")) {
                const json& master = pages[p]["master"];
                // null asks for a page without a master, which leaving the key out does not: that
                // gives the first master.
                if (master.is_null()) {
                    page.master.reset();
                } else {
                    const auto found =
                        fMasters.find(String(master, Member(path, "master"), "a master's name or null"));
                    if (found == fMasters.end())
                        Fail(Member(path, "master"), "the name of one of the layout's masters");
                    page.master = found->second;
                }
            }
            if (pages[p].contains("frames"))
                page.frames = ReadFrames(pages[p]["frames"], Member(path, "frames"), "pages");
            layout->pages.push_back(std::move(page));
        }
    }

    // `scope` groups the frames a frame may continue: the document's pages, or one master.
    std::vector<LayoutFrame> ReadFrames(const json& value, const std::string& path,
                                        const std::string& scope) {
        const json& frames = Array(value, path, "a list of frames");
        std::vector<LayoutFrame> read;
        for (std::size_t f = 0; f < frames.size(); ++f)
            read.push_back(ReadFrame(frames[f], Element(path, f), scope));
        return read;
    }

    // Reads one frame and records its name in fFrames. Optional keys left out keep the values
    // LayoutFrame starts with.
    LayoutFrame ReadFrame(const json& value, const std::string& path, const std::string& scope) {
        Keys(Object(value, path, "a frame: an object with \"name\" and \"bounds\""), path,
             {"name", "bounds", "columns", "gutter", "insets", "fill", "stroke", "story", "continues"});
        LayoutFrame frame;
        // Kept as text, so the frame still carries its place after the reader and its tables are
        // gone.
        frame.where = Where(path);
        if (!value.contains("name"))
            Fail(path, "a frame with a \"name\"");
        frame.name = String(value["name"], Member(path, "name"), "a frame's name: text");
        // Names are shared by the whole layout, so a frame on a page cannot take the name of one
        // on a master. That lets "continues" and "grow" point to a frame by its name alone.
        if (!fFrames.emplace(frame.name, FrameSeen{scope, Member(path, "name"), {}}).second)
            Fail(Member(path, "name"), "a name no other frame has");
        const std::string bounds =
            "[left, top, right, bottom] in points on the page, left < right and top < bottom";
        if (!value.contains("bounds"))
            Fail(path, "a frame with \"bounds\": " + bounds);
        const json& box = value["bounds"];
        if (!box.is_array() || box.size() != 4)
            Fail(Member(path, "bounds"), bounds);
        double sides[4];
        // Negative sides are allowed so that a frame may hang over the page's edge. On a page 612
        // wide, [-20, 10, 100, 50] passes; [-50, 10, 0, 50] just touches the edge and is refused
        // further down.
        for (std::size_t i = 0; i < 4; ++i)
            sides[i] = Number(box[i], Element(Member(path, "bounds"), i), bounds, -1e6, true);
        if (sides[2] <= sides[0] || sides[3] <= sides[1])
            Fail(Member(path, "bounds"), bounds);
        // A frame wholly off its page shows on no page drawn or printed: a slip, as a sign or a
        // top and bottom swapped for the page's.
        if (sides[2] <= 0 || sides[0] >= fPageWidth || sides[3] <= 0 || sides[1] >= fPageHeight)
            Fail(Member(path, "bounds"), "bounds that reach onto the page, 0 to " + Points(fPageWidth) +
                                             " across and 0 to " + Points(fPageHeight) +
                                             " down; the frame lies wholly outside it");
        frame.left = sides[0];
        frame.top = sides[1];
        frame.right = sides[2];
        frame.bottom = sides[3];
        if (value.contains("columns"))
            frame.columns = Count(value["columns"], Member(path, "columns"),
                                  "a whole number of columns from 1 to 40", 1, kColumnsAtMost);
        if (value.contains("gutter"))
            frame.gutter =
                Number(value["gutter"], Member(path, "gutter"), "a gutter in points, 0 or more", 0, true);
        if (value.contains("insets"))
            ReadInsets(value["insets"], Member(path, "insets"), &frame);
        if (value.contains("fill"))
            frame.fill = ReadColour(value["fill"], Member(path, "fill"));
        if (value.contains("stroke"))
            frame.stroke = ReadColour(value["stroke"], Member(path, "stroke"));
        // A continuing frame takes its text from the frame before it, so a story of its own would
        // contradict that.
        if (value.contains("story") && value.contains("continues"))
            Fail(Member(path, "continues"), "either a \"story\" or \"continues\", not both");
        if (value.contains("story"))
            frame.story = StoryFile(value["story"], Member(path, "story"));
        if (value.contains("continues")) {
            frame.continues = String(value["continues"], Member(path, "continues"), "the name of a frame");
            // Just noted here, since the frame named may not have been read yet; CheckThreads
            // looks it up at the end.
            fFrames[frame.name].continues = frame.continues;
        }
        return frame;
    }

    // One number sets all four sides alike; a list gives them in the order left, top, right,
    // bottom.
    void ReadInsets(const json& value, const std::string& path, LayoutFrame* frame) const {
        const std::string expected = "insets in points, 0 or more: one number or [left, top, right, bottom]";
        if (value.is_number()) {
            std::fill(std::begin(frame->insets), std::end(frame->insets),
                      Number(value, path, expected, 0, true));
            return;
        }
        if (!value.is_array() || value.size() != 4)
            Fail(path, expected);
        for (std::size_t i = 0; i < 4; ++i)
            frame->insets[i] = Number(value[i], Element(path, i), expected, 0, true);
    }

    LayoutColour ReadColour(const json& value, const std::string& path) const {
        const std::string expected =
            "a colour: \"#RRGGBB\", \"None\", \"Paper\", \"Black\" or \"Registration\"";
        const std::string text = String(value, path, expected);
        LayoutColour colour;
        if (std::find(std::begin(kSwatches), std::end(kSwatches), text) != std::end(kSwatches)) {
            colour.swatch = text;
            return colour;
        }
        // Length, sign and digits are all tested before the conversion, so std::stoul gets exactly
        // six hex digits and can neither throw nor exceed 0xFFFFFF.
        if (text.size() != 7 || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail(path, expected);
        const unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
        // The casts keep the lowest byte. For "#FF8000" the shifts give 0xFF, 0xFF80 and 0xFF8000,
        // so red is 255, green 128 and blue 0.
        colour.red = static_cast<uint8_t>(rgb >> 16);
        colour.green = static_cast<uint8_t>(rgb >> 8);
        colour.blue = static_cast<uint8_t>(rgb);
        return colour;
    }

    // Checks that the story file is there and gives its path; the file is not opened here.
    std::string StoryFile(const json& value, const std::string& path) const {
        const std::string name = String(value, path, "a story file's path");
        // A relative name is joined to the layout's folder, while an absolute one replaces the
        // folder altogether.
        const std::filesystem::path file = fFolder / name;
        std::error_code error;
        // With an error code given, a failed look-up does not throw; it counts as a file that does
        // not exist. Links are followed, so a link to a regular file passes.
        const std::filesystem::file_status status = std::filesystem::status(file, error);
        if (!std::filesystem::exists(status))
            Fail(path, "an existing story file; " + file.string() + " does not exist");
        // Opening a FIFO could wait without end for a writer, and a folder holds no text to read.
        if (!std::filesystem::is_regular_file(status))
            Fail(path, "a story file; " + file.string() +
                           " is not a regular file but a folder, a FIFO or a device");
        // Removes "." and ".." steps from the path's text: "/a/layouts/../text/one.txt" becomes
        // "/a/text/one.txt".
        return file.lexically_normal().string();
    }

    void ReadGrow(const json& value, Layout* layout) {
        Keys(Object(value, "grow", "an object with \"story\" and \"limit\""), "grow", {"story", "limit"});
        if (!value.contains("story"))
            Fail("grow", "the \"story\" that grows: a frame's name");
        layout->grow = String(value["story"], "grow.story", "the name of a frame on the pages");
        // fFrames also holds the masters' frames, whose scope reads like "master A-Body", so
        // finding the name is not enough.
        const auto found = fFrames.find(layout->grow);
        if (found == fFrames.end() || found->second.scope != "pages")
            Fail("grow.story", "the name of a frame on the pages");
        if (value.contains("limit"))
            layout->pageLimit =
                Count(value["limit"], "grow.limit",
                      "a whole number of pages from 1 to " + std::to_string(kPagesAtMost), 1, kPagesAtMost);
        // Tested even when no limit is written, against the value Layout starts with. A layout of
        // 5 pages with a limit of 3 is refused. The cast is lossless, as ReadPages admits at most
        // kPagesAtMost pages.
        if (layout->pageLimit < static_cast<int32_t>(layout->pages.size()))
            Fail("grow.limit", "at least the layout's " + std::to_string(layout->pages.size()) + " pages");
    }

    // Each continuation names a frame of its own pages or master, which no other frame
    // continues; following them back always reaches a frame that holds a story.
    void CheckThreads(const Layout&) const {
        // From a frame to the one that continues it, the reverse of FrameSeen::continues, so that
        // a second claim on the same frame shows up.
        std::map<std::string, std::string> continuedBy;
        for (const auto& [name, seen] : fFrames) {
            if (seen.continues.empty())
                continue;
            // The stored path ends in ".name", five characters, which are exchanged for the key at
            // fault: pages[0].frames[1].name becomes pages[0].frames[1].continues.
            const std::string path = seen.path.substr(0, seen.path.size() - 5) + ".continues";
            const auto before = fFrames.find(seen.continues);
            if (before == fFrames.end() || before->second.scope != seen.scope)
                Fail(path, "the name of a frame " +
                               (seen.scope == "pages" ? std::string("on the pages") : "of " + seen.scope));
            // The map goes by name, not by place in the text. If "B" and "C" both continue "A",
            // "B" is entered first and the error is reported at "C".
            if (!continuedBy.emplace(seen.continues, name).second)
                Fail(path, "a frame no other frame continues: \"" + continuedBy[seen.continues] +
                               "\" continues \"" + seen.continues + "\" already");
        }
        // No frame is continued twice, so a thread followed from a frame either ends or comes
        // back to that frame. Each frame is followed once: a thread met again was followed to
        // its end before.
        std::set<std::string_view> followed;
        // Needs the loop above to have finished: it proved that each name followed here exists, so
        // at() cannot throw. The views point into fFrames, which does not change meanwhile.
        for (const auto& [name, seen] : fFrames) {
            for (std::string_view at = name; !at.empty() && followed.insert(at).second;) {
                // With "B" continuing "C" and "C" continuing "B", the walk from "B" goes to "C"
                // and back to "B", and fails there. A frame that continues itself fails on its
                // first step. An empty name ends the thread.
                at = fFrames.at(std::string(at)).continues;
                if (at == name)
                    Fail(seen.path.substr(0, seen.path.size() - 5) + ".continues",
                         "a thread that starts at a frame with a story; \"" + name + "\" is part of a loop");
            }
        }
    }

    // A length as the layout may write it: up to three decimals, no trailing zeros.
    static std::string Points(double value) {
        std::ostringstream text;
        text << std::round(value * 1000) / 1000;
        return text.str();
    }

    // What later checks need of a frame already read. The scope is "pages" for all pages together,
    // or "master " and the name for a single master, so threads may run from page to page but not
    // between a page and a master.
    struct FrameSeen {
        std::string scope;
        std::string path;  // of its name
        std::string continues;
    };

    std::string fPath;
    // A reference, not a copy: the text passed in must outlive the reader.
    const std::string& fText;
    TextLines fLines;
    std::filesystem::path fFolder;
    JsonPlaces fPlaces;
    std::map<std::string, std::size_t> fMasters;
    std::map<std::string, FrameSeen> fFrames;
    // Set by Read before the first frame is read, from the layout's own size.
    double fPageWidth = 612, fPageHeight = 792;
};

}  // namespace

// True with the layout filled, or false with `error` set and the layout empty, so a half-read one
// is not handed out. `error` is left alone on success. Exceptions other than the two caught here
// pass on to the caller.
bool ReadLayout(const std::string& path, const std::string& text, Layout* layout, std::string* error) {
    *layout = Layout();
    try {
        LayoutReader(path, text).Read(layout);
        return true;
    } catch (const LayoutError& failure) {
        *layout = Layout();
        *error = failure.message;
        return false;
    } catch (const nlohmann::json::exception& failure) {
        *layout = Layout();
        *error = path + ": " + failure.what();
        return false;
    }
}

}  // namespace host_program
