// The attribute manager's core: agent, caches, status, and the generic typed access.

#include "docmodel/attribute_set_mgr.h"

#include <cmath>
#include <limits>
#include <utility>

#include "docmodel/catalogue_lookup.h"
#include "host/object_model.h"

namespace {
// Rounding may push a real just past a limit: with a maximum of 100, 100.000000001 is still
// accepted and 100.001 is not.
constexpr double kRealSlack = 1e-8;
}  // namespace

// Creates a set of its own. fAgent and fSet then point to the same object, which is deleted
// through fAgent alone.
K2AttributeSetMgr::K2AttributeSetMgr(ZqDocument* document)
    : fDocument(document), fAgent(nullptr), fSet(new K2AttributeSet), fOwnsAgent(true) {
    fAgent = fSet;
    ZqRetain(fDocument);
}

// The agent is borrowed: the caller keeps ownership, and it has to outlive its use here.
K2AttributeSetMgr::K2AttributeSetMgr(ZqDocument* document, IK2AttributeAgent* agent)
    : fDocument(document), fAgent(agent), fSet(nullptr), fOwnsAgent(false) {
    ZqRetain(fDocument);
}

K2AttributeSetMgr::K2AttributeSetMgr(K2AttributeSetMgr&& other) noexcept
    : fStatus(other.fStatus),
      fCachedFontFamily(other.fCachedFontFamily),
      fCachedFace(std::move(other.fCachedFace)),
      fTypeStyleCache(other.fTypeStyleCache),
      fDocument(other.fDocument),
      fAgent(other.fAgent),
      fSet(other.fSet),
      fOwnsAgent(std::exchange(other.fOwnsAgent, false)) {
    // The source keeps its document pointer and releases it in its own destructor, so this object
    // needs a second reference. The agent is different: its ownership flag moved over, so only one
    // of the two deletes it.
    ZqRetain(fDocument);
}

K2AttributeSetMgr& K2AttributeSetMgr::operator=(K2AttributeSetMgr&& other) noexcept {
    // Without this check, self-assignment would delete the agent and then go on using it.
    if (this == &other)
        return *this;
    if (fOwnsAgent)
        delete fAgent;
    // Retaining comes before releasing, so the count does not dip in between when both managers
    // share one document.
    ZqRetain(other.fDocument);
    ZqRelease(fDocument);
    fDocument = other.fDocument;
    fStatus = other.fStatus;
    fCachedFontFamily = other.fCachedFontFamily;
    fCachedFace = std::move(other.fCachedFace);
    fTypeStyleCache = other.fTypeStyleCache;
    fAgent = other.fAgent;
    fSet = other.fSet;
    fOwnsAgent = std::exchange(other.fOwnsAgent, false);
    return *this;
}

K2AttributeSetMgr::~K2AttributeSetMgr() {
    if (fOwnsAgent)
        delete fAgent;
    ZqRelease(fDocument);
}

// The cached font values depend on the style and the overrides, so the methods that replace either
// of them call this.
void K2AttributeSetMgr::DropCaches() {
    fCachedFontFamily = kInvalidUID;
    fCachedFace.clear();
    fTypeStyleCache = 0;
}

void K2AttributeSetMgr::SetStyleAndOverrides(UID style, const AttributeBossList* overrides) {
    if (!fAgent)
        return;
    fAgent->SetStyle(style);
    AttributeBossList* list = fAgent->GetMutableAttributes();
    // Both lists empty, as in plain output, leaves nothing to replace.
    const bool bothEmpty =
        list && list->CountBossesWithData() == 0 && (!overrides || overrides->CountBossesWithData() == 0);
    // If the caller passes the manager's own list, clearing it would destroy the source before it
    // could be copied.
    if (list && list != overrides && !bothEmpty) {
        list->ClearAllOverrides();
        list->ApplyAttributes(overrides);
    }
    // The caches go even when the lists were left alone, because the style may have changed.
    DropCaches();
}

void K2AttributeSetMgr::SetStyleUID(UID style) {
    if (fAgent)
        fAgent->SetStyle(style);
    DropCaches();
}

// Removes the overrides and any earlier error but keeps the style, whose attributes then show
// through.
void K2AttributeSetMgr::Clear() {
    if (AttributeBossList* list = fAgent ? fAgent->GetMutableAttributes() : nullptr)
        list->ClearAllOverrides();
    fStatus = kAttributeSetOK;
    DropCaches();
}

