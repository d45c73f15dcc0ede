#pragma once
// Formatting for one text strand as a style UID plus a list of attribute overrides: the
// interface of anything that hands such a pair out, and the owned set.

#include "host/attributes.h"

// The last status of an attribute manager.
enum AttributeSetStatus : int32 {
    kAttributeSetOK = 0,
    kAttributeSetNoObject = 1,
    kAttributeSetOutOfRange = 2,
    kAttributeSetNameNotFound = 3,
    kAttributeSetColorNotFound = 8,
    kAttributeSetKerningMethodNotFound = 9,
    kAttributeSetEmptyArgument = 11,
    kAttributeSetStrokeStyleNotFound = 12,
};

class IK2AttributeAgent {
public:
    virtual ~IK2AttributeAgent() = default;
    virtual void SetStyle(const UID& style) = 0;
    // 0 means no style.
    virtual const UID* GetStyle() const = 0;
    virtual const AttributeBossList* GetAttributes() const = 0;
    // Null when the agent is read only.
    virtual AttributeBossList* GetMutableAttributes() = 0;
};

class K2AttributeSet : public IK2AttributeAgent {
public:
    K2AttributeSet() = default;
    explicit K2AttributeSet(const IK2AttributeAgent* other) { CopyFrom(other); }
    K2AttributeSet(const K2AttributeSet& other) : IK2AttributeAgent() { CopyFrom(&other); }
    K2AttributeSet& operator=(const K2AttributeSet& other) {
        CopyFrom(&other);
        return *this;
    }

    void SetStyle(const UID& style) override { fStyle = style; }
    // Final, so that a manager holding a set reads these without a virtual call.
    const UID* GetStyle() const final { return &fStyle; }
    const AttributeBossList* GetAttributes() const final { return &fOverrides; }
    AttributeBossList* GetMutableAttributes() override { return &fOverrides; }

    // Style and overrides of the agent; none: style 0 and no overrides.
    void CopyFrom(const IK2AttributeAgent* agent);
    void SetStyleAndOverrides(UID style, const AttributeBossList* overrides);
    // Adds the object under its class; the list takes its own reference.
    void ApplyAttribute(const IPMUnknown* attribute);
    void ApplyAttributes(const AttributeBossList* overrides) { fOverrides.ApplyAttributes(overrides); }
    void ClearOverride(ClassID cls);
    void ClearAllOverrides() { fOverrides.ClearAllOverrides(); }
    // Adds the resolved attributes of `style` to the overrides.
    void AddStyleAttributes(UID style, IDataBase* db);

private:
    UID fStyle = kInvalidUID;
    AttributeBossList fOverrides;
};
