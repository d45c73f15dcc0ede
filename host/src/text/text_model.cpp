// Stories: the text model with its threads and the frame list of the main thread.

#include "host/text_model.h"

#include <algorithm>
#include <map>
#include <vector>

#include "composer.h"
#include "host/chunked_text.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/stream_xfer.h"
#include "host/tables.h"
#include "host/text_container.h"
#include "host/text_reading.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"
#include "range_objects.h"

namespace host {
namespace {

// The text as its unit count, then its units as 16-bit little-endian values; moved a block at a
// time, so that neither direction holds a second copy of the text.
void XferText(IPMStream* stream, ChunkedText& text) {
    int32 count = text.Length();
    XferCount(stream, count, sizeof(int16));
    std::u16string units;
    if (stream->IsWriting()) {
        for (int32 at = 0; at < count;) {
            int32 start = 0;
            // BlockAt gives the block that holds `at` and sets start to the block's first index;
            // substr drops the units before `at`, so none is written twice wherever the block
            // begins.
            units = text.BlockAt(at, &start).substr(static_cast<std::size_t>(at - start));
            XferUnitRun(stream, units.data(), units.size());
            at += static_cast<int32>(units.size());
        }
        return;
    }
    // Reading appends block by block, so the old text has to go first, even the single CR a new
    // model starts with.
    text.Clear();
    for (int32 at = 0; at < count;) {
        // Units the stream could not give read as 0.
        units.assign(static_cast<std::size_t>(std::min(count - at, ChunkedText::kBlockUnits)), 0);
        XferUnitRun(stream, units.data(), units.size());
        text.Append(units);
        at += static_cast<int32>(units.size());
    }
}

// The shortest text that passes ThreadsAreSound: one thread that is nothing but its closing CR. A
// new model starts with it, and a failed read falls back to it.
ChunkedText OneParagraphEnd() {
    ChunkedText text;
    text.Append(std::u16string(1, kTextChar_CR));
    return text;
}

// All threads lie in one text, one after another: a thread ends where the next begins, the last
// one at the end of the text. Thread 0 is the main thread. Insert, Delete and RemoveThread change
// the text first, then the thread starts, the owned items and range objects, the strands, and at
// last damage the composition. All of these hold positions in the same text, so an edit that
// skipped one would leave it pointing at the wrong characters.
class TextModel final : public CPMUnknown<ITextModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32 TotalLength() const override { return fText.Length(); }
    int32 GetPrimaryStoryThreadSpan() const override { return ThreadEnd(0); }

    bool16 GetThreadRange(int32 index, int32* start, int32* length) const override {
        if (index < 0 || index >= TotalLength())
            return kFalse;
        const int32 n = ThreadOf(index);
        *start = fThreadStarts[static_cast<std::size_t>(n)];
        *length = ThreadEnd(n) - *start;
        return kTrue;
    }

    bool16 GetThreadRangeByID(int32 threadID, int32* start, int32* length) const override {
        // An ID is not a position. When thread 1 of the threads 0, 1 and 2 is removed, ID 2 is
        // found at position 1.
        const int32 n = IndexIn(fThreadIDs, static_cast<UID>(threadID));
        if (n < 0)
            return kFalse;
        *start = fThreadStarts[static_cast<std::size_t>(n)];
        *length = ThreadEnd(n) - *start;
        return kTrue;
    }

    bool16 RemoveThread(int32 threadID) override {
        const int32 n = IndexIn(fThreadIDs, static_cast<UID>(threadID));
        // Position 0 is the main thread, which has to stay, and a negative result is an unknown
        // ID.
        if (n <= 0)
            return kFalse;
        PreDirty();
        // Start and length are worked out before the text is erased, since the end of the last
        // thread is read from the length of the text.
        const int32 start = fThreadStarts[static_cast<std::size_t>(n)];
        const int32 length = ThreadEnd(n) - start;
        fText.Erase(start, length);
        fThreadStarts.erase(fThreadStarts.begin() + n);
        fThreadIDs.erase(fThreadIDs.begin() + n);
        for (int32& s : fThreadStarts) {
            // With starts 0, 10 and 25, removing the thread at 10 erases 15 units; its start is
            // already gone from the vector, and 25 becomes 10.
            if (s > start)
                s -= length;
        }
        ShiftOwned(start, -length);
        ForEachStrand([&](IAttributeStrand* strand) { strand->Deleted(start, length); });
        Damage(start);
        return kTrue;
    }

    std::u16string GetText(int32 index, int32 count) const override { return fText.Read(index, count); }

    int32 GetThreadCount() const override { return static_cast<int32>(fThreadStarts.size()); }
    int32 GetNthThreadStart(int32 n) const override {
        return n >= 0 && n < GetThreadCount() ? fThreadStarts[static_cast<std::size_t>(n)] : -1;
    }

