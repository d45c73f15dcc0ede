#pragma once
// Stroke styles: each document's list, the built-in styles named by host keys (translated for
// display) and styles of its own; the stroke-style utility (23044). A stroke style is
// identified by a pair of values: its UID and its stroke type.

#include <string_view>

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class IStrokeStyle : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(303) };
    // 14: a built-in style's key (translatable) or a style's own name (not translatable).
    virtual PMString GetName() const = 0;
    virtual uint32 GetStrokeType() const = 0;
    virtual void Init(const PMString& name, uint32 strokeType) = 0;
};

class IStrokeStyleList : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(304) };
    virtual int32 GetStyleCount() const = 0;
    // 5: the identity of the style at an index: its UID and its stroke type; false out of range.
    virtual bool16 GetStyleIdentity(int32 index, UID* uid, uint32* strokeType) const = 0;
    virtual IStrokeStyle* QueryNthStyle(int32 index) const = 0;  // referenced; null out of range
    virtual void AddStyle(UID style) = 0;
};

class IStrokeStyleUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 23044 };
    // 5: the document's stroke-style list (referenced), null for a database without one.
    virtual IStrokeStyleList* QueryStrokeStyleList(IDataBase* db) const = 0;
    // 8: the index of the first style whose translated name equals the name exactly; the last
    // argument is accepted and not used.
    virtual bool16 FindByName(const IStrokeStyleList* list, const PMString& name, int32* index,
                              bool16 translated) const = 0;
    // 10: the style with an identity (referenced), null when none has it.
    virtual IStrokeStyle* QueryStrokeStyle(const IStrokeStyleList* list, UID uid,
                                           uint32 strokeType) const = 0;
};

namespace host {
constexpr ClassID kStrokeStyleBoss = HostClass(306);
// The built-in styles' keys, in the list's order; a built-in style's stroke type is its
// position from 1.
inline constexpr const char* kBuiltInStrokeStyleKeys[] = {
    "Solid",     "Canned Dashed 4x4", "Canned Dashed 3x2", "DashDot",        "Canned Dotted", "ThickThick",
    "ThinThick", "ThickThin",         "ThinThickThin",     "ThickThinThick", "Triple_Stroke",
};
// A stroke style of the document's own, at the end of its list (stroke type 0).
UID NewStrokeStyle(IDataBase* db, std::u16string_view name);
}  // namespace host
