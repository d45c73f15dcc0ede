// Hyperlinks as text sees them: the document's table, hyperlinks with their appearance, text
// and cross-reference sources on range objects that follow the story's edits, text destinations
// with their U+FEFF markers, and the utility that finds range objects.

#include "host/hyperlinks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/testing/hyperlinks.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "hyperlinks_internal.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "range_objects.h"

namespace host {
namespace {

// A single UTF-16 unit, so inserting a marker moves the text behind it by exactly one position.
constexpr UTF16TextChar kMarkerChar = 0xFEFF;

// The range objects a story holds, in the order they were made.
class IRangeObjectList : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(810) };
    virtual const std::vector<UID>& GetRangeObjects() const = 0;
    virtual void Add(UID rangeObject) = 0;
    virtual void Remove(UID rangeObject) = 0;
};

// Sits on the story and lists its range objects unsorted. Each range object also stores its
// story's UID, and the two must agree; AddRangeObject and GiveRangeObject change them together.
class RangeObjectList final : public CPMUnknown<IRangeObjectList> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<UID>& GetRangeObjects() const override { return fUIDs; }
    void Add(UID rangeObject) override {
        PreDirty();
        fUIDs.push_back(rangeObject);
    }
    void Remove(UID rangeObject) override {
        PreDirty();
        // Takes out every entry with this UID, and a UID that is not listed changes nothing.
        fUIDs.erase(std::remove(fUIDs.begin(), fUIDs.end(), rangeObject), fUIDs.end());
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUIDs(stream, fUIDs);
    }

private:
    std::vector<UID> fUIDs;
};

// Sits on the document and keeps three lists of UIDs. Hyperlinks and formats stay in the order
// they were added, which is what their index means, while destinations are kept sorted by UID
// without duplicates.
class HyperlinkTable final : public CPMUnknown<IHyperlinkTable> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetNthHyperlinkUID(int32 n) const override {
        // An index outside the list gives kInvalidUID. The cast to an unsigned type comes after
        // the test for negative values.
        return n >= 0 && n < GetHyperlinkCount() ? fUIDs[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    int32 GetHyperlinkCount() const override { return static_cast<int32>(fUIDs.size()); }
    void AddHyperlink(UID hyperlink) override {
        PreDirty();
        // Adding is not guarded against duplicates, so callers add a hyperlink once, when they
        // make it.
        fUIDs.push_back(hyperlink);
    }
    void RemoveHyperlink(UID hyperlink) override {
        PreDirty();
        std::erase(fUIDs, hyperlink);
    }
    // The two pointers look straight into the vector, so adding or removing a destination can make
    // them invalid. With no destinations they are equal.
    const UID* DestinationsBegin() const override { return fDestinations.data(); }
    const UID* DestinationsEnd() const override { return fDestinations.data() + fDestinations.size(); }
    void AddDestination(UID destination) override {
        PreDirty();
        // Finds the place that keeps the list sorted. With 10 and 20 listed, 15 goes in between
        // them, while a second 20 is found in place and not inserted.
        const auto at = std::lower_bound(fDestinations.begin(), fDestinations.end(), destination);
        if (at == fDestinations.end() || *at != destination)
            fDestinations.insert(at, destination);
    }
    void RemoveDestination(UID destination) override {
        PreDirty();
        std::erase(fDestinations, destination);
    }
    UID GetNthCrossReferenceFormatUID(int32 n) const override {
        return n >= 0 && n < GetCrossReferenceFormatCount() ? fFormats[static_cast<std::size_t>(n)]
                                                            : kInvalidUID;
    }
    UID FindCrossReferenceFormat(const PMString& name) const override {
        IDataBase* db = GetBoss()->GetDataBase();
        // The first format added wins when two have the same name.
        for (UID uid : fFormats) {
            if (InterfacePtr<ICrossReferenceFormat> format(db, uid, UseDefaultIID());
                format && format->GetName() == name)
                return uid;
        }
        return kInvalidUID;
    }
    int32 GetCrossReferenceFormatCount() const override { return static_cast<int32>(fFormats.size()); }
    void AddCrossReferenceFormat(UID format) override {
        PreDirty();
        fFormats.push_back(format);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferUIDs(stream, fUIDs);
        // A version 1 record ends after the hyperlinks, so reading on would take bytes that belong
        // to something else. The other two lists then keep what they had.
        if (version < 2)
            return;
        XferUIDs(stream, fDestinations);
        XferUIDs(stream, fFormats);
        // AddDestination's binary search needs sorted UIDs, so the order is restored here whatever
        // order the stream gave.
        if (!stream->IsWriting())
            std::sort(fDestinations.begin(), fDestinations.end());
    }

private:
    std::vector<UID> fUIDs;
    std::vector<UID> fDestinations;
    std::vector<UID> fFormats;
};

// A hyperlink to another document's destination keeps that document while both are open; saved,
// only the destination's UID stays.
class Hyperlink final : public CPMUnknown<IHyperlink> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    UID GetSourceUID() const override { return fSource; }
    UIDRef GetDestinationRef() const override {
        // A null document means the destination is in the hyperlink's own database. Use this
        // rather than GetDestinationUID when the database matters, since the UID alone does not
        // tell which document it belongs to.
        return UIDRef(fDestinationDocument ? fDestinationDocument : GetBoss()->GetDataBase(), fDestination);
    }
    UID GetDestinationUID() const override { return fDestination; }
    bool16 IsHidden() const override { return fHidden; }
    void Set(UID source, UID destination) override {
        PreDirty();
        fSource = source;
        fDestination = destination;
    }
    // There is no PreDirty because this pointer is not part of what ReadWrite saves. The database
    // is not owned.
    void SetDestinationDocument(IDataBase* db) override { fDestinationDocument = db; }
    void SetName(const PMString& name) override {
        PreDirty();
        fName = name;
    }
    void SetHidden(bool16 hidden) override {
        PreDirty();
        fHidden = hidden;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferUID(stream, fSource);
        XferUID(stream, fDestination);
        // Version 1 records have neither name nor hidden state, so those fields keep their
        // defaults: an empty name and visible.
        if (version < 2)
            return;
        XferPMString(stream, fName);
        XferBool16(stream, fHidden);
    }

private:
    PMString fName;
    UID fSource = kInvalidUID;
    UID fDestination = kInvalidUID;
    IDataBase* fDestinationDocument = nullptr;
    bool16 fHidden = kFalse;
};

