#pragma once
// Where each value of a JSON text stands, by its path ("masters[0].frames[2].bounds"), so that
// a message about a value can name its line and column. The JSON library keeps no places once it
// has read a text, so the text, already known to be well formed, is walked again here.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace host_program {

class JsonPlaces {
public:
    // Walks `text`, which should be well-formed JSON (anything else is walked as far as it
    // reads). A member's place is that of its key, an
    // element's that of its value. Answers false with the path of the first object key that
    // is given twice.
    bool Walk(const std::string& text, std::string* repeatedKey);
    // The byte offset of the value at `path`; 0 when the path was not seen.
    std::size_t OffsetOf(const std::string& path) const;

private:
    std::unordered_map<std::string, std::size_t> fOffsets;
};

// The lines of a text, found once, so that placing each of many values costs a search of the
// line starts rather than a walk from the text's start.
class TextLines {
public:
    explicit TextLines(const std::string& text);
    // The 1-based line and column of a byte offset; columns count bytes.
    void LineAndColumn(std::size_t offset, std::size_t* line, std::size_t* column) const;

private:
    std::vector<std::size_t> fStarts;  // the offset of each line's first byte
};

}  // namespace host_program
