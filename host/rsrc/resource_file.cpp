/*
 * Reads the text of a resource file into binary resources and writes these out as C++ source.
 * ReadResourceFile hands the lines one by one to a Reader, which keeps at most one block open (a
 * string list, an error table or a view) and closes it when the next keyword arrives. Key texts
 * and actions gather over the whole file and become resources in Finish, which therefore has to
 * follow the last line. A failing step returns false with a message, to which ReadResourceFile
 * adds the place. WriteResourceTable then prints one byte array per resource and a table that
 * points to them.
 */
#include "resource_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "host/dialog_views.h"

namespace host::rsrc {

namespace {

// The result is a view into the caller's text, which has to outlive it. The casts are needed
// because isspace is undefined for negative values, which bytes above 0x7F give where char is
// signed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Splits off the first word of the text.
std::string_view TakeWord(std::string_view& text) {
    // Empty or blank text gives an empty word, which AddPanelList uses as its sign to stop.
    text = Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string_view word = text.substr(0, end);
    // The rest keeps its leading space; what reads it next trims it.
    text.remove_prefix(end);
    return word;
}

// The whole word has to be a number: "12a" stops early and fails, and so do an empty word, a
// leading plus sign and a value too large for long.
bool ParseInteger(std::string_view word, long& value) {
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc{} && end == word.data() + word.size();
}

// A decimal number, or a hexadecimal one written 0x...
bool ParseCode(std::string_view word, long long& value) {
    // The full 64-bit range is let through here; callers narrow it to 32 bits and word their own
    // messages.
    int64 read = 0;
    if (!ReadCodeNumber(word, INT64_MIN, INT64_MAX, read))
        return false;
    value = read;
    return true;
}

// The range is tested before the cast, so 40000 is refused rather than wrapped to -25536.
bool ParseResourceID(std::string_view word, int16& id) {
    long value = 0;
    if (!ParseInteger(word, value) || value < -32768 || value > 32767)
        return false;
    id = static_cast<int16>(value);
    return true;
}

// AddPicture compares the start of a picture file with these bytes.
constexpr uint8 kPNGSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Nothing but white space may follow the closing quote: "a" b fails because reading stops before
// the end of the text.
bool ParseQuotedText(std::string_view text, std::string& out) {
    text = Trim(text);
    std::size_t at = 0;
    return ReadQuotedText(text, at, out) && at == text.size();
}

// Splits `"first" "second"` after the first quoted text's closing quote (escapes skipped).
bool SplitQuotedPair(std::string_view text, std::string_view& first, std::string_view& second) {
    text = Trim(text);
    if (text.empty() || text.front() != '"')
        return false;
    // Starts behind the opening quote.
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Steps over the character after a backslash, so an escaped quote doesn't count as the
        // closing one. A backslash at the very end runs the loop out, and the text counts as
        // unclosed.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            // The first part keeps both quotes, because ParseQuotedText expects them. The second
            // part is handed on unchecked.
            first = text.substr(0, i + 1);
            second = text.substr(i + 1);
            return true;
        }
    }
    return false;
}

// Holds the state between lines. The per-block members belong to the block named by fBlock; the
// key texts and actions last for the whole file.
class Reader {
public:
    Reader(ResourceFile& file, const std::string& folder, const std::string& version)
        : fFile(file), fFolder(folder), fVersion(version) {}

    // Keywords are tried before the contents of an open block, so a line that begins with one
    // starts something new even inside a view. Only then is the line offered to the open view, the
    // open error table and, as a numbered entry, the open string list.
    bool ReadLine(std::string_view line, std::string& error) {
        std::string_view rest = Trim(line);
        // Blank lines and comments are passed over inside blocks too, so they don't reach the
        // stored text of a view.
        if (rest.empty() || rest.front() == '#')
            return true;
        const std::string_view keyword = TakeWord(rest);
        if (keyword == "STR#")
            return StartBlock(kStringList, rest, error);
        if (keyword == "ERRORS")
            return StartBlock(kErrorTable, rest, error);
        if (keyword == "PNGA")
            return AddPicture(rest, error);
        if (keyword == "KEY")
            return AddKey(rest, error);
        if (keyword == "PLUGIN")
            return SetPlugIn(rest, error);
        if (keyword == "ACTION")
            return AddAction(rest, error);
        // The whole line is passed, not the rest, because ReadViewLine reads the keyword too.
        if (keyword == "VIEW")
            return StartView(line, error);
        if (keyword == "PANELS")
            return AddPanelList(rest, error);
        if (fBlock == kView && IsViewBlockLine(line))
            return AddViewLine(line, error);
        // A first word that is no code falls through to the checks below and ends as an unknown
        // keyword.
        if (fBlock == kErrorTable) {
            long long code = 0;
            if (ParseCode(keyword, code))
                return AddErrorText(code, rest, error);
        }
        // A number reaches AddEntry whatever block is open, and AddEntry rejects it outside a
        // string list with a message of its own.
        long number = 0;
        if (ParseInteger(keyword, number))
            return AddEntry(number, rest, error);
        error = "unknown keyword " + std::string(keyword);
        return false;
    }

