#pragma once
// Hyperlinks: the document's hyperlink table with its destinations and cross-reference formats,
// hyperlinks from sources (ranges of text, cross-references, page items) to destinations (text
// anchors marked by a U+FEFF in their story, pages, URLs), their appearance, and the utility
// that makes and changes them (host/src/text/README.md, "Hyperlinks").

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ITextModel;

// The document's hyperlinks, destinations and cross-reference formats (document root).
class IHyperlinkTable : public IPMUnknown {
public:
    enum { kDefaultIID = 79105 };
    virtual UID GetNthHyperlinkUID(int32 n) const = 0;  // 26: kInvalidUID out of range
    virtual int32 GetHyperlinkCount() const = 0;        // 28
    virtual void AddHyperlink(UID hyperlink) = 0;
    virtual void RemoveHyperlink(UID hyperlink) = 0;
    // 19 and 20: the destinations, sorted by UID.
    virtual const UID* DestinationsBegin() const = 0;
    virtual const UID* DestinationsEnd() const = 0;
    virtual void AddDestination(UID destination) = 0;
    virtual void RemoveDestination(UID destination) = 0;
    // 41: kInvalidUID out of range.
    virtual UID GetNthCrossReferenceFormatUID(int32 n) const = 0;
    // 44: the first format of that name; kInvalidUID for none.
    virtual UID FindCrossReferenceFormat(const PMString& name) const = 0;
    virtual int32 GetCrossReferenceFormatCount() const = 0;
    virtual void AddCrossReferenceFormat(UID format) = 0;
};

// A hyperlink: its name, source, destination and whether it is hidden.
class IHyperlink : public IPMUnknown {
public:
    enum { kDefaultIID = 79106 };
    virtual PMString GetName() const = 0;  // 3
    virtual UID GetSourceUID() const = 0;  // 7
    // 8: the destination, in another open document for a shared destination.
    virtual UIDRef GetDestinationRef() const = 0;
    virtual UID GetDestinationUID() const = 0;  // 9
    virtual bool16 IsHidden() const = 0;        // 13
    virtual void Set(UID source, UID destination) = 0;
    // Null: the hyperlink's own document.
    virtual void SetDestinationDocument(IDataBase* db) = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual void SetHidden(bool16 hidden) = 0;
};

// How a hyperlink looks (hyperlinks): its border and highlight.
class IHyperlinkAppearance : public IPMUnknown {
public:
    enum { kDefaultIID = 79122 };
    virtual bool16 IsVisible() const = 0;      // 4
    virtual int32 GetWidth() const = 0;        // 6
    virtual int32 GetHighlight() const = 0;    // 8
    virtual UID GetColorUID() const = 0;       // 10: a UI colour
    virtual int32 GetBorderStyle() const = 0;  // 12
    virtual void Set(bool16 visible, int32 width, UID color, int32 highlight, int32 borderStyle) = 0;
};

// What every destination answers: its name, whether the host chose it, its key and its kind.
class IHyperlinkDestination : public IPMUnknown {
public:
    enum { kDefaultIID = 79107 };
    enum Kind : int32 { kTextAnchor = 0, kPage = 1, kURL = 2 };
    virtual bool16 IsNameAutomatic() const = 0;  // 5
    virtual PMString GetName() const = 0;        // 6
    // 8: the UID the destination was first made with; one made again with this key gets it back.
    virtual int32 GetKey() const = 0;
    virtual int32 GetKind() const = 0;  // 12
    virtual void Set(int32 kind, const PMString& name, bool16 automatic) = 0;
};

// A page destination: the page and how it is shown.
class IPageDestination : public IPMUnknown {
public:
    enum { kDefaultIID = 79118 };
    virtual UID GetPageUID() const = 0;        // 4
    virtual PMReal GetZoom() const = 0;        // 5
    virtual int32 GetZoomSetting() const = 0;  // 7
    virtual void Set(UID page, PMReal zoom, int32 zoomSetting) = 0;
};

