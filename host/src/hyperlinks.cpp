// Hyperlinks as text sees them: the document's table, hyperlinks, cross-reference sources on
// range objects that follow the story's edits, text destinations with their U+FEFF markers,
// and the utilities that find range objects and refresh cross-references.

#include "host/hyperlinks.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/testing/hyperlinks.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "range_objects.h"

namespace host {
namespace {

// Takes up one index in the story's text. NewTextDestination inserts it so that there is a
// character for the marker object to be attached to.
constexpr UTF16TextChar kMarkerChar = 0xFEFF;

// Holds the one handler for the whole process, created empty on first use. It is returned by
// reference, so SetPageDestinationHandler and ResetHyperlinks assign through it, and
// SetPageDestination reads an empty function as having no handler.
std::function<ErrorCode(UID, UID)>& PageDestinationHandler() {
    static std::function<ErrorCode(UID, UID)> handler;
    return handler;
}

// The range objects a story holds, in the order they were made.
class IRangeObjectList : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(810) };
    virtual const std::vector<UID>& GetRangeObjects() const = 0;
    virtual void Add(UID rangeObject) = 0;
};

// Lives on the story and holds UIDs, not pointers, so a reader has to look each object up again.
// Entries are appended without a test for duplicates, and an object listed twice would be moved
// twice by MoveRangeObjects.
class RangeObjectList final : public CPMUnknown<IRangeObjectList> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<UID>& GetRangeObjects() const override { return fUIDs; }
    void Add(UID rangeObject) override {
        PreDirty();
        fUIDs.push_back(rangeObject);
    }
    // The sequence of Xfer calls is the saved layout, here and in the other ReadWrite methods
    // below. When XferVersion gives 0 nothing more is transferred and the fields keep the values
    // they had.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUIDs(stream, fUIDs);
    }

private:
    std::vector<UID> fUIDs;
};

class HyperlinkTable final : public CPMUnknown<IHyperlinkTable> {
public:
    using CPMUnknown::CPMUnknown;
    // An index below 0 or past the end gives kInvalidUID, so the vector is not read out of range.
    UID GetNthHyperlinkUID(int32 n) const override {
        return n >= 0 && n < GetHyperlinkCount() ? fUIDs[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    int32 GetHyperlinkCount() const override { return static_cast<int32>(fUIDs.size()); }
    // Order counts: QueryDestinationOf takes the first hyperlink with a matching source, so a
    // later one for the same source has no effect there.
    void AddHyperlink(UID hyperlink) override {
        PreDirty();
        fUIDs.push_back(hyperlink);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUIDs(stream, fUIDs);
    }

private:
    std::vector<UID> fUIDs;
};

class Hyperlink final : public CPMUnknown<IHyperlink> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetSourceUID() const override { return fSource; }
    UID GetDestinationUID() const override { return fDestination; }
    void Set(UID source, UID destination) override {
        PreDirty();
        fSource = source;
        fDestination = destination;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fSource);
        XferUID(stream, fDestination);
    }

private:
    UID fSource = kInvalidUID;
    UID fDestination = kInvalidUID;
};

class CrossReferenceInfo final : public CPMUnknown<ICrossReferenceInfo> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsCrossReference() const override { return fCrossReference; }
    UID GetFormatUID() const override { return fFormat; }
    bool16 IsLocked() const override { return fLocked; }
    // Replaces all three values together. To change the lock alone, a caller has to pass the
    // present flag and format back in.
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

class CrossReferenceFormat final : public CPMUnknown<ICrossReferenceFormat> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 UsesDestinationText() const override { return fUsesDestinationText; }
    void Set(bool16 usesDestinationText) override {
        PreDirty();
        fUsesDestinationText = usesDestinationText;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferBool16(stream, fUsesDestinationText);
    }

private:
    bool16 fUsesDestinationText = kTrue;
};

