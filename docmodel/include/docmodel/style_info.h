#pragma once
// Descriptions of one style (name, based-on, next style, its own attributes) that writers
// print and readers define.

#include "docmodel/text_attribute_mgr.h"

class ZqCharacterStyleInfo : public K2AttributeSetMgr {
public:
    // Empty.
    explicit ZqCharacterStyleInfo(ZqDocument* document)
        : ZqCharacterStyleInfo(document, ZqStyleKind::kCharacter) {}
    ZqCharacterStyleInfo(UID style, ZqDocument* document) : ZqCharacterStyleInfo(document) { Load(style); }
    ~ZqCharacterStyleInfo() override = default;

    const PMString& GetName() const { return fName; }
    void SetName(const PMString& name) { fName = name; }
    UID GetBasedOn() const { return fBasedOn; }
    UID GetNextStyle() const { return fNextStyle; }
    // By UID, unchecked: for descriptions that start from the document's defaults.
    void SetBasedOnStyle(UID style) { fBasedOn = style; }
    void SetNextStyleUID(UID style) { fNextStyle = style; }

    // False (and cleared) for 0 or a UID that is not a style.
    bool Load(UID style);
    void Clear();
    // Only an unambiguous name that is found: the description then inherits from that style.
    bool SetBasedOn(const PMString& name);

protected:
    ZqCharacterStyleInfo(ZqDocument* document, ZqStyleKind kind) : K2AttributeSetMgr(document), fKind(kind) {}
    UID FindUnambiguous(ZqStyleKind kind, const PMString& name) const;

    ZqStyleKind fKind;
    PMString fName;
    UID fBasedOn = kInvalidUID;
    UID fNextStyle = kInvalidUID;
};

class ZqParagraphStyleInfo : public ZqCharacterStyleInfo {
public:
    explicit ZqParagraphStyleInfo(ZqDocument* document)
        : ZqCharacterStyleInfo(document, ZqStyleKind::kParagraph) {}
    ZqParagraphStyleInfo(UID style, ZqDocument* document) : ZqParagraphStyleInfo(document) { Load(style); }
    ~ZqParagraphStyleInfo() override = default;

    UID GetCharacterStyle() const { return fCharacterStyle; }
    bool Load(UID style);
    void Clear();
    bool SetNextStyle(const PMString& name);
    // Stores the UID; a non-zero one also adds that style's attributes to the overrides.
    void SetCharacterStyle(UID style);
    bool SetCharacterStyleByName(const PMString& name);
    // Style 0 with the character attributes the paragraph style implies.
    void GetCharacterAttributes(K2AttributeSet* set) const;

private:
    UID fCharacterStyle = kInvalidUID;
};
