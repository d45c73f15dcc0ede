#pragma once
// Text attributes: the registry of attribute classes (value kind, default, range, paragraph or
// character), the value interfaces their objects answer, and AttributeBossList, a list of
// attribute objects ordered by class with at most one per class.
//
// An attribute object is an object without UID. CreateObject(class, value interface) makes one
// holding the class's default. Two attribute objects are equal when their classes and their
// value bytes are equal. An object that went into a list is not changed afterwards, so lists
// that copy or take over each other's attributes share the objects rather than duplicate them.

#include <array>
#include <string>
#include <vector>

#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"
#include "host/tab_stops.h"

class TextAdornmentRequests;

// What every attribute object answers, also under the ID used to make a bare object of a class.
class IAttributeIdentity : public IPMUnknown {
public:
    enum { kDefaultIID = 257 };
    virtual ClassID GetAttributeClass() const = 0;
    // The value as bytes: equal bytes, equal values.
    virtual std::string GetValueBytes() const = 0;
    virtual void SetValueBytes(const std::string& bytes) = 0;
};

// The attribute report.
class IAttrReport : public IPMUnknown {
public:
    enum { kDefaultIID = 562 };
    // 3: whether the class belongs to the paragraph strand.
    virtual bool16 IsParagraphAttribute() const = 0;
    virtual PMIID GetValueIID() const = 0;
    // 8: asks for the text adornments to draw over runs that carry the attribute
    // (host/text_adornments.h); the host's own classes ask for none.
    virtual void RequestAdornments(TextAdornmentRequests* requests) const = 0;
    // 9: appends the words that describe the attribute's value to `description`; the host's
    // own classes append nothing.
    virtual void AppendDescription(PMString* description) const = 0;
};

// Base of the value interfaces.
class ITextAttrValueData : public IPMUnknown {
public:
    virtual std::string GetBytes() const = 0;
    virtual void SetBytes(const std::string& bytes) = 0;
};

// A value interface holding one T. Set is method 3 or 4 and Get method 3 or 4 depending on the
// interface; the range (when the class has one) is method 5.
template <class T, uint32 IID>
class ITextAttrValue : public ITextAttrValueData {
public:
    enum { kDefaultIID = IID };
    using ValueType = T;
    virtual T Get() const = 0;
    virtual void Set(const T& value) = 0;
    // The smallest and largest allowed values; false when the class has no range.
    virtual bool16 GetRange(T* minimum, T* maximum) const = 0;
};

using ITextAttrBoolean = ITextAttrValue<bool16, 6914>;
using ITextAttrRealNumber = ITextAttrValue<double, 6918>;
using ITextAttrUID = ITextAttrValue<UID, 6913>;
using ITextAttrClassID = ITextAttrValue<ClassID, 6915>;
using ITextAttrInt32 = ITextAttrValue<int32, 6916>;
using ITextAttrInt16 = ITextAttrValue<int16, 6919>;
using ITextAttrAlign = ITextAttrValue<int32, 6921>;
using ITextAttrCapitalMode = ITextAttrValue<int32, 6924>;
using ITextAttrFont = ITextAttrValue<PMString, 6925>;
using ITextAttrTabs = ITextAttrValue<TabStopTable, 6917>;
using ITextAttrBreakKind = ITextAttrValue<int32, 6926>;
using ITextAttrPosition = ITextAttrValue<int32, 6927>;
using ITextAttrUnderline = ITextAttrValue<int32, 6928>;
using ITextAttrRuleWidthMode = ITextAttrValue<int32, 6931>;
using ITextAttrPageNumberKind = ITextAttrValue<int32, 6933>;
using ITextAttrFigureStyle = ITextAttrValue<int32, 6934>;
using ITextAttrPositionalForm = ITextAttrValue<int32, 6938>;
// A stroke-style UID in the low 32 bits and its companion value in the high 32 bits.
using ITextAttrStrokeType = ITextAttrValue<int64, 7022>;
using ITextAttrGridAlign = ITextAttrValue<bool16, 16920>;

// A label: a record of 1292 bytes whose layout belongs to its owner; the host keeps it whole.
struct LabelRecord {
    std::array<uint8, 1292> bytes{};
};
// Get is method 5.
using ITextAttrLabel = ITextAttrValue<LabelRecord, 0x43A03>;