void K2AttributeSetMgr::UseAttributeSet(IK2AttributeAgent* agent) {
    // The owned agent is deleted unless it is the very one being handed in. In that case it lives
    // on, but the manager no longer owns it.
    if (fOwnsAgent && agent != fAgent)
        delete fAgent;
    fAgent = agent;
    // fSet is null when the new agent is null or of another class, so it must be tested separately
    // from fAgent.
    fSet = dynamic_cast<K2AttributeSet*>(agent);
    fOwnsAgent = false;
    DropCaches();
}

void K2AttributeSetMgr::ApplyAttribute(const IPMUnknown* attribute, ClassID) {
    // SetValue ends here on success, so a successful store also wipes the status of an earlier
    // failure.
    fStatus = kAttributeSetOK;
    if (AttributeBossList* list = fAgent ? fAgent->GetMutableAttributes() : nullptr; list && attribute)
        list->ApplyAttribute(attribute);
}

void K2AttributeSetMgr::ClearAttribute(ClassID cls) {
    fStatus = kAttributeSetOK;
    if (AttributeBossList* list = fAgent ? fAgent->GetMutableAttributes() : nullptr)
        list->ClearOverride(cls);
    // Only the caches that depend on the cleared class are dropped; the others remain valid.
    if (cls == host::kTextAttrFontStyleBoss)
        fTypeStyleCache = 0;
    if (cls == host::kTextAttrFontUIDBoss) {
        fCachedFontFamily = kInvalidUID;
        fCachedFace.clear();
    }
}

// Without a list of its own the manager answers false, even when `list` is null too.
bool K2AttributeSetMgr::OverridesEqual(const AttributeBossList* list) const {
    const AttributeBossList* own = GetOverrides();
    return own && own->IsEqual(list, GetDataBase());
}

// An override wins over the style, and the style's value is looked up only when there is none. The
// caller owns the returned reference; GetValue hands it to an InterfacePtr.
IPMUnknown* K2AttributeSetMgr::QueryAttribute(ClassID cls, PMIID iid) const {
    if (const AttributeBossList* own = GetOverrides()) {
        if (IPMUnknown* found = own->QueryByClassID(cls, iid))
            return found;
    }
    const UID style = GetStyleUID();
    // With no style or no database there is nowhere left to look, and null tells the caller that
    // the attribute is not set.
    if (style == kInvalidUID || !GetDataBase())
        return nullptr;
    return ZqGetCatalogueLookup().QueryResolvedAttribute(GetDataBase(), style, cls, iid);
}

template <class I>
bool K2AttributeSetMgr::SetValue(ClassID cls, const typename I::ValueType& value, bool checkRange) {
    using T = typename I::ValueType;
    InterfacePtr<I> attribute(static_cast<I*>(CreateObject(cls, PMIID{I::kDefaultIID})));
    if (!attribute) {
        fStatus = kAttributeSetNoObject;
        return false;
    }
    // Strings and tab tables cannot be converted to double, so the range check is compiled for
    // arithmetic types only. An attribute that reports no range accepts the value as it is.
    if constexpr (std::is_arithmetic_v<T>) {
        T minimum{}, maximum{};
        if (checkRange && attribute->GetRange(&minimum, &maximum)) {
            const double slack = std::is_floating_point_v<T> ? kRealSlack : 0;
            if (static_cast<double>(value) < static_cast<double>(minimum) - slack ||
                static_cast<double>(value) > static_cast<double>(maximum) + slack) {
                // The refusal comes before anything is applied, so the overrides keep their
                // previous value.
                fStatus = kAttributeSetOutOfRange;
                return false;
            }
        }
    }
    attribute->Set(value);
    ApplyAttribute(attribute.get(), cls);
    return true;
}

template <class I>
bool K2AttributeSetMgr::GetValue(ClassID cls, typename I::ValueType* value) const {
    // *value is written only on success, so a caller can preset a default and ignore the result.
    InterfacePtr<I> attribute(static_cast<I*>(QueryAttribute(cls, PMIID{I::kDefaultIID})));
    if (!attribute)
        return false;
    *value = attribute->Get();
    return true;
}

