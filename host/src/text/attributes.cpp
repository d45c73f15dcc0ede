// The attribute classes the host knows, their value objects and the list of attributes.

#include "host/attributes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>

#include "host/object_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Per class: value interface, paragraph or character, default, range.
const AttributeClassInfo kAttributeClasses[] = {
    {kTextAttrColorBoss, PMIID{6913}},
    {kTextAttrFontStyleBoss, PMIID{6925}, false, 0, u"Regular"},
    {kTextAttrPointSizeBoss, PMIID{6918}, false, 12, u"", true, 0.1, 1296},
    {kTextAttrXGlyphScaleBoss, PMIID{6918}, false, 1, u"", true, 0.01, 10},
    {kTextAttrPairKernMethodBoss, PMIID{6915}},
    {kTextAttrNoBreakFlagBoss, PMIID{6914}},
    {kTextAttrPageNumberKindBoss, PMIID{6933}, false, 0, u"", true, 0, 3},
    {kTextAttrTrackBoss, PMIID{6918}, false, 0, u"", true, -5, 50},
    {kTextAttrBaselineShiftBoss, PMIID{6918}, false, 0, u"", true, -5000, 5000},
    {kTextAttrCapitalModeBoss, PMIID{6924}, false, 0, u"", true, 0, 3},
    {kTextAttrPairKernBoss, PMIID{6918}, false, 1e8, u"", true, -5, 50},
    {kTextAttrYGlyphScaleBoss, PMIID{6918}, false, 1, u"", true, 0.01, 10},
    {kTextAttrLeadBoss, PMIID{6918}, false, -1, u"", true, -1, 5000},
    {kTextAttrLanguageBoss, PMIID{6913}},
    {kTextAttrNoBreakBoss, PMIID{6914}},
    {kTextAttrTabsBoss, PMIID{6917}, true},
    {kTextAttrUnderlineBoss, PMIID{6928}, false, 0, u"", true, 0, 1},
    {kTextAttrFontUIDBoss, PMIID{6913}},
    {kTextAttrFigureStyleBoss, PMIID{6934}, false, 4, u"", true, 0, 4},
    {kTextAttrKeepWithNextBoss, PMIID{6919}, true, 0, u"", true, 0, 5},
    {kTextAttrPositionModeBoss, PMIID{6927}, false, 0, u"", true, 0, 6},
    {kTextAttrStrikethroughBoss, PMIID{6914}},
    {kTextAttrShadeBoss, PMIID{6918}, false, 100, u"", true, 0, 100},
    {kTextAttrBreakBeforeBoss, PMIID{6926}, false, 0, u"", true, 0, 5},
    {ClassID{7020}, PMIID{6914}},
    {ClassID{7021}, PMIID{6914}},
    {ClassID{7022}, PMIID{6914}},
    {ClassID{7023}, PMIID{6914}},
    {kTextAttrStylisticAlternateBoss, PMIID{6919}, false, 0, u"", true, 0, 100},
    {kTextAttrAlignmentBoss, PMIID{6921}, true, 0, u"", true, 0, 9},
    {kTextAttrPositionalFormBoss, PMIID{6938}, false, 0, u"", true, 0, 5},
    {ClassID{7042}, PMIID{6914}},
    {ClassID{7044}, PMIID{6914}},
    {ClassID{7048}, PMIID{6914}},
    {kTextAttrStylisticSetsBoss, PMIID{6916}, false, 0, u"", true, 0, 0x1FFFFE},
    {ClassID{7050}, PMIID{6914}},
    {ClassID{7052}, PMIID{6914}},
    {ClassID{7114}, PMIID{6914}},
    {ClassID{17046}, PMIID{6914}},
    {kTextAttrUnderlineTypeBoss, PMIID{7022}},
    // Paragraph formats. The ranges hold what the XPress Tags reader clamps to: indents within the
    // layout's largest measure, spaces, rule weights and offsets within what the reader allows.
    {kTextAttrDropCapCharsBoss, PMIID{6919}, true, 0, u"", true, 0, 150},
    {kTextAttrDropCapLinesBoss, PMIID{6919}, true, 0, u"", true, 0, 25},
    {kTextAttrIndentLeftBoss, PMIID{6918}, true, 0, u"", true, 0, 15552},
    {kTextAttrIndentRightBoss, PMIID{6918}, true, 0, u"", true, 0, 15552},
    {kTextAttrIndentFirstLineBoss, PMIID{6918}, true, 0, u"", true, -15552, 15552},
    {kTextAttrSpaceBeforeBoss, PMIID{6918}, true, 0, u"", true, 0, 1080},
    {kTextAttrSpaceAfterBoss, PMIID{6918}, true, 0, u"", true, 0, 1080},
    {kTextAttrKeepAllLinesBoss, PMIID{6914}, true},
    {kTextAttrKeepFirstLinesBoss, PMIID{6919}, true, 2, u"", true, 1, 50},
    {kTextAttrKeepLastLinesBoss, PMIID{6919}, true, 2, u"", true, 1, 50},
    {kTextAttrKeepTogetherBoss, PMIID{6914}, true},
    {kTextAttrRuleAboveColorBoss, PMIID{6913}, true},
    {kTextAttrRuleAboveWeightBoss, PMIID{6918}, true, 1, u"", true, 0, 1080},
    {kTextAttrRuleAboveTintBoss, PMIID{6918}, true, 100, u"", true, 0, 100},
    {kTextAttrRuleAboveOffsetBoss, PMIID{6918}, true, 0, u"", true, -540, 1080},
    {kTextAttrRuleAboveLeftIndentBoss, PMIID{6918}, true, 0, u"", true, -15552, 15552},
    {kTextAttrRuleAboveRightIndentBoss, PMIID{6918}, true, 0, u"", true, -15552, 15552},
    {kTextAttrRuleAboveWidthModeBoss, PMIID{6931}, true, 1, u"", true, 1, 2},
    {kTextAttrRuleBelowColorBoss, PMIID{6913}, true},
    {kTextAttrRuleBelowWeightBoss, PMIID{6918}, true, 1, u"", true, 0, 1080},
    {kTextAttrRuleBelowTintBoss, PMIID{6918}, true, 100, u"", true, 0, 100},
    {kTextAttrRuleBelowOffsetBoss, PMIID{6918}, true, 0, u"", true, -540, 1080},
    {kTextAttrRuleBelowLeftIndentBoss, PMIID{6918}, true, 0, u"", true, -15552, 15552},
    {kTextAttrRuleBelowRightIndentBoss, PMIID{6918}, true, 0, u"", true, -15552, 15552},
    {kTextAttrRuleBelowWidthModeBoss, PMIID{6931}, true, 1, u"", true, 1, 2},
    {kTextAttrRuleAboveOnBoss, PMIID{6914}, true},
    {kTextAttrRuleBelowOnBoss, PMIID{6914}, true},
    {kTextAttrRuleAboveStrokeTypeBoss, PMIID{7022}, true},
    {kTextAttrRuleBelowStrokeTypeBoss, PMIID{7022}, true},
    {kTextAttrGridAlignmentBoss, PMIID{16920}, true},
    {kTextAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID}},
};