    // Without this call the last open block, the actions and the key texts would be missing from
    // the result.
    bool Finish(std::string& error) {
        if (!FinishBlock(error))
            return false;
        // All actions go into one resource with ID 0. A file without ACTION lines gets no such
        // resource, and the same holds for the key table below.
        if (!fActions.empty()) {
            BinaryResource list{kActionListResourceType, 0, {}};
            if (!MakeActionListBytes(fActions, list.bytes, error))
                return false;
            fFile.others.push_back(std::move(list));
        }
        if (fKeyTexts.empty())
            return true;
        BinaryResource table{kKeyTableResourceType, 0, {}};
        if (!MakeKeyTableBytes(fKeyTexts, table.bytes, error))
            return false;
        fFile.others.push_back(std::move(table));
        return true;
    }

private:
    enum Block { kNone, kStringList, kErrorTable, kView };

    // The view's ID is known only once ReadViewLine has read the line, so the check for a
    // duplicate comes after it.
    bool StartView(std::string_view line, std::string& error) {
        if (!FinishBlock(error))
            return false;
        // Clears what the previous view left, since ReadViewLine adds to the same record line by
        // line.
        fView = {};
        if (!ReadViewLine(line, fView, error))
            return false;
        if (HasOther(kViewResourceType, fView.id)) {
            error = "duplicate VIEW " + std::to_string(fView.id);
            return false;
        }
        fBlock = kView;
        fID = fView.id;
        // The resource stores the view as text, one trimmed line after another; fView serves to
        // check the lines and to give the ID.
        fViewText = std::string(Trim(line)) + "\n";
        return true;
    }

    bool AddViewLine(std::string_view line, std::string& error) {
        if (!ReadViewLine(line, fView, error))
            return false;
        fViewText += std::string(Trim(line)) + "\n";
        return true;
    }

    // Closing the previous block first matters for the duplicate check: two STR# 128 blocks in a
    // row are caught because the first is already in fFile by then.
    bool StartBlock(Block block, std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        const char* keyword = block == kStringList ? "STR#" : "ERRORS";
        int16 id = 0;
        if (!ParseResourceID(TakeWord(rest), id) || !Trim(rest).empty()) {
            error = std::string(keyword) + " needs one ID from -32768 to 32767";
            return false;
        }
        // String lists are kept apart from the other resources, so each kind of block has its own
        // lookup.
        if (block == kStringList ? HasStringList(id) : HasOther(kErrorTableResourceType, id)) {
            error = "duplicate " + std::string(keyword) + " " + std::to_string(id);
            return false;
        }
        fBlock = block;
        fID = id;
        // Both lists are emptied, so the new block starts without the entries of an earlier one.
        fTexts.clear();
        fErrorTexts.clear();
        return true;
    }

    bool AddEntry(long number, std::string_view rest, std::string& error) {
        if (fBlock != kStringList) {
            error = "an entry outside a STR# list";
            return false;
        }
        // Entries count from 1 without gaps: after two texts the next has to be number 3, so a
        // forgotten or repeated line shows at once.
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
        // The bytes are thrown away. Encoding the text here makes an error carry the number of
        // this line; otherwise it would surface when the block closes.
        std::vector<uint8> checked;
        if (!MakeStringListBytes({text}, checked, error))
            return false;
        fTexts.push_back(std::move(text));
        return true;
    }