// Describes the border drawn for a hyperlink and sits on the same boss as IHyperlink. IsVisible
// here is about the border and is separate from the hyperlink's own hidden state.
class HyperlinkAppearance final : public CPMUnknown<IHyperlinkAppearance> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsVisible() const override { return fVisible; }
    int32 GetWidth() const override { return fWidth; }
    int32 GetHighlight() const override { return fHighlight; }
    UID GetColorUID() const override { return fColor; }
    int32 GetBorderStyle() const override { return fBorderStyle; }
    void Set(bool16 visible, int32 width, UID color, int32 highlight, int32 borderStyle) override {
        PreDirty();
        fVisible = visible;
        fWidth = width;
        fColor = color;
        fHighlight = highlight;
        fBorderStyle = borderStyle;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The order of these calls is the saved format. A field added later needs a higher version
        // and has to be read under a test for it.
        XferBool16(stream, fVisible);
        XferInt32(stream, fWidth);
        XferUID(stream, fColor);
        XferInt32(stream, fHighlight);
        XferInt32(stream, fBorderStyle);
    }

private:
    bool16 fVisible = kTrue;
    int32 fWidth = 1;
    UID fColor = kInvalidUID;
    int32 fHighlight = 0;
    int32 fBorderStyle = 0;
};

// The way back from a source to its hyperlink, the counterpart of the source UID in Hyperlink.
// kInvalidUID means the source is free, which CreateHyperlink requires.
class HyperlinkOfSource final : public CPMUnknown<IHyperlinkOfSource> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetHyperlinkUID() const override { return fHyperlink; }
    void SetHyperlinkUID(UID hyperlink) override {
        PreDirty();
        fHyperlink = hyperlink;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUID(stream, fHyperlink);
    }