// A text source is its own range object.
class HyperlinkTextSource final : public CPMUnknown<IHyperlinkTextSource> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetRangeObjectRef() const override {
        return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID());
    }
    // Asks for IRangeObject on this same object, which works because the class registered below
    // carries both interfaces. Without a range object the answer is kInvalidUID.
    UID GetTextModelUID() const override {
        InterfacePtr<IRangeObject> range(this, UseDefaultIID());
        return range ? range->GetTextModelUID() : kInvalidUID;
    }
};

// A stretch of a story from fStart up to but excluding fStart + fLength, and the stretch it
// covered before the last replacement. Moved adjusts it relative to an edit, while Replaced and
// Set state it outright.
class RangeObject final : public CPMUnknown<IRangeObject> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetOwnerRef() const override { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }
    int32 GetStart() const override { return fStart; }
    int32 GetLength() const override { return fLength; }
    // Before any replacement this equals the range given to Set. Moved does not shift it, so its
    // indexes belong to the text as it was at the last Replaced.
    void GetPreviousRange(int32* start, int32* length) const override {
        *start = fPreviousStart;
        *length = fPreviousLength;
    }
    UID GetTextModelUID() const override { return fStory; }
    // A count of zero or more means text inserted at index, a negative one text deleted from index
    // on. For a range at 10 of length 5, inserting 3 at 10 gives start 13, inserting 3 at 12 gives
    // length 8, and inserting at 15 changes nothing.
    void Moved(int32 index, int32 count) override {
        PreDirty();
        // Taken before fStart changes, because the deletion below needs the old end after the
        // start has been rewritten.
        const int32 end = fStart + fLength;
        if (count >= 0) {
            // Text inserted exactly at the start goes before the range and pushes it along; it
            // does not become part of it.
            if (index <= fStart)
                fStart += count;
            else if (index < end)
                fLength += count;
            return;
        }
        // Deleted index..index+removed: each end moves back by what was deleted before it.
        const int32 removed = -count;
        // The clamp counts the deleted characters that lay before a position: none if it is at or
        // before index, all if it is past the deletion. For a range 10 to 15 and 4 characters
        // deleted at 8, the start becomes 10 - 2 = 8 and the end 15 - 4 = 11, so length 3 remains.
        // Deleting 10 at 8 brings both ends to 8, which leaves an empty range and not a negative
        // length.
        auto clip = [index, removed](int32 at) { return at - std::clamp(at - index, 0, removed); };
        fStart = clip(fStart);
        fLength = clip(end) - fStart;
    }
    void Replaced(int32 start, int32 previousLength, int32 length) override {
        PreDirty();
        fPreviousStart = start;
        fPreviousLength = previousLength;
        fStart = start;
        fLength = length;
    }
    // Not part of IRangeObject, so NewCrossReference needs the concrete class to call it. The
    // previous range starts out equal to the current one.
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

// Ties a name to a marker in a story. The name is the text that UpdateCrossReferenceSources writes
// into the sources leading here.
class TextDestination final : public CPMUnknown<ITextDestination> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMarkerUID() const override { return fMarker; }
    UID GetTextModelUID() const override { return fStory; }
    bool16 GetFlag() const override { return fFlag; }
    PMString GetName() const override { return fName; }
    void Set(UID marker, UID textModel, bool16 flag, const PMString& name) override {
        PreDirty();
        fMarker = marker;
        fStory = textModel;
        fFlag = flag;
        fName = name;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fMarker);
        XferUID(stream, fStory);
        XferBool16(stream, fFlag);
        XferPMString(stream, fName);
    }

private:
    UID fMarker = kInvalidUID;
    UID fStory = kInvalidUID;
    bool16 fFlag = kFalse;
    PMString fName;
};

