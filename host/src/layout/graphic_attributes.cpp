// Graphic attributes of frames and object styles, their objects, the graphic-attribute utility
// and the command that applies attributes to items.

#include "host/graphic_attributes.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "host/arrowheads.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/styles.h"
#include "host/testing/graphic_attributes.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// What the host knows of each class: whether its value is real, its category and the values it
// accepts.
struct AttributeClass {
    ClassID cls;
    // Chooses which half of an attribute Accepts checks, and which of the two create methods may
    // make it.
    bool real;
    ClassID category;
    // Both limits are inclusive. A minimum of exactly -1 also marks a tint, for which Accepts
    // refuses the values between -1 and 0.
    PMReal minimum;
    PMReal maximum;
};

// Stands for no limit of its own. It is small enough that each whole number up to it is exact as a
// double.
constexpr PMReal kAnyValue = 1e15;

// The one list of known classes. The create methods refuse a class that is not here, and
// TakeStyleGraphicAttributes walks this table, so a class left out is not taken from a style
// either.
const AttributeClass kAttributeClasses[] = {
    {kStrokeColorAttr, false, kStrokeCategory, 0, 0xFFFFFFFF},
    {kStrokeWeightAttr, true, kStrokeCategory, 0, 800},
    {kStrokeTintAttr, true, kStrokeCategory, -1, 100},
    {kGapColorAttr, false, kStrokeCategory, 0, 0xFFFFFFFF},
    {kGapTintAttr, true, kStrokeCategory, -1, 100},
    {kEndCapAttr, false, kStrokeCategory, 0, 2},
    {kStrokeTypeAttr, false, kStrokeCategory, 0, kAnyValue},
    {kCornerEffectAttr, false, kCornerCategory, 0, kAnyValue},
    {kCornerSizeAttr, true, kCornerCategory, 0, 800},
    {kStartArrowheadAttr, false, kStrokeCategory, 0, kAnyValue},
    {kEndArrowheadAttr, false, kStrokeCategory, 0, kAnyValue},
    {kGraphicFlagAttr, false, kStrokeCategory, 0, 1},
    {kFittingKindAttr, false, kFrameFittingCategory, 0, 3},
    {kFittingReferencePointAttr, false, kFrameFittingCategory, 0, 8},
    {kFittingCropAttrs[0], true, kFrameFittingCategory, -kAnyValue, kAnyValue},
    {kFittingCropAttrs[1], true, kFrameFittingCategory, -kAnyValue, kAnyValue},
    {kFittingCropAttrs[2], true, kFrameFittingCategory, -kAnyValue, kAnyValue},
    {kFittingCropAttrs[3], true, kFrameFittingCategory, -kAnyValue, kAnyValue},
    {kAutoFitAttr, false, kFrameFittingCategory, 0, 1},
    {kFillColorAttr, false, kFillCategory, 0, 0xFFFFFFFF},
    {kFillTintAttr, true, kFillCategory, -1, 100},
    {kStrokeAlignmentAttr, false, kStrokeCategory, 0, 2},
};

const AttributeClass* FindClass(ClassID cls) {
    for (const AttributeClass& entry : kAttributeClasses) {
        if (entry.cls == cls)
            return &entry;
    }
    return nullptr;
}

// 0 is accepted, and otherwise a run of consecutive class numbers, one for each entry of
// kArrowheadNames. The length of that table therefore decides the last number accepted.
bool IsArrowheadClass(int64 value) {
    const int64 first = kFirstArrowheadClass;
    return value == 0 || (value >= first && value < first + static_cast<int64>(std::size(kArrowheadNames)));
}

// The empty ClassID is in the list, so 0 passes as well as the three effects.
bool IsCornerEffect(int64 value) {
    for (ClassID effect : {ClassID{}, kRoundedCornerEffect, kInsetCornerEffect, kBevelCornerEffect}) {
        if (value == static_cast<int64>(effect))
            return true;
    }
    return false;
}