private:
    UID fHyperlink = kInvalidUID;
};

// Tells real cross-references from plain hyperlinks. NewHyperlinkFromText makes both on the same
// source class, so the class ID is not enough and fCrossReference has to be asked.
class CrossReferenceInfo final : public CPMUnknown<ICrossReferenceInfo> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsCrossReference() const override { return fCrossReference; }
    UID GetFormatUID() const override { return fFormat; }
    bool16 IsLocked() const override { return fLocked; }
    // Replaces all three values at once, so a caller who wants to change one must pass back the
    // other two.
    void Set(bool16 crossReference, UID format, bool16 locked) override {
        PreDirty();
        fCrossReference = crossReference;
        fFormat = format;
        fLocked = locked;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferBool16(stream, fCrossReference);
        XferUID(stream, fFormat);
        XferBool16(stream, fLocked);
    }

private:
    bool16 fCrossReference = kFalse;
    UID fFormat = kInvalidUID;
    bool16 fLocked = kFalse;
};

// Describes how a cross-reference gets its text. A format is found by name only after it has been
// added to the document's table.
class CrossReferenceFormat final : public CPMUnknown<ICrossReferenceFormat> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    bool16 UsesDestinationText() const override { return fUsesDestinationText; }
    void Set(bool16 usesDestinationText) override {
        PreDirty();
        fUsesDestinationText = usesDestinationText;
    }
    void SetName(const PMString& name) override {
        PreDirty();
        fName = name;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferBool16(stream, fUsesDestinationText);
        // Version 1 records have no name, so such formats read back with the name they had before,
        // empty for a new object.
        if (version >= 2)
            XferPMString(stream, fName);
    }

private:
    bool16 fUsesDestinationText = kTrue;
    PMString fName;
};

// A text source is its own range object.
class HyperlinkTextSource final : public CPMUnknown<IHyperlinkTextSource> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetRangeObjectRef() const override {
        return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID());
    }
    UID GetTextModelUID() const override {
        // Page item sources carry this interface without a range object, and for them the result
        // is kInvalidUID.
        InterfacePtr<IRangeObject> range(this, UseDefaultIID());
        return range ? range->GetTextModelUID() : kInvalidUID;
    }
    // Goes from the source to its hyperlink, from there to the database of the destination, and
    // returns that database's root. A source that has no hyperlink yet gives kInvalidUIDRef.
    UIDRef GetDestinationDocumentRef() const override {
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<IHyperlinkOfSource> owner(this, UseDefaultIID());
        InterfacePtr<IHyperlink> link(db, owner ? owner->GetHyperlinkUID() : kInvalidUID, UseDefaultIID());
        IDataBase* target = link ? link->GetDestinationRef().GetDataBase() : nullptr;
        return target ? UIDRef(target, target->GetRootUID()) : kInvalidUIDRef;
    }
};

// Sits on layout nodes and names the source object an item uses, or kInvalidUID when it has none.
// Two items may name the same source, which is why RemovePageItemHyperlink looks for other users
// before deleting it.
class PageItemHyperlinkSource final : public CPMUnknown<IPageItemHyperlinkSource> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetSourceUID() const override { return fSource; }
    void SetSourceUID(UID source) override {
        PreDirty();
        fSource = source;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUID(stream, fSource);
    }

private:
    UID fSource = kInvalidUID;
};

