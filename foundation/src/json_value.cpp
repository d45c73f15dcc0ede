/*
 * Stores a JSON value as a tagged payload, where fFlags says which member of fPayload is live and
 * whether text is inline, on the heap or borrowed. Setters call Release, which ends the old
 * payload and leaves null, before they write the new type bits and payload. Copies and moves go
 * through CopyFrom and MoveFrom, which expect no live payload in the target. Readers check the
 * type and give a neutral result on a mismatch, while Element and Member turn the value into the
 * container they need. Member searches linearly; ZqJsonMemberIndex switches to a map for larger
 * objects.
 */
#include "foundation/json_value.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "foundation/memory_block.h"
#include "json_text.h"

namespace {

// These flag bits belong to the value itself: Release, CopyFrom and MoveFrom keep the target's own
// and do not take the other value's.
constexpr uint16 kReservedMask = 0xFC00;
constexpr uint64 kInitialRoom = 8;

bool IsContainer(ZqJsonType type) { return type == ZqJsonType::kArray || type == ZqJsonType::kObject; }

}  // namespace

ZqJsonValue::ZqJsonValue(ZqJsonType type) { Construct(type); }

ZqJsonValue::~ZqJsonValue() { Release(); }

ZqJsonValue::ZqJsonValue(const ZqJsonValue& other) { CopyFrom(other); }

ZqJsonValue& ZqJsonValue::operator=(const ZqJsonValue& other) {
    Assign(other);
    return *this;
}

ZqJsonValue::ZqJsonValue(ZqJsonValue&& other) noexcept { MoveFrom(other); }

ZqJsonValue& ZqJsonValue::operator=(ZqJsonValue&& other) noexcept {
    if (this != &other) {
        ZqJsonValue taken(std::move(other));  // the other value may live inside this one
        Release();
        MoveFrom(taken);
    }
    return *this;
}

void ZqJsonValue::Construct(ZqJsonType type) {
    // The reserved bits survive. The old payload must have been released before this runs, since
    // placement new would overwrite a live container without destroying it.
    fFlags = static_cast<uint16>((fFlags & kReservedMask) | static_cast<uint16>(type) | kOwnsString);
    switch (type) {
    case ZqJsonType::kString:
        SetInlineText("", 0);
        break;
    case ZqJsonType::kArray:
        new (&fPayload.array) Array();
        fPayload.array.reserve(kInitialRoom);
        break;
    case ZqJsonType::kObject:
        new (&fPayload.members) Members();
        fPayload.members.reserve(kInitialRoom);
        break;
    default:
        fPayload.unsignedValue = 0;
        break;
    }
}

// Leaves the value null, its reserved flag bits kept.
void ZqJsonValue::Release() {
    switch (Type()) {
    case ZqJsonType::kString:
        // Both bits are needed to free: inline text has no block, and borrowed bytes belong to the
        // caller.
        if ((fFlags & (kOwnsString | kHeapString)) == (kOwnsString | kHeapString)) {
            FreeMemoryBlock(fPayload.heapText);
        }
        break;
    case ZqJsonType::kArray:
        ClearItems();
        std::destroy_at(&fPayload.array);
        break;
    case ZqJsonType::kObject:
        ClearItems();
        std::destroy_at(&fPayload.members);
        break;
    default:
        break;
    }
    // With the type bits cleared, the setters can add their own type with a plain OR.
    fFlags = static_cast<uint16>((fFlags & kReservedMask) | kOwnsString);
    fPayload.unsignedValue = 0;
}

void ZqJsonValue::CopyFrom(const ZqJsonValue& other) {
    fFlags = static_cast<uint16>((fFlags & kReservedMask) | (other.fFlags & ~kReservedMask));
    switch (other.Type()) {
    case ZqJsonType::kString:
        if (other.fFlags & kHeapString) {
            // SetString calls Release, so the heap and ownership bits must go first: with them
            // set, Release would free a payload that was never filled in. SetString then allocates
            // a separate block for this copy.
            fFlags = static_cast<uint16>((fFlags & kReservedMask) | static_cast<uint16>(ZqJsonType::kString));
            const std::string_view text = other.AsString();
            SetString(text.data(), static_cast<int64>(text.size()));
        } else {
            // Borrowed text is copied as pointer and length, so the copy depends on the caller's
            // bytes just as the original does.
            std::memcpy(static_cast<void*>(&fPayload), &other.fPayload,
                        sizeof(fPayload));  // a string form is plain bytes
        }
        break;
    case ZqJsonType::kArray:
        new (&fPayload.array) Array(other.fPayload.array);
        break;
    case ZqJsonType::kObject:
        new (&fPayload.members) Members(other.fPayload.members);
        break;
    default:
        fPayload.unsignedValue = other.fPayload.unsignedValue;
        break;
    }
}

