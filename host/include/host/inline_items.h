#pragma once
// Inline holders: the object a U+FFFC of a story stands for. Its only child is the frame
// anchored there; it tells where it sits in the text and how the frame is positioned.

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

// Where an inline holder sits in the text.
class IInlineAnchor : public IPMUnknown {
public:
    enum { kDefaultIID = 642 };
    virtual int32 GetTextIndex() const = 0;      // 5
    virtual UID GetTextModelUID() const = 0;     // 6
    virtual UIDRef GetTextModelRef() const = 0;  // 7
    virtual int32 GetAnchorLength() const = 0;   // 13: the anchor character's length, 1
    virtual void Set(const UIDRef& story, int32 index) = 0;
};

// The anchored-object settings of an inline holder, an object style or an anchored-object
// command. Enumerated fields are the host's enumeration values: reference points horizontal
// 0..3 and vertical 0..2, relative-to positions 0..4 (x) and 0..11 (y).
struct AnchoredSettings {
    int32 position = 0;  // 0 inline, 1 custom, 2 above the line
    int32 objectPointH = 0;
    int32 objectPointV = 0;
    int32 anchorPointH = 0;
    int32 anchorPointV = 0;
    int32 xRelativeTo = 0;
    int32 yRelativeTo = 0;
    // x and y offsets; for an inline frame y is its top below its line's top.
    PMPoint offset;
    PMReal aboveLineSpace = 0;
    bool16 option1 = kFalse;
    bool16 option2 = kFalse;
    bool16 option3 = kFalse;
    friend bool operator==(const AnchoredSettings&, const AnchoredSettings&) = default;
};

// The fields an anchored-object command changes (its 4098 data), one bit per field.
enum AnchoredSettingsMask : int32 {
    kAnchoredPosition = 0x100,
    kAnchoredXRelativeTo = 0x200,
    kAnchoredObjectPointH = 0x400,
    kAnchoredAnchorPointH = 0x800,
    kAnchoredYRelativeTo = 0x1000,
    kAnchoredObjectPointV = 0x2000,
    kAnchoredAnchorPointV = 0x4000,
    kAnchoredXOffset = 0x8000,
    kAnchoredYOffset = 0x10000,
    kAnchoredOption1 = 0x20000,
    kAnchoredAboveLineSpace = 0x40000,
    kAnchoredOption2 = 0x80000,
    kAnchoredOption3 = 0x100000,
};

class IAnchoredObjectData : public IPMUnknown {
public:
    enum { kDefaultIID = 571 };
    virtual void SetPosition(int32 position) = 0;      // 3
    virtual int32 GetPosition() const = 0;             // 4
    virtual void SetOption1(bool16 on) = 0;            // 5
    virtual bool16 GetOption1() const = 0;             // 6
    virtual void SetXRelativeTo(int32 value) = 0;      // 7
    virtual int32 GetXRelativeTo() const = 0;          // 8
    virtual void SetObjectPointH(int32 value) = 0;     // 9
    virtual int32 GetObjectPointH() const = 0;         // 10
    virtual void SetAnchorPointH(int32 value) = 0;     // 11
    virtual int32 GetAnchorPointH() const = 0;         // 12
    virtual void SetYRelativeTo(int32 value) = 0;      // 13
    virtual int32 GetYRelativeTo() const = 0;          // 14
    virtual void SetObjectPointV(int32 value) = 0;     // 15
    virtual int32 GetObjectPointV() const = 0;         // 16
    virtual void SetAnchorPointV(int32 value) = 0;     // 17
    virtual int32 GetAnchorPointV() const = 0;         // 18
    virtual void SetXOffset(PMReal offset) = 0;        // 19
    virtual void SetYOffset(PMReal offset) = 0;        // 20
    virtual PMPoint GetOffset() const = 0;             // 21: x and y
    virtual void SetAboveLineSpace(PMReal space) = 0;  // 22
    virtual PMReal GetAboveLineSpace() const = 0;      // 23
    virtual void SetOption2(bool16 on) = 0;            // 24
    virtual bool16 GetOption2() const = 0;             // 25
    virtual void SetOption3(bool16 on) = 0;            // 26
    virtual bool16 GetOption3() const = 0;             // 27
    virtual const AnchoredSettings& GetSettings() const = 0;
    // Takes the fields of `settings` that `mask` names (AnchoredSettingsMask bits).
    virtual void ApplySettings(const AnchoredSettings& settings, int32 mask) = 0;
};

// Where an inline holder stands.
class IInlineGeometry : public IPMUnknown {
public:
    enum { kDefaultIID = 14082 };
    // 3: its bounds on the pasteboard (spread coordinates moved by the spread's origin).
    virtual PMRect GetPasteboardBounds() const = 0;
};

// The owned-item runs of a story, by which a text index leads to the frame anchored there. The
// text model's run object (514 method 25) is the story itself.
class IOwnedItemRuns : public IPMUnknown {
public:
    enum { kDefaultIID = 401 };
    // 9: the run index of the object that method 13 last looked up, even when it answered 0
    // (an object at text index 0); -1 when none was found there or before any lookup.
    virtual int32 GetLastRunIndex() const = 0;
    // 13: the index of the run holding an object at `position` (the text index itself), 0 when
    // none holds one there.
    virtual int32 GetRunIndex(int32 position) = 0;
    // 17: the frame anchored in the holder owned at a run index; kInvalidUID for none.
    virtual UID GetAnchoredUID(int32 runIndex) const = 0;
};

namespace host {
// A frame anchored at a new U+FFFC inserted at `index` of `story`: an inline holder (610)
// owned by that character, a child of the story's first column when it has one, holding a frame
// (25089) of `width` x `height` with its inline flag on. Answers the frame's UID.
UID NewInlineFrame(IDataBase* db, UID story, int32 index, PMReal width, PMReal height);

// Makes an item inline at the U+FFFC at the range's start in the command's item list (the
// story): a new holder owned by that character takes the item as its only child and the
// settings of the command's 571 that its 4098 mask names; the item's state is cleared. Data:
// 4117 (the range), 4100 (the item), 571, 4098. Fails (kFailure) for a position that holds no
// U+FFFC, one that owns an object already, or an item that does not exist or is inline.
constexpr ClassID kMakeInlineCmdBoss{522};
// Changes the anchored settings of every holder of its item list: the fields of its 571 that
// its 4098 mask names. Fails (kFailure), changing nothing, when an item has no 571.
constexpr ClassID kAnchoredSettingsCmdBoss{724};
}  // namespace host