// Copies the object's memory as it lies, in the machine's byte order, so T must be trivially
// copyable. PMString and TabStopTable have their own versions below.
template <class T>
std::string ToBytes(const T& value) {
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}
template <class T>
T FromBytes(const std::string& bytes) {
    T value{};
    // Bytes of another length leave the value-initialised T, which is 0 for a number and not the
    // class's default from the table. For an eight-byte type, seven bytes therefore give 0.
    if (bytes.size() == sizeof(T))
        std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}
template <>
std::string ToBytes(const PMString& value) {
    // The UTF-16 units go out without a length or a terminator, so two units give four bytes and
    // an empty string gives none.
    return {reinterpret_cast<const char*>(value.GetUTF16Buffer()),
            static_cast<std::size_t>(value.NumUTF16TextChars()) * sizeof(UTF16TextChar)};
}
template <>
PMString FromBytes(const std::string& bytes) {
    // The division drops an odd last byte: five bytes make two units.
    return {reinterpret_cast<const UTF16TextChar*>(bytes.data()),
            static_cast<int32>(bytes.size() / sizeof(UTF16TextChar))};
}

// A table as its stops one after the other: position, alignment, align character, companion,
// leader length and units.
template <>
std::string ToBytes(const TabStopTable& value) {
    std::string bytes;
    for (int32 n = 0; n < value.size(); ++n) {
        const TabStop& stop = value[n];
        // The fields are joined one at a time, so no padding inside TabStop gets into the bytes
        // that AttributesEqual compares. Their order and types must match the reads in FromBytes
        // below.
        bytes += ToBytes(stop.position) + ToBytes(stop.alignment) + ToBytes(stop.alignChar) +
                 ToBytes(stop.positionCompanion) + ToBytes(static_cast<int32>(stop.leader.size()));
        for (UTF16TextChar unit : stop.leader)
            bytes += ToBytes(unit);
    }
    return bytes;
}
template <>
TabStopTable FromBytes(const std::string& bytes) {
    TabStopTable table;
    std::size_t at = 0;
    // Reads one field and moves on, or returns false and moves nothing when fewer bytes are left
    // than the field needs, so no read passes the end.
    auto take = [&](auto& field) {
        if (at + sizeof(field) > bytes.size())
            return false;
        std::memcpy(&field, bytes.data() + at, sizeof(field));
        at += sizeof(field);
        return true;
    };
    while (at < bytes.size()) {
        TabStop stop;
        int32 leaderLength = 0;
        // The chain reads the fields in the order they were written and stops at the first
        // failure. A stop that is cut off here, or a leader length outside 0 to 2, ends the
        // reading; the stops inserted before it are kept.
        if (!take(stop.position) || !take(stop.alignment) || !take(stop.alignChar) ||
            !take(stop.positionCompanion) || !take(leaderLength) || leaderLength < 0 || leaderLength > 2)
            break;
        // With a length of 2 the condition sees 2, 1 and 0 and takes two units. If the bytes end
        // first, the stop still goes in with the units it has.
        for (UTF16TextChar unit = 0; leaderLength-- > 0 && take(unit);)
            stop.leader.push_back(unit);
        table.Insert(stop);
    }
    return table;
}