    bool16 Insert(int32 index, std::u16string_view text) override {
        // The end of the text is refused, because text after the last CR would lie outside the
        // closed threads. The furthest place is just before that CR.
        if (index < 0 || index >= TotalLength())
            return kFalse;
        PreDirty();
        // Tells the strands whether the new text begins a paragraph. The start of a later thread
        // counts as well, since the thread before it ends with a CR.
        const bool atParagraphStart = index == 0 || fText.At(index - 1) == kTextChar_CR;
        fText.Insert(index, text);
        const auto count = static_cast<int32>(text.size());
        for (int32& start : fThreadStarts) {
            // A thread that starts exactly at the index keeps its start, so the new text joins it
            // and not the thread before. With starts 0 and 10, three units put in at 10 leave the
            // 10, while put in at 9 they move it to 13.
            if (start > index)
                start += count;
        }
        ShiftOwned(index, count);
        ForEachStrand([&](IAttributeStrand* strand) { strand->Inserted(index, count, atParagraphStart); });
        Damage(index);
        return kTrue;
    }

    bool16 Delete(int32 index, int32 count) override {
        if (index < 0 || count < 0 || index + count > TotalLength())
            return kFalse;
        // A thread's closing CR stays.
        for (int32 n = 0; n < GetThreadCount(); ++n) {
            const int32 closing = ThreadEnd(n) - 1;
            // Since a range may not take in a closing CR, it cannot reach from one thread into the
            // next either. With a CR closing a thread at 9, deleting 4 units from 5 is allowed,
            // and deleting 5 is not.
            if (closing >= index && closing < index + count)
                return kFalse;
        }
        PreDirty();
        fText.Erase(index, count);
        for (int32& start : fThreadStarts) {
            // No start can lie inside the deleted range, as the CR before it would have been
            // deleted too. So a later start moves by the whole count.
            if (start > index)
                start -= count;
        }
        ShiftOwned(index, -count);
        ForEachStrand([&](IAttributeStrand* strand) { strand->Deleted(index, count); });
        Damage(index);
        return kTrue;
    }

    // The new thread goes at the very end and gets its closing CR here, so the caller passes the
    // text without it. No start, owned item or range object lies behind it, so nothing has to
    // shift.
    int32 AppendThread(std::u16string_view text) override {
        PreDirty();
        const int32 start = TotalLength();
        fThreadStarts.push_back(start);
        fThreadIDs.push_back(fNextThreadID);
        fText.Append(text);
        fText.Append(std::u16string_view(&kTextChar_CR, 1));
        // The strands are told of the CR too: 4 units appended at 20 give Inserted(20, 5, true).
        // It is true because the text before ends with a CR.
        ForEachStrand(
            [&](IAttributeStrand* strand) { strand->Inserted(start, TotalLength() - start, true); });
        return static_cast<int32>(fNextThreadID++);
    }

    UIDRef GetStoryRef() const override { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }

    IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const override {
        if (strand == kTextStrandBoss)
            return iid == PMIID{ITextStrand::kDefaultIID} ? QueryInterface(iid) : nullptr;
        if (strand != kParaAttrStrandBoss && strand != kCharAttrStrandBoss)
            return nullptr;
        // The two attribute strands sit on the story under interface IDs equal to their class IDs,
        // which keeps them apart although they share one interface. ForEachStrand finds them the
        // same way.
        InterfacePtr<IAttributeStrand> found(this, PMIID{static_cast<uint32>(strand)});
        if (found && iid == PMIID{IAttributeStrand::kDefaultIID})
            return found.forget();
        return found ? found->QueryInterface(iid) : nullptr;
    }

    ITextContainer* QueryTextContainer(int32 index, int32, int32) const override {
        if (index < 0 || index >= TotalLength())
            return nullptr;
        const auto threadID = static_cast<int32>(fThreadIDs[static_cast<std::size_t>(ThreadOf(index))]);
        UID table = kInvalidUID;
        GridID cell = kInvalidGridID;
        // The main thread is no table cell, so it skips the search and its container gets the
        // invalid table and cell.
        if (ThreadOf(index) > 0)
            FindCellOfThread(GetStoryRef(), threadID, &table, &cell);
        return NewTextContainer(GetStoryRef(), threadID, table, cell);
    }

    IStoryThread* QueryStoryThread(int32 index) const override {
        if (index < 0 || index >= TotalLength())
            return nullptr;
        return NewStoryThread(GetStoryRef(),
                              static_cast<int32>(fThreadIDs[static_cast<std::size_t>(ThreadOf(index))]));
    }
    std::u16string_view GetBlock(int32 index, int32* start) const override {
        return fText.BlockAt(index, start);
    }

