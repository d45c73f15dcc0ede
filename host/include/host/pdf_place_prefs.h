#pragma once
// The PDF place preferences of the session (9487): which page of a PDF a place takes and the
// box it crops to; and the command that changes them (9616, its data a 9487 of its own).

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IPDFPlacePrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 9487 };
    // Host crop values.
    enum Crop : int32 { kCropToArt = 0, kCropToPDF = 3, kCropToTrim = 4, kCropToBleed = 5, kCropToMedia = 6 };
    virtual void CopyFrom(const IPDFPlacePrefs* other) = 0;  // 3
    virtual void SetPageNumber(int32 page) = 0;              // 4
    virtual int32 GetPageNumber() const = 0;                 // 5
    virtual void SetCrop(int32 crop) = 0;                    // 6
    virtual int32 GetCrop() const = 0;                       // 7
};

namespace host {
constexpr ClassID kSetPDFPlacePrefsCmdBoss{9616};
// The host's implementation of the preferences, for plug-in classes that carry their own.
constexpr ImplementationID kPDFPlacePrefsImpl = HostImpl(312);
}  // namespace host