    bool AddErrorText(long long code, std::string_view rest, std::string& error) {
        // The range covers signed and unsigned spellings of a 32-bit code. The cast below makes
        // them equal: -50 and 0xFFFFFFCE both become 4294967246.
        if (code < INT32_MIN || code > UINT32_MAX) {
            error = "an error code takes 32 bits";
            return false;
        }
        std::string text;
        if (!ParseQuotedText(rest, text)) {
            error = "an entry's text must be one quoted string";
            return false;
        }
        fErrorTexts.push_back({static_cast<ErrorCode>(static_cast<uint32>(code)), std::move(text)});
        // Encodes the whole table so far and drops the bytes, so a complaint about the new entry,
        // alone or together with earlier ones, is reported at its line.
        std::vector<uint8> checked;
        return MakeErrorTableBytes(fErrorTexts, checked, error);
    }

    // The texts wait in fKeyTexts until Finish, so KEY lines may be scattered over the file. The
    // text may be empty, the key may not.
    bool AddKey(std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        std::string_view keyPart;
        std::string_view textPart;
        KeyText text;
        if (!SplitQuotedPair(rest, keyPart, textPart) || !ParseQuotedText(keyPart, text.key) ||
            !ParseQuotedText(textPart, text.utf8) || text.key.empty()) {
            error = "KEY needs a quoted key that is not empty and a quoted text";
            return false;
        }
        fKeyTexts.push_back(std::move(text));
        std::vector<uint8> checked;
        return MakeKeyTableBytes(fKeyTexts, checked, error);
    }

    // PLUGIN <id> "<name>" VERSION "<text>"; @VERSION@ in the text stands for the build's version.
    bool SetPlugIn(std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        constexpr char kForm[] = "PLUGIN needs an ID, a quoted name, VERSION and a quoted text";
        long long id = 0;
        std::string_view namePart;
        std::string_view versionPart;
        PlugInRecord record;
        // The order of these conditions matters: each takes its part off the text and leaves the
        // rest for the next, first the ID, then the name, then the word VERSION and its text.
        if (!ParseCode(TakeWord(rest), id) || id <= 0 || id > UINT32_MAX ||
            !SplitQuotedPair(rest, namePart, versionPart) || !ParseQuotedText(namePart, record.name) ||
            TakeWord(versionPart) != "VERSION" || !ParseQuotedText(versionPart, record.version)) {
            error = kForm;
            return false;
        }
        // The record is stored under ID 0 whatever the plug-in's own ID is, so this lookup finds
        // an earlier PLUGIN line of the same file.
        if (HasOther(kPlugInResourceType, 0)) {
            error = "a second PLUGIN line";
            return false;
        }
        // 9 is the length of the marker. With an empty version, as hostrc passes when it gets no
        // version argument, the marker just disappears.
        for (std::size_t at; (at = record.version.find("@VERSION@")) != std::string::npos;)
            record.version.replace(at, 9, fVersion);
        record.id = PluginID{static_cast<uint32>(id)};
        BinaryResource resource{kPlugInResourceType, 0, {}};
        if (!MakePlugInRecordBytes(record, resource.bytes, error))
            return false;
        fFile.others.push_back(std::move(resource));
        return true;
    }

    // ACTION <id> <name> "<menu text key>" decides|host
    bool AddAction(std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        long long id = 0;
        ActionRecord action;
        const std::string_view idWord = TakeWord(rest);
        action.name = std::string(TakeWord(rest));
        rest = Trim(rest);
        // The last quote on the line ends the key, so quotes escaped inside the key don't disturb
        // the search. In ACTION 5 Go "Go" decides, the word after that quote is the state.
        const std::size_t closing = rest.rfind('"');
        const std::string_view state =
            closing == std::string_view::npos ? "" : Trim(rest.substr(closing + 1));
        // A name that begins with a quote means the name was left out: in ACTION 5 "Go" host the
        // key has been taken for it.
        if (!ParseCode(idWord, id) || id <= 0 || id > UINT32_MAX || action.name.empty() ||
            action.name.front() == '"' || closing == std::string_view::npos ||
            !ParseQuotedText(rest.substr(0, closing + 1), action.key) ||
            (state != "decides" && state != "host")) {
            error = "ACTION needs an ID, a name, a quoted menu text key and decides or host";
            return false;
        }
        action.id = ActionID{static_cast<uint32>(id)};
        action.decides = state == "decides";
        fActions.push_back(std::move(action));
        // Tries out the whole list and drops the bytes, to tie an error to this line; the real
        // resource is made in Finish.
        std::vector<uint8> checked;
        return MakeActionListBytes(fActions, checked, error);
    }