// A stretch of a story from start up to, but not including, start plus length. The previous range
// tells where the text stood before the last replacement. Moved leaves it alone, so it is not
// adjusted for later edits.
class RangeObject final : public CPMUnknown<IRangeObject> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetOwnerRef() const override { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }
    int32 GetStart() const override { return fStart; }
    int32 GetLength() const override { return fLength; }
    void GetPreviousRange(int32* start, int32* length) const override {
        *start = fPreviousStart;
        *length = fPreviousLength;
    }
    UID GetTextModelUID() const override { return fStory; }
    // Follows one edit of the story: count characters inserted at index, or, when count is
    // negative, that many deleted from index on.
    void Moved(int32 index, int32 count) override {
        PreDirty();
        // The end is worked out now because fStart may change below before the end is needed.
        const int32 end = fStart + fLength;
        if (count >= 0) {
            // Text inserted at the start pushes the range along, text inside makes it longer, and
            // text at the end stays outside. For start 10 and length 5, inserting 3 at 10 gives
            // start 13, at 12 gives length 8, and at 15 changes nothing.
            if (index <= fStart)
                fStart += count;
            else if (index < end)
                fLength += count;
            return;
        }
        // Deleted index..index+removed: each end moves back by what was deleted before it.
        const int32 removed = -count;
        // Take start 10 and length 5, with 4 characters deleted from 8. The start moves back by 2
        // to 8 and the end from 15 by 4 to 11, which leaves length 3. If the deletion covers the
        // whole range, both ends land on index and the range stays on with length 0.
        auto clip = [index, removed](int32 at) { return at - std::clamp(at - index, 0, removed); };
        fStart = clip(fStart);
        fLength = clip(end) - fStart;
    }
    // Sets the range outright after its text has been exchanged and remembers the old extent. It
    // is called after the edits, whose own effect on the range it overrides.
    void Replaced(int32 start, int32 previousLength, int32 length) override {
        PreDirty();
        fPreviousStart = start;
        fPreviousLength = previousLength;
        fStart = start;
        fLength = length;
    }
    // Not part of IRangeObject, so that other holders of the interface cannot reassign a range's
    // story. AddRangeObject reaches it by a cast. The previous range starts out equal to the
    // present one.
    void Set(UID story, int32 start, int32 length) {
        PreDirty();
        fStory = story;
        fStart = fPreviousStart = start;
        fLength = fPreviousLength = length;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fStory);
        XferInt32(stream, fStart);
        XferInt32(stream, fLength);
        XferInt32(stream, fPreviousStart);
        XferInt32(stream, fPreviousLength);
    }

private:
    UID fStory = kInvalidUID;
    int32 fStart = 0;
    int32 fLength = 0;
    int32 fPreviousStart = 0;
    int32 fPreviousLength = 0;
};

// A text destination's name and kind are its 79107's.
class TextDestination final : public CPMUnknown<ITextDestination> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMarkerUID() const override { return fMarker; }
    UID GetTextModelUID() const override { return fStory; }
    bool16 GetFlag() const override { return fFlag; }
    PMString GetName() const override {
        InterfacePtr<IHyperlinkDestination> destination(this, UseDefaultIID());
        return destination ? destination->GetName() : PMString();
    }
    void Set(UID marker, UID textModel, bool16 flag, const PMString& name) override {
        PreDirty();
        fMarker = marker;
        fStory = textModel;
        fFlag = flag;
        InterfacePtr<IHyperlinkDestination> destination(this, UseDefaultIID());
        // Set also writes the name and kind through to the other interface on the same boss.
        // Whether the name was automatic is read back, so setting a marker or flag does not turn
        // an automatic name into a user's.
        destination->Set(IHyperlinkDestination::kTextAnchor, name, destination->IsNameAutomatic());
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferUID(stream, fMarker);
        XferUID(stream, fStory);
        XferBool16(stream, fFlag);
        // Version 1 records hold the name at this point. It is passed on to IHyperlinkDestination
        // as a name that is not automatic; later records do not have it here.
        if (version == 1) {
            PMString name;
            XferPMString(stream, name);
            InterfacePtr<IHyperlinkDestination>(this, UseDefaultIID())
                ->Set(IHyperlinkDestination::kTextAnchor, name, kFalse);
        }
    }

private:
    UID fMarker = kInvalidUID;
    UID fStory = kInvalidUID;
    bool16 fFlag = kFalse;
};

