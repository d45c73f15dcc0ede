/*
 * Adds master spreads to the builder's database and finds them again by index. The getters go
 * through the spread list on the database's root object, and the page and layer lookups both start
 * from GetMasterSpread, so all of them count masters in that list's order.
 */
#include "host/document.h"
#include "host/masters.h"
#include "host/testing/document_builder.h"

namespace host::testing {

UID DocumentBuilder::AddMasterSpread(std::u16string_view prefix, std::u16string_view baseName, int32 pages,
                                     PMReal width, PMReal height) {
    // The spread has to exist before it is named, since SetMasterNames works on the UID that
    // NewSpread answers.
    const UID master = NewSpread(fDataBase, -1, pages, width, height, true);
    SetMasterNames(fDataBase, master, prefix, baseName);
    return master;
}

UID DocumentBuilder::GetMasterSpread(int32 index) const {
    InterfacePtr<IMasterSpreadList> masters(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    return masters->GetNthSpreadUID(index);
}

// Two lookups in a row: master picks the spread in the document's list, page then picks a page
// within that spread.
UID DocumentBuilder::GetMasterPage(int32 master, int32 page) const {
    InterfacePtr<ISpread> spread(fDataBase, GetMasterSpread(master), UseDefaultIID());
    return spread->GetNthPageUID(page);
}

UID DocumentBuilder::GetMasterLayer(int32 master) const {
    return GetSpreadLayer(fDataBase, GetMasterSpread(master));
}

void DocumentBuilder::SetAppliedMaster(UID page, UID masterSpread) {
    host::SetAppliedMaster(fDataBase, page, masterSpread);
}

void DocumentBuilder::OverrideMasterItem(UID page, UID masterItem) {
    InterfacePtr<IMasterOverrides>(fDataBase, page, UseDefaultIID())->AddOverride(masterItem);
}

}  // namespace host::testing
