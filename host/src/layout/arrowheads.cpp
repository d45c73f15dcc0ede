// The arrowhead service's providers.

#include "host/arrowheads.h"

#include <iterator>
#include <vector>

#include "host/object_model.h"
#include "host/services.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Each name in kArrowheadNames gets its own class ID, counted up from kFirstArrowheadClass, and
// all of them share one implementation that finds its name from the ID. The table's length
// therefore drives both the classes and the service providers, and a table index is part of a
// class's identity.
constexpr int32 kArrowheadCount = static_cast<int32>(std::size(kArrowheadNames));

ClassID ArrowheadClass(int32 index) { return ClassID{kFirstArrowheadClass + static_cast<uint32>(index)}; }

class ArrowheadName final : public CPMUnknown<IArrowheadName> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override {
        // Undoes ArrowheadClass. The subtraction is unsigned, so a class below the first wraps to
        // a large number, fails the bound and gives an empty name.
        const uint32 index = static_cast<uint32>(GetBoss()->GetClass()) - kFirstArrowheadClass;
        const std::u16string_view name = index < std::size(kArrowheadNames) ? kArrowheadNames[index] : u"";
        PMString text(name.data(), static_cast<int32>(name.size()));
        text.SetTranslatable(kFalse);
        return text;
    }
};

}  // namespace

void RegisterArrowheadClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kArrowheadNameImpl, &MakeImplementation<ArrowheadName>}};
    static const std::vector<ClassDescription> kClasses = [] {
        std::vector<ClassDescription> classes;
        for (int32 i = 0; i < kArrowheadCount; ++i)
            classes.push_back(
                {ArrowheadClass(i), ClassID{}, {{PMIID{IArrowheadName::kDefaultIID}, kArrowheadNameImpl}}});
        return classes;
    }();
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

void RegisterArrowheadServices() {
    for (int32 i = 0; i < kArrowheadCount; ++i) {
        // Unregistering first keeps a repeated call from listing a provider twice.
        UnregisterServiceProvider(kArrowheadService, ArrowheadClass(i));
        RegisterServiceProvider(kArrowheadService, ArrowheadClass(i));
    }
}

}  // namespace host