// The hyperlink a source belongs to (every source).
class IHyperlinkOfSource : public IPMUnknown {
public:
    enum { kDefaultIID = 79108 };
    virtual UID GetHyperlinkUID() const = 0;  // 9: kInvalidUID while it belongs to none
    virtual void SetHyperlinkUID(UID hyperlink) = 0;
};

// The hyperlink source a page item is (layout nodes).
class IPageItemHyperlinkSource : public IPMUnknown {
public:
    enum { kDefaultIID = 79115 };
    virtual UID GetSourceUID() const = 0;  // 4: kInvalidUID for none
    virtual void SetSourceUID(UID source) = 0;
};

// The name a document shows (document root): its 3586 name.
class IDocumentTitle : public IPMUnknown {
public:
    enum { kDefaultIID = 536 };
    virtual PMString GetTitle() const = 0;  // 7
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

// A cross-reference format: its name and whether the text it makes comes from the
// destination's text.
class ICrossReferenceFormat : public IPMUnknown {
public:
    enum { kDefaultIID = 79153 };
    virtual PMString GetName() const = 0;            // 5
    virtual bool16 UsesDestinationText() const = 0;  // 12
    virtual void Set(bool16 usesDestinationText) = 0;
    virtual void SetName(const PMString& name) = 0;
};

// A source: its range object and the story it lies in (text sources), and the document its
// hyperlink leads into (every source).
class IHyperlinkTextSource : public IPMUnknown {
public:
    enum { kDefaultIID = 79145 };
    virtual UIDRef GetRangeObjectRef() const = 0;  // 4
    virtual UID GetTextModelUID() const = 0;       // 5
    // 7: the root of the document holding its hyperlink's destination; kInvalidUIDRef while it
    // belongs to no hyperlink.
    virtual UIDRef GetDestinationDocumentRef() const = 0;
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
    virtual UID GetDestinationUID() const = 0;  // 4
    virtual int32 GetPosition() const = 0;      // 7: absolute; -1 when no character owns it
    virtual void Set(UID textModel) = 0;
    virtual void SetDestinationUID(UID destination) = 0;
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