// The value of attribute classes that plug-ins bring whose value is one wide string.
class ITextAttrWideString : public IPMUnknown {
public:
    enum { kDefaultIID = 6929 };
    virtual const WideString& Get() const = 0;      // 3
    virtual void Set(const WideString& value) = 0;  // 4
};

// The attribute classes the host knows by number.
namespace host {
constexpr ClassID kTextAttrColorBoss{6913};
constexpr ClassID kTextAttrFontStyleBoss{6914};
constexpr ClassID kTextAttrPointSizeBoss{6915};
constexpr ClassID kTextAttrXGlyphScaleBoss{6918};
constexpr ClassID kTextAttrPairKernMethodBoss{6919};
constexpr ClassID kTextAttrNoBreakFlagBoss{6920};
constexpr ClassID kTextAttrPageNumberKindBoss{6921};
constexpr ClassID kTextAttrTrackBoss{6923};
constexpr ClassID kTextAttrBaselineShiftBoss{6928};
constexpr ClassID kTextAttrTabsBoss{6953};
constexpr ClassID kTextAttrCapitalModeBoss{6929};
constexpr ClassID kTextAttrPairKernBoss{6931};
constexpr ClassID kTextAttrYGlyphScaleBoss{6933};
constexpr ClassID kTextAttrLeadBoss{6939};
constexpr ClassID kTextAttrLanguageBoss{6941};
constexpr ClassID kTextAttrNoBreakBoss{6948};
constexpr ClassID kTextAttrUnderlineBoss{6954};
constexpr ClassID kTextAttrFontUIDBoss{6955};
constexpr ClassID kTextAttrFigureStyleBoss{6956};
constexpr ClassID kTextAttrKeepWithNextBoss{6969};
constexpr ClassID kTextAttrPositionModeBoss{6972};
constexpr ClassID kTextAttrStrikethroughBoss{6973};
constexpr ClassID kTextAttrShadeBoss{6978};
constexpr ClassID kTextAttrBreakBeforeBoss{7018};
constexpr ClassID kTextAttrStylisticAlternateBoss{7034};
constexpr ClassID kTextAttrAlignmentBoss{7038};
constexpr ClassID kTextAttrPositionalFormBoss{7041};
constexpr ClassID kTextAttrStylisticSetsBoss{7049};
// Paragraph formats: drop cap, indents, space, keeping lines together and the baseline grid.
constexpr ClassID kTextAttrDropCapCharsBoss{6925};  // int16
constexpr ClassID kTextAttrDropCapLinesBoss{6926};  // int16
constexpr ClassID kTextAttrIndentLeftBoss{6934};
constexpr ClassID kTextAttrIndentRightBoss{6935};
constexpr ClassID kTextAttrIndentFirstLineBoss{6936};
constexpr ClassID kTextAttrSpaceBeforeBoss{6950};
constexpr ClassID kTextAttrSpaceAfterBoss{6951};
constexpr ClassID kTextAttrKeepAllLinesBoss{6968};    // boolean
constexpr ClassID kTextAttrKeepFirstLinesBoss{6970};  // int16
constexpr ClassID kTextAttrKeepLastLinesBoss{6971};   // int16
constexpr ClassID kTextAttrKeepTogetherBoss{6976};    // boolean
constexpr ClassID kTextAttrGridAlignmentBoss{16998};  // value 16920
// Paragraph rules above and below: on (boolean), weight, tint (per cent), offset and indents
// (reals), stroke type (7022), colour (a swatch UID) and width mode (6931).
constexpr ClassID kTextAttrRuleAboveColorBoss{6988};
constexpr ClassID kTextAttrRuleAboveWeightBoss{6989};
constexpr ClassID kTextAttrRuleAboveTintBoss{6990};
constexpr ClassID kTextAttrRuleAboveOffsetBoss{6991};
constexpr ClassID kTextAttrRuleAboveLeftIndentBoss{6992};
constexpr ClassID kTextAttrRuleAboveRightIndentBoss{6993};
constexpr ClassID kTextAttrRuleAboveWidthModeBoss{6994};
constexpr ClassID kTextAttrRuleBelowColorBoss{6995};
constexpr ClassID kTextAttrRuleBelowWeightBoss{6996};
constexpr ClassID kTextAttrRuleBelowTintBoss{6997};
constexpr ClassID kTextAttrRuleBelowOffsetBoss{6998};
constexpr ClassID kTextAttrRuleBelowLeftIndentBoss{6999};
constexpr ClassID kTextAttrRuleBelowRightIndentBoss{7000};
constexpr ClassID kTextAttrRuleBelowWidthModeBoss{7001};
constexpr ClassID kTextAttrRuleAboveOnBoss{7004};
constexpr ClassID kTextAttrRuleBelowOnBoss{7005};
constexpr ClassID kTextAttrRuleAboveStrokeTypeBoss{7025};
constexpr ClassID kTextAttrRuleBelowStrokeTypeBoss{7026};
// The stroke style of underlines (value 7022); the host's own number.
constexpr ClassID kTextAttrUnderlineTypeBoss = HostClass(309);
// A character attribute holding a label record (value 0x43A03).
constexpr ClassID kTextAttrLabelBoss{0x43A0F};

// One registered attribute class.
struct AttributeClassInfo {
    ClassID cls;
    PMIID valueIID;
    bool paragraph = false;
    double defaultValue = 0;  // numbers; a string class's default is defaultText
    const char16_t* defaultText = u"";
    bool hasRange = false;
    double minimum = 0;
    double maximum = 0;
};

// The class's entry; null for a class that is not a registered attribute class. A plug-in's
// class counts when its objects answer 562: its report gives the value interface and strand.
const AttributeClassInfo* FindAttributeClass(ClassID cls);

// Equal classes and equal value bytes; false when either is null or not an attribute object.
bool AttributesEqual(const IPMUnknown* a, const IPMUnknown* b);
// A new object of the same class holding the same value, as its 257; null for a null object.
IPMUnknown* CloneAttribute(const IPMUnknown* attribute);
}  // namespace host