// Whether the class accepts the value (its integer or its real, as the class says). A tint is -1
// or a percentage.
bool Accepts(const AttributeClass& entry, int64 integer, PMReal real) {
    // An integer too large to convert exactly is still far above every maximum in the table, so
    // rounding cannot let it through.
    const PMReal value = entry.real ? real : static_cast<PMReal>(integer);
    // The finite test is needed because NaN would pass both comparisons.
    if (!std::isfinite(value) || value < entry.minimum || value > entry.maximum)
        return false;
    // For arrowheads and corner effects the table gives only a wide range; the real choice of
    // values is made here.
    if (entry.cls == kStartArrowheadAttr || entry.cls == kEndArrowheadAttr)
        return IsArrowheadClass(integer);
    if (entry.cls == kCornerEffectAttr)
        return IsCornerEffect(integer);
    // A tint of -1 or 40 is accepted, while -0.5 is refused.
    if (entry.minimum == -1 && value < 0)
        return value == -1;
    return true;
}

// One class with its value. Attributes made by the utility fill the integer or the real and leave
// the other at 0.
class GraphicAttribute final : public CPMUnknown<IGraphicAttribute> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetAttributeClass() const override { return fClass; }
    int64 GetInteger() const override { return fInteger; }
    PMReal GetReal() const override { return fReal; }
    // Both numbers must match exactly, with no tolerance for reals; null equals nothing.
    bool16 IsEqual(const IGraphicAttribute* other) const override {
        return other && other->GetAttributeClass() == fClass && other->GetInteger() == fInteger &&
                       other->GetReal() == fReal
                   ? kTrue
                   : kFalse;
    }
    void Set(ClassID cls, int64 integer, PMReal real) override {
        fClass = cls;
        fInteger = integer;
        fReal = real;
    }

private:
    ClassID fClass{};
    int64 fInteger = 0;
    PMReal fReal = 0;
};

// The caller gets the reference and has to release it, usually by putting the result straight into
// an InterfacePtr.
IGraphicAttribute* NewAttribute(ClassID cls, int64 integer, PMReal real) {
    InterfacePtr<IGraphicAttribute> attribute = CreateObject2<IGraphicAttribute>(kGraphicAttributeBoss);
    attribute->Set(cls, integer, real);
    return attribute.forget();
}

// The values of an item or a style, by class. A style that lacks a class answers the style it
// is based on.
class GraphicAttributes final : public CPMUnknown<IGraphicAttributes> {
public:
    using CPMUnknown::CPMUnknown;

