// Stories: the text model with its threads and the frame list of the main thread.

#include "host/text_model.h"

#include <algorithm>
#include <vector>

#include "host/layout.h"
#include "host/object_model.h"
#include "host_lifecycle.h"
#include "uid_vector.h"

namespace host {
namespace {

constexpr ImplementationID kTextModelImpl = HostImpl(30);
constexpr ImplementationID kFrameListImpl = HostImpl(31);
// Text is handed out in reads of at most this many units, as the real model's chunks.
constexpr int32 kChunkLength = 256;

// fText holds the threads end to end and fThreadStarts their ascending starts; a thread runs to
// the next start or to the end of the text. The first start stays 0 and each thread ends with a
// CR. Insert, Delete and AppendThread all keep to this.
class TextModel final : public CPMUnknown<ITextModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32 TotalLength() const override { return static_cast<int32>(fText.size()); }
    int32 GetPrimaryStoryThreadSpan() const override { return ThreadEnd(0); }

    bool16 GetThreadRange(int32 index, int32* start, int32* length) const override {
        if (index < 0 || index >= TotalLength())
            return kFalse;
        const int32 n = ThreadOf(index);
        *start = fThreadStarts[static_cast<std::size_t>(n)];
        *length = ThreadEnd(n) - *start;
        return kTrue;
    }

    std::u16string GetText(int32 index, int32 count) const override {
        std::u16string text;
        // A negative index is raised to 0 without shortening the count: index -2 with count 5
        // reads units 0 to 4.
        index = std::max(index, 0);
        const int32 end = std::min(TotalLength(), index + std::max(count, 0));
        // A read of 600 units from 0 is appended as 256, 256 and 88.
        for (int32 at = index; at < end; at += kChunkLength)
            text.append(fText, static_cast<std::size_t>(at),
                        static_cast<std::size_t>(std::min(kChunkLength, end - at)));
        return text;
    }

    int32 GetThreadCount() const override { return static_cast<int32>(fThreadStarts.size()); }
    int32 GetNthThreadStart(int32 n) const override {
        return n >= 0 && n < GetThreadCount() ? fThreadStarts[static_cast<std::size_t>(n)] : -1;
    }

    bool16 Insert(int32 index, std::u16string_view text) override {
        // TotalLength() itself is refused, since text put there would follow the last closing CR.
        if (index < 0 || index >= TotalLength())
            return kFalse;
        PreDirty();
        fText.insert(static_cast<std::size_t>(index), text);
        const auto count = static_cast<int32>(text.size());
        for (int32& start : fThreadStarts) {
            // The comparison is strict, so text inserted at a thread's start belongs to that
            // thread. With starts 0 and 5, three units at 5 change neither start, while three
            // units at 4 move the second to 8.
            if (start > index)
                start += count;
        }
        Recompose();
        return kTrue;
    }

    bool16 Delete(int32 index, int32 count) override {
        if (index < 0 || count < 0 || index + count > TotalLength())
            return kFalse;
        // A thread's closing CR stays.
        for (int32 n = 0; n < GetThreadCount(); ++n) {
            // A range that crosses into the next thread must cover this CR, so the test also keeps
            // a deletion inside one thread. With starts 0 and 5, deleting two units from 3 covers
            // the CR at 4 and is refused.
            const int32 closing = ThreadEnd(n) - 1;
            if (closing >= index && closing < index + count)
                return kFalse;
        }
        PreDirty();
        fText.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
        for (int32& start : fThreadStarts) {
            // No start can lie inside the deleted range after the check above, so each later one
            // moves by the full count.
            if (start > index)
                start -= count;
        }
        Recompose();
        return kTrue;
    }

    int32 AppendThread(std::u16string_view text) override {
        PreDirty();
        // The start must be recorded before the text grows, because the old total length is where
        // the new thread begins.
        fThreadStarts.push_back(TotalLength());
        fText.append(text);
        fText.push_back(kTextChar_CR);
        // This is the thread's index, as GetNthThreadStart takes it.
        return GetThreadCount() - 1;
    }

private:
    int32 ThreadEnd(int32 n) const {
        return n + 1 < GetThreadCount() ? fThreadStarts[static_cast<std::size_t>(n) + 1] : TotalLength();
    }
    int32 ThreadOf(int32 index) const {
        // Finds the first start beyond index; the thread is the one before it. With starts 0 and
        // 5, index 4 gives thread 0 and index 5 gives thread 1. As the first start is 0, an index
        // of 0 or more cannot give -1.
        auto after = std::upper_bound(fThreadStarts.begin(), fThreadStarts.end(), index);
        return static_cast<int32>(after - fThreadStarts.begin()) - 1;
    }
    void Recompose() const { ComposeStory(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID())); }

    std::u16string fText{kTextChar_CR};
    std::vector<int32> fThreadStarts{0};
};

class FrameList final : public CPMUnknown<IFrameList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetFrameCount() const override { return static_cast<int32>(fColumns.size()); }
    UID GetNthFrameUID(int32 index) const override { return UIDAt(fColumns, index); }
    int32 GetFrameIndex(UID column) const override { return IndexIn(fColumns, column); }
    void InsertFrame(UID column, int32 index) override {
        PreDirty();
        InsertAt(fColumns, column, index);
        // The column's link back to the story is set before composing, so list and column agree by
        // then.
        if (InterfacePtr<ITextFrameColumn> c(GetBoss()->GetDataBase(), column, UseDefaultIID()); c)
            c->SetStoryUID(GetBoss()->GetUID());
        ComposeStory(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
    }
    void RemoveFrame(UID column) override {
        PreDirty();
        std::erase(fColumns, column);
        if (InterfacePtr<ITextFrameColumn> c(GetBoss()->GetDataBase(), column, UseDefaultIID()); c) {
            // The removed column loses its story link and its composed values before the story is
            // composed over the columns that remain.
            c->SetStoryUID(kInvalidUID);
            c->SetComposed(0, 0);
        }
        ComposeStory(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
    }
    bool16 IsOverset() const override { return fOverset ? kTrue : kFalse; }
    void SetOverset(bool16 overset) override { fOverset = overset != 0; }

private:
    std::vector<UID> fColumns;
    bool fOverset = false;
};

}  // namespace

void RegisterTextClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextModelImpl, &MakeImplementation<TextModel>},
        {kFrameListImpl, &MakeImplementation<FrameList>},
    };
    // Both interfaces sit on one object, so GetBoss()->GetUID() is the story's UID in the frame
    // list as well as in the text model.
    static const ClassDescription kClasses[] = {
        {kTextStoryBoss,
         ClassID{},
         {{PMIID{ITextModel::kDefaultIID}, kTextModelImpl},
          {PMIID{IFrameList::kDefaultIID}, kFrameListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterTextFrameClasses();
}

}  // namespace host