class IDataBase;

// Attribute objects ordered by class, one per class. The list holds one reference to each.
class AttributeBossList {
public:
    AttributeBossList() = default;
    AttributeBossList(const AttributeBossList& other);
    AttributeBossList& operator=(const AttributeBossList& other);
    AttributeBossList(AttributeBossList&& other) noexcept;
    AttributeBossList& operator=(AttributeBossList&& other) noexcept;
    ~AttributeBossList();

    int32 CountBossesWithData() const { return static_cast<int32>(fEntries.size()); }
    ClassID GetClassN(int32 n) const;
    // The n-th object's interface `iid` with one reference, or null.
    IPMUnknown* QueryBossN(int32 n, PMIID iid) const;
    IPMUnknown* QueryByClassID(ClassID cls, PMIID iid) const;
    bool ContainsClass(ClassID cls) const;
    // Holds an object of the attribute's class with an equal value.
    bool16 ContainsExact(const IPMUnknown* attribute) const;

    // Puts the object in under its class, replacing one of that class, and takes a reference
    // of its own; an object that is not an attribute object is ignored.
    void ApplyAttribute(const IPMUnknown* attribute);
    void ApplyAttributes(const AttributeBossList* other);
    void ClearOverride(ClassID cls);
    void ClearAllOverrides();
    // Removes every class that `classes` holds.
    void ClearOverrides(const AttributeBossList* classes);
    // Becomes the objects of `source` whose classes `classes` holds.
    void CopyTheseAttributes(const AttributeBossList* source, const AttributeBossList* classes);
    // A new list holding the same objects; the caller deletes it.
    AttributeBossList* Duplicate(IDataBase* db) const;
    // Same classes holding equal values.
    bool16 IsEqual(const AttributeBossList* other, IDataBase* db) const;

private:
    struct Entry {
        ClassID cls;
        IPMUnknown* attribute;  // its 257, one reference
    };
    int32 Find(ClassID cls) const;
    // Puts the entry in under its class, taking over its reference.
    void Put(Entry entry);
    // Puts in another list's entry, sharing its object.
    void Share(const Entry& entry);
    std::vector<Entry> fEntries;
};