    // The object's own entry wins; otherwise the based-on styles are tried, nearest first. The
    // result is a fresh object, so changing it does not touch the stored value.
    IGraphicAttribute* QueryAttribute(ClassID cls) const override {
        if (const Entry* entry = Find(cls))
            return NewAttribute(cls, entry->integer, entry->real);
        // Only a style has a tree node. For a page item the pointer is null, the loop is skipped
        // and the answer is null.
        InterfacePtr<IStyleTreeNode> node(this, UseDefaultIID());
        // A based-on chain that loops ends after as many steps as a document could hold.
        for (int depth = 0; node && depth < 1000; ++depth) {
            InterfacePtr<IGraphicAttributes> basedOn(GetBoss()->GetDataBase(), node->GetBasedOnUID(),
                                                     UseDefaultIID());
            if (!basedOn)
                return nullptr;
            // GetClasses lists own entries only. Asking first means the call below finds the value
            // at once and never starts a walk of its own, which would defeat the step limit.
            const std::vector<ClassID> classes = basedOn->GetClasses();
            if (std::find(classes.begin(), classes.end(), cls) != classes.end())
                return basedOn->QueryAttribute(cls);
            // The based-on style has no value either, so the search moves on to the style it is
            // based on.
            node = InterfacePtr<IStyleTreeNode>(basedOn.get(), UseDefaultIID());
        }
        return nullptr;
    }
    // Only an own entry can be local; a value found through a based-on style is not.
    bool16 IsLocal(ClassID cls) const override {
        const Entry* entry = Find(cls);
        return entry && entry->local ? kTrue : kFalse;
    }
    // Own entries only, without inherited classes, in ascending class order. QueryAttribute relies
    // on the first part.
    std::vector<ClassID> GetClasses() const override {
        std::vector<ClassID> classes;
        for (const Entry& entry : fEntries)
            classes.push_back(entry.cls);
        return classes;
    }
    void SetAttribute(const IGraphicAttribute* attribute, bool16 local) override {
        if (!attribute)
            return;
        // PreDirty comes before the entries change, here and in RemoveAttribute, and is not
        // reached when there is nothing to do.
        PreDirty();
        const Entry entry{attribute->GetAttributeClass(), attribute->GetInteger(), attribute->GetReal(),
                          local != 0};
        // Finds the place that keeps the entries sorted. With classes 5 and 9 stored, 7 is
        // inserted before 9, while a second 9 overwrites the old value and its local flag.
        const auto at = std::lower_bound(fEntries.begin(), fEntries.end(), entry.cls, ByClass);
        if (at != fEntries.end() && at->cls == entry.cls)
            *at = entry;
        else
            fEntries.insert(at, entry);
    }
    void RemoveAttribute(ClassID cls) override {
        if (!Find(cls))
            return;
        PreDirty();
        std::erase_if(fEntries, [cls](const Entry& entry) { return entry.cls == cls; });
    }

    // Serves both reading and writing, so the order of the calls is the stored format. Changing
    // it, or the size given for one entry, has to go with a new version.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        auto count = static_cast<int32>(fEntries.size());
        // class, integer, real, local flag
        if (!XferCount(stream, count, 4 + 8 + 8 + 2))
            return;
        // Makes room when reading; when writing, the count is the present size and nothing
        // changes.
        fEntries.resize(static_cast<std::size_t>(count));
        for (Entry& entry : fEntries) {
            // The class travels through a plain 32-bit number, because the transfer function works
            // on a uint32 in place.
            auto cls = static_cast<uint32>(entry.cls);
            XferUInt32(stream, cls);
            entry.cls = ClassID{cls};
            XferInt64(stream, entry.integer);
            XferReal(stream, entry.real);
            XferBool(stream, entry.local);
        }
        // Find searches by halving, so the order must hold whatever order the stream had. When
        // writing, the entries are sorted already.
        std::sort(fEntries.begin(), fEntries.end(),
                  [](const Entry& a, const Entry& b) { return a.cls < b.cls; });
    }

private:
    struct Entry {
        ClassID cls;
        int64 integer;
        PMReal real;
        bool local;
    };
    // Compares an entry with a bare class, the form that lower_bound needs.
    static bool ByClass(const Entry& entry, ClassID cls) { return entry.cls < cls; }

    // The pointer goes into the vector and is good only until the entries next change.
    const Entry* Find(ClassID cls) const {
        const auto at = std::lower_bound(fEntries.begin(), fEntries.end(), cls, ByClass);
        return at != fEntries.end() && at->cls == cls ? &*at : nullptr;
    }

    // Sorted by class with one entry for each class; SetAttribute keeps this so, and Find depends
    // on it.
    std::vector<Entry> fEntries;
};

// Classes whose reads tests made fail; ClassID{} makes every read fail.
std::set<ClassID>& FailingReads() {
    // One set for the whole process, made at first use. The testing functions at the end fill and
    // empty it.
    static std::set<ClassID> classes;
    return classes;
}

