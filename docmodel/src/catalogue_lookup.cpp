#include "docmodel/catalogue_lookup.h"

namespace {
const ZqCatalogueLookup gNoCatalogues;
const ZqCatalogueLookup* gLookup = &gNoCatalogues;
}  // namespace

UID ZqCatalogueLookup::GetDefaultStyle(IDataBase*, ZqStyleKind) const { return kInvalidUID; }
UID ZqCatalogueLookup::FindStyle(IDataBase*, ZqStyleKind, const PMString&) const { return kInvalidUID; }
bool ZqCatalogueLookup::IsStyleNameUnambiguous(IDataBase*, ZqStyleKind, const PMString&) const {
    return false;
}
void ZqCatalogueLookup::AddResolvedAttributes(IDataBase*, UID, AttributeBossList*) const {}
bool ZqCatalogueLookup::DescribeStyle(IDataBase*, UID, ZqStyleRecord*) const { return false; }
UTF32TextChar ZqCatalogueLookup::GetLanguageQuote(IDataBase*, UID, bool, bool) const { return 0; }

const ZqCatalogueLookup& ZqGetCatalogueLookup() { return *gLookup; }
void ZqSetCatalogueLookup(const ZqCatalogueLookup* lookup) { gLookup = lookup ? lookup : &gNoCatalogues; }