// Stands for a marker character in a story. Its position is not stored but looked up by the
// marker's UID in the story's strand, so there is no number here to correct after an edit.
class TextMarker final : public CPMUnknown<ITextMarker> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetDestinationUID() const override { return fDestination; }
    int32 GetPosition() const override {
        InterfacePtr<IOwnedItemStrand> owned(GetBoss()->GetDataBase(), fStory, UseDefaultIID());
        // A story that cannot be found gives -1, and callers test for a negative position before
        // they delete the character.
        return owned ? owned->GetOwnedIndex(GetBoss()->GetUID()) : -1;
    }
    // Changes just the story the position is looked up in. The caller must also attach the marker
    // to a character there with SetOwnedUID.
    void Set(UID textModel) override {
        PreDirty();
        fStory = textModel;
    }
    void SetDestinationUID(UID destination) override {
        PreDirty();
        fDestination = destination;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferUID(stream, fStory);
        // Version 1 records do not name the destination, so it keeps its former value, kInvalidUID
        // for a new marker.
        if (version >= 2)
            XferUID(stream, fDestination);
    }

private:
    UID fStory = kInvalidUID;
    UID fDestination = kInvalidUID;
};

// Answers where range objects lie in a story by going through all of its list, as the list is not
// sorted by position.
class RangeObjectUtils final : public CPMUnknown<IRangeObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetRangeObjects(const ITextModel* model, int32 from, int32 to) const override {
        std::vector<std::pair<int32, UID>> found;
        ForEach(model, [&](const IRangeObject* range, UID uid) {
            const int32 start = range->GetStart();
            const int32 end = start + range->GetLength();
            // Equal bounds ask about a caret: a range from 5 to 9 is found at 5 and at 8 but not
            // at 9, and an empty range is found at its own start. Otherwise the two stretches must
            // overlap, so 8 to 12 finds that range and 9 to 12 does not.
            if (from == to ? (start <= from && from < end) || start == from : start < to && from < end)
                found.emplace_back(start, uid);
        });
        // Sorted by start. The sort is stable, so ranges with the same start stay in the order
        // they were made.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        UIDList list(model ? model->GetStoryRef().GetDataBase() : nullptr);
        for (const auto& [start, uid] : found)
            list.Append(uid);
        return list;
    }
    // Stricter than GetRangeObjects: the range has to begin within the stretch, or exactly at the
    // caret. A range from 5 to 9 is not found for a caret at 7. The earliest start wins, and on a
    // tie the one made first. Returns null when there is none, otherwise a reference the caller
    // must release.
    IRangeObject* QueryRangeObjectAt(const ITextModel* model, int32 from, int32 to) const override {
        UID best = kInvalidUID;
        int32 bestStart = 0;
        ForEach(model, [&](const IRangeObject* range, UID uid) {
            const int32 start = range->GetStart();
            const bool inside = from == to ? start == from : start >= from && start < to;
            if (inside && (best == kInvalidUID || start < bestStart)) {
                best = uid;
                bestStart = start;
            }
        });
        if (best == kInvalidUID)
            return nullptr;
        return InterfacePtr<IRangeObject>(model->GetStoryRef().GetDataBase(), best, UseDefaultIID()).forget();
    }

private:
    template <class F>
    static void ForEach(const ITextModel* model, F&& f) {
        if (!model)
            return;
        const UIDRef story = model->GetStoryRef();
        InterfacePtr<IRangeObjectList> list(story, UseDefaultIID());
        // The conditional expression yields a copy of the list, so the loop is not upset if f
        // leads to changes in the story's list. UIDs that no longer give a range object are
        // skipped.
        for (UID uid : list ? list->GetRangeObjects() : std::vector<UID>{}) {
            if (InterfacePtr<IRangeObject> range(story.GetDataBase(), uid, UseDefaultIID()); range)
                f(range.get(), uid);
        }
    }
};

}  // namespace

// Passes an edit of the story on to all of its range objects, with a negative count for a deletion
// as in Moved. It has to be called once for each edit, or the ranges drift away from their text.
void MoveRangeObjects(const IPMUnknown* model, IDataBase* db, int32 index, int32 count) {
    InterfacePtr<IRangeObjectList> list(model, UseDefaultIID());
    for (UID uid : list ? list->GetRangeObjects() : std::vector<UID>{}) {
        if (InterfacePtr<IRangeObject> range(db, uid, UseDefaultIID()); range)
            range->Moved(index, count);
    }
}