    // PANELS <id> <panel ID> ...: the order of a dialog's switchable panels.
    bool AddPanelList(std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        int16 id = 0;
        std::vector<WidgetID> panels;
        bool read = ParseResourceID(TakeWord(rest), id);
        // An empty word marks the end of the line and a bad one clears read, so the loop ends
        // either way. The panels keep the order in which they are written.
        for (std::string_view word = TakeWord(rest); read && !word.empty(); word = TakeWord(rest)) {
            int64 panel = 0;
            read = ReadCodeNumber(word, 1, UINT32_MAX, panel);
            panels.push_back(WidgetID{static_cast<uint32>(panel)});
        }
        // After a bad word the list holds an entry that means nothing, but it is dropped here with
        // the rest.
        if (!read || panels.empty()) {
            error = "PANELS needs an ID from -32768 to 32767 and the IDs of its panels";
            return false;
        }
        if (HasOther(kPanelListResourceType, id)) {
            error = "duplicate PANELS " + std::to_string(id);
            return false;
        }
        BinaryResource list{kPanelListResourceType, id, {}};
        if (!MakePanelListBytes(panels, list.bytes, error))
            return false;
        fFile.others.push_back(std::move(list));
        return true;
    }

    bool AddPicture(std::string_view rest, std::string& error) {
        if (!FinishBlock(error))
            return false;
        int16 id = 0;
        if (!ParseResourceID(TakeWord(rest), id)) {
            error = "PNGA needs an ID from -32768 to 32767 and a file";
            return false;
        }
        // The name is all that remains of the line, so it may contain spaces without quotes.
        const std::string name(Trim(rest));
        if (name.empty()) {
            error = "PNGA needs an ID from -32768 to 32767 and a file";
            return false;
        }
        if (HasOther(kPictureResourceType, id)) {
            error = "duplicate PNGA " + std::to_string(id);
            return false;
        }
        // A relative name is looked up beside the resource file, not in the directory the tool
        // runs in. Messages show the name as written.
        const std::string path = name.front() == '/' ? name : fFolder + "/" + name;
        std::ifstream input(path, std::ios::binary);
        if (!input) {
            error = "cannot read " + name;
            return false;
        }
        // The extra parentheses keep this from being parsed as a function declaration. Stream
        // buffer iterators are used because they don't skip white space bytes.
        std::vector<uint8> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        // The size comes first, so a file shorter than the signature isn't read past its end.
        if (bytes.size() < sizeof kPNGSignature ||
            !std::equal(std::begin(kPNGSignature), std::end(kPNGSignature), bytes.begin())) {
            error = "not a PNG file: " + name;
            return false;
        }
        fFile.others.push_back({kPictureResourceType, id, std::move(bytes)});
        return true;
    }

    // Turns the open block into a resource. The exchange marks it closed before anything else, so
    // a second call adds nothing, and calling it with no open block succeeds.
    bool FinishBlock(std::string& error) {
        const Block block = std::exchange(fBlock, kNone);
        if (block == kStringList) {
            StringList list{fID, {}};
            if (!MakeStringListBytes(fTexts, list.bytes, error))
                return false;
            fFile.stringLists.push_back(std::move(list));
        } else if (block == kErrorTable) {
            BinaryResource table{kErrorTableResourceType, fID, {}};
            if (!MakeErrorTableBytes(fErrorTexts, table.bytes, error))
                return false;
            fFile.others.push_back(std::move(table));
        } else if (block == kView) {
            fFile.others.push_back({kViewResourceType, fID, {fViewText.begin(), fViewText.end()}});
        }
        return true;
    }

    bool HasStringList(int16 id) const {
        return std::any_of(fFile.stringLists.begin(), fFile.stringLists.end(),
                           [id](const StringList& list) { return list.id == id; });
    }
    // Type and ID together identify a resource, so a view and a picture may share an ID. Blocks
    // still open aren't found, which is why callers close theirs first.
    bool HasOther(ResType type, int16 id) const {
        return std::any_of(fFile.others.begin(), fFile.others.end(),
                           [type, id](const BinaryResource& r) { return r.type == type && r.id == id; });
    }

