#pragma once
// Graphic attributes: the stroke, fill, corner, arrowhead and frame-fitting values of a frame or
// an object style, each an attribute object of its class. An item keeps one value per class and
// notes whether it holds it locally (set on the item) or took it from its object style. The
// graphic-attribute utility (5849) reads values and makes attribute objects, which the apply
// command (28237) sets on items.

#include <vector>

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

namespace host {
// The attribute classes: colours are swatch UIDs, tints percentages (-1 meaning 100), the stroke
// type a stroke style's UID in the low 32 bits and its stroke type in the high ones, arrowheads
// and corner effects class IDs (0: none).
constexpr ClassID kStrokeColorAttr{28260};
constexpr ClassID kStrokeWeightAttr{28261};
constexpr ClassID kStrokeTintAttr{28262};
constexpr ClassID kGapColorAttr{28264};
constexpr ClassID kGapTintAttr{28265};
constexpr ClassID kEndCapAttr{28267};
constexpr ClassID kStrokeTypeAttr{28270};
constexpr ClassID kCornerEffectAttr{28271};
constexpr ClassID kCornerSizeAttr{28272};
constexpr ClassID kStartArrowheadAttr{28273};
constexpr ClassID kEndArrowheadAttr{28274};
// An on/off attribute that the records carry through without giving it a meaning.
constexpr ClassID kGraphicFlagAttr{28280};
constexpr ClassID kFittingKindAttr{28284};
constexpr ClassID kFittingReferencePointAttr{28285};
// The four crop amounts of the frame fitting, in the host's order.
constexpr ClassID kFittingCropAttrs[4] = {ClassID{28286}, ClassID{28287}, ClassID{28288}, ClassID{28289}};
constexpr ClassID kAutoFitAttr{28291};
constexpr ClassID kFillColorAttr{28297};
constexpr ClassID kFillTintAttr{28298};
constexpr ClassID kStrokeAlignmentAttr{28300};

// The corner effects the host knows: the values of kCornerEffectAttr.
constexpr ClassID kRoundedCornerEffect{23061};
constexpr ClassID kInsetCornerEffect{23062};
constexpr ClassID kBevelCornerEffect{23064};

// The categories an object style may control (112911 method 7): the graphic attributes fall into
// fill, stroke, corners and frame fitting; text wrap, text-frame options and anchored objects are
// categories of their own.
constexpr ClassID kFillCategory = HostClass(650);
constexpr ClassID kStrokeCategory = HostClass(651);
constexpr ClassID kCornerCategory = HostClass(652);
constexpr ClassID kFrameFittingCategory = HostClass(653);
constexpr ClassID kTextWrapCategory{14280};
constexpr ClassID kTextFrameOptionsCategory{112958};
constexpr ClassID kAnchoredObjectCategory{51759};

// The category of a graphic attribute class; ClassID{} for a class that is none.
ClassID GraphicAttributeCategory(ClassID cls);
// The item takes the style's value of every class it holds no local value of (the values of the
// style it is based on included); a class the style has no value of leaves the item without one.
void TakeStyleGraphicAttributes(const UIDRef& style, const UIDRef& item);

// Applies the attributes of its list (28208) locally to every item of its list.
constexpr ClassID kApplyGraphicAttributesCmdBoss{28237};
constexpr ClassID kGraphicAttributeBoss = HostClass(654);
}  // namespace host

// One graphic attribute object (no UID): its class and value. A value is an integer or a real
// number as its class says.
class IGraphicAttribute : public IPMUnknown {
public:
    enum { kDefaultIID = 28189 };
    virtual ClassID GetAttributeClass() const = 0;
    // 3: the value of an integer class (colours, kinds, arrowheads, flags, the stroke type).
    virtual int64 GetInteger() const = 0;
    virtual PMReal GetReal() const = 0;
    // 14: the same class and value.
    virtual bool16 IsEqual(const IGraphicAttribute* other) const = 0;
    virtual void Set(ClassID cls, int64 integer, PMReal real) = 0;
};

// The graphic attributes of a frame or an object style.
class IGraphicAttributes : public IPMUnknown {
public:
    enum { kDefaultIID = 28162 };
    // The attribute of a class, one reference; a style without one answers the style it is
    // based on. Null when there is none.
    virtual IGraphicAttribute* QueryAttribute(ClassID cls) const = 0;
    // Whether the item holds its value of the class locally (false for a style's values).
    virtual bool16 IsLocal(ClassID cls) const = 0;
    virtual std::vector<ClassID> GetClasses() const = 0;
    // Sets the value of the attribute's class; `local` says whether the item holds it itself.
    virtual void SetAttribute(const IGraphicAttribute* attribute, bool16 local) = 0;
    virtual void RemoveAttribute(ClassID cls) = 0;
};

// The graphic-attribute utility. Reads answer the value of the attribute of a class (an item's
// own, a style's through its based-on chain): false when there is none or a test made the read
// fail. Makes answer a new attribute object, one reference, or null for a value outside the
// class's range.
class IGraphicAttributeUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 5849 };
    // INTERFACES.md lists the method numbers of each class's read and make.
    virtual bool16 GetInteger(const IGraphicAttributes* attributes, ClassID cls, int64* value) const = 0;
    virtual bool16 GetReal(const IGraphicAttributes* attributes, ClassID cls, PMReal* value) const = 0;
    // 105: the corner effect: false when there is none or it is 0.
    virtual bool16 GetCornerEffect(const IGraphicAttributes* attributes, ClassID* effect) const = 0;
    virtual IGraphicAttribute* CreateIntegerAttribute(ClassID cls, int64 value) const = 0;
    virtual IGraphicAttribute* CreateRealAttribute(ClassID cls, PMReal value) const = 0;
    // 106 and 58: one corner's effect and size; the stand-in keeps one effect and one size for
    // all four corners, so `corner` (1 to 4) only has to be one of them.
    virtual IGraphicAttribute* CreateCornerEffect(int32 corner, ClassID effect) const = 0;
    virtual IGraphicAttribute* CreateCornerSize(int32 corner, PMReal size) const = 0;
};

// Data of the apply command (28237): the attributes to set, one per class (a later one replaces
// an earlier one of its class). It holds a reference to each.
class IGraphicAttributeListData : public IPMUnknown {
public:
    enum { kDefaultIID = 28208 };
    virtual void Append(IGraphicAttribute* attribute) = 0;
    virtual int32 GetCount() const = 0;
    virtual IGraphicAttribute* GetNth(int32 index) const = 0;
};