// Returns a copy, so a caller can go through it while GiveRangeObject takes entries out of the
// story's list.
std::vector<UID> RangeObjectsOf(const UIDRef& story) {
    InterfacePtr<IRangeObjectList> list(story, UseDefaultIID());
    return list ? list->GetRangeObjects() : std::vector<UID>{};
}

// Moves a range object to another story of the same database. Start and length are positions in
// the target story.
void GiveRangeObject(const UIDRef& rangeObject, UID target, int32 start, int32 length) {
    IDataBase* db = rangeObject.GetDataBase();
    InterfacePtr<IRangeObject> range(rangeObject, UseDefaultIID());
    // The target is checked before the object leaves its old list. Otherwise a target without a
    // list would leave it in none, and it would stop following edits.
    if (!range || !InterfacePtr<IRangeObjectList>(db, target, UseDefaultIID()))
        return;
    // The old story must be read before AddRangeObject overwrites it with the new one.
    if (InterfacePtr<IRangeObjectList> list(db, range->GetTextModelUID(), UseDefaultIID()); list)
        list->Remove(rangeObject.GetUID());
    AddRangeObject(db, target, rangeObject.GetUID(), start, length);
}

// Ties a range object to a story from both sides: the object gets the story and its extent, and
// the story's list gets the object. Neither UID is checked here, so callers must pass an existing
// range object and a story that has a list.
void AddRangeObject(IDataBase* db, UID story, UID rangeObject, int32 start, int32 length) {
    InterfacePtr<IRangeObject> range(db, rangeObject, UseDefaultIID());
    // Set is not in the interface, so this cast relies on IRangeObject being bound to RangeObject,
    // as it is for the source classes registered below.
    static_cast<RangeObject*>(range.get())->Set(story, start, length);
    InterfacePtr<IRangeObjectList>(db, story, UseDefaultIID())->Add(rangeObject);
}

// Makes a complete text destination under the name as given, without testing whether it is in use.
// The HyperlinkUtils methods are the ones that check names.
UID NewTextDestination(IDataBase* db, UID story, int32 index, const PMString& name, bool16 flag) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Tested before the marker is made, because from then on the story's text has changed.
    if (!table)
        return kInvalidUID;
    const UID destination = NewMarkedDestination(db, story, index, kInvalidUID);
    if (destination == kInvalidUID)
        return kInvalidUID;
    InterfacePtr<ITextDestination> text(db, destination, UseDefaultIID());
    // The marker is read back because Set replaces all values and NewMarkedDestination has just
    // stored it.
    text->Set(text->GetMarkerUID(), story, flag, name);
    table->AddDestination(destination);
    return destination;
}

// Inserts the marker character and makes the marker and destination objects that point at each
// other. The destination has no name and is not yet in the table, which is left to the caller. A
// character that was at index 4 is at 5 after an insertion at 4.
UID NewMarkedDestination(IDataBase* db, UID story, int32 index, UID key) {
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    // The insertion stands last in the test, so the text is left alone when the story lacks one of
    // the interfaces.
    if (!text || !owned || !text->Insert(index, std::u16string(1, kMarkerChar)))
        return kInvalidUID;
    const UID marker = db->NewUID(kTextMarkerBoss);
    InterfacePtr<ITextMarker>(db, marker, UseDefaultIID())->Set(story);
    // Needs the character to be in place already, as the marker is attached to the one at index.
    owned->SetOwnedUID(index, marker);
    const UID destination = NewDestinationUID(db, kTextDestinationBoss, key);
    InterfacePtr<ITextDestination>(db, destination, UseDefaultIID())->Set(marker, story, kFalse, PMString());
    // The marker can learn its destination only now, since it had to exist first for the
    // destination to name it.
    InterfacePtr<ITextMarker>(db, marker, UseDefaultIID())->SetDestinationUID(destination);
    return destination;
}

