#include "json_places.h"

#include <algorithm>
#include <vector>

namespace host_program {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the string whose opening quote is at `at`, past its closing quote.
std::size_t SkipString(const std::string& text, std::size_t at) {
    for (++at; at < text.size() && text[at] != '"'; ++at)
        if (text[at] == '\\')
            ++at;
    return at + 1;
}

// A key's text as written (escapes kept): keys are compared, not shown decoded.
std::string KeyText(const std::string& text, std::size_t at) {
    const std::size_t end = SkipString(text, at);
    return text.substr(at + 1, end - at - 2);
}

}  // namespace

bool JsonPlaces::Walk(const std::string& text, std::string* repeatedKey) {
    fOffsets.clear();
    struct Open {
        bool object;
        std::string path;
        std::size_t count = 0;
    };
    std::vector<Open> open;
    std::string pending;  // the path of the value read next
    bool keyNext = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (IsSpace(c) || c == ',' || c == ':') {
            ++at;
            continue;
        }
        if (c == '}' || c == ']') {
            if (open.empty())
                break;
            open.pop_back();
            keyNext = !open.empty() && open.back().object;
            ++at;
            continue;
        }
        if (keyNext) {
            // A key of the innermost object: the member's path, placed at the key.
            Open& object = open.back();
            pending = (object.path.empty() ? "" : object.path + ".") + KeyText(text, at);
            if (!fOffsets.emplace(pending, at).second) {
                fOffsets[pending] = at;
                *repeatedKey = pending;
                return false;
            }
            at = SkipString(text, at);
            keyNext = false;
            continue;
        }
        if (!open.empty() && !open.back().object) {
            Open& array = open.back();
            pending = array.path + "[" + std::to_string(array.count++) + "]";
            fOffsets.emplace(pending, at);
        } else if (open.empty()) {
            fOffsets.emplace(pending, at);
        }
        if (c == '{' || c == '[') {
            open.push_back({c == '{', pending});
            keyNext = c == '{';
            ++at;
            continue;
        }
        // A scalar: a string, a number or a literal.
        if (c == '"')
            at = SkipString(text, at);
        else
            while (at < text.size() && !IsSpace(text[at]) && text[at] != ',' && text[at] != '}' &&
                   text[at] != ']')
                ++at;
        keyNext = !open.empty() && open.back().object;
    }
    return true;
}

std::size_t JsonPlaces::OffsetOf(const std::string& path) const {
    const auto found = fOffsets.find(path);
    return found == fOffsets.end() ? 0 : found->second;
}

TextLines::TextLines(const std::string& text) : fStarts{0} {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        fStarts.push_back(at + 1);
}

void TextLines::LineAndColumn(std::size_t offset, std::size_t* line, std::size_t* column) const {
    // The last line that starts at or before the offset.
    const auto after = std::upper_bound(fStarts.begin(), fStarts.end(), offset);
    *line = static_cast<std::size_t>(after - fStarts.begin());
    *column = offset - *(after - 1) + 1;
}

}  // namespace host_program