// The table keeps a numeric default as a double whatever the value type of the class, and this
// turns it into that type. For an integer type a fraction is cut off, not rounded.
template <class T>
T FromNumber(double number) {
    return static_cast<T>(number);
}
template <>
ClassID FromNumber(double number) {
    // Braces do not accept a double for a uint32, so the number is converted before it becomes a
    // ClassID.
    return ClassID{static_cast<uint32>(number)};
}

template <class I>
class AttrValue final : public CPMUnknown<I> {
public:
    using T = typename I::ValueType;
    // The description pointer is kept for the object's life, which works because the table is
    // static and plug-in entries are not erased. When no description is found, the value stays
    // value-initialised.
    explicit AttrValue(Boss* boss) : CPMUnknown<I>(boss), fInfo(FindAttributeClass(boss->GetClass())) {
        if (!fInfo)
            return;
        // A type that is neither string, number nor enum, such as TabStopTable, matches no branch
        // and keeps the empty value from fValue{}.
        if constexpr (std::is_same_v<T, PMString>)
            fValue = PMString(fInfo->defaultText,
                              static_cast<int32>(std::char_traits<char16_t>::length(fInfo->defaultText)));
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            fValue = FromNumber<T>(fInfo->defaultValue);
    }
    T Get() const override { return fValue; }
    // The value is stored as given; neither this nor SetBytes applies the range.
    void Set(const T& value) override { fValue = value; }
    // Only number types report a range. An enum type answers kFalse even where its row has limits,
    // and on kFalse both outputs are left untouched. A default need not lie within the limits: the
    // row of kTextAttrPairKernBoss has 1e8 with -5 to 50.
    bool16 GetRange(T* minimum, T* maximum) const override {
        if constexpr (std::is_arithmetic_v<T>) {
            if (fInfo && fInfo->hasRange) {
                *minimum = static_cast<T>(fInfo->minimum);
                *maximum = static_cast<T>(fInfo->maximum);
                return kTrue;
            }
        }
        return kFalse;
    }
    std::string GetBytes() const override { return ToBytes(fValue); }
    void SetBytes(const std::string& bytes) override { fValue = FromBytes<T>(bytes); }

private:
    const AttributeClassInfo* fInfo;
    T fValue{};
};

