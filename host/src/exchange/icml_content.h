#pragma once
// What the host's ICML reader takes from an ICML document: its stories (the first one and the
// stories of inline text frames inside it), each a main thread and one thread per table cell
// with their text, runs and the objects their characters stand for; destinations and hyperlinks.
// The story builder makes a story of it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"
#include "host/inline_items.h"
#include "host/label_records.h"
#include "host/tables.h"

namespace host::icml {

// One run of attributes over the text start..end of a thread, as read: its style reference and
// its overrides by long tag name.
struct Run {
    int32 start = 0;
    int32 end = 0;
    std::string style;
    std::vector<std::pair<std::string, std::string>> overrides;
};

// A picture of an inline frame or a graphic cell.
struct Picture {
    bool present = false;
    PMRect bounds;
    PMMatrix matrix;
    int32 kind = 0;  // host::PictureKind
    PMRect contentBounds;
    bool linked = false;
    std::string uri;
    std::string providerName;
};

struct InlineFrame {
    PMReal width = 0;
    PMReal height = 0;
    AnchoredSettings settings;
    int32 settingsMask = 0;  // the AnchoredSettingsMask bits read
    bool placed = false;     // its bounds and matrix were read
    PMRect bounds;
    PMMatrix matrix;
    Picture picture;
    int32 textStory = -1;  // the story of its text frame, when it is one
    int32 columns = 1;
    PMReal gutter = 12;
};

struct TextAnchor {
    std::string self;
    std::string name;
    bool automaticName = false;
    bool flagged = false;
};

struct Cell {
    GridArea area;
    ClassID content{};
    CellAttributeList attributes;
    int32 thread = 0;  // its thread in the story
    Picture picture;
};

struct Table {
    int32 rows = 0;
    int32 columns = 0;
    int32 headerRows = 0;
    int32 footerRows = 0;
    std::vector<RowAttributeList> rowAttributes;
    std::vector<Cell> cells;
};

// A character that stands for an object: its index in its thread and the object, by kind and
// index in its story's list of that kind.
struct StoryObject {
    enum Kind { kAnchor, kTable, kFrame };
    int32 index = 0;
    Kind kind = kAnchor;
    std::size_t item = 0;
};

struct Thread {
    std::u16string text;
    std::vector<Run> paragraphs;
    std::vector<Run> characters;
    std::vector<StoryObject> objects;
};

struct StoryContent {
    std::string self;
    int32 depth = 0;  // how many inline text frames hold it
    std::vector<Thread> threads;
    std::vector<TextAnchor> anchors;
    std::vector<Table> tables;
    std::vector<InlineFrame> frames;
};

// A destination a hyperlink leads to that is not a text anchor of the stories: a URL, a page of
// the document, or a text anchor elsewhere in the document, found by name.
struct Destination {
    enum Kind { kURL, kPage, kTextAnchor };
    Kind kind = kURL;
    std::string name;
    bool automaticName = false;
    std::string url;
    int32 pageIndex = 0;
    PMReal zoom = 0;
    int32 zoomSetting = 0;
};

struct TextSource {
    std::string story;  // the Self of its story; empty for the first story
    int32 start = 0;
    int32 length = 0;
    bool crossReference = false;
    std::string format;
    bool usesDestinationText = true;
    bool locked = false;
};

struct Hyperlink {
    std::string source;
    std::string name;
    bool hidden = false;
    bool borderVisible = false;
    int32 width = 1;
    int32 highlight = 0;
    UID borderColor = kInvalidUID;
    int32 borderStyle = 0;
    bool toFile = false;  // a list destination whose first item is a string: the file's path
    std::string path;
    std::string destination;  // an object destination's reference ("HyperlinkURLDestination/u1")
};

struct ICMLContent {
    std::vector<StoryContent> stories;
    std::map<std::string, Destination> destinations;
    std::map<std::string, TextSource> sources;
    std::vector<Hyperlink> hyperlinks;
};

// Makes the first story of the content, with everything it holds, in the document; answers it.
UID BuildStory(IDataBase* db, const ICMLContent& content);

}  // namespace host::icml