class TextMarker final : public CPMUnknown<ITextMarker> {
public:
    using CPMUnknown::CPMUnknown;
    // No position is stored. The story's owned item strand is asked where this object's UID sits,
    // so there is no index here to correct after an edit; without a strand the answer is -1.
    int32 GetPosition() const override {
        InterfacePtr<IOwnedItemStrand> owned(GetBoss()->GetDataBase(), fStory, UseDefaultIID());
        return owned ? owned->GetOwnedIndex(GetBoss()->GetUID()) : -1;
    }
    void Set(UID textModel) override {
        PreDirty();
        fStory = textModel;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUID(stream, fStory);
    }

private:
    UID fStory = kInvalidUID;
};

class RangeObjectUtils final : public CPMUnknown<IRangeObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Finds the ranges that overlap from..to, sorted by start. A null model gives an empty list
    // without a database.
    UIDList GetRangeObjects(const ITextModel* model, int32 from, int32 to) const override {
        std::vector<std::pair<int32, UID>> found;
        ForEach(model, [&](const IRangeObject* range, UID uid) {
            const int32 start = range->GetStart();
            const int32 end = start + range->GetLength();
            // An empty query is a caret: it matches a range that contains it, and the extra start
            // == from also catches an empty range at that spot. Otherwise the test is for overlap
            // of half-open ranges. For a range 10 to 15, a caret at 12 matches and one at 15 does
            // not; 14 to 20 matches and 5 to 10 does not.
            if (from == to ? (start <= from && from < end) || start == from : start < to && from < end)
                found.emplace_back(start, uid);
        });
        // Ranges with the same start keep the order in which they were made, which a plain sort
        // would not promise.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        UIDList list(model ? model->GetStoryRef().GetDataBase() : nullptr);
        for (const auto& [start, uid] : found)
            list.Append(uid);
        return list;
    }
    // Looks at starts alone, unlike GetRangeObjects. For ranges starting at 10 and 12, a query
    // from 11 to 20 gives the one at 12, even if the first reaches past 11.
    IRangeObject* QueryRangeObjectAt(const ITextModel* model, int32 from, int32 to) const override {
        UID best = kInvalidUID;
        int32 bestStart = 0;
        ForEach(model, [&](const IRangeObject* range, UID uid) {
            const int32 start = range->GetStart();
            const bool inside = from == to ? start == from : start >= from && start < to;
            // The strict comparison lets the range made first win when two start at the same
            // index.
            if (inside && (best == kInvalidUID || start < bestStart)) {
                best = uid;
                bestStart = start;
            }
        });
        if (best == kInvalidUID)
            return nullptr;
        // The model cannot be null here, since a null one leaves best invalid. The reference
        // passes to the caller, who has to release it, for instance by holding the result in an
        // InterfacePtr.
        return InterfacePtr<IRangeObject>(model->GetStoryRef().GetDataBase(), best, UseDefaultIID()).forget();
    }

private:
    template <class F>
    static void ForEach(const ITextModel* model, F&& f) {
        if (!model)
            return;
        const UIDRef story = model->GetStoryRef();
        InterfacePtr<IRangeObjectList> list(story, UseDefaultIID());
        // The two branches combine into a temporary vector, so the loop walks a copy of the list
        // and stays valid if the callback leads to a new entry.
        for (UID uid : list ? list->GetRangeObjects() : std::vector<UID>{}) {
            if (InterfacePtr<IRangeObject> range(story.GetDataBase(), uid, UseDefaultIID()); range)
                f(range.get(), uid);
        }
    }
};

// The destination a cross-reference source's hyperlink leads to, as a text destination.
ITextDestination* QueryDestinationOf(IDataBase* db, UID source) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
        InterfacePtr<IHyperlink> link(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
        // The first matching link ends the search, even if its destination offers no
        // ITextDestination and the result is null.
        if (link && link->GetSourceUID() == source)
            return InterfacePtr<ITextDestination>(db, link->GetDestinationUID(), UseDefaultIID()).forget();
    }
    return nullptr;
}