// Reads attributes through Read, where tests can make them fail, and creates them only when the
// class table accepts class and value.
class GraphicAttributeUtils final : public CPMUnknown<IGraphicAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The value is left alone on kFalse. The class's kind is not checked, so asking for the
    // integer of a real attribute such as the stroke weight succeeds and gives 0.
    bool16 GetInteger(const IGraphicAttributes* attributes, ClassID cls, int64* value) const override {
        InterfacePtr<IGraphicAttribute> attribute(Read(attributes, cls));
        if (!attribute)
            return kFalse;
        *value = attribute->GetInteger();
        return kTrue;
    }
    bool16 GetReal(const IGraphicAttributes* attributes, ClassID cls, PMReal* value) const override {
        InterfacePtr<IGraphicAttribute> attribute(Read(attributes, cls));
        if (!attribute)
            return kFalse;
        *value = attribute->GetReal();
        return kTrue;
    }
    bool16 GetCornerEffect(const IGraphicAttributes* attributes, ClassID* effect) const override {
        int64 value = 0;
        // A stored 0 is the empty class, so it is answered like a missing value.
        if (!GetInteger(attributes, kCornerEffectAttr, &value) || value == 0)
            return kFalse;
        *effect = ClassID{static_cast<uint32>(value)};
        return kTrue;
    }
    // Null for an unknown class, for a class that holds reals and for a value out of range: an end
    // cap of 3 is refused, since the table allows 0 to 2.
    IGraphicAttribute* CreateIntegerAttribute(ClassID cls, int64 value) const override {
        const AttributeClass* entry = FindClass(cls);
        if (!entry || entry->real || !Accepts(*entry, value, 0))
            return nullptr;
        return NewAttribute(cls, value, 0);
    }
    IGraphicAttribute* CreateRealAttribute(ClassID cls, PMReal value) const override {
        const AttributeClass* entry = FindClass(cls);
        if (!entry || !entry->real || !Accepts(*entry, 0, value))
            return nullptr;
        return NewAttribute(cls, 0, value);
    }
    // The corner is only checked to be 1 to 4 and is not stored in the attribute, so whichever
    // corner is named, the result is the same.
    IGraphicAttribute* CreateCornerEffect(int32 corner, ClassID effect) const override {
        return IsCorner(corner) ? CreateIntegerAttribute(kCornerEffectAttr, static_cast<int64>(effect))
                                : nullptr;
    }
    IGraphicAttribute* CreateCornerSize(int32 corner, PMReal size) const override {
        return IsCorner(corner) ? CreateRealAttribute(kCornerSizeAttr, size) : nullptr;
    }

private:
    static bool IsCorner(int32 corner) { return corner >= 1 && corner <= 4; }

    // Either the class itself or the empty ClassID in the set makes the read fail, which callers
    // see as a missing attribute.
    static IGraphicAttribute* Read(const IGraphicAttributes* attributes, ClassID cls) {
        if (!attributes || FailingReads().contains(cls) || FailingReads().contains(ClassID{}))
            return nullptr;
        return attributes->QueryAttribute(cls);
    }
};

class GraphicAttributeListData final : public CPMUnknown<IGraphicAttributeListData> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes a reference of its own, so the caller may release the attribute afterwards. Nulls are
    // dropped, which is why GetNth has no gaps inside its range.
    void Append(IGraphicAttribute* attribute) override {
        if (attribute)
            fAttributes.emplace_back(InterfacePtr<IGraphicAttribute>(attribute, UseDefaultIID()));
    }
    int32 GetCount() const override { return static_cast<int32>(fAttributes.size()); }
    // Lends the list's pointer without a new reference; the caller must not release it.
    IGraphicAttribute* GetNth(int32 index) const override {
        return index >= 0 && index < GetCount() ? fAttributes[static_cast<std::size_t>(index)].get()
                                                : nullptr;
    }

private:
    std::vector<InterfacePtr<IGraphicAttribute>> fAttributes;
};

