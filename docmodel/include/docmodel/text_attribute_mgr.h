#pragma once
// The paragraph and character flavours of the attribute manager with their style lookups and
// style flattening, and the text attribute manager that holds one of each: the formatting
// state of readers, writers, stories and runs.

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/catalogue_lookup.h"

// Whether the attribute object belongs to the paragraph strand (its report, 562).
bool IsParagraphAttribute(const IPMUnknown* attribute);

class ZqParagraphAttributeMgr : public K2AttributeSetMgr {
public:
    using K2AttributeSetMgr::K2AttributeSetMgr;
    ZqParagraphAttributeMgr(ZqParagraphAttributeMgr&&) noexcept = default;
    ZqParagraphAttributeMgr& operator=(ZqParagraphAttributeMgr&&) noexcept = default;
    ~ZqParagraphAttributeMgr() override = default;

    UID GetDefaultStyle() const;
    // "Normal", else "NormalParagraphStyle", else 0.
    UID GetNormalStyle() const;
    bool IsStyleNameUnambiguous(const PMString& name) const;
    // A non-zero UID becomes the style (overrides kept); 0 is ignored and answers false.
    bool SetStyle(UID style);
    bool SetStyleByName(const PMString& name);
    // The character style "Normal" for the paragraph style "Normal" when both exist, else the
    // default character style.
    UID GetCharacterStyleForParagraphStyle() const;
    // Moves to the default paragraph style with the same look; the style's character
    // attributes go into `characterList` (when given).
    void FlattenStyle(AttributeBossList* characterList);
};

class ZqCharacterAttributeMgr : public K2AttributeSetMgr {
public:
    using K2AttributeSetMgr::K2AttributeSetMgr;
    ZqCharacterAttributeMgr(ZqCharacterAttributeMgr&&) noexcept = default;
    ZqCharacterAttributeMgr& operator=(ZqCharacterAttributeMgr&&) noexcept = default;
    ~ZqCharacterAttributeMgr() override = default;

    // A set standing for character attributes.
    class ZqCAttributeSet : public K2AttributeSet {};

    UID GetDefaultStyle() const;
    // "Normal" when a paragraph style "Normal" exists too, else the default character style.
    UID GetNormalStyle() const;
    bool IsStyleNameUnambiguous(const PMString& name) const;
    bool SetStyle(UID style);
    bool SetStyleByName(const PMString& name);
    // Moves to the default character style with the same look, `list` beneath the rest.
    void FlattenStyle(const AttributeBossList* list);
    // The character state a paragraph style implies, as a writer models it.
    void ResetForParagraphStyle(const ZqParagraphAttributeMgr& paragraph);
};

class ZqTextAttributeMgr : public ZqParagraphAttributeMgr, public ZqCharacterAttributeMgr {
public:
    // Both parts own new sets.
    explicit ZqTextAttributeMgr(ZqDocument* document);
    // Both parts borrow.
    ZqTextAttributeMgr(ZqDocument* document, IK2AttributeAgent* paragraph, IK2AttributeAgent* character);
    ZqTextAttributeMgr& operator=(ZqTextAttributeMgr&& other) noexcept;
    ~ZqTextAttributeMgr() override = default;

    ZqParagraphAttributeMgr& Paragraph() { return *this; }
    ZqCharacterAttributeMgr& Character() { return *this; }
    const ZqParagraphAttributeMgr& Paragraph() const { return *this; }
    const ZqCharacterAttributeMgr& Character() const { return *this; }

    // Copies style and overrides of both parts.
    void Assign(const ZqTextAttributeMgr& other);
    void AssignFromAgents(const IK2AttributeAgent* paragraph, const IK2AttributeAgent* character);

    void FlattenStyles();
    bool ResetToNormalStyles();
    bool ResetToParagraphStyle(const PMString& name);
    void ResetAfterParagraphStyle();

    // Routed to the part the attribute belongs to.
    void ApplyAttribute(const IPMUnknown* attribute, ClassID cls);
    void ClearAttribute(ClassID cls);
    AttributeSetStatus GetStatus() const;
    UTF32TextChar GetTypographicQuote(bool isDouble, bool closing) const;
};