// Turns existing text into a hyperlink without changing the text. A valid format makes it a
// cross-reference; without one the source has the same class but IsCrossReference is kFalse. Start
// and length are not checked here.
UID NewHyperlinkFromText(IDataBase* db, UID story, int32 start, int32 length, UID destination, UID format) {
    InterfacePtr<IRangeObjectList> list(db, story, UseDefaultIID());
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Both are needed further down, where they are used without a test, so their absence has to be
    // caught before any object is made.
    if (!list || !table)
        return kInvalidUID;
    const UID source = db->NewUID(kCrossReferenceSourceBoss);
    InterfacePtr<ICrossReferenceInfo>(db, source, UseDefaultIID())
        ->Set(format != kInvalidUID ? kTrue : kFalse, format, kFalse);
    AddRangeObject(db, story, source, start, length);
    const UID hyperlink = db->NewUID(kHyperlinkBoss);
    InterfacePtr<IHyperlink>(db, hyperlink, UseDefaultIID())->Set(source, destination);
    // Source and hyperlink name each other, and both directions must be set: the table leads to
    // the source through the hyperlink, while the text source finds its document through this one.
    InterfacePtr<IHyperlinkOfSource>(db, source, UseDefaultIID())->SetHyperlinkUID(hyperlink);
    table->AddHyperlink(hyperlink);
    return hyperlink;
}

// Makes a cross-reference with a format of its own and returns the source's UID, not the
// hyperlink's. That format has no name and is not added to the table, so FindCrossReferenceFormat
// does not see it.
UID NewCrossReference(IDataBase* db, UID story, int32 start, int32 length, UID destination,
                      bool16 usesDestinationText) {
    // Checked before the format is made, so a story without a list leaves no unused format behind.
    if (!InterfacePtr<IRangeObjectList>(db, story, UseDefaultIID()))
        return kInvalidUID;
    const UID format = db->NewUID(kCrossReferenceFormatBoss);
    InterfacePtr<ICrossReferenceFormat>(db, format, UseDefaultIID())->Set(usesDestinationText);
    InterfacePtr<IHyperlink> hyperlink(
        db, NewHyperlinkFromText(db, story, start, length, destination, format), UseDefaultIID());
    // A failed NewHyperlinkFromText returns kInvalidUID, which gives a null pointer here and the
    // same invalid UID to the caller.
    return hyperlink ? hyperlink->GetSourceUID() : kInvalidUID;
}

// Makes a named format and lists it in the document's table, where it can be found by name or
// index. Names are not compared with those already there.
UID NewCrossReferenceFormat(IDataBase* db, const PMString& name, bool16 usesDestinationText) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    if (!table)
        return kInvalidUID;
    const UID format = db->NewUID(kCrossReferenceFormatBoss);
    InterfacePtr<ICrossReferenceFormat> data(db, format, UseDefaultIID());
    data->Set(usesDestinationText);
    data->SetName(name);
    table->AddCrossReferenceFormat(format);
    return format;
}

// Gives a new document its two formats, and their order sets their indexes: "Page Number" is 0 and
// the text anchor name 1. Nothing checks for earlier ones, so a second call would add both again.
void SetUpHyperlinkFormats(IDataBase* db) {
    NewCrossReferenceFormat(db, PMString("Page Number"), kFalse);
    // The array's size includes the closing null character, which is not part of the name: a
    // three-letter literal has size 4.
    NewCrossReferenceFormat(db, PMString(kTextAnchorNameFormat, std::size(kTextAnchorNameFormat) - 1), kTrue);
}

// Assigning nullptr empties the function, so a handler set by one test does not reach the next.
void ResetHyperlinks() { PageDestinationHandler() = nullptr; }

