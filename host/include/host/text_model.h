#pragma once
// Stories: UTF-16 text in which CR ends a paragraph, divided into threads (the main thread and
// one per table cell, each ending with its own CR), and the frame list of the main thread.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/database.h"
#include "host/host_ids.h"

class IFrameList;
class IStoryThread;
class ITextContainer;
namespace host {
class Composition;
}

constexpr UTF16TextChar kTextChar_CR = 0x000D;
constexpr UTF16TextChar kTextChar_Table = 0x0016;
constexpr UTF16TextChar kTextChar_ObjectReplacementCharacter = 0xFFFC;

class ITextModel : public IPMUnknown {
public:
    enum { kDefaultIID = 514 };
    // 3: every unit of every thread.
    virtual int32 TotalLength() const = 0;
    // 4: the main thread's length, its closing CR included.
    virtual int32 GetPrimaryStoryThreadSpan() const = 0;
    // 5: the thread holding `index`: its start and length, its closing CR included; false for
    // an index outside the text.
    virtual bool16 GetThreadRange(int32 index, int32* start, int32* length) const = 0;
    // 6: up to `count` units from `index` (reads of at most 256 units each underneath).
    virtual std::u16string GetText(int32 index, int32 count) const = 0;
    virtual int32 GetThreadCount() const = 0;
    // The n-th thread's start (0 is the main thread).
    virtual int32 GetNthThreadStart(int32 n) const = 0;

    // Edits, used by the host's commands and the document builder. Inserting at a thread's
    // closing CR puts the text before it; the closing CR itself is never deleted.
    virtual bool16 Insert(int32 index, std::u16string_view text) = 0;
    virtual bool16 Delete(int32 index, int32 count) = 0;
    // A new thread at the end of the text: `text` and its closing CR. Answers the thread's ID,
    // which stays with it while other threads come and go (the main thread's is 0).
    virtual int32 AppendThread(std::u16string_view text) = 0;
    // The thread's start and length (its closing CR included); false for an unknown ID.
    virtual bool16 GetThreadRangeByID(int32 threadID, int32* start, int32* length) const = 0;
    // Removes a thread other than the main one, with its text.
    virtual bool16 RemoveThread(int32 threadID) = 0;
    // The story object the model belongs to.
    virtual UIDRef GetStoryRef() const = 0;
    // The attribute strand of class `strand` (566 paragraphs, 565 characters) as `iid`, or null.
    virtual IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const = 0;
    // 21: the text container of the thread holding `index` (the other two arguments are not
    // used), or null for an index outside the text.
    virtual ITextContainer* QueryTextContainer(int32 index, int32 unused1, int32 unused2) const = 0;
    // 7: the main thread's frame list (one reference); `which` is not used.
    virtual IFrameList* QueryFrameList(int32 which) const = 0;
    // 25: the thread object of the thread holding `index` (a reference for the caller), or null
    // for an index outside the text.
    virtual IStoryThread* QueryStoryThread(int32 index) const = 0;
    // The stored block of text holding `index` and, through `start`, the index of its first
    // unit; an empty view for an index outside the text. A block holds at most 4096 units and
    // never ends inside a surrogate pair; it stays valid until the text changes. The host's own
    // readers walk the text block by block instead of copying it (host::TextUnits).
    virtual std::u16string_view GetBlock(int32 index, int32* start) const = 0;
    // 10: the stretch start..start + length changed for the layout: the text from its start on
    // is composed again when next asked. A stretch outside the text is ignored.
    virtual void DamageRange(int32 start, int32 length) = 0;
};

// The objects that characters of the text stand for: a table (U+0016), an inline holder
// (U+FFFC) or an anchor marker (U+FEFF), by text index; they move with edits.
class IOwnedItemStrand : public IPMUnknown {
public:
    enum { kDefaultIID = 520 };
    virtual UID GetOwnedUID(int32 index) const = 0;    // 3: kInvalidUID for none
    virtual int32 GetOwnedIndex(UID owned) const = 0;  // 4: -1 for none
    virtual void SetOwnedUID(int32 index, UID owned) = 0;
    // Called by the text model: an edit of `count` units at `index` (negative for a deletion).
    virtual void Shift(int32 index, int32 count) = 0;
};

// The columns showing the main thread, in thread order.
class IFrameList : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(11) };
    virtual int32 GetFrameCount() const = 0;
    virtual UID GetNthFrameUID(int32 index) const = 0;  // a column (51730)
    virtual int32 GetFrameIndex(UID column) const = 0;
    virtual void InsertFrame(UID column, int32 index) = 0;  // -1 at the end
    virtual void RemoveFrame(UID column) = 0;
    // Replaces the list as it stands (the columns are not told).
    virtual void SetFrames(const std::vector<UID>& columns) = 0;
    // After the main thread's last column, text remains (composing first when needed).
    virtual bool16 IsOverset() const = 0;
    // Edits since the last composition wait to be composed: the composer composes when a
    // column's text or the overset is asked for.
    virtual bool16 IsDamaged() const = 0;
    // 24: the index of the first column that composition would lay out again; -1 when nothing
    // is damaged.
    virtual int32 GetFirstDamagedFrameIndex() const = 0;
    // The composer's own record of how the text lies in the columns (not stored).
    virtual host::Composition& GetComposition() const = 0;
};

namespace host {
// A story's units read through its model's blocks. Indexing keeps the block it last read, so a
// reader going forward, or back and forth near one place, asks the model once a block. Valid
// while the text does not change.
class TextUnits {
public:
    explicit TextUnits(const ITextModel* model);
    int32 Length() const { return fLength; }
    // The unit at `index`; 0 outside the text.
    UTF16TextChar operator[](int32 index) const;
    // The first `unit` at or after `from` and before `to` (cut at the text's end); -1 for none.
    int32 Find(UTF16TextChar unit, int32 from, int32 to = std::numeric_limits<int32>::max()) const;
    // The last `unit` before `before`; -1 for none.
    int32 FindLast(UTF16TextChar unit, int32 before) const;

private:
    // Holds the block of `index`, which lies inside the text.
    void Hold(int32 index) const;

    const ITextModel* fModel;
    int32 fLength;
    mutable std::u16string_view fBlock;
    mutable int32 fStart = 0;
};

// A new story holding `text` before its closing CR, at the end of the document's story list.
UID NewStory(IDataBase* db, std::u16string_view text);
}  // namespace host