    IFrameList* QueryFrameList(int32) const override {
        return InterfacePtr<IFrameList>(this, UseDefaultIID()).forget();
    }
    void DamageRange(int32 start, int32 length) override {
        // The length is only checked, because composition starts again at `start` and not just
        // within the range. A start at the very end of the text is allowed.
        if (start >= 0 && length >= 0 && start <= TotalLength())
            Damage(start);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferText(stream, fText);
        // The starts go through the same transfer as the IDs, which takes a vector of UIDs; hence
        // this copy and the assignment back after a read.
        std::vector<UID> starts(fThreadStarts.begin(), fThreadStarts.end());
        XferUIDs(stream, starts);
        XferUIDs(stream, fThreadIDs);
        XferUID(stream, fNextThreadID);
        if (stream->IsWriting())
            return;
        fThreadStarts.assign(starts.begin(), starts.end());
        // The other methods use these starts as indexes without checking them again. Unsound data
        // is therefore replaced by a single CR with one thread before the transfer is failed.
        if (!ThreadsAreSound()) {
            fText = OneParagraphEnd();
            fThreadStarts.assign(1, 0);
            fThreadIDs.assign(1, 0);
            FailTransfer(stream);
        }
    }

private:
    template <class F>
    void ForEachStrand(F edit) const {
        for (ClassID strand : {kParaAttrStrandBoss, kCharAttrStrandBoss}) {
            if (InterfacePtr<IAttributeStrand> s(this, PMIID{static_cast<uint32>(strand)}); s)
                edit(s.get());
        }
    }
    // Threads start at 0 and ascend, each ends with its CR, and each has an ID.
    bool ThreadsAreSound() const {
        if (fThreadStarts.empty() || fThreadStarts[0] != 0 || fThreadIDs.size() != fThreadStarts.size())
            return false;
        for (int32 n = 0; n < GetThreadCount(); ++n) {
            const int32 end = ThreadEnd(n);
            // An end beyond its start for each thread gives the ascending order. The length is
            // tested before the character is read, so that At is not asked for a place past the
            // text.
            if (end <= fThreadStarts[static_cast<std::size_t>(n)] || end > TotalLength() ||
                fText.At(end - 1) != kTextChar_CR)
                return false;
        }
        return true;
    }

    int32 ThreadEnd(int32 n) const {
        return n + 1 < GetThreadCount() ? fThreadStarts[static_cast<std::size_t>(n) + 1] : TotalLength();
    }
    int32 ThreadOf(int32 index) const {
        // Finds the first start beyond the index and steps back one. With starts 0, 10 and 25,
        // index 10 gives position 2 and so thread 1, and index 9 gives thread 0. The caller has to
        // check the index against the text first.
        auto after = std::upper_bound(fThreadStarts.begin(), fThreadStarts.end(), index);
        return static_cast<int32>(after - fThreadStarts.begin()) - 1;
    }
    // The count is positive for inserted text and negative for deleted text.
    void ShiftOwned(int32 index, int32 count) const {
        if (InterfacePtr<IOwnedItemStrand> owned(this, UseDefaultIID()); owned)
            owned->Shift(index, count);
        MoveRangeObjects(this, GetBoss()->GetDataBase(), index, count);
    }
    // The text from `from` on changed: composition starts again there.
    void Damage(int32 from) const { DamageStory(this, from); }

    ChunkedText fText = OneParagraphEnd();
    std::vector<int32> fThreadStarts{0};
    // Thread IDs in the order of the threads; IDs are never reused.
    std::vector<UID> fThreadIDs{0};
    // Begins at 1, because the main thread has ID 0.
    UID fNextThreadID = 1;
};

// Maps the index of a character to the object it owns. The map is ordered so that Shift can take
// everything from an index on; finding an index by its object walks the whole map.
class OwnedItemStrand final : public CPMUnknown<IOwnedItemStrand> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetOwnedUID(int32 index) const override {
        auto found = fOwned.find(index);
        return found == fOwned.end() ? kInvalidUID : found->second;
    }
    int32 GetOwnedIndex(UID owned) const override {
        for (const auto& [index, uid] : fOwned) {
            if (uid == owned)
                return index;
        }
        return -1;
    }
    void SetOwnedUID(int32 index, UID owned) override {
        PreDirty();
        if (owned == kInvalidUID)
            fOwned.erase(index);
        else
            fOwned[index] = owned;
    }
    void Shift(int32 index, int32 count) override {
        PreDirty();
        // Only the objects at or after the index move, so that text appended after them costs
        // nothing however many objects the story holds.
        if (fOwned.empty())
            return;
        if (count < 0) {
            // A deleted character takes its object's place in the strand with it.
            fOwned.erase(fOwned.lower_bound(index), fOwned.lower_bound(index - count));
        }
        // Keys of a map cannot be changed in place, so the tail is copied out and put back. With
        // objects at 5, 12 and 20, Shift(10, -5) drops the one at 12 and moves 20 to 15, while
        // Shift(10, 3) gives 5, 15 and 23. All move by the same count, so their order holds and
        // each goes in at the end.
        std::vector<std::pair<int32, UID>> moved(fOwned.lower_bound(index), fOwned.end());
        fOwned.erase(fOwned.lower_bound(index), fOwned.end());
        for (const auto& [at, uid] : moved)
            fOwned.emplace_hint(fOwned.end(), at + count, uid);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        std::vector<UID> pairs;
        for (const auto& [index, uid] : fOwned) {
            pairs.push_back(static_cast<UID>(index));
            pairs.push_back(uid);
        }
        XferUIDs(stream, pairs);
        if (stream->IsReading()) {
            fOwned.clear();
            // Index and UID take turns in the list. The condition drops a last value that has no
            // partner.
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
                fOwned[static_cast<int32>(pairs[i])] = pairs[i + 1];
        }
    }

private:
    std::map<int32, UID> fOwned;
};