// A moved-from string becomes the empty string: it never keeps reading storage that now
// belongs to another value.
void ZqJsonValue::MoveFrom(ZqJsonValue& other) noexcept {
    fFlags = static_cast<uint16>((fFlags & kReservedMask) | (other.fFlags & ~kReservedMask));
    switch (other.Type()) {
    case ZqJsonType::kString:
        std::memcpy(static_cast<void*>(&fPayload), &other.fPayload,
                    sizeof(fPayload));  // a string form is plain bytes
        // Clearing kHeapString here hands the block over: only the target frees it now.
        other.fFlags = static_cast<uint16>((other.fFlags & kReservedMask) |
                                           static_cast<uint16>(ZqJsonType::kString) | kOwnsString);
        other.SetInlineText("", 0);
        break;
    case ZqJsonType::kArray:
        // The source keeps its array type and a moved-from container, which its own Release still
        // has to destroy.
        new (&fPayload.array) Array(std::move(other.fPayload.array));
        break;
    case ZqJsonType::kObject:
        new (&fPayload.members) Members(std::move(other.fPayload.members));
        break;
    default:
        fPayload.unsignedValue = other.fPayload.unsignedValue;
        break;
    }
}

// The length must not exceed kInlineCapacity. The last byte stores the room left, not the length:
// at full length it is 0 and so doubles as the terminator.
void ZqJsonValue::SetInlineText(const char* bytes, uint64 length) {
    if (length > 0)
        std::memcpy(fPayload.inlineText, bytes, length);
    fPayload.inlineText[length] = 0;
    fPayload.inlineText[kInlineCapacity] = static_cast<char>(kInlineCapacity - length);
}

// A value already of this type keeps its content; otherwise the old content is dropped and the new
// type starts empty or at zero.
void ZqJsonValue::SetType(ZqJsonType type) {
    if (Type() == type)
        return;
    Release();
    Construct(type);
}

void ZqJsonValue::SetInt64(int64 value) {
    Release();
    fFlags = static_cast<uint16>(fFlags | static_cast<uint16>(ZqJsonType::kInt64));
    fPayload.signedValue = value;
}

void ZqJsonValue::SetUInt64(uint64 value) {
    Release();
    fFlags = static_cast<uint16>(fFlags | static_cast<uint16>(ZqJsonType::kUInt64));
    fPayload.unsignedValue = value;
}

void ZqJsonValue::SetDouble(double value) {
    Release();
    fFlags = static_cast<uint16>(fFlags | static_cast<uint16>(ZqJsonType::kDouble));
    fPayload.doubleValue = value;
}

// A negative length means zero-terminated bytes, with null read as empty. Up to kInlineCapacity
// bytes are kept inline; longer text gets its own block.
void ZqJsonValue::SetString(const char* bytes, int64 length) {
    const uint64 size = length < 0 ? (bytes ? std::strlen(bytes) : 0) : static_cast<uint64>(length);
    // Made before the value is released, so the text may be a part of this value itself.
    ZqMemoryBlock* heap = nullptr;
    if (size > kInlineCapacity) {
        // A failed allocation throws before Release, so the value keeps its old content.
        heap = NewMemoryBlock(size, bytes);
        if (!heap)
            throw std::bad_alloc();  // no memory, or longer than a block can hold
    }
    char small[kInlineCapacity + 1];
    if (!heap && size > 0)
        std::memcpy(small, bytes, size);
    Release();
    fFlags = static_cast<uint16>(fFlags | static_cast<uint16>(ZqJsonType::kString));
    if (heap) {
        fFlags |= kHeapString;
        fPayload.heapText = heap;
    } else {
        SetInlineText(small, size);
    }
}

void ZqJsonValue::SetStringUTF16(const UTF16TextChar* units, int64 count) {
    std::string text;
    if (units) {
        const uint64 size =
            count < 0 ? std::char_traits<char16_t>::length(units) : static_cast<uint64>(count);
        AppendJsonUTF16(text, units, size);
    }
    SetString(text.data(), static_cast<int64>(text.size()));
}

