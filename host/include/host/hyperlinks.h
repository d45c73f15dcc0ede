#pragma once
// Hyperlinks as text sees them: the document's hyperlink table, hyperlinks from sources to
// destinations, cross-reference sources on range objects that move with edits, and text
// destinations marked by a U+FEFF in their story (host/README.md, "Hyperlinks").

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ITextModel;

// The document's hyperlinks (document root).
class IHyperlinkTable : public IPMUnknown {
public:
    enum { kDefaultIID = 79105 };
    virtual UID GetNthHyperlinkUID(int32 n) const = 0;  // 26: kInvalidUID out of range
    virtual int32 GetHyperlinkCount() const = 0;        // 28
    virtual void AddHyperlink(UID hyperlink) = 0;
};

// A hyperlink: its source and its destination.
class IHyperlink : public IPMUnknown {
public:
    enum { kDefaultIID = 79106 };
    virtual UID GetSourceUID() const = 0;       // 7
    virtual UID GetDestinationUID() const = 0;  // 9
    virtual void Set(UID source, UID destination) = 0;
};

// What a hyperlink source is: a cross-reference (with its format) or a plain text source; a
// locked cross-reference keeps its text.
class ICrossReferenceInfo : public IPMUnknown {
public:
    enum { kDefaultIID = 79158 };
    virtual bool16 IsCrossReference() const = 0;  // 4
    virtual UID GetFormatUID() const = 0;         // 5
    virtual bool16 IsLocked() const = 0;          // 16
    virtual void Set(bool16 crossReference, UID format, bool16 locked) = 0;
};

// A cross-reference format: whether the text it makes comes from the destination's text.
class ICrossReferenceFormat : public IPMUnknown {
public:
    enum { kDefaultIID = 79153 };
    virtual bool16 UsesDestinationText() const = 0;  // 12
    virtual void Set(bool16 usesDestinationText) = 0;
};

// A text source: its range object and the story it lies in.
class IHyperlinkTextSource : public IPMUnknown {
public:
    enum { kDefaultIID = 79145 };
    virtual UIDRef GetRangeObjectRef() const = 0;  // 4
    virtual UID GetTextModelUID() const = 0;       // 5
};

// A range of a story that moves with its edits: an insertion at or before its start shifts it,
// one strictly inside extends it, one at or after its end leaves it; a deletion clips it.
class IRangeObject : public IPMUnknown {
public:
    enum { kDefaultIID = 51728 };
    virtual UIDRef GetOwnerRef() const = 0;  // 4: the source it belongs to
    virtual int32 GetStart() const = 0;      // 9: absolute
    virtual int32 GetLength() const = 0;     // 12
    // 13: the start and the length before the last replacement of its text.
    virtual void GetPreviousRange(int32* start, int32* length) const = 0;
    virtual UID GetTextModelUID() const = 0;
    // The story's edits: `count` units inserted (positive) or deleted (negative) at `index`.
    virtual void Moved(int32 index, int32 count) = 0;
    // Its text start..start+previousLength was replaced by `length` units, which it now covers.
    virtual void Replaced(int32 start, int32 previousLength, int32 length) = 0;
};

// The range objects of a text model.
class IRangeObjectUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 79135 };
    // 3: the range objects overlapping from..to (an empty range: those holding it), by start.
    virtual UIDList GetRangeObjects(const ITextModel* model, int32 from, int32 to) const = 0;
    // 4: the first range object starting from `from` up to before `to` (at `from` when the two
    // are equal); null for none.
    virtual IRangeObject* QueryRangeObjectAt(const ITextModel* model, int32 from, int32 to) const = 0;
};

// A text destination: its marker, the story the marker lies in, its flag and its name.
class ITextDestination : public IPMUnknown {
public:
    enum { kDefaultIID = 79117 };
    virtual UID GetMarkerUID() const = 0;     // 4
    virtual UID GetTextModelUID() const = 0;  // 5
    virtual bool16 GetFlag() const = 0;       // 6
    virtual PMString GetName() const = 0;
    virtual void Set(UID marker, UID textModel, bool16 flag, const PMString& name) = 0;
};

// A text-anchor marker, owned by its U+FEFF.
class ITextMarker : public IPMUnknown {
public:
    enum { kDefaultIID = 79144 };
    virtual int32 GetPosition() const = 0;  // 7: absolute; -1 when no character owns it
    virtual void Set(UID textModel) = 0;
};

class IHyperlinkUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 79155 };
    // 26: replaces the text of each cross-reference source (given by its UID) with its
    // destination's name; kFailure when one is no unlocked cross-reference to a text destination.
    virtual ErrorCode UpdateCrossReferenceSources(const UIDList& sources) = 0;
    // 43: points the page destination `destination` at `page`, showing `bounds` (empty: the
    // whole page) with the view settings; 0 when done.
    virtual ErrorCode SetPageDestination(IDataBase* db, UID destination, UID page, const PMRect& bounds,
                                         int32 zoomKind = 0, PMReal zoom = 0) = 0;
};

namespace host {
constexpr ClassID kHyperlinkBoss = HostClass(810);
constexpr ClassID kCrossReferenceSourceBoss = HostClass(811);
constexpr ClassID kCrossReferenceFormatBoss = HostClass(812);
constexpr ClassID kTextDestinationBoss = HostClass(813);
constexpr ClassID kTextMarkerBoss{79164};

// A text destination named `name` marked by a new U+FEFF inserted at `index` of `story`.
UID NewTextDestination(IDataBase* db, UID story, int32 index, const PMString& name, bool16 flag = kFalse);
// A cross-reference source over start..start+length of `story` with a new format, linked to the
// destination by a new hyperlink in the document's table. Answers the source.
UID NewCrossReference(IDataBase* db, UID story, int32 start, int32 length, UID destination,
                      bool16 usesDestinationText = kTrue);
}  // namespace host
