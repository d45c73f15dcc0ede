#pragma once
// The tagged-text form of attributes: each attribute class that has one answers IAttrImportExport
// with its long and short tag names and reads and writes its value as text; the session's
// attribute list (ITextAttributeList) names every attribute class, the host's and the plug-ins'.

#include "host/attributes.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IDataBase;
class IPMStream;

class IAttrImportExport : public IPMUnknown {
public:
    enum { kDefaultIID = 37633 };
    // The status ReadValueText answers for a value that it refuses.
    enum ReadStatus : int32 {
        kValueTaken = 0,
        kValueRefused = 1,
        kValueAboveRange = 2,
        kValueBelowRange = 3
    };
    // The output format WriteValue writes UTF-16 units for; any other writes Mac Roman bytes.
    enum : int32 { kUTF16Format = 4 };

    virtual PMString GetLongTagName() const = 0;   // 3
    virtual PMString GetShortTagName() const = 0;  // 4
    // 5: the value as text, without escapes.
    virtual PMString GetValueText(IDataBase* db) const = 0;
    // 6: takes the value from its text; the names of swatches, languages and fonts are those
    // of the database.
    virtual int32 ReadValueText(const PMString& text, IDataBase* db) = 0;
    virtual PMIID GetValueIID() const = 0;          // 7
    virtual ClassID GetAttributeClass() const = 0;  // 8
    // 9: writes the value text into a writing stream, '<', '>' and '\' escaped by a backslash.
    virtual void WriteValue(IPMStream* stream, int32 format, IDataBase* db) const = 0;
};

// A list of attribute classes. The session answers every attribute class, in the order they
// were registered; a style answers the attributes it holds of its own, in the order they were
// given.
class ITextAttributeList : public IPMUnknown {
public:
    enum { kDefaultIID = 539 };
    virtual int32 GetClassCount() const = 0;             // 3
    virtual ClassID GetNthClass(int32 index) const = 0;  // 4
    // 5: a new object of the n-th class as its IAttrImportExport; null for a class without a
    // tagged-text form or an index out of range.
    virtual IAttrImportExport* QueryNthTagInterface(int32 index) const = 0;
    // 12: a style's own attributes with their values; null for the session's list.
    virtual const AttributeBossList* GetAttributeList() const = 0;
    // A style's own attributes become the list's; the session's list ignores it.
    virtual void SetAttributeList(const AttributeBossList& list) = 0;
};

namespace TextChar {
// Whether a character below 32 is one of the host's own special characters, which text may hold.
bool16 IsK2SpecificChar(UTF32TextChar character);
}  // namespace TextChar