// Keeps only the pointer and length, so the bytes must outlive this value and its copies for as
// long as they hold the view. Clearing kOwnsString marks the text as borrowed.
void ZqJsonValue::SetStringView(const char* bytes, uint64 length) {
    Release();
    fFlags = static_cast<uint16>((fFlags & ~kOwnsString) | static_cast<uint16>(ZqJsonType::kString));
    fPayload.borrowed = {bytes, length};
}

void ZqJsonValue::Assign(const ZqJsonValue& other) {
    if (this == &other)
        return;
    ZqJsonValue copy(other);  // the other value may live inside this one
    Release();
    MoveFrom(copy);
}

// Items go from last to first; the value stays an empty container of the same type.
void ZqJsonValue::ClearItems() {
    if (Type() == ZqJsonType::kArray) {
        while (!fPayload.array.empty())
            fPayload.array.pop_back();
    } else if (Type() == ZqJsonType::kObject) {
        while (!fPayload.members.empty())
            fPayload.members.pop_back();
    }
}

uint64 ZqJsonValue::Size() const {
    if (Type() == ZqJsonType::kArray)
        return fPayload.array.size();
    if (Type() == ZqJsonType::kObject)
        return fPayload.members.size();
    return 0;
}

// Zero, false and the empty string do not count as empty.
bool ZqJsonValue::IsEmpty() const {
    return Type() == ZqJsonType::kNull || (IsContainer(Type()) && Size() == 0);
}

int64 ZqJsonValue::AsInt64() const {
    constexpr int64 kMax = std::numeric_limits<int64>::max();
    switch (Type()) {
    case ZqJsonType::kInt64:
        return fPayload.signedValue;
    case ZqJsonType::kUInt64:
        return fPayload.unsignedValue > uint64(kMax) ? kMax : int64(fPayload.unsignedValue);
    case ZqJsonType::kDouble: {
        const double value = fPayload.doubleValue;
        // 2^63 is the first double above the int64 range; casting it would be undefined, so both
        // ends saturate.
        if (value >= 0x1p63)
            return kMax;
        if (value <= -0x1p63)
            return std::numeric_limits<int64>::min();
        // NaN fails both comparisons above and gives 0. Halves round away from zero: 2.5 gives 3
        // and -2.5 gives -3.
        return std::isnan(value) ? 0 : static_cast<int64>(std::round(value));
    }
    default:
        return 0;
    }
}

uint64 ZqJsonValue::AsUInt64() const {
    switch (Type()) {
    case ZqJsonType::kUInt64:
        return fPayload.unsignedValue;
    case ZqJsonType::kInt64:
        return fPayload.signedValue < 0 ? 0 : uint64(fPayload.signedValue);
    case ZqJsonType::kDouble: {
        const double value = fPayload.doubleValue;
        if (value >= 0x1p64)
            return std::numeric_limits<uint64>::max();
        if (!(value > 0))
            return 0;  // zero, negative or NaN
        // The cast drops the fraction, unlike AsInt64: 2.7 gives 2 here and 3 there. The tiny
        // addend matters just below small whole numbers: 0.9999999999999999 gives 1.
        return static_cast<uint64>(value + 0x1p-52);
    }
    default:
        return 0;
    }
}

double ZqJsonValue::AsDouble() const {
    switch (Type()) {
    case ZqJsonType::kDouble:
        return fPayload.doubleValue;
    case ZqJsonType::kInt64:
        return static_cast<double>(fPayload.signedValue);
    case ZqJsonType::kUInt64:
        return static_cast<double>(fPayload.unsignedValue);
    default:
        return 0;
    }
}

// For owned text the view points into this value's storage, inline text even into the object
// itself, so changing or destroying the value ends it.
std::string_view ZqJsonValue::AsString() const {
    if (Type() != ZqJsonType::kString)
        return {};
    // Heap text carries kOwnsString as well, so this test has to come before the inline one.
    if (fFlags & kHeapString)
        return {reinterpret_cast<const char*>(fPayload.heapText->Bytes()), fPayload.heapText->length};
    if (fFlags & kOwnsString)
        return {fPayload.inlineText,
                kInlineCapacity - static_cast<uint8>(fPayload.inlineText[kInlineCapacity])};
    return {fPayload.borrowed.bytes, fPayload.borrowed.length};
}

const ZqJsonValue& ZqJsonValue::At(uint64 index) const {
    if (Type() != ZqJsonType::kArray || index >= fPayload.array.size())
        return Null();
    return fPayload.array[index];
}