class HyperlinkUtils final : public CPMUnknown<IHyperlinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Works through the sources in order and stops at the first that fails, leaving those before
    // it updated. A list without a database succeeds without doing anything.
    ErrorCode UpdateCrossReferenceSources(const UIDList& sources) override {
        IDataBase* db = sources.GetDataBase();
        for (int32 i = 0; db && i < sources.Length(); ++i) {
            InterfacePtr<ICrossReferenceInfo> info(db, sources[i], UseDefaultIID());
            InterfacePtr<IRangeObject> range(db, sources[i], UseDefaultIID());
            InterfacePtr<ITextDestination> destination(QueryDestinationOf(db, sources[i]));
            InterfacePtr<ITextModel> model(db, range ? range->GetTextModelUID() : kInvalidUID,
                                           UseDefaultIID());
            // A locked source, or one that is no cross-reference, is a failure and is not skipped,
            // so callers should filter such sources out first.
            if (!info || !info->IsCrossReference() || info->IsLocked() || !destination || !model)
                return kFailure;
            // Start and length are copied before the text changes, since edits can shift the range
            // through Moved. For a range at 10 of length 5 and a name of 8, the deletion would
            // leave length 0 and the insertion at 10 would push the start to 18. Replaced then
            // sets it back to 10 with length 8.
            const int32 start = range->GetStart();
            const int32 length = range->GetLength();
            // GetName returns a temporary, so its view is good only within this statement and the
            // characters are copied.
            const std::u16string name(destination->GetName().View());
            // An empty name skips the insertion and leaves the source as an empty range at start.
            if (!model->Delete(start, length) || (!name.empty() && !model->Insert(start, name)))
                return kFailure;
            // The length counts UTF-16 units, so a character above U+FFFF adds two.
            range->Replaced(start, length, static_cast<int32>(name.size()));
        }
        return kSuccess;
    }
    // Passes only the destination and the page to the handler; the database, rectangle and
    // remaining numbers are not used.
    ErrorCode SetPageDestination(IDataBase*, UID destination, UID page, const PMRect&, int32,
                                 PMReal) override {
        return PageDestinationHandler() ? PageDestinationHandler()(destination, page) : kFailure;
    }
};

}  // namespace

// To be called once for each edit of the story, with index and count as Moved reads them. Calling
// it twice for one edit would shift the ranges twice.
void MoveRangeObjects(const UIDRef& story, int32 index, int32 count) {
    InterfacePtr<IRangeObjectList> list(story, UseDefaultIID());
    for (UID uid : list ? list->GetRangeObjects() : std::vector<UID>{}) {
        if (InterfacePtr<IRangeObject> range(story.GetDataBase(), uid, UseDefaultIID()); range)
            range->Moved(index, count);
    }
}

UID NewTextDestination(IDataBase* db, UID story, int32 index, const PMString& name, bool16 flag) {
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    // Everything tested for failure comes before the first NewUID, so a failed call creates no
    // objects.
    if (!text || !owned || !text->Insert(index, std::u16string(1, kMarkerChar)))
        return kInvalidUID;
    const UID marker = db->NewUID(kTextMarkerBoss);
    InterfacePtr<ITextMarker>(db, marker, UseDefaultIID())->Set(story);
    // Needs the character inserted above to be at index already. This link is what lets
    // TextMarker::GetPosition find the marker.
    owned->SetOwnedUID(index, marker);
    const UID destination = db->NewUID(kTextDestinationBoss);
    InterfacePtr<ITextDestination>(db, destination, UseDefaultIID())->Set(marker, story, flag, name);
    return destination;
}

