#pragma once
// The script values and objects that corvel-host's call, get and set actions name on their
// command line, read as text before anything runs and turned into the host's values when the
// action runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// OBJECT: document, story:NAME, text:NAME:START:END, frame:NAME (the frame that shows the story
// first) or uid:N (the object of that UID).
struct ScriptObjectText {
    enum Kind { kDocument, kStory, kText, kFrame, kUid } kind = kDocument;
    std::string story;
    int32_t start = 0;
    int32_t end = 0;
    uint32_t uid = 0;
};

// VALUE: true, false, an integer, "TEXT" (with \" \\ \n \r \t), a WORD (text without quotes),
// file:PATH, enum:ABCD, an OBJECT, [VALUE, ...] or bytes:PATH (the file's bytes as a stream).
struct ScriptValueText {
    enum Kind { kBoolean, kInteger, kText, kFile, kEnumeration, kObject, kList, kBytes } kind = kText;
    bool boolean = false;
    int32_t integer = 0;
    // The text (UTF-8), the file's path or the enumeration's four characters.
    std::string text;
    ScriptObjectText object;
    std::vector<ScriptValueText> list;
};

// Reads an OBJECT; false with a message naming what is wrong.
bool ReadScriptObject(std::string_view text, ScriptObjectText* object, std::string* error);
// Reads a VALUE; false with a message naming what is wrong. Lists nest at most 16 deep.
bool ReadScriptValue(std::string_view text, ScriptValueText* value, std::string* error);
// A four-character script ID of printable ASCII.
bool IsScriptIDText(std::string_view text);

// An OBJECT or VALUE as the program prints it, so that what it prints reads back.
std::string ScriptObjectString(const ScriptObjectText& object);
std::string ScriptValueString(const ScriptValueText& value);

}  // namespace host_program