// The story's columns in the order the text runs through them, together with the composition of
// the text into them. Changing the list damages the composition from the first column it affects.
class FrameList final : public CPMUnknown<IFrameList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetFrameCount() const override { return static_cast<int32>(fColumns.size()); }
    UID GetNthFrameUID(int32 index) const override { return UIDAt(fColumns, index); }
    int32 GetFrameIndex(UID column) const override { return IndexIn(fColumns, column); }
    void InsertFrame(UID column, int32 index) override {
        PreDirty();
        // Composition starts again where the column the new one goes before began.
        fComposition.DamageFromColumn(index < 0 || index > GetFrameCount() ? GetFrameCount() : index);
        InsertAt(fColumns, column, index);
        if (InterfacePtr<ITextFrameColumn> c(GetBoss()->GetDataBase(), column, UseDefaultIID()); c)
            c->SetStoryUID(GetBoss()->GetUID());
    }
    void RemoveFrame(UID column) override {
        PreDirty();
        // The position has to be looked up before the column is erased, since it tells where
        // composition starts again.
        if (const int32 n = GetFrameIndex(column); n >= 0)
            fComposition.DamageFromColumn(n);
        std::erase(fColumns, column);
        if (InterfacePtr<ITextFrameColumn> c(GetBoss()->GetDataBase(), column, UseDefaultIID()); c)
            c->SetStoryUID(kInvalidUID);
    }
    // Replaces the whole order and starts composition again from the beginning. Unlike
    // InsertFrame, it leaves the story UID in each column as it is.
    void SetFrames(const std::vector<UID>& columns) override {
        PreDirty();
        fColumns = columns;
        fComposition.Damage(0);
    }
    bool16 IsOverset() const override {
        // The answer is only good for composed text, so composition is brought up to date first,
        // even in this const method; hence the mutable member. IsDamaged only reports the state
        // and composes nothing.
        fComposition.Update(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        return fComposition.IsOverset() ? kTrue : kFalse;
    }
    bool16 IsDamaged() const override { return fComposition.IsDamaged() ? kTrue : kFalse; }
    int32 GetFirstDamagedFrameIndex() const override { return fComposition.FirstDamagedColumn(); }
    Composition& GetComposition() const override { return fComposition; }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fColumns); }

private:
    std::vector<UID> fColumns;
    // Composition is not data: a story read from a file starts damaged.
    mutable Composition fComposition;
};

}  // namespace

void RegisterTextClasses() {
    // The frame list has no copy function, unlike the text and the owned items. A column stores
    // the UID of one story, so it cannot stand in the lists of two.
    static const ImplementationInfo kImplementations[] = {
        {kTextModelImpl, &MakeImplementation<TextModel>, &ReadWriteImplementation<TextModel>,
         &CopyImplementation<TextModel>},
        {kFrameListImpl, &MakeImplementation<FrameList>, &ReadWriteImplementation<FrameList>},
        {kOwnedItemStrandImpl, &MakeImplementation<OwnedItemStrand>,
         &ReadWriteImplementation<OwnedItemStrand>, &CopyImplementation<OwnedItemStrand>},
    };
    static const ClassDescription kClasses[] = {
        {kTextStoryBoss,
         ClassID{},
         {{PMIID{ITextModel::kDefaultIID}, kTextModelImpl},
          {PMIID{IFrameList::kDefaultIID}, kFrameListImpl},
          {PMIID{IOwnedItemStrand::kDefaultIID}, kOwnedItemStrandImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    // Called after the story class is registered, as RegisterTextFocusClasses adds the focus list
    // to that class.
    RegisterTextFrameClasses();
    RegisterTextFocusClasses();
    RegisterTextContainerClasses();
}

}  // namespace host
