#pragma once
// An attribute manager: one attribute agent (owned or borrowed) for one document, with the
// last status, a cached font and cached type-style flags, and typed access to the attributes.
// Setters add overrides; getters read the override first and the style's value second.

#include <string>

#include "docmodel/attribute_set.h"
#include "docmodel/document.h"
#include "docmodel/open_type_features.h"
#include "foundation/u16_string.h"
#include "host/pm_string.h"

class ColorSpec;
class FontSpec;
class IPMFont;
struct StrokeTypeSpec;

// Type-style bits.
using TypeStyleFlags = uint32;
constexpr TypeStyleFlags kTypeStyleBold = 1;
constexpr TypeStyleFlags kTypeStyleItalic = 2;
constexpr TypeStyleFlags kTypeStyleUnderline = 4;
constexpr TypeStyleFlags kTypeStyleOutline = 8;
constexpr TypeStyleFlags kTypeStyleShadow = 0x10;
constexpr TypeStyleFlags kTypeStyleSuperscript = 0x20;
constexpr TypeStyleFlags kTypeStyleSubscript = 0x40;
constexpr TypeStyleFlags kTypeStyleSuperior = 0x80;
constexpr TypeStyleFlags kTypeStyleStrikethrough = 0x100;
constexpr TypeStyleFlags kTypeStyleAllCaps = 0x200;
constexpr TypeStyleFlags kTypeStyleSmallCaps = 0x400;
constexpr TypeStyleFlags kTypeStyleWordUnderline = 0x800;

// Kerning read and written by the tagged-text readers: host value x 200; automatic is -10000.
constexpr int32 kReaderAutoKerning = -10000;
constexpr double kHostAutoKerning = 1e8;

// Reader alignment codes 4 and 5 align on '.' and ','; that character also becomes the thread's
// default align character. Other codes are the alignment.
void SetTabStopAlignment(TabStop& stop, int32 readerCode);
// A lone space (the second character 0 or a space) means no leader.
void SetTabStopLeader(TabStop& stop, UTF16TextChar first, UTF16TextChar second);

class ZqBaseAttributeMgr {
public:
    virtual ~ZqBaseAttributeMgr() = default;
};

class K2AttributeSetMgr : public ZqBaseAttributeMgr {
public:
    // Owns a new empty set.
    explicit K2AttributeSetMgr(ZqDocument* document);
    // Borrows the agent, which outlives the manager.
    K2AttributeSetMgr(ZqDocument* document, IK2AttributeAgent* agent);
    // Takes the agent, its ownership and the caches; the source keeps the agent, not owning it.
    K2AttributeSetMgr(K2AttributeSetMgr&& other) noexcept;
    K2AttributeSetMgr& operator=(K2AttributeSetMgr&& other) noexcept;
    K2AttributeSetMgr(const K2AttributeSetMgr&) = delete;
    K2AttributeSetMgr& operator=(const K2AttributeSetMgr&) = delete;
    ~K2AttributeSetMgr() override;

    ZqDocument* GetDocument() const { return fDocument; }
    IDataBase* GetDataBase() const { return fDocument ? fDocument->GetDataBase() : nullptr; }
    IK2AttributeAgent* GetAgent() const { return fAgent; }
    // Read for every piece of text a story writes: an attribute set is read directly.
    UID GetStyleUID() const {
        if (fSet)
            return *fSet->GetStyle();
        return fAgent ? *fAgent->GetStyle() : kInvalidUID;
    }
    const AttributeBossList* GetOverrides() const {
        if (fSet)
            return fSet->GetAttributes();
        return fAgent ? fAgent->GetAttributes() : nullptr;
    }
    AttributeSetStatus GetStatus() const { return fStatus; }

    void SetStyleAndOverrides(UID style, const AttributeBossList* overrides);
    void SetStyleUID(UID style);
    // Removes every override; status 0.
    void Clear();
    // Replaces the agent by a borrowed one (deleting an owned one).
    void UseAttributeSet(IK2AttributeAgent* agent);
    void ApplyAttribute(const IPMUnknown* attribute, ClassID cls);
    void ClearAttribute(ClassID cls);
    bool OverridesEqual(const AttributeBossList* list) const;
    // The override of the class as `iid`, else the style's resolved one; null when neither.
    IPMUnknown* QueryAttribute(ClassID cls, PMIID iid) const;

    // Typed setters: true on success (status 0); false with the status set.
    bool SetBoolAttribute(ClassID cls, bool value);
    bool SetRealAttribute(ClassID cls, double value);
    bool SetPercentAttribute(ClassID cls, double fraction);
    bool SetUIDAttribute(ClassID cls, UID value);
    bool SetClassIDAttribute(ClassID cls, ClassID value);
    bool SetInt16Attribute(ClassID cls, int32 value);
    bool SetInt32Attribute(ClassID cls, int32 value);
    bool SetBreakKindAttribute(ClassID cls, int32 kind);
    bool SetAlignmentAttribute(ClassID cls, int32 value);
    bool SetRuleWidthAttribute(ClassID cls, int32 mode);
    bool SetGridAlignAttribute(ClassID cls, int32 value);
    // No table: status 11.
    bool SetTabStopsAttribute(ClassID cls, const TabStopTable* table);
    bool SetPositionAttribute(ClassID cls, int32 value);
    bool SetCapitalizationAttribute(ClassID cls, int32 value);
    bool SetFigureStyleAttribute(ClassID cls, int32 readerValue);
    bool SetPositionalFormAttribute(ClassID cls, int32 value);
    bool SetUnderlineAttribute(ClassID cls, bool on);
    bool SetPageNumberKindAttribute(ClassID cls, int32 kind);
    bool SetKerningValueAttribute(ClassID cls, double value);
    bool SetLanguage(UID language);
    // Colours, stroke types, languages and font families resolved in the document.
    // No ColorSpec: status 11; no swatch for it: 8.
    bool SetColorAttribute(ClassID cls, const ColorSpec* spec);
    // No StrokeTypeSpec: status 11; no stroke style for it: 12.
    bool SetStrokeTypeAttribute(ClassID cls, const StrokeTypeSpec* spec);
    // A code outside the table or a language the document cannot get: status 3.
    bool SetLanguageByCode(LanguageCode code);
    // Empty name: status 11; a family that is not found changes nothing (status 3).
    bool SetFontFamilyByName(ClassID cls, const PMString& name);
    bool SetFontStyleName(const PMString& face);