// Holds no data of its own. Its answers come from the description of the class it sits on, so one
// implementation serves every class in the table.
class AttrReport final : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override {
        const AttributeClassInfo* info = FindAttributeClass(GetBoss()->GetClass());
        return info && info->paragraph ? kTrue : kFalse;
    }
    PMIID GetValueIID() const override {
        const AttributeClassInfo* info = FindAttributeClass(GetBoss()->GetClass());
        return info ? info->valueIID : PMIID{};
    }
    void RequestAdornments(TextAdornmentRequests*) const override {}
    void AppendDescription(PMString*) const override {}
};

// Presents an attribute as a class and value bytes, so that comparing, cloning and storing work
// without knowing the type of the value.
class AttrIdentity final : public CPMUnknown<IAttributeIdentity> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetAttributeClass() const override { return GetBoss()->GetClass(); }
    std::string GetValueBytes() const override {
        InterfacePtr<ITextAttrValueData> value(Value());
        // An object without a value interface gives the same empty string as an empty text value.
        return value ? value->GetBytes() : std::string();
    }
    void SetValueBytes(const std::string& bytes) override {
        if (InterfacePtr<ITextAttrValueData> value(Value()); value)
            value->SetBytes(bytes);
    }

private:
    // Which interface holds the value depends on the class, so it is looked up in the description
    // instead of by a fixed IID. Callers put the result in an InterfacePtr, which releases the
    // reference the query added.
    ITextAttrValueData* Value() const {
        const AttributeClassInfo* info = FindAttributeClass(GetBoss()->GetClass());
        return info ? static_cast<ITextAttrValueData*>(GetBoss()->Query(info->valueIID)) : nullptr;
    }
};

// The value interfaces, each with its implementation.
template <class I>
constexpr InterfaceBinding ValueBinding(uint32 offset) {
    // The offset must be the one ValueImplementation gets for the same interface, or a class would
    // be bound to another kind's implementation. Both take it from the one macro list.
    return {PMIID{I::kDefaultIID}, AttrValueImpl(offset)};
}
template <class I>
constexpr ImplementationInfo ValueImplementation(uint32 offset) {
    return {AttrValueImpl(offset), &MakeImplementation<AttrValue<I>>};
}

// clang-format off
#define CORVEL_ATTR_VALUE_KINDS(X) \
    X(ITextAttrBoolean, 0) \
    X(ITextAttrRealNumber, 1) \
    X(ITextAttrUID, 2) \
    X(ITextAttrClassID, 3) \
    X(ITextAttrInt32, 4) \
    X(ITextAttrInt16, 5) \
    X(ITextAttrAlign, 6) \
    X(ITextAttrCapitalMode, 7) \
    X(ITextAttrFont, 8) \
    X(ITextAttrBreakKind, 9) \
    X(ITextAttrPosition, 10) \
    X(ITextAttrUnderline, 11) \
    X(ITextAttrRuleWidthMode, 12) \
    X(ITextAttrPageNumberKind, 13) \
    X(ITextAttrFigureStyle, 14) \
    X(ITextAttrPositionalForm, 15) \
    X(ITextAttrStrokeType, 16) \
    X(ITextAttrGridAlign, 17) \
    X(ITextAttrTabs, 18) \
    X(ITextAttrLabel, 19)
// clang-format on

// The value kinds are numbered in order and fill the attribute value block of the host's
// implementation IDs (host_impl_ids.h), so each takes an ID that no other implementation has.
constexpr bool ValueKindsFillTheirBlock() {
// Here X keeps only the number of each kind, so the list expands to the array 0, 1, 2 and so on up
// to 19. Each use of the list defines its own X and removes it afterwards.
#define X(I, n) n,
    constexpr uint32 numbers[] = {CORVEL_ATTR_VALUE_KINDS(X)};
#undef X
    // A kind added to the list without raising kAttrValueKindCount fails here and stops the build.
    if (std::size(numbers) != kAttrValueKindCount)
        return false;
    for (uint32 i = 0; i < kAttrValueKindCount; ++i) {
        // Number i must stand at place i, which rules out gaps, repeats and swaps: 0, 1, 3 fails
        // at i = 2.
        if (numbers[i] != i)
            return false;
    }
    return true;
}
static_assert(ValueKindsFillTheirBlock(), "the attribute value kinds and their ID block disagree");