// Registers the classes of this part and then calls the registration of the destination and
// utility parts. Implementations without a ReadWrite entry, such as the text source and the range
// utility, have no data of their own.
void RegisterHyperlinkClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kRangeObjectListImpl, &MakeImplementation<RangeObjectList>,
         &ReadWriteImplementation<RangeObjectList>, &CopyImplementation<RangeObjectList>},
        {kHyperlinkTableImpl, &MakeImplementation<HyperlinkTable>, &ReadWriteImplementation<HyperlinkTable>},
        {kHyperlinkImpl, &MakeImplementation<Hyperlink>, &ReadWriteImplementation<Hyperlink>},
        {kCrossReferenceInfoImpl, &MakeImplementation<CrossReferenceInfo>,
         &ReadWriteImplementation<CrossReferenceInfo>},
        {kCrossReferenceFormatImpl, &MakeImplementation<CrossReferenceFormat>,
         &ReadWriteImplementation<CrossReferenceFormat>},
        {kHyperlinkTextSourceImpl, &MakeImplementation<HyperlinkTextSource>},
        {kRangeObjectImpl, &MakeImplementation<RangeObject>, &ReadWriteImplementation<RangeObject>},
        {kTextDestinationImpl, &MakeImplementation<TextDestination>,
         &ReadWriteImplementation<TextDestination>},
        {kTextMarkerImpl, &MakeImplementation<TextMarker>, &ReadWriteImplementation<TextMarker>},
        {kRangeObjectUtilsImpl, &MakeImplementation<RangeObjectUtils>},
        {kHyperlinkAppearanceImpl, &MakeImplementation<HyperlinkAppearance>,
         &ReadWriteImplementation<HyperlinkAppearance>},
        {kHyperlinkOfSourceImpl, &MakeImplementation<HyperlinkOfSource>,
         &ReadWriteImplementation<HyperlinkOfSource>},
        {kPageItemHyperlinkSourceImpl, &MakeImplementation<PageItemHyperlinkSource>,
         &ReadWriteImplementation<PageItemHyperlinkSource>, &CopyImplementation<PageItemHyperlinkSource>},
    };
    // These bindings are shared by several classes below, which keeps their sources alike. A page
    // item source gets no range object, since it does not stand in text.
    const InterfaceBinding textSource{PMIID{IHyperlinkTextSource::kDefaultIID}, kHyperlinkTextSourceImpl};
    const InterfaceBinding rangeObject{PMIID{IRangeObject::kDefaultIID}, kRangeObjectImpl};
    const InterfaceBinding ofSource{PMIID{IHyperlinkOfSource::kDefaultIID}, kHyperlinkOfSourceImpl};
    // This implementation is bound to the text destination but is not in the table above, so it
    // has to be registered elsewhere.
    const InterfaceBinding destination{PMIID{IHyperlinkDestination::kDefaultIID}, kHyperlinkDestinationImpl};
    static const ClassDescription kClasses[] = {
        {kHyperlinkBoss,
         ClassID{},
         {{PMIID{IHyperlink::kDefaultIID}, kHyperlinkImpl},
          {PMIID{IHyperlinkAppearance::kDefaultIID}, kHyperlinkAppearanceImpl}}},
        {kCrossReferenceSourceBoss,
         ClassID{},
         {{PMIID{ICrossReferenceInfo::kDefaultIID}, kCrossReferenceInfoImpl},
          textSource,
          rangeObject,
          ofSource}},
        {kHyperlinkTextSourceBoss, ClassID{}, {textSource, rangeObject, ofSource}},
        {kPageItemSourceBoss, ClassID{}, {textSource, ofSource}},
        {kCrossReferenceFormatBoss,
         ClassID{},
         {{PMIID{ICrossReferenceFormat::kDefaultIID}, kCrossReferenceFormatImpl}}},
        {kTextDestinationBoss,
         ClassID{},
         {{PMIID{ITextDestination::kDefaultIID}, kTextDestinationImpl}, destination}},
        {kTextMarkerBoss, ClassID{}, {{PMIID{ITextMarker::kDefaultIID}, kTextMarkerImpl}}},
    };
    // These interfaces join existing bosses. The searches through GetRootUID rely on the document
    // having the table, and MoveRangeObjects relies on the story having the list.
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{IHyperlinkTable::kDefaultIID}, kHyperlinkTableImpl}}},
        {kTextStoryBoss, {{PMIID{IRangeObjectList::kDefaultIID}, kRangeObjectListImpl}}},
        {kLayoutNodeBoss, {{PMIID{IPageItemHyperlinkSource::kDefaultIID}, kPageItemHyperlinkSourceImpl}}},
        {kUtilsBoss, {{PMIID{IRangeObjectUtils::kDefaultIID}, kRangeObjectUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
    RegisterHyperlinkDestinationClasses();
    RegisterHyperlinkUtilsClasses();
}

}  // namespace host