// Sets each attribute of its list locally on every item; an item without graphic attributes
// fails it before anything changes.
class ApplyGraphicAttributesCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        for (int32 i = 0; i < items.Length(); ++i) {
            if (!InterfacePtr<IGraphicAttributes>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        InterfacePtr<IGraphicAttributeListData> list(this, UseDefaultIID());
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IGraphicAttributes> attributes(items.GetRef(i), UseDefaultIID());
            // Marked local, so a style applied later by TakeStyleGraphicAttributes leaves these
            // values alone.
            for (int32 n = 0; n < list->GetCount(); ++n)
                attributes->SetAttribute(list->GetNth(n), kTrue);
        }
    }
    // Lists the class numbers in list order, joined by commas, without their values. It can use
    // each pointer untested because Append keeps nulls out.
    std::string Describe() const override {
        InterfacePtr<IGraphicAttributeListData> list(this, UseDefaultIID());
        std::string text = "attributes=";
        for (int32 n = 0; n < list->GetCount(); ++n) {
            const IGraphicAttribute* attribute = list->GetNth(n);
            text += (n > 0 ? "," : "") + std::to_string(static_cast<uint32>(attribute->GetAttributeClass()));
        }
        return text;
    }
};

}  // namespace

// An unknown class gives the empty ClassID.
ClassID GraphicAttributeCategory(ClassID cls) {
    const AttributeClass* entry = FindClass(cls);
    return entry ? entry->category : ClassID{};
}

// Brings the item's non-local values into line with the style. Local values stay, and classes
// missing from the table are not touched.
void TakeStyleGraphicAttributes(const UIDRef& style, const UIDRef& item) {
    InterfacePtr<IGraphicAttributes> from(style, UseDefaultIID());
    InterfacePtr<IGraphicAttributes> to(item, UseDefaultIID());
    if (!from || !to)
        return;
    for (const AttributeClass& entry : kAttributeClasses) {
        if (to->IsLocal(entry.cls))
            continue;
        // The query follows the based-on chain, so values the style only inherits are written to
        // the item as well.
        InterfacePtr<IGraphicAttribute> value(from->QueryAttribute(entry.cls));
        // Where the style has no value, the item's own is removed; otherwise one left by an
        // earlier style would remain.
        if (value)
            to->SetAttribute(value.get(), kFalse);
        else
            to->RemoveAttribute(entry.cls);
    }
}

void RegisterGraphicAttributeClasses() {
    // Only GraphicAttributes gets functions for streaming and copying. The other objects here are
    // values, command data or utilities and are registered without them.
    static const ImplementationInfo kImplementations[] = {
        {kGraphicAttributeImpl, &MakeImplementation<GraphicAttribute>},
        {kGraphicAttributesImpl, &MakeImplementation<GraphicAttributes>,
         &ReadWriteImplementation<GraphicAttributes>, &CopyImplementation<GraphicAttributes>},
        {kGraphicAttributeUtilsImpl, &MakeImplementation<GraphicAttributeUtils>},
        {kGraphicAttributeListDataImpl, &MakeImplementation<GraphicAttributeListData>},
        {kApplyGraphicAttributesCmdImpl, &MakeImplementation<ApplyGraphicAttributesCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kGraphicAttributeBoss, ClassID{}, {{PMIID{IGraphicAttribute::kDefaultIID}, kGraphicAttributeImpl}}},
        {kApplyGraphicAttributesCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kApplyGraphicAttributesCmdImpl},
          {PMIID{IGraphicAttributeListData::kDefaultIID}, kGraphicAttributeListDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, {{PMIID{IGraphicAttributes::kDefaultIID}, kGraphicAttributesImpl}}},
        {kUtilsBoss, {{PMIID{IGraphicAttributeUtils::kDefaultIID}, kGraphicAttributeUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {

// The failure lasts until it is cleared. It affects reads through the utility only; a direct
// QueryAttribute on the attributes still answers.
void FailGraphicAttributeRead(ClassID cls) { FailingReads().insert(cls); }

void ClearGraphicAttributeReadFailures() { FailingReads().clear(); }

}  // namespace host::testing
