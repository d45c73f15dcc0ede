#pragma once
// The core's custom text attributes as the rest of Corvel reaches them: their class IDs, the
// value interfaces of the mark and the mark reference, and MarkRefData, the record that carries a
// mark reference between the suites, the facade and the language. Declarations only: the
// implementations live in the core plug-in and are reached through the host's object model, so
// code that includes this header never links against the engine.
//
// All three are character attributes. The sub-story name's value interface is the host's
// wide-string attribute value (ITextAttrWideString, host/attributes.h).

#include "foundation/corvel_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

constexpr PMIID IID_ITEXTATTRMARK{kCorvelPrefix + 0x00};
constexpr PMIID IID_ITEXTATTRMARKREF{kCorvelPrefix + 0x01};

constexpr ClassID kTASubStoryBoss{kCorvelPrefix + 0x05};
constexpr ClassID kTAMarkBoss{kCorvelPrefix + 0x06};
constexpr ClassID kTAMarkRefBoss{kCorvelPrefix + 0x07};

// A mark: a kind (a code point; 0 no mark), a name (the hidden text of a hidden mark, else
// empty) and a stamp that tells marks of one kind apart.
class ITextAttrMark : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x00 };
    // 3: as SetUnits with the name's units.
    virtual void Set(int32 kind, const WideString& name) = 0;
    // 4
    virtual int32 GetKind() const = 0;
    // 5
    virtual const WideString& GetName() const = 0;
    // 6: a kind other than 0 keeps the units (none for null) as the name and makes a new stamp;
    // kind 0 empties the name and clears the stamp.
    virtual void SetUnits(int32 kind, const UTF16TextChar* units, int32 count) = 0;
    // 7: the high word of the stamp above its low word.
    virtual uint64 GetStamp() const = 0;
};

// A mark reference: which mark of which kind a placeholder shows, and the name appended after
// the text of a mark taken from before the page or spread.
class ITextAttrMarkRef : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x01 };
    // 3: each flag is stored as 1 when non-zero.
    virtual void Set(int32 markChar, bool16 first, bool16 onPage, bool16 optionS, int16 occurrence,
                     bool16 continued, const WideString& name) = 0;
    // 4: the first mark of the kind, else the last.
    virtual bool16 IsFirst() const = 0;
    // 5: on the page, else on the spread.
    virtual bool16 IsOnPage() const = 0;
    // 6: without a mark on the page or spread, the nearest one before it is taken.
    virtual bool16 IsContinued() const = 0;
    // 7: kept and exchanged only.
    virtual bool16 GetOptionS() const = 0;
    // 8: when not 0 (and first is set), only that many lines from the start are searched.
    virtual int16 GetOccurrence() const = 0;
    // 9: 0 means the run holds no reference.
    virtual int32 GetMarkChar() const = 0;
    // 10
    virtual const WideString& GetName() const = 0;
};

// The flags of MarkRefData.
constexpr uint8 kMarkRefFirst = 0x01;
constexpr uint8 kMarkRefOnPage = 0x02;
constexpr uint8 kMarkRefContinued = 0x04;
constexpr uint8 kMarkRefOptionS = 0x08;
constexpr uint8 kMarkRefOccurrenceGiven = 0x10;
// Bits no one interprets; reads keep them as they were.
constexpr uint8 kMarkRefCarriedBits = 0xE0;

constexpr int32 kMarkRefNameCapacity = 63;

// A mark reference as a plain record; the name is not terminated. Its kind holds the code
// points up to U+FFFF.
struct MarkRefData {
    uint8 flags = 0;
    uint16 markChar = 0;
    uint16 occurrence = 0;
    uint16 nameLength = 0;
    UTF16TextChar name[kMarkRefNameCapacity] = {};
};
