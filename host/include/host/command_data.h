#pragma once
// The data interfaces that commands share: a command class lists the ones it needs with the
// host's implementations below, so plug-in commands carry data like the host's.

#include <vector>

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

// One value of type T, set before processing and read by Do.
template <class T, uint32 IID>
class IValueData : public IPMUnknown {
public:
    enum { kDefaultIID = IID };
    virtual void Set(const T& value) = 0;  // 3
    virtual const T& Get() const = 0;      // 4
};

using IIntData = IValueData<int32, 4098>;
using IBoolData = IValueData<bool16, 4099>;
using IUIDData = IValueData<UIDRef, 4100>;
using IStringData = IValueData<PMString, 4103>;
using IRealNumberData = IValueData<PMReal, 4104>;
using IPointData = IValueData<PMPoint, 4109>;
struct RangeData {
    int32 start = 0;
    int32 end = 0;
    friend bool operator==(const RangeData&, const RangeData&) = default;
};
using IRangeData = IValueData<RangeData, 4117>;
using IBoolListData = IValueData<std::vector<bool16>, 4129>;
using IClassIDData = IValueData<ClassID, 364>;
using IPointerData = IValueData<void*, 318>;

namespace host {
// The host's implementations of the data interfaces above, for command classes to list.
constexpr ImplementationID kIntDataImpl = HostImpl(90);
constexpr ImplementationID kBoolDataImpl = HostImpl(91);
constexpr ImplementationID kUIDDataImpl = HostImpl(92);
constexpr ImplementationID kStringDataImpl = HostImpl(93);
constexpr ImplementationID kRealNumberDataImpl = HostImpl(94);
constexpr ImplementationID kPointDataImpl = HostImpl(95);
constexpr ImplementationID kRangeDataImpl = HostImpl(96);
constexpr ImplementationID kBoolListDataImpl = HostImpl(97);
constexpr ImplementationID kClassIDDataImpl = HostImpl(98);
constexpr ImplementationID kPointerDataImpl = HostImpl(99);
}  // namespace host