    // Typed getters: false when neither an override nor the style holds the class.
    bool GetBoolAttribute(ClassID cls, bool* value) const;
    bool GetRealAttribute(ClassID cls, double* value) const;
    bool GetPercentAttribute(ClassID cls, double* fraction) const;
    bool GetUIDAttribute(ClassID cls, UID* value) const;
    bool GetInt16Attribute(ClassID cls, int32* value) const;
    bool GetInt32Attribute(ClassID cls, int32* value) const;
    bool GetStringAttribute(ClassID cls, U16String* value) const;
    bool GetUnderlineAttribute(ClassID cls, int32* value) const;
    bool GetCapitalizationAttribute(ClassID cls, int32* value) const;
    bool GetPositionAttribute(ClassID cls, int32* value) const;
    bool GetFigureStyleAttribute(ClassID cls, int32* readerValue) const;
    bool GetPositionalFormAttribute(ClassID cls, int32* value) const;
    bool GetColorAttribute(ClassID cls, ColorSpec* spec) const;
    bool GetFontFamilyName(ClassID cls, U16String* name) const;
    bool GetLanguageCode(LanguageCode* code) const;

    // The family and face, each falling back to `other` (may be null), the face in the family's
    // own spelling; the empty FontSpec when either is missing.
    FontSpec GetFont(const K2AttributeSetMgr* other) const;
    // The cached font when complete, else the document's resolution of GetFont.
    FontSpec GetResolvedFont(const K2AttributeSetMgr* other) const;
    // Makes the FontSpec the cached font and the family override (an empty FontSpec removes the family
    // and face overrides), then fits the face to the bold and italic the text had.
    bool SetFont(const FontSpec& spec, const K2AttributeSetMgr* other);
    // The face's family (joining the document's font list) and style name, then SetFont.
    bool SetFontFromHostFont(const IPMFont* face, const K2AttributeSetMgr* other);

    // Scale: which = 0 horizontal, 1 vertical.
    bool SetScale(bool vertical, double value);
    bool GetScale(double* value, int32* which) const;
    // Reader units.
    bool SetKerning(int32 readerValue);
    bool GetKerning(int32* readerValue) const;
    bool SetKerningMethod(const PMString& name);
    bool SetTracking(int32 readerValue);
    bool GetTracking(int32* readerValue) const;
    // Incremental: stored as 3920 + the increment, clamped to [-1080, 1080]. Absolute 0 is auto.
    bool SetLeading(bool incremental, double value);
    bool GetLeading(double* value, bool* incremental) const;

    // Type-style flags without bit 31, computed once and cached; `other` counts where this
    // manager holds nothing (may be null).
    uint32 GetTypeStyleFlags(const K2AttributeSetMgr* other);
    void SetTypeStyleFlags(uint32 flags, const K2AttributeSetMgr* other);
    void AddTypeStyle(int32 bit, const K2AttributeSetMgr* other);
    void ToggleTypeStyle(int32 bit, const K2AttributeSetMgr* other);

    bool GetOpenTypeFeatures(OpenTypeFeatureList* list) const;
    bool SetOpenTypeFeatures(const OpenTypeFeatureList& list);
    void ClearOpenTypeFeatures(const OpenTypeFeatureList* list);

protected:
    void DropCaches();
    void SetStatus(AttributeSetStatus status) { fStatus = status; }

private:
    template <class I>
    bool SetValue(ClassID cls, const typename I::ValueType& value, bool checkRange);
    template <class I>
    bool GetValue(ClassID cls, typename I::ValueType* value) const;
    uint32 ComputeTypeStyleFlags(const K2AttributeSetMgr* other) const;
    // Sets the face override to the face of the resolved font that carries the bold and italic
    // of `flags`, unless the face shown already is that one. Without `forced`, a family that has
    // no such face keeps the font's own face.
    void RecomputeFace(uint32 flags, const K2AttributeSetMgr* other, bool forced);

    AttributeSetStatus fStatus = kAttributeSetOK;
    // The cached font: family 0 means none cached.
    UID fCachedFontFamily = kInvalidUID;
    PMString fCachedFace;
    uint32 fTypeStyleCache = 0;
    ZqDocument* fDocument;
    IK2AttributeAgent* fAgent;
    // The agent when it is known to be an attribute set, else null. An agent borrowed at
    // construction may not be built yet, so it is not asked.
    K2AttributeSet* fSet;
    bool fOwnsAgent;
};
