// The shared command data: each holds one value for the life of its command.

#include "host/command_data.h"

#include "host/boss.h"
#include "host/host_fields.h"
#include "host/object_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// Set copies the value in, while Get returns a reference to the stored one: it shows later Sets
// and must not outlive the object.
template <class I, class T>
class ValueData final : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    void Set(const T& value) override { fValue = value; }
    const T& Get() const override { return fValue; }

private:
    // The braces give a defined value before the first Set: 0 for a number, null for the pointer.
    T fValue{};
};

template <class I, class T>
ImplementationInfo Data(ImplementationID id) {
    return {id, &MakeImplementation<ValueData<I, T>>};
}

}  // namespace

void RegisterCommandDataClasses() {
    // Each T has to match the parameter of its interface's Set and the result of its Get, or
    // `override` stops the build. Two interfaces may share a T, as IIntData and IFieldCmdValue do,
    // under separate implementation IDs.
    static const ImplementationInfo kImplementations[] = {
        Data<IIntData, int32>(kIntDataImpl),
        Data<IBoolData, bool16>(kBoolDataImpl),
        Data<IUIDData, UIDRef>(kUIDDataImpl),
        Data<IStringData, PMString>(kStringDataImpl),
        Data<IRealNumberData, PMReal>(kRealNumberDataImpl),
        Data<IPointData, PMPoint>(kPointDataImpl),
        Data<IRangeData, RangeData>(kRangeDataImpl),
        Data<IBoolListData, std::vector<bool16>>(kBoolListDataImpl),
        Data<IClassIDData, ClassID>(kClassIDDataImpl),
        Data<IPointerData, void*>(kPointerDataImpl),
        Data<IFieldCmdValue, int32>(kFieldCmdValueImpl),
    };
    RegisterImplementations(kImplementations);
}

}  // namespace host