    // The caller's object, filled as the lines come in; it has to outlive the reader. The folder
    // and version are copies.
    ResourceFile& fFile;
    std::string fFolder;
    std::string fVersion;
    Block fBlock = kNone;
    int16 fID = 0;
    std::vector<std::string> fTexts;
    std::vector<ErrorText> fErrorTexts;
    std::vector<KeyText> fKeyTexts;
    std::vector<ActionRecord> fActions;
    ViewRecord fView;
    std::string fViewText;
};

}  // namespace

// The result is emptied first and filled step by step, so after a failure it may hold the
// resources read up to then. Use it only when this returns true.
bool ReadResourceFile(const std::string& text, ResourceFile& file, std::string& error,
                      const std::string& folder, const std::string& version) {
    file = {};
    Reader reader(file, folder, version);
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
    // Errors from closing the last block or building the gathered tables belong to no single line,
    // so they are reported at the end of the file.
    if (!reader.Finish(error)) {
        error = "end of file: " + error;
        return false;
    }
    return true;
}

namespace {

// A minus sign can't stand in a C++ name, so ID -5 becomes M5, as in kStringListM5. The abs works
// on an int, so -32768 fits as well.
std::string ArrayName(const char* prefix, int16 id) {
    return std::string(prefix) + (id < 0 ? "M" : "") + std::to_string(std::abs(id));
}

// A four-character type as it may stand in a C++ name.
std::string TypeName(ResType type) {
    std::string name = "k";
    // Takes the four bytes from the highest down and replaces what a name can't hold: a type
    // spelled Ab#1 gives kAb_1.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(type >> shift);
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

void WriteArray(std::ostringstream& out, const std::string& name, const std::vector<uint8>& bytes) {
    out << "const uint8 " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char byte[8];
        // A byte prints as five characters, such as 0xFF and its comma, so eight leave room for
        // the closing null.
        std::snprintf(byte, sizeof byte, "0x%02X,", bytes[i]);
        // Starts a new line at bytes 0, 16, 32 and so on.
        out << (i % 16 == 0 ? "\n    " : " ") << byte;
    }
    out << "\n};\n\n";
}

}  // namespace

std::string WriteResourceTable(const ResourceFile& file, const std::string& symbol) {
    std::ostringstream out;
    // The extern declaration is needed because a const object at namespace scope is otherwise
    // private to its source file, and the symbol is meant to be reached from others.
    out << "// Generated by hostrc; edit the resource file instead.\n"
        << "#include \"host/resources.h\"\n\n"
        << "extern const std::span<const CompiledResource> " << symbol << ";\n\n"
        << "namespace {\n\n";
    // The arrays come before the table, which takes their addresses and sizes. Both passes build
    // the names through ArrayName, so they agree.
    for (const StringList& list : file.stringLists)
        WriteArray(out, ArrayName("kStringList", list.id), list.bytes);
    for (const BinaryResource& resource : file.others)
        WriteArray(out, ArrayName(TypeName(resource.type).c_str(), resource.id), resource.bytes);
    // C++ has no arrays of length zero, so a file without resources gets an empty span in place of
    // a table.
    if (file.stringLists.empty() && file.others.empty()) {
        out << "}  // namespace\n\nconst std::span<const CompiledResource> " << symbol << ";\n";
        return out.str();
    }
    out << "const CompiledResource kResources[] = {\n";
    for (const StringList& list : file.stringLists) {
        const std::string name = ArrayName("kStringList", list.id);
        out << "    {kStringListResourceType, " << list.id << ", " << name << ", sizeof " << name << "},\n";
    }
    for (const BinaryResource& resource : file.others) {
        const std::string name = ArrayName(TypeName(resource.type).c_str(), resource.id);
        // The type is written as an unsigned number and cast back, which avoids spelling its
        // characters in the generated source.
        out << "    {static_cast<ResType>(" << resource.type << "u), " << resource.id << ", " << name
            << ", sizeof " << name << "},\n";
    }
    // The span takes its length from the array, so no count has to be written.
    out << "};\n\n}  // namespace\n\nconst std::span<const CompiledResource> " << symbol
        << " = kResources;\n";
    return out.str();
}

}  // namespace host::rsrc
