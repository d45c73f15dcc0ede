// The layout's limits (utility 2098) and where items lie.

#include "host/layout_limits.h"

#include "host/document.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/testing/layout_limits.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Answers how far layout coordinates may reach and which page or spread an item lies on. The
// utility class holds no state: it reads two file-wide limits and forwards the other questions to
// free functions, so direct callers and callers of the interface get the same answers. Both limits
// start at the same default and hold for every document until the testing function replaces them.
constexpr PMReal kDefaultMaxCoordinate = 15552;
PMReal gMaxHorizontal = kDefaultMaxCoordinate;
PMReal gMaxVertical = kDefaultMaxCoordinate;

class LayoutLimits final : public CPMUnknown<ILayoutLimitsUtils> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetMaxHorizontalCoordinate() const override { return gMaxHorizontal; }
    PMReal GetMaxVerticalCoordinate() const override { return gMaxVertical; }
    UID GetItemHolderUID(const UIDRef& item, int32) const override { return ItemHolderUID(item); }
    bool16 IsOnDocumentSpread(UID spread, IDataBase* db) const override {
        return IsDocumentSpread(spread, db);
    }
};

}  // namespace

// The item's centre decides, so an item that straddles two pages belongs to one of them. The first
// page in spread order that contains the centre wins; with the centre on no page the answer is the
// spread itself, and without a spread it is kInvalidUID.
UID ItemHolderUID(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    const UID spreadUID = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    if (spreadUID == kInvalidUID)
        return kInvalidUID;
    const PMPoint centre = InnerBoundsInSpread(item).GetCenter();
    InterfacePtr<ISpread> spread(item.GetDataBase(), spreadUID, UseDefaultIID());
    for (int32 i = 0; spread && i < spread->GetNumPages(); ++i) {
        const UID page = spread->GetNthPageUID(i);
        if (InnerBoundsInSpread(UIDRef(item.GetDataBase(), page)).Contains(centre))
            return page;
    }
    return spreadUID;
}

bool16 IsDocumentSpread(UID spread, IDataBase* db) {
    InterfacePtr<ISpreadList> spreads(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    // Index 0 is a valid spread, so only a negative index counts as not listed.
    return spreads && spreads->GetSpreadIndex(spread) >= 0 ? kTrue : kFalse;
}

void RegisterLayoutLimitsClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kLayoutLimitsImpl, &MakeImplementation<LayoutLimits>},
    };
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{ILayoutLimitsUtils::kDefaultIID}, kLayoutLimitsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {

void SetMaxCoordinates(PMReal horizontal, PMReal vertical) {
    host::gMaxHorizontal = horizontal;
    host::gMaxVertical = vertical;
}

}  // namespace host::testing
