#pragma once
// What script providers use for properties that are text attributes: the value of one attribute
// class over the text a script object names, and a command that applies attribute objects to
// that text (or removes classes from it).

#include "host/attributes.h"
#include "host/host_ids.h"
#include "host/script_objects.h"

// The report's answer when the text carries more than one value of the class: no single value.
constexpr ErrorCode kTextAttrMixedValuesReport = 513;
// The script object names no text: it is no text object, it is gone, or its range lies outside
// its story.
constexpr ErrorCode kScriptNotTextError = static_cast<ErrorCode>(kHostPrefix + 40);

class TextAttrScriptUtility {
public:
    explicit TextAttrScriptUtility(const ScriptObjectRef& object) : fObject(object) {}

    // The value of attribute class `cls` over the text, as `iid` (one reference) in *value: 0
    // when every character carries the same value (the class's default where none is set),
    // kTextAttrMixedValuesReport when they differ, kScriptNotTextError without text. An
    // insertion point reads what text typed there would take: the attributes given to the point,
    // else those of the character before it (at the story's start, of the first character).
    ErrorCode GetAttributeReport(ClassID cls, PMIID iid, IPMUnknown** value) const;

    // Keeps a copy of the attribute object for the next apply; 1 for an object that is no
    // attribute object.
    ErrorCode AddAttribute(const IPMUnknown* attribute);
    // Keeps the class for the next apply, which removes it from the text.
    void RemoveAttribute(ClassID cls);

    // One command per strand (paragraph attributes on the paragraph strand, the others on the
    // character strand) removes the classes kept and applies the objects kept over the text
    // (at an insertion point: to what is typed there next); the first failure is the result,
    // kScriptNotTextError without text. Nothing kept: 0.
    ErrorCode ApplyScriptCmd();

private:
    ScriptObjectRef fObject;
    AttributeBossList fAdded;
    AttributeBossList fRemoved;
};