const std::vector<InterfaceBinding>& ValueBindings() {
#define X(I, n) ValueBinding<I>(n),
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<InterfaceBinding> bindings{CORVEL_ATTR_VALUE_KINDS(X)};
#undef X
    return bindings;
}

// A class of a plug-in whose objects answer 562, as its report describes it. The entries stay
// put once made, so the pointers handed out remain valid; a class that is withdrawn is no
// longer found, and one registered again is described again.
const AttributeClassInfo* FindPlugInAttributeClass(ClassID cls) {
    // The interface is looked up before anything is created, so a class without a report costs no
    // object.
    if (ResolveInterface(cls, PMIID{IAttrReport::kDefaultIID}) == ImplementationID{})
        return nullptr;
    // The report object lasts only until the return, so what it says is copied into the entry.
    InterfacePtr<IAttrReport> report(
        static_cast<IAttrReport*>(CreateObject(cls, PMIID{IAttrReport::kDefaultIID})));
    if (!report)
        return nullptr;
    // The map is never deleted, and a std::map does not move its nodes when others are added. Both
    // are needed, as AttrValue objects keep pointers to the entries.
    static auto* described = new std::map<ClassID, AttributeClassInfo>;
    // Finds the entry of an earlier call or makes a new one. The fields are written again each
    // time, so a pointer handed out before sees the new description.
    AttributeClassInfo& info = (*described)[cls];
    info.cls = cls;
    info.valueIID = report->GetValueIID();
    info.paragraph = report->IsParagraphAttribute() != kFalse;
    return &info;
}

}  // namespace

// The table is searched first, so a plug-in cannot redescribe a class listed there. A miss may
// create a report object on each call; null means that neither source knows the class.
const AttributeClassInfo* FindAttributeClass(ClassID cls) {
    for (const AttributeClassInfo& info : kAttributeClasses) {
        if (info.cls == cls)
            return &info;
    }
    return FindPlugInAttributeClass(cls);
}

// An object without an identity equals nothing, not even itself. Otherwise both class and value
// bytes must match, so the same value under two classes is not equal.
bool AttributesEqual(const IPMUnknown* a, const IPMUnknown* b) {
    InterfacePtr<IAttributeIdentity> first(a, UseDefaultIID());
    InterfacePtr<IAttributeIdentity> second(b, UseDefaultIID());
    if (!first || !second)
        return false;
    // Lists share their objects, so one object is often compared with itself.
    return first.get() == second.get() || (first->GetAttributeClass() == second->GetAttributeClass() &&
                                           first->GetValueBytes() == second->GetValueBytes());
}

IPMUnknown* CloneAttribute(const IPMUnknown* attribute) {
    InterfacePtr<IAttributeIdentity> identity(attribute, UseDefaultIID());
    if (!identity)
        return nullptr;
    // The new object starts at the default of its class and then takes over the bytes. Its
    // reference goes to the caller, who may change it freely, unlike an object that is shared by
    // lists. A class that makes no object gives null.
    auto* copy = static_cast<IAttributeIdentity*>(
        CreateObject(identity->GetAttributeClass(), PMIID{IAttributeIdentity::kDefaultIID}));
    if (copy)
        copy->SetValueBytes(identity->GetValueBytes());
    return copy;
}

