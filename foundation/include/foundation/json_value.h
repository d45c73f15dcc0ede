#pragma once
// ZqJsonValue: a small JSON document model. One value type holds null, the booleans, signed
// and unsigned 64-bit integers, doubles, UTF-8 strings, arrays and objects; it reads JSON text
// in UTF-8 or UTF-16 and writes compact JSON.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/host_allocator.h"
#include "host/ids.h"

enum class ZqJsonType : uint8 {
    kNull = 0,
    kBoolFalse = 1,
    kBoolTrue = 2,
    kInt64 = 3,
    kUInt64 = 4,
    kDouble = 5,
    kString = 6,
    kArray = 7,
    kObject = 8,
};

struct ZqJsonMember;
struct ZqMemoryBlock;

class ZqJsonValue {
public:
    using Array = std::vector<ZqJsonValue, ZqHostAllocator<ZqJsonValue>>;
    using Members = std::vector<ZqJsonMember, ZqHostAllocator<ZqJsonMember>>;
    // Flag bits above the type: the value owns its string storage; the string lives in a heap block.
    static constexpr uint16 kOwnsString = 0x100;
    static constexpr uint16 kHeapString = 0x200;

    // Numbers start at 0, a string is empty, an array or object is empty with room for 8 items.
    explicit ZqJsonValue(ZqJsonType type = ZqJsonType::kNull);
    ~ZqJsonValue();
    // Deep copies; a borrowed string stays borrowed.
    ZqJsonValue(const ZqJsonValue& other);
    ZqJsonValue& operator=(const ZqJsonValue& other);
    // Takes the payload over; the source is left an empty array, object or string.
    ZqJsonValue(ZqJsonValue&& other) noexcept;
    ZqJsonValue& operator=(ZqJsonValue&& other) noexcept;

    ZqJsonType Type() const { return static_cast<ZqJsonType>(fFlags & 0xFF); }
    uint16 Flags() const { return fFlags; }

    // Nothing when the value already has the type (its contents stay); otherwise the value
    // is released and made anew with the type.
    void SetType(ZqJsonType type);
    void SetBool(bool value) { SetType(value ? ZqJsonType::kBoolTrue : ZqJsonType::kBoolFalse); }
    void SetInt64(int64 value);
    void SetUInt64(uint64 value);
    void SetDouble(double value);
    // A copy of UTF-8 bytes; length -1 means zero-terminated.
    void SetString(const char* bytes, int64 length = -1);
    // The UTF-8 form of UTF-16 units; count -1 means zero-terminated. Lone surrogates are dropped.
    void SetStringUTF16(const UTF16TextChar* units, int64 count = -1);
    // Borrows the text: the caller keeps it alive as long as the value reads it.
    void SetStringView(const char* bytes, uint64 length);
    void Assign(const ZqJsonValue& other);

    // Destroys the items of an array or object, keeping the room; nothing for other types.
    void ClearItems();
    // Items of an array or object; 0 for other types.
    uint64 Size() const;
    // True for null and for an array or object without items.
    bool IsEmpty() const;

    int64 AsInt64() const;
    uint64 AsUInt64() const;
    double AsDouble() const;
    // The bytes of a string; empty with a null pointer for other types.
    std::string_view AsString() const;

    // The element at the index, or the shared null when there is none or this is no array.
    const ZqJsonValue& At(uint64 index) const;
    // Makes this an array; the element at the index when it exists, else one null element
    // appended (whatever index was asked).
    ZqJsonValue& Element(uint64 index);
    bool HasMember(std::string_view key) const;
    // The member's value, or the shared null.
    const ZqJsonValue& GetMember(std::string_view key) const;
    // The member's value; when there is none, this becomes an object (another type is
    // released) and gets a member with the whole key and a null value. Each call searches the
    // members in turn; ZqJsonMemberIndex finds many without.
    ZqJsonValue& Member(std::string_view key);
    // Removes the first member with the key, the others keeping their order; false when there
    // is none or this is no object.
    bool RemoveMember(std::string_view key);

    const Array* GetArray() const;
    const Members* GetMembers() const;

    // Reads one JSON value into this value, which is not cleared first: an array or object
    // read into a value of the same kind overwrites elements by index and members by key and
    // keeps the rest. After a failure the value holds what was read up to the error. Running out
    // of memory throws std::bad_alloc, as every operation that stores does.
    bool Parse(const char* text, uint64 length);
    bool ParseUTF16(const UTF16TextChar* text, uint64 count);

    // Compact JSON without white space: Serialize replaces the text, AppendSerialized appends.
    bool Serialize(std::string& out) const;
    bool AppendSerialized(std::string& out) const;

    // The one shared null value that lookups answer when they find nothing.
    static const ZqJsonValue& Null();

    // How many member keys lookups by key have compared, in this process: a test reads it to
    // catch a reader whose lookups grow with the members it has already read.
    static uint64 KeysCompared();

private:
    friend class ZqJsonMemberIndex;
    static constexpr uint64 kInlineCapacity = 29;

    struct BorrowedText {
        const char* bytes;
        uint64 length;
    };
    union Payload {
        Payload() : unsignedValue(0) {}
        ~Payload() {}
        int64 signedValue;
        uint64 unsignedValue;
        double doubleValue;
        // Up to 29 bytes, a zero byte, and in the 30th byte 29 minus the length.
        char inlineText[kInlineCapacity + 1];
        ZqMemoryBlock* heapText;  // owned while kOwnsString is set
        BorrowedText borrowed;
        Array array;
        Members members;
    };

    void Construct(ZqJsonType type);
    void Release();
    void CopyFrom(const ZqJsonValue& other);
    void MoveFrom(ZqJsonValue& other) noexcept;
    void SetInlineText(const char* bytes, uint64 length);
    ZqJsonValue* FindMember(std::string_view key) const;

    Payload fPayload;
    uint16 fFlags = 0;
};

// One member of an object: the whole key as a string value, then the value.
struct ZqJsonMember {
    ZqJsonValue key;
    ZqJsonValue value;
};

// Finds and adds the members of one object as ZqJsonValue::Member does, in constant time once
// the object has more than a few: for a reader of many members, where searching them all for
// each key would take time quadratic in their number. While the index lives, the object's
// members change only through it.
class ZqJsonMemberIndex {
public:
    // Makes `object` an object (another type is released).
    explicit ZqJsonMemberIndex(ZqJsonValue& object);
    ZqJsonValue& Member(std::string_view key);

private:
    // Up to this many members are searched in turn, as Member does.
    static constexpr std::size_t kSearchedAtMost = 8;

    ZqJsonValue::Members& fMembers;
    std::unordered_map<std::string, std::size_t> fPlaces;  // once past kSearchedAtMost
};
