#include "resource_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace host::rsrc {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Splits off the first word of the text.
std::string_view TakeWord(std::string_view& text) {
    text = Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

bool ParseInteger(std::string_view word, long& value) {
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc{} && end == word.data() + word.size();
}

bool ParseQuotedText(std::string_view text, std::string& out) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    text = text.substr(1, text.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return false;
        if (c == '\\') {
            if (++i == text.size())
                return false;
            switch (text[i]) {
            case '"':
                c = '"';
                break;
            case '\\':
                c = '\\';
                break;
            case 'r':
                c = '\r';
                break;
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            default:
                return false;
            }
        }
        out.push_back(c);
    }
    return true;
}

class Reader {
public:
    explicit Reader(ResourceFile& file) : fFile(file) {}

    bool ReadLine(std::string_view line, std::string& error) {
        std::string_view rest = Trim(line);
        if (rest.empty() || rest.front() == '#')
            return true;
        const std::string_view keyword = TakeWord(rest);
        if (keyword == "STR#")
            return StartStringList(rest, error);
        long number = 0;
        if (ParseInteger(keyword, number))
            return AddEntry(number, rest, error);
        error = "unknown keyword " + std::string(keyword);
        return false;
    }

    bool Finish(std::string& error) { return FinishStringList(error); }

private:
    bool StartStringList(std::string_view rest, std::string& error) {
        if (!FinishStringList(error))
            return false;
        long id = 0;
        if (!ParseInteger(TakeWord(rest), id) || id < -32768 || id > 32767 || !Trim(rest).empty()) {
            error = "STR# needs one ID from -32768 to 32767";
            return false;
        }
        const bool duplicate = std::any_of(fFile.stringLists.begin(), fFile.stringLists.end(),
                                           [id](const StringList& list) { return list.id == id; });
        if (duplicate) {
            error = "duplicate STR# " + std::to_string(id);
            return false;
        }
        fListID = static_cast<int16>(id);
        fInList = true;
        fTexts.clear();
        return true;
    }

    bool AddEntry(long number, std::string_view rest, std::string& error) {
        if (!fInList) {
            error = "an entry outside a STR# list";
            return false;
        }
        if (number != static_cast<long>(fTexts.size()) + 1) {
            error =
                "entry " + std::to_string(number) + " should be number " + std::to_string(fTexts.size() + 1);
            return false;
        }
        std::string text;
        if (!ParseQuotedText(rest, text)) {
            error = "an entry's text must be one quoted string";
            return false;
        }
        std::vector<uint8> checked;
        if (!MakeStringListBytes({text}, checked, error))
            return false;
        fTexts.push_back(std::move(text));
        return true;
    }

    bool FinishStringList(std::string& error) {
        if (!fInList)
            return true;
        fInList = false;
        StringList list{fListID, {}};
        if (!MakeStringListBytes(fTexts, list.bytes, error))
            return false;
        fFile.stringLists.push_back(std::move(list));
        return true;
    }

    ResourceFile& fFile;
    bool fInList = false;
    int16 fListID = 0;
    std::vector<std::string> fTexts;
};

}  // namespace

bool ReadResourceFile(const std::string& text, ResourceFile& file, std::string& error) {
    file = {};
    Reader reader(file);
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!reader.ReadLine(line, error)) {
            error = "line " + std::to_string(lineNumber) + ": " + error;
            return false;
        }
    }
    if (!reader.Finish(error)) {
        error = "end of file: " + error;
        return false;
    }
    return true;
}

std::string WriteResourceTable(const ResourceFile& file, const std::string& symbol) {
    std::ostringstream out;
    out << "// Generated by hostrc; edit the resource file instead.\n"
        << "#include \"host/resources.h\"\n\n"
        << "extern const std::span<const CompiledResource> " << symbol << ";\n\n"
        << "namespace {\n\n";
    for (const StringList& list : file.stringLists) {
        out << "const uint8 kStringList" << (list.id < 0 ? "M" : "") << std::abs(list.id) << "[] = {";
        for (std::size_t i = 0; i < list.bytes.size(); ++i) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X,", list.bytes[i]);
            out << (i % 16 == 0 ? "\n    " : " ") << byte;
        }
        out << "\n};\n\n";
    }
    if (file.stringLists.empty()) {
        out << "}  // namespace\n\nconst std::span<const CompiledResource> " << symbol << ";\n";
        return out.str();
    }
    out << "const CompiledResource kResources[] = {\n";
    for (const StringList& list : file.stringLists) {
        const std::string name =
            std::string("kStringList") + (list.id < 0 ? "M" : "") + std::to_string(std::abs(list.id));
        out << "    {kStringListResourceType, " << list.id << ", " << name << ", sizeof " << name << "},\n";
    }
    out << "};\n\n}  // namespace\n\nconst std::span<const CompiledResource> " << symbol
        << " = kResources;\n";
    return out.str();
}

}  // namespace host::rsrc