// Creates the format, source and hyperlink objects but leaves the story's text alone. The UID
// returned is the source's, which is what UpdateCrossReferenceSources takes.
UID NewCrossReference(IDataBase* db, UID story, int32 start, int32 length, UID destination,
                      bool16 usesDestinationText) {
    InterfacePtr<IRangeObjectList> list(db, story, UseDefaultIID());
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    if (!list || !table)
        return kInvalidUID;
    const UID format = db->NewUID(kCrossReferenceFormatBoss);
    InterfacePtr<ICrossReferenceFormat>(db, format, UseDefaultIID())->Set(usesDestinationText);
    const UID source = db->NewUID(kCrossReferenceSourceBoss);
    InterfacePtr<ICrossReferenceInfo>(db, source, UseDefaultIID())->Set(kTrue, format, kFalse);
    InterfacePtr<IRangeObject> range(db, source, UseDefaultIID());
    // Valid only while kCrossReferenceSourceBoss gets its IRangeObject from RangeObject.
    // Registering another implementation there would make this cast undefined behaviour.
    static_cast<RangeObject*>(range.get())->Set(story, start, length);
    // Puts the source where MoveRangeObjects and the range searches look; the table entry below
    // does the same for QueryDestinationOf. Without either one, the source would miss edits or
    // have no destination.
    list->Add(source);
    const UID hyperlink = db->NewUID(kHyperlinkBoss);
    InterfacePtr<IHyperlink>(db, hyperlink, UseDefaultIID())->Set(source, destination);
    table->AddHyperlink(hyperlink);
    return source;
}

void ResetHyperlinks() { PageDestinationHandler() = nullptr; }

void RegisterHyperlinkClasses() {
    // An entry without a ReadWrite function belongs to a class with no fields of its own to save.
    static const ImplementationInfo kImplementations[] = {
        {kRangeObjectListImpl, &MakeImplementation<RangeObjectList>,
         &ReadWriteImplementation<RangeObjectList>},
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
        {kHyperlinkUtilsImpl, &MakeImplementation<HyperlinkUtils>},
    };
    // The cross-reference source carries three interfaces on one object, so a single UID serves as
    // link source, cross-reference details and text range. UpdateCrossReferenceSources depends on
    // this.
    static const ClassDescription kClasses[] = {
        {kHyperlinkBoss, ClassID{}, {{PMIID{IHyperlink::kDefaultIID}, kHyperlinkImpl}}},
        {kCrossReferenceSourceBoss,
         ClassID{},
         {{PMIID{ICrossReferenceInfo::kDefaultIID}, kCrossReferenceInfoImpl},
          {PMIID{IHyperlinkTextSource::kDefaultIID}, kHyperlinkTextSourceImpl},
          {PMIID{IRangeObject::kDefaultIID}, kRangeObjectImpl}}},
        {kCrossReferenceFormatBoss,
         ClassID{},
         {{PMIID{ICrossReferenceFormat::kDefaultIID}, kCrossReferenceFormatImpl}}},
        {kTextDestinationBoss, ClassID{}, {{PMIID{ITextDestination::kDefaultIID}, kTextDestinationImpl}}},
        {kTextMarkerBoss, ClassID{}, {{PMIID{ITextMarker::kDefaultIID}, kTextMarkerImpl}}},
    };
    // Adds interfaces to classes not described here: the table to the document, the range list to
    // each story, and the two utilities to the utilities object.
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{IHyperlinkTable::kDefaultIID}, kHyperlinkTableImpl}}},
        {kTextStoryBoss, {{PMIID{IRangeObjectList::kDefaultIID}, kRangeObjectListImpl}}},
        {kUtilsBoss,
         {{PMIID{IRangeObjectUtils::kDefaultIID}, kRangeObjectUtilsImpl},
          {PMIID{IHyperlinkUtils::kDefaultIID}, kHyperlinkUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {
// Replaces any earlier handler. Passing an empty function makes SetPageDestination return kFailure
// again, as ResetHyperlinks does.
void SetPageDestinationHandler(std::function<ErrorCode(UID, UID)> handler) {
    PageDestinationHandler() = std::move(handler);
}
}  // namespace host::testing
