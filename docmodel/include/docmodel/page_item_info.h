#pragma once
// Page-item info records: the geometry and settings of a frame held by value. Every field has an
// unset value and applying a record changes only what is set, so a record also describes
// changes. Records are loaded from a frame (page_item_info_load.cpp) and applied to one
// (page_item_info_apply.cpp); they hold no host objects and no document.

#include <cfloat>

#include "docmodel/color_record.h"
#include "docmodel/fixed_name.h"
#include "docmodel/text_wrap_settings.h"
#include "foundation/u16_string.h"
#include "host/ids.h"

class IGraphicAttributes;
class IObjectStyle;
class IPMUnknown;
class PMString;
class UIDRef;
class ZqPageItem;

constexpr double kUnsetInfoValue = -DBL_MAX;

class ZqBasePageItemInfo {
public:
    enum InfoKind : int32 { kPageItemInfo = 1, kTextItemInfo = 2, kImageItemInfo = 3 };
    // 2, 3 and 4: a rectangle with the corner effect of host class 23061, 23062 or 23064.
    enum Shape : int32 {
        kLineShape = 0,
        kRectangleShape = 1,
        kRoundedCornerShape = 2,
        kInsetCornerShape = 3,
        kBevelCornerShape = 4,
        kOvalShape = 5,
    };

    ZqBasePageItemInfo() { ZqBasePageItemInfo::Clear(); }
    ZqBasePageItemInfo(const ZqBasePageItemInfo&) = default;
    ZqBasePageItemInfo& operator=(const ZqBasePageItemInfo&) = default;
    virtual ~ZqBasePageItemInfo() = default;

    // The shape and the bounds relative to the top-left of the item's spread (a line's two end
    // points); the info kind stays as the record's class set it.
    virtual void Load(const ZqPageItem& item);
    virtual void Clear();

    int32 infoKind;
    int32 shape;
    // left, top, right, bottom; for a line x1, y1, x2, y2.
    double bounds[4];
};

class ZqPageItemInfo : public ZqBasePageItemInfo {
public:
    ZqPageItemInfo() { ZqPageItemInfo::ClearFields(); }

    void Load(const ZqPageItem& item) override;
    void Clear() override;
    // Applies what is set: the object style, the graphic attributes, the transformation, the
    // text wrap; answers the status of the text-wrap changes.
    virtual int32 Apply(const ZqPageItem& frame);

    void ClearFields();

    double rotation;  // degrees, clockwise positive (the host's angle negated)
    double skew;      // degrees, the host's horizontal skew negated
    uint8 flipHorizontal;
    uint8 flipVertical;
    uint8 itemState;    // loaded, never applied
    uint8 wrapByStyle;  // loaded, never applied
    // The object style's name, or its group path joined by U+E00B.
    U16String objectStyle;
    double cornerSize;  // twice the host's corner size
    double strokeWeight;
    ColorSpec strokeColor;
    double strokeTint;  // 0 to 1
    ColorSpec fillColor;
    double fillTint;
    StrokeTypeSpec strokeType;
    int32 strokeAlignment;  // 0 centre, 1 inside, 2 outside; unset 3
    // A set flag of 1 with an empty name means no arrowhead.
    int32 startArrowheadSet;
    FixedName startArrowhead;
    int32 endArrowheadSet;
    FixedName endArrowhead;
    int32 endCap;  // 0, 1 or 2; unset -1
    TextWrapSettings textWrap;
    ColorSpec gapColor;
    double gapTint;
    // The on/off graphic attribute of class 28280; clearing leaves its value.
    uint8 graphicFlag = 0;
    uint8 graphicFlagSet;

protected:
    void LoadFields(const ZqPageItem& item);
};

class ZqTextItemInfo : public ZqPageItemInfo {
public:
    ZqTextItemInfo() { ZqTextItemInfo::ClearFields(); }

    void Load(const ZqPageItem& item) override;
    void Clear() override;
    int32 Apply(const ZqPageItem& frame) override;
    // Columns, gutter, the five further options and the insets, by commands; the status of the
    // last command processed, 0 when none.
    int32 ApplyText(const ZqPageItem& frame) const;

    void ClearFields();
    bool HasInsets() const;
    // At least one inset set and not all four equal.
    bool InsetsDiffer() const;

    double gutter;
    double leftInset, topInset, rightInset, bottomInset;
    int32 columnCount;  // unset: the smallest int32
    double textOptionA;
    double textOptionB;
    int32 textOptionC;  // unset 6
    int32 textOptionD;  // unset 4
    int32 textOptionE;  // unset 5

protected:
    void LoadFields(const ZqPageItem& item);
};

class ZqImageItemInfo : public ZqPageItemInfo {
public:
    ZqImageItemInfo() { ZqImageItemInfo::ClearFields(); }

    void Load(const ZqPageItem& item) override;
    void Clear() override;
    int32 Apply(const ZqPageItem& frame) override;
    // The fitting options, the picture's position, scale, rotation and skew, and its contour.
    int32 ApplyImage(const ZqPageItem& frame) const;

    void ClearFields();
    bool HasFittingOptions() const;

    double horizontalScale, verticalScale;  // 1 = 100 %
    // The picture's top-left before its rotation and skew, from the frame's inner top-left.
    double horizontalOffset, verticalOffset;
    double pictureRotation;  // the host's angle negated
    double pictureSkew;
    uint8 pictureFlag;     // unset 255; carried for the XPress Tags reader
    int32 fittingKind;     // unset 4
    int32 referencePoint;  // 0 to 8; unset 9
    double crops[4];       // in the host's order
    int8 autoFit;          // 1 on, 0 off; unset -1

protected:
    void LoadFields(const ZqPageItem& item);
};

// What loading and applying records rest on.

// The object style the item refers to (112904 method 4, as 112900), or the document's default
// object style when that is no style; null when the item has no object-style reference. The
// caller releases it.
IObjectStyle* QueryAppliedObjectStyle(const ZqPageItem& item);
// Whether the item's attribute of a class counts as its own against its object style: the item
// holds it locally, and the style does not control its category or holds another value.
bool IsAttributeOverride(const IGraphicAttributes* item, const IPMUnknown* style, ClassID cls);
// A line's two end points (x1, y1, x2, y2) relative to its spread's top-left, through its
// transformation with any flip undone; false for an item without a path.
bool GetLineEndPoints(const ZqPageItem& item, double points[4]);
// The name of an arrowhead class; empty for class 0 or a class no arrowhead has.
U16String GetArrowheadName(ClassID arrowhead);
// The class of the arrowhead of that name (ignoring case), the last registered first; false
// for an empty name or one no arrowhead has.
bool FindArrowheadByName(ClassID* arrowhead, const UTF16TextChar* name, int32 count);
// Walks the groups of a U+E00B group path in the workspace's style list `listIID` from its root
// group, making each that is missing, and leaves the path's last segment in `path`; `group` receives the
// deepest group. False when a group can be neither found nor made.
bool CreateStyleGroupPath(PMString& path, UID* group, const UIDRef& workspace, PMIID listIID);