// An index past the end appends one element and does not fill the gap: with two elements,
// Element(10) returns the new element 2. Content of another type is dropped first.
ZqJsonValue& ZqJsonValue::Element(uint64 index) {
    SetType(ZqJsonType::kArray);
    if (index < fPayload.array.size())
        return fPayload.array[index];
    return fPayload.array.emplace_back();
}

namespace {

std::atomic<uint64> gKeysCompared{0};

// Counts one key compared; answers whether it is the key sought.
bool KeyIs(const ZqJsonValue& memberKey, std::string_view key) {
    gKeysCompared.fetch_add(1, std::memory_order_relaxed);
    return memberKey.AsString() == key;
}

}  // namespace

uint64 ZqJsonValue::KeysCompared() { return gKeysCompared.load(std::memory_order_relaxed); }

// Scans in stored order, so the first of duplicate keys wins. The const_cast lets the non-const
// Member share this search; GetMember hands the result out as const.
ZqJsonValue* ZqJsonValue::FindMember(std::string_view key) const {
    if (Type() != ZqJsonType::kObject)
        return nullptr;
    for (const ZqJsonMember& member : fPayload.members) {
        if (KeyIs(member.key, key))
            return const_cast<ZqJsonValue*>(&member.value);
    }
    return nullptr;
}

bool ZqJsonValue::HasMember(std::string_view key) const { return FindMember(key) != nullptr; }

const ZqJsonValue& ZqJsonValue::GetMember(std::string_view key) const {
    const ZqJsonValue* value = FindMember(key);
    return value ? *value : Null();
}

ZqJsonValue& ZqJsonValue::Member(std::string_view key) {
    if (ZqJsonValue* value = FindMember(key))
        return *value;
    // The key is copied before SetType, because it may point at this value's own text, which
    // SetType would release.
    ZqJsonMember member;
    member.key.SetString(key.data(), static_cast<int64>(key.size()));
    SetType(ZqJsonType::kObject);
    return fPayload.members.emplace_back(std::move(member)).value;
}

bool ZqJsonValue::RemoveMember(std::string_view key) {
    if (Type() != ZqJsonType::kObject)
        return false;
    Members& members = fPayload.members;
    for (auto member = members.begin(); member != members.end(); ++member) {
        if (KeyIs(member->key, key)) {
            // Only the first match goes; a later duplicate of the key then becomes the one found.
            members.erase(member);
            return true;
        }
    }
    return false;
}

// SetType runs first in the comma expression, so the member list exists when it is read. An
// existing object keeps its members.
ZqJsonMemberIndex::ZqJsonMemberIndex(ZqJsonValue& object)
    : fMembers((object.SetType(ZqJsonType::kObject), object.fPayload.members)) {}

ZqJsonValue& ZqJsonMemberIndex::Member(std::string_view key) {
    // An empty fPlaces means the index is not built yet. Below kSearchedAtMost members a plain
    // scan serves; the first call at or above it builds the map from key to position.
    if (fPlaces.empty() && fMembers.size() >= kSearchedAtMost) {
        // The first member of a key is the one found, as Member finds it.
        for (std::size_t at = 0; at < fMembers.size(); ++at)
            fPlaces.emplace(fMembers[at].key.AsString(), at);
    }
    if (fPlaces.empty()) {
        for (ZqJsonMember& member : fMembers)
            if (KeyIs(member.key, key))
                return member.value;
    } else {
        // A lookup in the index counts as one key compared.
        gKeysCompared.fetch_add(1, std::memory_order_relaxed);
        // Positions, unlike pointers, stay right while members are appended; removing a member by
        // other means would shift them.
        if (const auto found = fPlaces.find(std::string(key)); found != fPlaces.end())
            return fMembers[found->second].value;
    }
    ZqJsonMember& member = fMembers.emplace_back();
    member.key.SetString(key.data(), static_cast<int64>(key.size()));
    // Keeps a built index complete. Before that nothing is recorded, since building it reads the
    // whole list.
    if (!fPlaces.empty())
        fPlaces.emplace(key, fMembers.size() - 1);
    return member.value;
}

const ZqJsonValue::Array* ZqJsonValue::GetArray() const {
    return Type() == ZqJsonType::kArray ? &fPayload.array : nullptr;
}

const ZqJsonValue::Members* ZqJsonValue::GetMembers() const {
    return Type() == ZqJsonType::kObject ? &fPayload.members : nullptr;
}

const ZqJsonValue& ZqJsonValue::Null() {
    static const ZqJsonValue null;
    return null;
}
