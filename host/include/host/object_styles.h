#pragma once
// Object styles: the object style an item refers to, the categories a style controls with its
// own graphic attributes, text wrap and text-frame options, the object-style utilities that
// create and apply styles, and the command that makes style groups.

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

// The object style of a frame.
class IObjectStyleRef : public IPMUnknown {
public:
    enum { kDefaultIID = 112904 };
    virtual UID GetObjectStyleUID() const = 0;  // 4: kInvalidUID for none
    virtual void SetObjectStyleUID(UID style) = 0;
};

// What every object style answers; an item's reference is instantiated as it.
class IObjectStyle : public IPMUnknown {
public:
    enum { kDefaultIID = 112900 };
};

// The categories an object style controls: for a category (host::kFillCategory, ...,
// kTextWrapCategory, kTextFrameOptionsCategory, kAnchoredObjectCategory) or a graphic attribute
// class, whether the style defines it.
class IObjectStyleCategories : public IPMUnknown {
public:
    enum { kDefaultIID = 112911 };
    // 7: a category, or the category of a graphic attribute class.
    virtual bool16 IsCategoryControlled(ClassID categoryOrAttribute) const = 0;
    virtual void SetCategoryControlled(ClassID category, bool16 controlled) = 0;
};

// Text-frame options: the columns, gutter, insets and the five further options of a text frame,
// as an object style holds them, with the values it defines.
struct TextFrameOptions {
    enum Defined : uint32 {
        kColumnCount = 0x01,
        kGutter = 0x02,
        kOptionA = 0x04,
        kOptionB = 0x08,
        kLeftInset = 0x10,
        kTopInset = 0x20,
        kRightInset = 0x40,
        kBottomInset = 0x80,
        kOptionC = 0x100,
        kOptionD = 0x200,
        kOptionE = 0x400,
    };
    uint32 defined = 0;
    int32 columnCount = 1;
    PMReal gutter = 12;
    PMRect insets;  // left, top, right, bottom
    PMReal optionA = 0;
    PMReal optionB = 0;
    int32 optionC = 0;
    int32 optionD = 0;
    int32 optionE = 0;
};

// An object style's text-frame options.
class ITextFrameOptionsData : public IPMUnknown {
public:
    enum { kDefaultIID = 680 };
    virtual const TextFrameOptions& GetOptions() const = 0;
    virtual void SetOptions(const TextFrameOptions& options) = 0;
};

// The object-style utility. Both operations work through host commands and answer their code.
class IObjectStyleUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 112908 };
    // 3: a new object style named `name` in `group` (a group or root group of the object style
    // list), based on `basedOn` (kInvalidUID: nothing); refused when the group holds a node of
    // that name.
    virtual ErrorCode CreateObjectStyle(IDataBase* db, const PMString& name, UID basedOn,
                                        UID group) const = 0;
    // 4: applies the style to the items with the options (ObjectStyleApplyOptions).
    virtual ErrorCode ApplyObjectStyle(const UIDList& items, UID style, int32 options) const = 0;
};

// How a style is applied: the items always take the style's graphic attributes where they hold
// none of their own, and its text wrap when it controls wrap.
enum ObjectStyleApplyOptions : int32 {
    // A text frame also takes the text-frame options the style defines.
    kApplyTextFrameOptions = 1,
};

// The object-style options utility: the apply options the host uses.
class IObjectStyleOptionsUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 112906 };
    virtual int32 GetTextFrameApplyOptions() const = 0;  // 34
    virtual int32 GetApplyOptions() const = 0;           // 35: for every other frame
};

// Data of the new-style-group command (51853).
class IStyleGroupNameData : public IPMUnknown {
public:
    enum { kDefaultIID = 51726 };
    virtual void SetName(const PMString& name) = 0;
    virtual const PMString& GetName() const = 0;
};

class IStyleGroupParentData : public IPMUnknown {
public:
    enum { kDefaultIID = 51727 };
    // The group (or root group) the new group goes into, as its last child.
    virtual void SetParent(const UIDRef& group) = 0;
    virtual const UIDRef& GetParent() const = 0;
};

namespace host {
constexpr ClassID kObjectStyleBoss = HostClass(655);
constexpr ClassID kNewStyleGroupCmdBoss{51853};
constexpr ClassID kCreateObjectStyleCmdBoss = HostClass(656);
constexpr ClassID kApplyObjectStyleCmdBoss = HostClass(657);
}  // namespace host