// Turns the table into class descriptions that share the identity and report implementations and
// differ in their value interface. A new row in the table is therefore enough to register a class
// whose value interface is in the macro list.
void RegisterAttributeClasses() {
#define X(I, n) ValueImplementation<I>(n),
    static const ImplementationInfo kImplementations[] = {
        {kAttrReportImpl, &MakeImplementation<AttrReport>},
        {kAttrIdentityImpl, &MakeImplementation<AttrIdentity>},
        CORVEL_ATTR_VALUE_KINDS(X)};
#undef X
    static std::vector<ClassDescription> classes;
    // The descriptions are built on the first call; a later call registers the same ones again.
    if (classes.empty()) {
        for (const AttributeClassInfo& info : kAttributeClasses) {
            ClassDescription description{info.cls,
                                         ClassID{},
                                         {{PMIID{IAttributeIdentity::kDefaultIID}, kAttrIdentityImpl},
                                          {PMIID{IAttrReport::kDefaultIID}, kAttrReportImpl}}};
            if (HasAttributeTags(info.cls))
                description.interfaces.push_back({PMIID{37633}, kAttrTagsImpl});
            for (const InterfaceBinding& binding : ValueBindings()) {
                // Adds the value interface that the row names. Without a match the class would
                // still have an identity, but its value bytes would be empty.
                if (binding.iid == info.valueIID)
                    description.interfaces.push_back(binding);
            }
            classes.push_back(std::move(description));
        }
    }
    // The class descriptions name implementation IDs, so the implementations are registered before
    // them.
    RegisterImplementations(kImplementations);
    RegisterClasses(classes);
}

}  // namespace host

// AttributeBossList

// An object in a list is not changed any more, so a copy shares it.
AttributeBossList::AttributeBossList(const AttributeBossList& other) : fEntries(other.fEntries) {
    // Copying the entries copied bare pointers. Each list holds one reference per entry, which its
    // destructor gives back, so the copy needs its own.
    for (const Entry& entry : fEntries)
        entry.attribute->AddRef();
}

AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other) {
    // Without this test, assigning a list to itself would add references, empty the list and then
    // copy the empty list, losing the entries and leaving their objects with references nobody
    // gives back.
    if (this == &other)
        return *this;
    // An object in a list is not changed any more, so the copy shares it.
    for (const Entry& entry : other.fEntries)
        entry.attribute->AddRef();
    // The old references must be released while the entries are still there, as overwriting
    // fEntries would lose the pointers.
    ClearAllOverrides();
    fEntries = other.fEntries;
    return *this;
}

// The references move along with the entries, so no count changes.
AttributeBossList::AttributeBossList(AttributeBossList&& other) noexcept
    : fEntries(std::move(other.fEntries)) {
    other.fEntries.clear();
}

AttributeBossList& AttributeBossList::operator=(AttributeBossList&& other) noexcept {
    if (this != &other) {
        ClearAllOverrides();
        fEntries = std::move(other.fEntries);
        // A vector that was moved from by assignment need not be empty. An entry left behind would
        // be released a second time by the other list's destructor.
        other.fEntries.clear();
    }
    return *this;
}

AttributeBossList::~AttributeBossList() {
    for (const Entry& entry : fEntries)
        entry.attribute->Release();
}

// Binary search, which relies on the entries being sorted by class with one entry per class, as
// Put keeps them. With classes 10, 20 and 30, looking for 20 gives 1; looking for 25 lands on 30,
// which differs, and gives -1.
int32 AttributeBossList::Find(ClassID cls) const {
    auto at = std::lower_bound(fEntries.begin(), fEntries.end(), cls,
                               [](const Entry& e, ClassID c) { return e.cls < c; });
    return at != fEntries.end() && at->cls == cls ? static_cast<int32>(at - fEntries.begin()) : -1;
}

// An index out of range gives the empty ClassID.
ClassID AttributeBossList::GetClassN(int32 n) const {
    return n >= 0 && n < CountBossesWithData() ? fEntries[static_cast<std::size_t>(n)].cls : ClassID{};
}

IPMUnknown* AttributeBossList::QueryBossN(int32 n, PMIID iid) const {
    // The negative test also serves QueryByClassID, which passes on the -1 from Find for a class
    // that is not in the list.
    if (n < 0 || n >= CountBossesWithData())
        return nullptr;
    return fEntries[static_cast<std::size_t>(n)].attribute->QueryInterface(iid);
}

IPMUnknown* AttributeBossList::QueryByClassID(ClassID cls, PMIID iid) const {
    return QueryBossN(Find(cls), iid);
}

bool AttributeBossList::ContainsClass(ClassID cls) const { return Find(cls) >= 0; }

