// Reading the font catalogue's text. The build runs this on the stand-in's data file (hostfonts),
// so the catalogue compiled into the host is known to read; tests and the fuzz target run it on
// texts of their own.

#include "font_catalogue.h"
#include "model/utf_text.h"

#include <algorithm>
#include <charconv>

namespace host {
namespace {

// Turns the catalogue text, one record per line, into a list of families that each own their
// faces. ParseFontCatalogue splits the text and hands each line to ParseLine, which picks a case
// by the leading keyword and cuts the rest into fields. A family line opens a family, and later
// symbol and face lines apply to the last one opened, so the order of lines matters. The first
// line refused ends the read and empties the list.
constexpr std::string_view kUnwrittenPlatformNameMark = "$ID/";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Gives one more field than there are bars, so the result is never empty and callers may read
// fields[0] unchecked: "Regular||B" gives "Regular", "" and "B". The fields are views into the
// caller's text, not copies.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(
            Trim(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

// The whole field must be a number: for "12x" the read stops before the x and the field is
// refused, as is a value outside int32's range.
bool ParseInt(std::string_view text, int32& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseStyle(std::string_view text, FontFaceRecord& face) {
    if (text == "-")
        return true;
    if (text != "B" && text != "I" && text != "BI")
        return false;
    face.bold = text.find('B') != std::string_view::npos;
    face.italic = text.find('I') != std::string_view::npos;
    return true;
}

// Reads one line into the families; false for a malformed line.
bool ParseLine(std::string_view line, std::vector<FontFamilyRecord>& families) {
    line = Trim(line);
    if (line.empty() || line.front() == '#')
        return true;
    // The line is already trimmed, so a bare "family" lacks the space tested for here and ends as
    // a malformed line.
    if (line.starts_with("family ")) {
        const std::vector<std::string_view> fields = Fields(line.substr(7));
        if (fields.size() > 2 || fields[0].empty())
            return false;
        FontFamilyRecord family;
        family.name = UTF16FromUTF8(fields[0]);
        family.otherName = fields.size() == 2 && !fields[1].empty() ? UTF16FromUTF8(fields[1]) : family.name;
        families.push_back(std::move(family));
        return true;
    }
    if (line == "symbol" && !families.empty()) {
        families.back().symbol = true;
        return true;
    }
    if (!line.starts_with("face ") || families.empty())
        return false;
    const std::vector<std::string_view> fields = Fields(line.substr(5));
    FontFaceRecord face;
    if (fields.size() < 3 || fields.size() > 7 || fields[0].empty() || fields[1].empty() ||
        !ParseStyle(fields[2], face))
        return false;
    face.styleName = UTF16FromUTF8(fields[0]);
    face.postScriptName = UTF16FromUTF8(fields[1]);
    if (fields.size() > 3)
        face.variant = UTF16FromUTF8(fields[3]);
    // An empty or absent field keeps the record's default, 1 for the status and 0 for the
    // compatibility.
    if ((fields.size() > 4 && !fields[4].empty() && !ParseInt(fields[4], face.status)) ||
        (fields.size() > 5 && !fields[5].empty() && !ParseInt(fields[5], face.compatibility)))
        return false;
    // "$ID/<name>": the platform's name is <name>, and the export leaves it unwritten.
    std::string_view platform = fields.size() > 6 ? fields[6] : std::string_view();
    face.platformNameUnwritten = platform.starts_with(kUnwrittenPlatformNameMark);
    if (face.platformNameUnwritten)
        platform.remove_prefix(kUnwrittenPlatformNameMark.size());
    face.platformName = platform.empty() ? face.postScriptName : UTF16FromUTF8(platform);
    families.back().faces.push_back(std::move(face));
    return true;
}

}  // namespace

bool ParseFontCatalogue(std::string_view text, std::vector<FontFamilyRecord>& families, std::string& error) {
    families.clear();
    int32 number = 0;
    // The bound is <= so that the text after the last newline counts as a line, even an empty one.
    // "a\nb" has size 3: lines start at 0 and 2, then end is 3 and start becomes 4, which stops
    // the loop.
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!ParseLine(text.substr(start, end - start), families)) {
            error = "font catalogue line " + std::to_string(number + 1) + " is malformed";
            families.clear();
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace host