    // 3: a hyperlink in the source's document from the source (made by 18, 19 or 28 and in no
    // hyperlink yet) to a destination of `destinationDb` (another open document: a shared
    // destination), named `name` (empty: a name of the host's), hidden unless `visible`, with
    // its appearance. A cross-reference to a text destination takes the destination's name as
    // its text at once. `extra`, `unused` and `unusedName` are accepted and not used.
    virtual ErrorCode CreateHyperlink(IDataBase* sourceDb, UID source, IDataBase* destinationDb,
                                      UID destination, int32 extra, const PMString& name, bool16 visible,
                                      int32 unused, bool16 borderVisible, int32 width, UID color,
                                      int32 highlight, int32 borderStyle, const PMString& unusedName,
                                      UID* hyperlink = nullptr) = 0;
    // 17: the page item is no longer a hyperlink source; its hyperlink and source are deleted
    // unless another item is that source too (a copy of the item names its original's source).
    // kFailure for an item that is no source.
    virtual ErrorCode RemovePageItemHyperlink(const UIDRef& item) = 0;
    // 18: a text source over start..end (absolute) of the story, the character style applied to
    // the range unless 0. `visible` is accepted and not used.
    virtual ErrorCode NewHyperlinkTextSource(const UIDRef& story, int32 start, int32 end, UID characterStyle,
                                             bool16 visible, UID* source) = 0;
    // 19: a cross-reference source over start..end (absolute) with a format of the table.
    virtual ErrorCode NewCrossReferenceSource(const UIDRef& story, int32 start, int32 end, UID format,
                                              bool16 visible, UID* source) = 0;
    // 23: gives a cross-reference source another format of the table.
    virtual ErrorCode SetSourceFormat(const UIDRef& source, UID format) = 0;
    // 28: makes a page item (none yet) a source; `name` and `hidden` are accepted and not used.
    virtual ErrorCode NewPageItemSource(IDataBase* db, UID item, UIDRef* source, const PMString& name,
                                        bool16 hidden) = 0;
    // 32: deletes the destinations, a text destination with its U+FEFF; hyperlinks to them
    // keep their UIDs and lead nowhere until a destination is made again with that key.
    virtual ErrorCode DeleteDestinations(const UIDList& destinations) = 0;
    // 33: a text destination at `index` (absolute) of the story, marked by a new U+FEFF: named
    // `name` when `nameByUser` (a name no other destination has), else by the host; `key`, when
    // it names a destination deleted before, gives that one's UID back. `unused` is not used.
    virtual ErrorCode NewTextDestination(IDataBase* db, UID story, int32 index, UIDRef* destination,
                                         const PMString& name, bool16 nameByUser, int32 unused,
                                         int32 key) = 0;
    // 34: as 33 with a name by the user, the destination flagged (79117 method 6); `created`
    // tells whether one was made.
    virtual ErrorCode NewFlaggedTextDestination(IDataBase* db, UID story, int32 index, UIDRef* destination,
                                                bool16* created, const PMString& name, int32 key) = 0;
    // 36: moves a text destination's U+FEFF to `index` of a story (absolute, counted in the text
    // as it was before the U+FEFF left it); a non-empty name renames it. The unused arguments
    // and the lean are accepted and not used.
    virtual ErrorCode MoveTextDestination(IDataBase* db, UID destination, int32 unused, IDataBase* storyDb,
                                          UID story, int32 unused2, int32 index, int32 lean,
                                          const PMString& name) = 0;
    // 37: a page destination named by the user; `bounds` and `view` are accepted and not used.
    virtual ErrorCode NewPageDestination(IDataBase* db, UID page, UID* destination, const PMString& name,
                                         bool16 nameByUser, PMReal zoom, const PMRect& bounds, int32 view,
                                         int32 zoomSetting) = 0;
    // 38: a page destination named by the host; `name`, `bounds` and `view` are not used.
    virtual ErrorCode NewAutomaticPageDestination(IDataBase* db, UID page, UID* destination,
                                                  const PMString& name, int32 zoomSetting, PMReal zoom,
                                                  const PMRect& bounds, int32 view) = 0;
    // 48: a URL destination (the URL in its 4103), named as 33 names; `view` is not used.
    virtual ErrorCode NewURLDestination(IDataBase* db, const PMString& url, UID* destination,
                                        const PMString& name, bool16 nameByUser, int32 view) = 0;
};

namespace host {
constexpr ClassID kHyperlinkBoss = HostClass(810);
constexpr ClassID kCrossReferenceSourceBoss = HostClass(811);
constexpr ClassID kCrossReferenceFormatBoss = HostClass(812);
constexpr ClassID kTextDestinationBoss = HostClass(813);
constexpr ClassID kTextMarkerBoss{79164};
constexpr ClassID kPageDestinationBoss = HostClass(870);
constexpr ClassID kURLDestinationBoss = HostClass(871);
constexpr ClassID kHyperlinkTextSourceBoss = HostClass(872);
constexpr ClassID kPageItemSourceBoss = HostClass(873);

// The cross-reference format a cross-reference takes unless told otherwise; a new document
// has it after "Page Number".
constexpr char16_t kTextAnchorNameFormat[] = u"Text Anchor Name";

// A text destination named `name` marked by a new U+FEFF inserted at `index` of `story`.
UID NewTextDestination(IDataBase* db, UID story, int32 index, const PMString& name, bool16 flag = kFalse);
// A cross-reference source over start..start+length of `story` with a new format, linked to the
// destination by a new hyperlink in the document's table. Answers the source.
UID NewCrossReference(IDataBase* db, UID story, int32 start, int32 length, UID destination,
                      bool16 usesDestinationText = kTrue);
// A cross-reference format named `name` in the document's table.
UID NewCrossReferenceFormat(IDataBase* db, const PMString& name, bool16 usesDestinationText = kTrue);
// A hyperlink in the document's table from a new text source over start..start+length of
// `story` to `destination`; the source is a cross-reference with `format` when one is given, a
// plain text source otherwise. Answers the hyperlink.
UID NewHyperlinkFromText(IDataBase* db, UID story, int32 start, int32 length, UID destination,
                         UID format = kInvalidUID);
}  // namespace host
