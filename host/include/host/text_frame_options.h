#pragma once
// What a text frame (598) holds beyond its columns' text: its insets (14092) and five further
// options, and the commands that set them, its columns and its gutter. Every command that
// changes the columns, the gutter or the insets lays the columns out again and damages the
// story.

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

struct TextFrameOptions;

// The insets of a text frame (persistent), and the data of the inset command (14094).
class ITextInset : public IPMUnknown {
public:
    enum { kDefaultIID = 14092 };
    // 6: the left, top, right and bottom insets.
    virtual PMRect GetInset() const = 0;
    virtual void SetInset(const PMRect& insets) = 0;
};

// Data of the columns command (615): the values given change, the others stay.
class IColumnsCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 752 };
    virtual void SetColumnCount(int32 count) = 0;
    virtual void SetGutter(PMReal gutter) = 0;
    // 7: whether the columns keep their width when the frame changes; the stand-in's columns
    // always split the frame's width, so this is accepted and not used.
    virtual void SetFixedColumnWidth(bool16 fixed) = 0;
    virtual bool16 GetColumnCount(int32* count) const = 0;
    virtual bool16 GetGutter(PMReal* gutter) const = 0;
};

// A text frame's five further options; they change no layout of the stand-in's.
struct TextOptions {
    PMReal optionA = 0;
    PMReal optionB = 0;
    int32 optionC = 0;  // 0 to 5
    int32 optionD = 0;  // 0 to 3
    int32 optionE = 0;  // 0 to 4
};

// The further options of a text frame (598), persistent; its 51730 and its columns' answer them.
class ITextOptionsData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(652) };
    virtual const TextOptions& Get() const = 0;
    virtual void Set(const TextOptions& options) = 0;
};

namespace host {
// Each sets one thing of the text frames of its list (frames or their text frames, 598):
// the columns and gutter (data 752), the insets (data 14092), option A (data 4104 real), B (4104),
// C (4098 int), D (4098) or E (4098). A value out of range, or an item that is no text frame,
// fails the command before anything changes.
constexpr ClassID kSetColumnsCmdBoss{615};
constexpr ClassID kSetTextInsetCmdBoss{14094};
constexpr ClassID kSetTextOptionACmdBoss{667};
constexpr ClassID kSetTextOptionBCmdBoss{700};
constexpr ClassID kSetTextOptionCCmdBoss{655};
constexpr ClassID kSetTextOptionDCmdBoss{665};
constexpr ClassID kSetTextOptionECmdBoss{51817};

// Gives a text frame (598) the options an object style defines, laying its columns out again.
void ApplyTextFrameOptions(IDataBase* db, UID textFrame, const TextFrameOptions& options);
}  // namespace host