bool16 AttributeBossList::ContainsExact(const IPMUnknown* attribute) const {
    InterfacePtr<IAttributeIdentity> identity(attribute, UseDefaultIID());
    // An attribute without an identity counts as not found, so the answer is false.
    const int32 n = identity ? Find(identity->GetAttributeClass()) : -1;
    return n >= 0 && host::AttributesEqual(fEntries[static_cast<std::size_t>(n)].attribute, attribute);
}

// The list takes a reference to the object itself and makes no copy, so the object must not be
// changed afterwards; CloneAttribute gives one that may be. An attribute without an identity is
// ignored.
void AttributeBossList::ApplyAttribute(const IPMUnknown* attribute) {
    InterfacePtr<IAttributeIdentity> identity(attribute, UseDefaultIID());
    // Braces evaluate from left to right, so the class is read before forget() gives up the
    // pointer. The reference that identity held passes to the list.
    if (identity)
        Put({identity->GetAttributeClass(), identity.forget()});
}

// Takes over the reference that comes with the entry, so the caller must own one and must not
// release it. This is where the order by class and the single entry per class are kept.
void AttributeBossList::Put(Entry entry) {
    auto at = std::lower_bound(fEntries.begin(), fEntries.end(), entry.cls,
                               [](const Entry& e, ClassID c) { return e.cls < c; });
    if (at != fEntries.end() && at->cls == entry.cls) {
        // The new entry may be the very object already here. It brings its own reference, so
        // releasing the old one does not destroy it.
        at->attribute->Release();
        at->attribute = entry.attribute;
        return;
    }
    // The position from lower_bound is the first entry with a greater class, so inserting there
    // keeps the order.
    fEntries.insert(at, entry);
}

// For an entry that stays in another list: Put consumes a reference, so one is added for it first.
void AttributeBossList::Share(const Entry& entry) {
    entry.attribute->AddRef();
    Put(entry);
}

// Where both lists have a class, the other list wins. With A=1, B=2 here and B=3, C=4 there, the
// result is A=1, B=3, C=4.
void AttributeBossList::ApplyAttributes(const AttributeBossList* other) {
    if (!other || other == this)
        return;
    for (const Entry& entry : other->fEntries)
        Share(entry);
}

void AttributeBossList::ClearOverride(ClassID cls) {
    if (const int32 n = Find(cls); n >= 0) {
        // The entry holds a bare pointer, so erasing it alone would not give the reference back.
        fEntries[static_cast<std::size_t>(n)].attribute->Release();
        fEntries.erase(fEntries.begin() + n);
    }
}

void AttributeBossList::ClearAllOverrides() {
    for (const Entry& entry : fEntries)
        entry.attribute->Release();
    fEntries.clear();
}

// Only the classes in the given list count, not their values: an override is removed even if its
// value differs.
void AttributeBossList::ClearOverrides(const AttributeBossList* classes) {
    if (!classes)
        return;
    for (const Entry& entry : classes->fEntries)
        ClearOverride(entry.cls);
}

void AttributeBossList::CopyTheseAttributes(const AttributeBossList* source,
                                            const AttributeBossList* classes) {
    // The result is built apart from this list, so the source or the classes may be this list
    // itself. If either is null, the list ends up empty.
    AttributeBossList result;
    if (source && classes) {
        for (const Entry& entry : source->fEntries) {
            if (classes->ContainsClass(entry.cls))
                result.Share(entry);
        }
    }
    *this = std::move(result);
}

// The new list belongs to the caller. It has its own entries but shares the attribute objects with
// this one.
AttributeBossList* AttributeBossList::Duplicate(IDataBase*) const { return new AttributeBossList(*this); }

// Both lists are sorted by class without repeats, so comparing place by place is enough, in
// whatever order the attributes were applied. Shared objects are recognised by their pointers,
// which saves building their value bytes.
bool16 AttributeBossList::IsEqual(const AttributeBossList* other, IDataBase*) const {
    if (!other || other->fEntries.size() != fEntries.size())
        return kFalse;
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i].cls != other->fEntries[i].cls ||
            (fEntries[i].attribute != other->fEntries[i].attribute &&
             !host::AttributesEqual(fEntries[i].attribute, other->fEntries[i].attribute)))
            return kFalse;
    }
    return kTrue;
}
