#pragma once
// The host's ICML writer: XML text helpers and the writer of stories, which walks a story's text
// with its tables, text anchors and inline frames (the stories of inline text frames too) and
// keeps where each character went, so that hyperlinks can name ranges of what was written.

#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/attributes.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/text_model.h"

class ITableModel;

namespace host::icml {

// XML text with '&', '<' and '>' escaped; in attribute values '"' and TAB too.
std::string Escaped(std::string_view text, bool attribute);
// ` name="value"`, the value escaped.
std::string Attribute(std::string_view name, std::string_view value);

// The shortest text that reads back as the same number.
template <class T>
std::string NumberText(T value) {
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::string("0");
}

// Writes stories of one document as ICML Story elements.
class StoryWriter {
public:
    explicit StoryWriter(IDataBase* db) : fDb(db) {}

    // Appends the story's Story element; false when it has no text model and strands, was
    // written already, or holds more than the reader takes (see icml_format.h), when the
    // whole document is not to be written.
    bool WriteStory(UID story, std::string& out);
    // Something written holds more than the reader takes.
    bool TooLarge() const { return fTooLarge; }

    // The font families the runs of the stories written name, in the order met.
    const std::vector<UID>& GetFontFamilies() const { return fFamilies; }
    // Whether the story was written (the first story or the story of an inline text frame).
    bool Wrote(UID story) const { return fIndexes.count(story) != 0; }
    // Whether a text anchor was written where its marker stands.
    bool WroteAnchor(UID destination) const { return fAnchors.count(destination) != 0; }
    // A range of a written story (absolute indexes) as a range of its text as written: the main
    // thread, then each table's cells in the order the tables and their cells were written.
    void MapRange(UID story, int32 start, int32 length, int32* mappedStart, int32* mappedLength) const;

private:
    struct StoryState {
        UID story = kInvalidUID;
        TextUnits units{nullptr};
        InterfacePtr<IAttributeStrand> paragraphs{nullptr};
        InterfacePtr<IAttributeStrand> characters{nullptr};
        int32 mainEnd = 0;  // the main thread's closing CR
    };

    // The index each character of the story gets in the text as written.
    void MapStory(const StoryState& state);
    // The range start..end of a thread, less its closing CR, in the order of writing; the
    // tables' cells in row order of their anchors.
    std::vector<std::pair<int32, int32>> ThreadsInWritingOrder(const StoryState& state) const;
    bool IsWritten(const StoryState& state, int32 index) const;
    UID OwnedAt(UID story, int32 index) const;

    void CollectFonts(const StoryState& state);
    std::string Overrides(const AttributeBossList* overrides) const;
    std::string ParagraphProperties(IAttributeStrand* strand, int32 index) const;
    std::string RunAttributes(IAttributeStrand* strand, StyleKind kind, int32 index, int32* end) const;
    void WriteParagraphs(const StoryState& state, int32 from, int32 to, std::string& out);
    void WriteText(const StoryState& state, int32 from, int32 to, std::string& out);
    void WriteAnchor(UID marker, std::string& out);
    void WriteTable(const StoryState& state, UID table, std::string& out);
    void WriteCell(const StoryState& state, const ITableModel* table, int32 row, int32 col, std::string& out);
    void WriteInlineFrame(UID holder, std::string& out);
    void WriteImage(UID image, std::string& out);

    IDataBase* fDb;
    std::vector<UID> fFamilies;
    // Per story written, the index in the text as written of each of its indexes.
    std::map<UID, std::vector<int32>> fIndexes;
    std::set<UID> fAnchors;
    int32 fDepth = 0;  // text frames inside inline frames around the story being written
    int64 fCells = 0;
    bool fTooLarge = false;
};

}  // namespace host::icml