bool K2AttributeSetMgr::SetBoolAttribute(ClassID cls, bool value) {
    return SetValue<ITextAttrBoolean>(cls, value ? kTrue : kFalse, false);
}
bool K2AttributeSetMgr::SetRealAttribute(ClassID cls, double value) {
    return SetValue<ITextAttrRealNumber>(cls, value, true);
}
// The attribute stores percent: 0.5 becomes 50, and the range is checked against 50.
bool K2AttributeSetMgr::SetPercentAttribute(ClassID cls, double fraction) {
    return SetRealAttribute(cls, fraction * 100);
}
bool K2AttributeSetMgr::SetUIDAttribute(ClassID cls, UID value) {
    return SetValue<ITextAttrUID>(cls, value, false);
}
bool K2AttributeSetMgr::SetClassIDAttribute(ClassID cls, ClassID value) {
    return SetValue<ITextAttrClassID>(cls, value, false);
}
bool K2AttributeSetMgr::SetInt16Attribute(ClassID cls, int32 value) {
    // This has to come before the narrowing, which would turn 70000 into 4464 and might then pass
    // the attribute's own range check.
    if (value < std::numeric_limits<int16>::min() || value > std::numeric_limits<int16>::max()) {
        fStatus = kAttributeSetOutOfRange;
        return false;
    }
    return SetValue<ITextAttrInt16>(cls, static_cast<int16>(value), true);
}
bool K2AttributeSetMgr::SetInt32Attribute(ClassID cls, int32 value) {
    return SetValue<ITextAttrInt32>(cls, value, true);
}
bool K2AttributeSetMgr::SetBreakKindAttribute(ClassID cls, int32 kind) {
    return SetValue<ITextAttrBreakKind>(cls, kind, false);
}
bool K2AttributeSetMgr::SetAlignmentAttribute(ClassID cls, int32 value) {
    return SetValue<ITextAttrAlign>(cls, value, false);
}
bool K2AttributeSetMgr::SetRuleWidthAttribute(ClassID cls, int32 mode) {
    // Mode 1 is stored as 2 and every other mode as 1.
    return SetValue<ITextAttrRuleWidthMode>(cls, mode == 1 ? 2 : 1, false);
}
bool K2AttributeSetMgr::SetGridAlignAttribute(ClassID cls, int32 value) {
    return SetValue<ITextAttrGridAlign>(cls, value == 1 ? kTrue : kFalse, false);
}
bool K2AttributeSetMgr::SetTabStopsAttribute(ClassID cls, const TabStopTable* table) {
    // SetValue takes the table by reference, so null has to be turned away before it is
    // dereferenced.
    if (!table) {
        fStatus = kAttributeSetEmptyArgument;
        return false;
    }
    return SetValue<ITextAttrTabs>(cls, *table, false);
}
bool K2AttributeSetMgr::SetPositionAttribute(ClassID cls, int32 value) {
    // Superior is kept as superscript.
    return SetValue<ITextAttrPosition>(cls, value == 7 ? 1 : value, false);
}
bool K2AttributeSetMgr::SetCapitalizationAttribute(ClassID cls, int32 value) {
    return SetValue<ITextAttrCapitalMode>(cls, value, false);
}
bool K2AttributeSetMgr::SetFigureStyleAttribute(ClassID cls, int32 readerValue) {
    // 1 to 4 are stored as 0 to 3 and anything else as 4: 3 gives 2, while 0 and 9 both give 4.
    // GetFigureStyleAttribute turns this round.
    return SetValue<ITextAttrFigureStyle>(cls, readerValue >= 1 && readerValue <= 4 ? readerValue - 1 : 4,
                                          false);
}
bool K2AttributeSetMgr::SetPositionalFormAttribute(ClassID cls, int32 value) {
    // Values outside 1 to 5 are stored as 0 instead of being refused, so the call does not fail on
    // them.
    return SetValue<ITextAttrPositionalForm>(cls, value >= 1 && value <= 5 ? value : 0, false);
}
bool K2AttributeSetMgr::SetUnderlineAttribute(ClassID cls, bool on) {
    return SetValue<ITextAttrUnderline>(cls, on ? 1 : 0, false);
}
bool K2AttributeSetMgr::SetPageNumberKindAttribute(ClassID cls, int32 kind) {
    return SetValue<ITextAttrPageNumberKind>(cls, kind, false);
}
bool K2AttributeSetMgr::SetKerningValueAttribute(ClassID cls, double value) {
    // kHostAutoKerning is a marker and not a measure, so it skips the range check that other
    // values go through.
    return SetValue<ITextAttrRealNumber>(cls, value, value != kHostAutoKerning);
}
bool K2AttributeSetMgr::SetLanguage(UID language) {
    // An invalid language counts as success and changes nothing, not even the status.
    return language == kInvalidUID || SetUIDAttribute(host::kTextAttrLanguageBoss, language);
}
bool K2AttributeSetMgr::SetFontStyleName(const PMString& face) {
    if (face.IsEmpty()) {
        fStatus = kAttributeSetEmptyArgument;
        return false;
    }
    if (!SetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, face, false))
        return false;
    // The caches may still describe the previous face. They are kept when the store fails, since
    // the face is then unchanged.
    DropCaches();
    return true;
}

