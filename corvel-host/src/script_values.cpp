/*
 * Reads the text forms of script objects and values into structs and writes such structs back as
 * text. ReadScriptValue clears its result and hands the text to a ValueReader, which walks it once
 * with a single position, recursing for lists and judging each unquoted word by its form. A word
 * that names an object goes on to ReadScriptObject, which callers can also use directly. The
 * readers return false and fill the error on bad input, and the result may then be half filled, so
 * it counts only after true. Text, paths and story names must be valid UTF-8.
 */
#include "host_program/script_values.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace host_program {
namespace {

// The outermost list is read at depth 0, so sixteen brackets may be open at once and a seventeenth
// is refused. The limit bounds the recursion between Read and ReadList.
constexpr int kDeepestList = 16;

// substr cuts the length to what is there, so a text shorter than the prefix compares unequal
// instead of being read past its end.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A decimal number of 0 or more without sign, within 32 bits.
template <class T>
bool ReadDecimal(std::string_view text, T& number) {
    // Checked before from_chars, which would accept a minus sign for a signed type. Empty text is
    // refused here as well.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // A number too large for T comes back as an error in problem, so the type of the caller's
    // variable sets the upper limit.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    return problem == std::errc() && end == text.data() + text.size();
}

bool IsUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves i past one character and sets c below zero when the bytes are ill-formed.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Reads one value at `at` of `text`, moving `at` past it; lists stop at the comma or bracket
// that follows an item.
class ValueReader {
public:
    explicit ValueReader(std::string_view text) : fText(text) {}

    bool ReadWhole(ScriptValueText* value, std::string* error) {
        if (!Read(value, 0, error))
            return false;
        // Catches what follows a complete quoted text or list: "a"b fails at b, and a space after
        // the closing bracket fails too. An unquoted word at depth 0 runs to the end, so nothing
        // can follow it.
        if (fAt != fText.size()) {
            *error = "unexpected \"" + std::string(fText.substr(fAt, 1)) + "\" after a value";
            return false;
        }
        return true;
    }

private:
    // depth is the number of lists around the value; 0 means the value is the whole text.
    bool Read(ScriptValueText* value, int depth, std::string* error) {
        SkipSpaces();
        if (fAt >= fText.size()) {
            *error = "a value is missing (\"\" is empty text)";
            return false;
        }
        if (fText[fAt] == '[')
            return ReadList(value, depth, error);
        if (fText[fAt] == '"')
            return ReadQuoted(value, error);
        // An unquoted item ends at a comma or a closing bracket inside a list.
        std::size_t end = fAt;
        // At depth 0 commas and brackets belong to the word, so a, b is one text there, while [a,
        // b] holds two items.
        while (end < fText.size() && (depth == 0 || (fText[end] != ',' && fText[end] != ']')))
            ++end;
        std::string_view word = fText.substr(fAt, end - fAt);
        // Spaces before a comma or bracket are dropped only inside a list: [12 ] holds the integer
        // 12, but "12" followed by a space at depth 0 stays text.
        while (depth > 0 && !word.empty() && (word.back() == ' ' || word.back() == '\t'))
            word.remove_suffix(1);
        fAt = end;
        return ReadWord(word, value, error);
    }

    bool ReadList(ScriptValueText* value, int depth, std::string* error) {
        if (depth >= kDeepestList) {
            *error = "lists nest at most " + std::to_string(kDeepestList) + " deep";
            return false;
        }
        ++fAt;
        value->kind = ScriptValueText::kList;
        SkipSpaces();
        // Only a bracket right after the opening one makes an empty list. After a comma an item
        // must follow, so [1,] fails with a missing value.
        if (fAt < fText.size() && fText[fAt] == ']') {
            ++fAt;
            return true;
        }
        for (;;) {
            ScriptValueText item;
            // The item is read one level deeper, which both counts the nesting and makes commas
            // and brackets end its unquoted words.
            if (!Read(&item, depth + 1, error))
                return false;
            value->list.push_back(std::move(item));
            // Read stops right behind the item, so spaces before the comma or bracket are skipped
            // here.
            SkipSpaces();
            if (fAt < fText.size() && fText[fAt] == ',') {
                ++fAt;
                continue;
            }
            if (fAt < fText.size() && fText[fAt] == ']') {
                ++fAt;
                return true;
            }
            *error = "a list's items are separated by commas and end with \"]\"";
            return false;
        }
    }

