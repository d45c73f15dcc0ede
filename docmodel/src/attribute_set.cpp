/*
 * Holds a style and the overrides on top of it, replacing both when copying from an agent or from
 * separate values. Clearing comes before copying, so a source that is the set's own list is
 * recognised first and left as it is.
 */
#include "docmodel/attribute_set.h"

#include "docmodel/catalogue_lookup.h"

void K2AttributeSet::CopyFrom(const IK2AttributeAgent* agent) {
    if (agent == this)
        return;
    // A null agent leaves the set with no style and no overrides.
    fStyle = agent ? *agent->GetStyle() : kInvalidUID;
    fOverrides.ClearAllOverrides();
    if (agent)
        fOverrides.ApplyAttributes(agent->GetAttributes());
}

void K2AttributeSet::SetStyleAndOverrides(UID style, const AttributeBossList* overrides) {
    fStyle = style;
    if (overrides == &fOverrides)
        return;
    fOverrides.ClearAllOverrides();
    fOverrides.ApplyAttributes(overrides);
}

void K2AttributeSet::ApplyAttribute(const IPMUnknown* attribute) {
    if (attribute)
        fOverrides.ApplyAttribute(attribute);
}

void K2AttributeSet::ClearOverride(ClassID cls) {
    if (cls != ClassID{})
        fOverrides.ClearOverride(cls);
}

// Adds the style's resolved attributes to the overrides already there; fStyle stays the same.
void K2AttributeSet::AddStyleAttributes(UID style, IDataBase* db) {
    if (db)
        ZqGetCatalogueLookup().AddResolvedAttributes(db, style, GetMutableAttributes());
}