bool K2AttributeSetMgr::GetBoolAttribute(ClassID cls, bool* value) const {
    bool16 flag = kFalse;
    if (!GetValue<ITextAttrBoolean>(cls, &flag))
        return false;
    *value = flag != kFalse;
    return true;
}
bool K2AttributeSetMgr::GetRealAttribute(ClassID cls, double* value) const {
    return GetValue<ITextAttrRealNumber>(cls, value);
}
bool K2AttributeSetMgr::GetPercentAttribute(ClassID cls, double* fraction) const {
    // A stored -1 reads as 1.0 and not as -0.01; other values are divided, so 85 gives 0.85.
    double stored = 0;
    if (!GetRealAttribute(cls, &stored))
        return false;
    *fraction = stored == -1 ? 1.0 : stored / 100;
    return true;
}
bool K2AttributeSetMgr::GetUIDAttribute(ClassID cls, UID* value) const {
    return GetValue<ITextAttrUID>(cls, value);
}
bool K2AttributeSetMgr::GetInt16Attribute(ClassID cls, int32* value) const {
    // GetValue needs a variable of the attribute's exact type, so the value is read as int16 and
    // widened afterwards.
    int16 stored = 0;
    if (!GetValue<ITextAttrInt16>(cls, &stored))
        return false;
    *value = stored;
    return true;
}
bool K2AttributeSetMgr::GetInt32Attribute(ClassID cls, int32* value) const {
    return GetValue<ITextAttrInt32>(cls, value);
}
bool K2AttributeSetMgr::GetStringAttribute(ClassID cls, U16String* value) const {
    PMString text;
    if (!GetValue<ITextAttrFont>(cls, &text))
        return false;
    // The units are copied out because the view refers to a local string that ends with this call.
    value->assign(text.View().begin(), text.View().end());
    return true;
}
bool K2AttributeSetMgr::GetUnderlineAttribute(ClassID cls, int32* value) const {
    int32 stored = 0;
    if (!GetValue<ITextAttrUnderline>(cls, &stored))
        return false;
    *value = stored != 0 ? 1 : 0;
    return true;
}
bool K2AttributeSetMgr::GetCapitalizationAttribute(ClassID cls, int32* value) const {
    return GetValue<ITextAttrCapitalMode>(cls, value);
}
bool K2AttributeSetMgr::GetPositionAttribute(ClassID cls, int32* value) const {
    return GetValue<ITextAttrPosition>(cls, value);
}
bool K2AttributeSetMgr::GetFigureStyleAttribute(ClassID cls, int32* readerValue) const {
    // Stored 0 to 3 come back as 1 to 4 and everything else as 0, so an unknown input such as 9,
    // kept as 4, reads back as 0.
    int32 stored = 0;
    if (!GetValue<ITextAttrFigureStyle>(cls, &stored))
        return false;
    *readerValue = stored >= 0 && stored <= 3 ? stored + 1 : 0;
    return true;
}
bool K2AttributeSetMgr::GetPositionalFormAttribute(ClassID cls, int32* value) const {
    // A stored value outside 1 to 5 reads as 0, matching what the setter writes for unknown input.
    int32 stored = 0;
    if (!GetValue<ITextAttrPositionalForm>(cls, &stored))
        return false;
    *value = stored >= 1 && stored <= 5 ? stored : 0;
    return true;
}

// Codes 4 and 5 become alignment on a character, '.' or ','. Other codes are stored unchanged and
// leave alignChar alone.
void SetTabStopAlignment(TabStop& stop, int32 readerCode) {
    if (readerCode != 4 && readerCode != 5) {
        stop.alignment = readerCode;
        return;
    }
    stop.alignment = TabStop::kTabAlignChar;
    stop.alignChar = readerCode == 4 ? u'.' : u',';
    // This is a static member, so the character chosen here has an effect beyond this one stop.
    TabStop::tl_DefaultAlignChar = stop.alignChar;
}

void SetTabStopLeader(TabStop& stop, UTF16TextChar first, UTF16TextChar second) {
    stop.leader.clear();
    // One or two spaces mean no leader, so it stays empty. '.' with 0 gives a single dot, and '.'
    // with a space keeps both units.
    if (first == u' ' && (second == 0 || second == u' '))
        return;
    stop.leader.push_back(first);
    if (second != 0)
        stop.leader.push_back(second);
}

// The resource attributes (resource_attributes.cpp) store stroke types and read faces too.
template bool K2AttributeSetMgr::SetValue<ITextAttrStrokeType>(ClassID, const int64&, bool);
// The template bodies are in this file, so an instantiation used from another source file has to
// be named here or it will not link.
template bool K2AttributeSetMgr::SetValue<ITextAttrFont>(ClassID, const PMString&, bool);
template bool K2AttributeSetMgr::GetValue<ITextAttrFont>(ClassID, PMString*) const;
