#pragma once
// Text wrap: the stand-off of frames, pictures and object styles (how text wraps around them),
// the contour options of a contour wrap, and the text-wrap utility (14132), whose changes go
// through a host command.

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

// The stand-off of an item or an object style.
struct StandOff {
    // 0 none, 1 around the bounding box, 2 jump the object, 3 to the next column, 6 around the
    // contour (the contour options say which).
    int32 mode = 0;
    int32 invert = 0;       // 1: the wrap is inverted
    int32 contourType = 0;  // 0 to 5
    // The margins by index: 0 top, 1 left, 2 bottom, 3 right.
    PMReal margins[4] = {0, 0, 0, 0};
    // The four margins are one setting: setting them takes the top margin for all four.
    bool16 uniform = kTrue;
};

class IStandOffData : public IPMUnknown {
public:
    enum { kDefaultIID = 14083 };
    virtual int32 GetMode() const = 0;                // 4
    virtual int32 GetInvert() const = 0;              // 6: 1 inverted
    virtual PMReal GetMargin(int32 index) const = 0;  // 9: 0 for an index out of range
    virtual int32 GetContourType() const = 0;         // 12
    virtual const StandOff& Get() const = 0;
    virtual void Set(const StandOff& standOff) = 0;
};

// What a contour wrap follows: kind 0 to 5, with the detection settings of kind 1 and 2 and the
// channel or path index of kinds 2 and 3.
struct ContourOptions {
    int32 kind = 0;
    int32 index = 0;
    uint8 threshold = 25;  // 0 to 255
    PMReal tolerance = 2;
    bool16 insideEdges = kFalse;
};

class IContourOptionsData : public IPMUnknown {
public:
    enum { kDefaultIID = 14095 };
    virtual const ContourOptions& Get() const = 0;
    virtual void Set(const ContourOptions& options) = 0;
};

// The text-wrap utility. Reads answer false for an item without stand-off; changes answer the
// code of the command that makes them (kFailure for an item without stand-off or a value the
// host does not take).
class ITextWrapUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 14132 };
    // An offset argument with this value leaves its margin as it is.
    static constexpr PMReal kUnsetOffset = 65535;

    virtual bool16 GetMode(const UIDRef& item, int32* mode) const = 0;    // 3
    virtual ErrorCode SetMode(const UIDRef& item, int32 mode) const = 0;  // 5: 0, 1, 2, 3 or 6
    // 6: kind 0 to 5; the threshold is given as a byte and as a number (the byte is used), the
    // tolerance and whether inside edges count. The item's wrap then follows its contour (6).
    virtual ErrorCode SetContourOptions(const UIDRef& item, int32 kind, int32 index, uint8 thresholdByte,
                                        PMReal threshold, PMReal tolerance, bool16 insideEdges) const = 0;
    virtual ErrorCode SetInvert(const UIDRef& item, bool16 invert) const = 0;  // 8
    virtual bool16 GetInvert(const UIDRef& item, bool16* invert) const = 0;    // 9
    // 10: the margins in the order top, left, bottom, right; kUnsetOffset keeps one. When the
    // item's margins are uniform, the top offset gives all four (an unset top changes nothing).
    virtual ErrorCode SetOffsets(const UIDRef& item, PMReal top, PMReal left, PMReal bottom,
                                 PMReal right) const = 0;
    // 11: the margins (top, left, bottom, right) and whether they are uniform.
    virtual bool16 GetOffsets(const UIDRef& item, PMReal offsets[4], bool16* uniform) const = 0;
    virtual ErrorCode SetContourType(const UIDRef& item, int32 type) const = 0;  // 14: 0 to 5
    virtual bool16 GetContourType(const UIDRef& item, int32* type) const = 0;    // 15
};

namespace host {
// Sets the stand-off and contour options of the items of its list to those of its data.
constexpr ClassID kSetTextWrapCmdBoss = HostClass(658);
// Gives the item the stand-off and contour options of another object (an object style).
void CopyTextWrap(const UIDRef& from, const UIDRef& to);
}  // namespace host