    bool ReadQuoted(ScriptValueText* value, std::string* error) {
        value->kind = ScriptValueText::kText;
        // Starts behind the opening quote. Commas, brackets and spaces are plain characters in
        // here, and text in quotes stays text: "12" is no integer and "true" no boolean.
        for (++fAt; fAt < fText.size(); ++fAt) {
            const char c = fText[fAt];
            if (c == '"') {
                ++fAt;
                // Checked once at the closing quote, over the unescaped text, because a character
                // of several bytes is appended byte by byte.
                if (!IsUTF8(value->text)) {
                    *error = "text is not UTF-8";
                    return false;
                }
                return true;
            }
            if (c != '\\') {
                value->text += c;
                continue;
            }
            // A backslash as the last character has nothing to escape; the loop ends and the
            // missing quote is reported.
            if (++fAt >= fText.size())
                break;
            static constexpr std::pair<char, char> kEscapes[] = {
                {'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
            const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                              [&](const auto& known) { return known.first == fText[fAt]; });
            if (escape == std::end(kEscapes)) {
                *error = "unknown escape \"\\" + std::string(1, fText[fAt]) +
                         "\" in text; escapes are \\\" \\\\ \\n \\r \\t";
                return false;
            }
            value->text += escape->second;
        }
        *error = "text in quotes has no closing quote";
        return false;
    }

    // The order of the tests decides the kind: boolean, integer, file or bytes, enumeration,
    // object, and plain text for what is left. Text that looks like an earlier kind has to be
    // quoted.
    static bool ReadWord(std::string_view word, ScriptValueText* value, std::string* error) {
        if (word == "true" || word == "false") {
            value->kind = ScriptValueText::kBoolean;
            value->boolean = word == "true";
            return true;
        }
        const bool negative = StartsWith(word, "-");
        // Needs at least one digit after an optional minus, so a lone - falls through to plain
        // text, as does +5.
        if (!word.empty() &&
            word.substr(negative ? 1 : 0).find_first_not_of("0123456789") == std::string_view::npos &&
            word.size() > (negative ? 1u : 0u)) {
            int64_t number = 0;
            // Read into 64 bits first, so the sign can be applied before narrowing. A negative
            // number may be one larger: 2147483648 fails, while -2147483648 passes. More digits
            // than 64 bits hold fail in ReadDecimal with the same message.
            if (!ReadDecimal(word.substr(negative ? 1 : 0), number) ||
                number > std::numeric_limits<int32_t>::max() + (negative ? 1LL : 0LL)) {
                *error = "the integer " + std::string(word) + " lies outside 32 bits";
                return false;
            }
            value->kind = ScriptValueText::kInteger;
            value->integer = static_cast<int32_t>(negative ? -number : number);
            return true;
        }
        for (const auto& [prefix, kind] : {std::pair{std::string_view("file:"), ScriptValueText::kFile},
                                           std::pair{std::string_view("bytes:"), ScriptValueText::kBytes}}) {
            if (!StartsWith(word, prefix))
                continue;
            value->kind = kind;
            value->text = std::string(word.substr(prefix.size()));
            // Only the path's text is checked; the file is not opened here.
            if (value->text.empty() || !IsUTF8(value->text)) {
                *error = std::string(prefix) + " needs a path in UTF-8";
                return false;
            }
            return true;
        }
        if (StartsWith(word, "enum:")) {
            value->kind = ScriptValueText::kEnumeration;
            value->text = std::string(word.substr(5));
            if (!IsScriptIDText(value->text)) {
                *error = "enum: needs four characters, as in enum:ovCd";
                return false;
            }
            return true;
        }
        static constexpr std::string_view kObjects[] = {"story:", "text:", "frame:", "uid:"};
        // document must match as a whole word, while the other forms need only their prefix. A
        // word such as story: without a name therefore fails as a bad object instead of becoming
        // text.
        if (word == "document" ||
            std::any_of(std::begin(kObjects), std::end(kObjects),
                        [&](std::string_view prefix) { return StartsWith(word, prefix); })) {
            value->kind = ScriptValueText::kObject;
            return ReadScriptObject(word, &value->object, error);
        }
        if (word.empty()) {
            *error = "a value is missing (\"\" is empty text)";
            return false;
        }
        if (!IsUTF8(word)) {
            *error = "text is not UTF-8";
            return false;
        }
        value->kind = ScriptValueText::kText;
        value->text = std::string(word);
        return true;
    }

    void SkipSpaces() {
        while (fAt < fText.size() && (fText[fAt] == ' ' || fText[fAt] == '\t'))
            ++fAt;
    }

    std::string_view fText;
    std::size_t fAt = 0;
};

// Escapes the same five characters that ReadQuoted knows, so UTF-8 text written here reads back
// unchanged.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

// Counts bytes, not characters; a space is allowed, and a byte outside ASCII fails the range test.
bool IsScriptIDText(std::string_view text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool ReadScriptObject(std::string_view text, ScriptObjectText* object, std::string* error) {
    *object = ScriptObjectText();
    // Without a colon substr takes the whole text as kind and rest stays empty, which fails below
    // for the kinds that need a name or number.
    const std::size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view rest =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    bool read = false;
    // Leaves object as just constructed, so the default ScriptObjectText has to stand for the
    // document.
    if (text == "document") {
        read = true;
    } else if (kind == "uid") {
        object->kind = ScriptObjectText::kUid;
        // uid:0 is refused, as are a sign and text that is not a number.
        read = ReadDecimal(rest, object->uid) && object->uid > 0;
    } else if ((kind == "story" || kind == "frame") && !rest.empty()) {
        object->kind = kind == "story" ? ScriptObjectText::kStory : ScriptObjectText::kFrame;
        object->story = std::string(rest);
        read = true;
    } else if (kind == "text") {
        // A name may hold colons: the last two fields are the range.
        const std::size_t endColon = rest.rfind(':');
        // text:a:b:3:7 gives the rest a:b:3:7, where the last colon is at 5 and the one before it
        // at 3: story a:b, from 3 to 7. A last colon at 0 is caught first, because 0 - 1 would
        // wrap around and search the whole text.
        const std::size_t startColon = endColon == std::string_view::npos || endColon == 0
                                           ? std::string_view::npos
                                           : rest.rfind(':', endColon - 1);
        object->kind = ScriptObjectText::kText;
        // startColon above 0 ensures a name that is not empty. Start may equal end, which gives an
        // empty range.
        read = startColon != std::string_view::npos && startColon > 0 &&
               ReadDecimal(rest.substr(startColon + 1, endColon - startColon - 1), object->start) &&
               ReadDecimal(rest.substr(endColon + 1), object->end) && object->start <= object->end;
        if (read)
            object->story = std::string(rest.substr(0, startColon));
    }
    // One check for the kinds that carry a name; for document and uid the story is empty and
    // passes.
    if (read && !IsUTF8(object->story)) {
        *error = "a story's name is not UTF-8";
        return false;
    }
    if (!read)
        *error = "bad object \"" + std::string(text) +
                 "\"; objects are document, story:NAME, text:NAME:START:END, frame:NAME or uid:N";
    return read;
}

bool ReadScriptValue(std::string_view text, ScriptValueText* value, std::string* error) {
    *value = ScriptValueText();
    return ValueReader(text).ReadWhole(value, error);
}

// Writes the forms ReadScriptObject takes. The uid case leaves the switch, so the function also
// ends in a return for a kind outside the list.
std::string ScriptObjectString(const ScriptObjectText& object) {
    switch (object.kind) {
    case ScriptObjectText::kDocument:
        return "document";
    case ScriptObjectText::kStory:
        return "story:" + object.story;
    case ScriptObjectText::kText:
        return "text:" + object.story + ":" + std::to_string(object.start) + ":" + std::to_string(object.end);
    case ScriptObjectText::kFrame:
        return "frame:" + object.story;
    case ScriptObjectText::kUid:
        break;
    }
    return "uid:" + std::to_string(object.uid);
}

// Text is written in quotes even when it needs none, so the text true stays apart from the
// boolean.
std::string ScriptValueString(const ScriptValueText& value) {
    switch (value.kind) {
    case ScriptValueText::kBoolean:
        return value.boolean ? "true" : "false";
    case ScriptValueText::kInteger:
        return std::to_string(value.integer);
    case ScriptValueText::kText:
        return Quoted(value.text);
    case ScriptValueText::kFile:
        return "file:" + value.text;
    case ScriptValueText::kEnumeration:
        return "enum:" + value.text;
    case ScriptValueText::kObject:
        return ScriptObjectString(value.object);
    case ScriptValueText::kBytes:
        return "bytes:" + value.text;
    case ScriptValueText::kList:
        break;
    }
    std::string list = "[";
    // Each item is written by the same function, so nested lists and quoted texts come out as they
    // would alone: [1, "a", [true]].
    for (std::size_t i = 0; i < value.list.size(); ++i)
        list += (i == 0 ? "" : ", ") + ScriptValueString(value.list[i]);
    return list + "]";
}

}  // namespace host_program
