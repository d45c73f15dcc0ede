/*
 * Exercises ZqJsonValue as a container: building nested documents, writing them as JSON, storing
 * strings, copying, moving, converting numbers and removing members. Json turns a value into
 * compact text, so most results are compared as one string, and MakeDocument supplies a nested
 * sample with every kind of value. Element and Member create what they are asked for, and change
 * the value's type if needed, while At and GetMember only look and fall back on a shared null.
 * Other checks concern ownership: which strings are borrowed, what a moved-from value still holds,
 * and how a value is set from its own contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/json_value.h"
#include "host/testing/faults.h"

namespace {

std::string Json(const ZqJsonValue& value) {
    std::string json;
    EXPECT_TRUE(value.Serialize(json));
    return json;
}

// One of every kind, nested.
ZqJsonValue MakeDocument() {
    ZqJsonValue document;
    // Asking for a member is enough to create it, and it stays null until something is set.
    document.Member("null");
    document.Member("false").SetBool(false);
    document.Member("true").SetBool(true);
    document.Member("int").SetInt64(std::numeric_limits<int64>::min());
    document.Member("uint").SetUInt64(std::numeric_limits<uint64>::max());
    document.Member("double").SetDouble(-0.25);
    document.Member("short").SetString("caf\xC3\xA9");
    document.Member("long").SetString("a string that is longer than the inline room \"quoted\"\n");
    // No further member is added to document while this reference is in use, so it does not depend
    // on members staying in place as the object grows.
    ZqJsonValue& list = document.Member("list");
    // The indexes must rise from 0, since an index past the end appends a single element and
    // leaves no gap.
    list.Element(0).SetInt64(1);
    list.Element(1).Member("deep").Element(0).SetString("\x01\x1F\x7F");
    list.Element(2).SetType(ZqJsonType::kArray);
    list.Element(3).SetType(ZqJsonType::kObject);
    return document;
}

}  // namespace

TEST(ZqJsonValue, RoundTripsEveryKindThroughBothReaders) {
    const ZqJsonValue document = MakeDocument();
    const std::string json = Json(document);
    EXPECT_EQ(json,
              "{\"null\":null,\"false\":false,\"true\":true,\"int\":-9223372036854775808,"
              "\"uint\":18446744073709551615,\"double\":-0.25,\"short\":\"caf\xC3\xA9\","
              "\"long\":\"a string that is longer than the inline room \\\"quoted\\\"\\n\","
              "\"list\":[1,{\"deep\":[\"\\u0001\\u001F\x7F\"]},[],{}]}");

    ZqJsonValue fromUTF8;
    ASSERT_TRUE(fromUTF8.Parse(json.data(), json.size()));
    EXPECT_EQ(Json(fromUTF8), json);

    std::u16string units;
    // Going through unsigned char matters: where char is signed, the byte C3 would widen to
    // 0xFFC3, and the search below would not find it.
    for (unsigned char byte : json)
        units += static_cast<char16_t>(byte);  // the non-ASCII bytes are fixed up below
    // The two widened bytes of the one accented letter become the single unit U+00E9. Every other
    // character in the text is ASCII and already right.
    units.replace(units.find(u"\xC3\xA9"), 2, u"\xE9");
    ZqJsonValue fromUTF16;
    ASSERT_TRUE(fromUTF16.ParseUTF16(units.data(), units.size()));
    EXPECT_EQ(Json(fromUTF16), json);
}

TEST(ZqJsonValue, WritesNumbersAndStrings) {
    struct Case {
        ZqJsonValue value;
        std::string json;
    };
    auto number = [](double value) {
        ZqJsonValue result;
        result.SetDouble(value);
        return result;
    };
    // The length is passed on its own so that a zero byte counts as text instead of ending it.
    auto text = [](std::string bytes) {
        ZqJsonValue result;
        result.SetString(bytes.data(), static_cast<int64>(bytes.size()));
        return result;
    };
    // Doubles are written with limited digits: 0.1 + 0.2, stored as 0.30000000000000004, comes out
    // as 0.3, and a third gets 16 digits. JSON has no form for NaN or the infinities, so they
    // become null. In strings the slash is left unescaped, and bytes such as 7F and FF pass
    // through unchanged.
    const Case cases[] = {
        {number(0.5), "0.5"},
        {number(1.0), "1"},
        {number(-1e21), "-1e+21"},
        {number(0.1 + 0.2), "0.3"},
        {number(1.0 / 3.0), "0.3333333333333333"},
        {number(std::nan("")), "null"},
        {number(std::numeric_limits<double>::infinity()), "null"},
        {number(-std::numeric_limits<double>::infinity()), "null"},
        {text(std::string(1, '\x01')), "\"\\u0001\""},
        {text(std::string(1, '\0')), "\"\\u0000\""},
        {text("\b\t\n\f\r\"\\/"), "\"\\b\\t\\n\\f\\r\\\"\\\\/\""},
        {text("\x7F\xC3\xA9\xFF"), "\"\x7F\xC3\xA9\xFF\""},
        {text(""), "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json(c.value), c.json);

    std::string out = "prefix:";
    // AppendSerialized adds to the text already in the string, where Serialize replaces it.
    EXPECT_TRUE(number(2).AppendSerialized(out));
    EXPECT_EQ(out, "prefix:2");
}

TEST(ZqJsonValue, StoresStringsInlineOnTheHeapOrBorrowed) {
    ZqJsonValue value;
    // 29 bytes is the longest text kept inside the value; at 30, below, it moves to a heap block
    // and kHeapString is set.
    const std::string inlineText(29, 'i');
    value.SetString(inlineText.c_str());
    EXPECT_EQ(value.AsString(), inlineText);
    EXPECT_EQ(value.Flags() & ZqJsonValue::kHeapString, 0);

    const std::string heapText(30, 'h');
    value.SetString(heapText.c_str());
    EXPECT_EQ(value.AsString(), heapText);
    EXPECT_NE(value.Flags() & ZqJsonValue::kHeapString, 0);

    // A value set from its own text.
    value.SetString(value.AsString().data() + 1, 5);
    EXPECT_EQ(value.AsString(), "hhhhh");

    std::string borrowed = "borrowed";
    // SetStringView keeps only the pointer and length. The changed first letter shows through, so
    // the caller must keep the memory alive and unchanged for as long as the value uses it.
    value.SetStringView(borrowed.data(), borrowed.size());
    borrowed[0] = 'B';
    EXPECT_EQ(value.AsString(), "Borrowed");
    EXPECT_EQ(value.Flags() & ZqJsonValue::kOwnsString, 0);
    const ZqJsonValue copy(value);
    // Copying a borrowed string copies the pointer and not the text, so the copy depends on the
    // same outside memory.
    EXPECT_EQ(copy.AsString().data(), borrowed.data());

    value.SetStringUTF16(u"\xE9\xD83D\xDE00\xD800x");  // the lone surrogate is dropped
    EXPECT_EQ(value.AsString(), "\xC3\xA9\xF0\x9F\x98\x80x");
    value.SetStringUTF16(u"", 0);
    EXPECT_EQ(value.AsString(), "");
    EXPECT_EQ(value.Type(), ZqJsonType::kString);
}

TEST(ZqJsonValue, CopiesDeepAndMovesOut) {
    ZqJsonValue original = MakeDocument();
    const std::string json = Json(original);
    ZqJsonValue copy(original);
    // The change is made two levels down, where a copy that shared its nested items would also
    // alter the original.
    copy.Member("list").Element(0).SetInt64(99);
    EXPECT_EQ(Json(original), json);

    ZqJsonValue moved(std::move(original));
    EXPECT_EQ(Json(moved), json);
    // A moved-from object keeps its type but has no members, so it can be used again as an empty
    // object.
    EXPECT_EQ(original.Type(), ZqJsonType::kObject);
    EXPECT_EQ(original.Size(), 0u);

    ZqJsonValue heap;
    heap.SetString(std::string(40, 'x').c_str());
    ZqJsonValue taker(std::move(heap));
    EXPECT_EQ(taker.AsString(), std::string(40, 'x'));
    EXPECT_EQ(heap.AsString(), "");  // never reads the block it gave away

    // Assigning a value from one of its own members, by copy and by move.
    moved.Assign(moved.GetMember("list"));
    EXPECT_EQ(Json(moved), "[1,{\"deep\":[\"\\u0001\\u001F\x7F\"]},[],{}]");
    moved = std::move(moved.Element(1));
    EXPECT_EQ(Json(moved), "{\"deep\":[\"\\u0001\\u001F\x7F\"]}");
}

TEST(ZqJsonValue, ConvertsNumbers) {
    struct Case {
        double value;
        int64 asInt;
        uint64 asUInt;
    };
    // The two conversions round differently. AsInt64 takes halves away from zero, so 2.5 gives 3
    // and -2.5 gives -3, while AsUInt64 truncates and gives 2. 0.49999999999999994 must give 0,
    // though adding 0.5 to it in double arithmetic yields 1. Values out of range clamp to the
    // nearest limit, as 2^63 does for int64, and NaN gives 0.
    const Case cases[] = {
        {2.5, 3, 2},
        {-2.5, -3, 0},
        {0.49999999999999994, 0, 0},
        {0x1p63, std::numeric_limits<int64>::max(), 9223372036854775808u},
        {-0x1p63, std::numeric_limits<int64>::min(), 0},
        {0x1p64, std::numeric_limits<int64>::max(), std::numeric_limits<uint64>::max()},
        {std::nan(""), 0, 0},
        {0.9999999999999999, 1, 1},  // the 2^-52 added before truncation
    };
    for (const Case& c : cases) {
        ZqJsonValue value;
        value.SetDouble(c.value);
        EXPECT_EQ(value.AsInt64(), c.asInt) << c.value;
        EXPECT_EQ(value.AsUInt64(), c.asUInt) << c.value;
    }
    ZqJsonValue number;
    number.SetUInt64(std::numeric_limits<uint64>::max());
    EXPECT_EQ(number.AsInt64(), std::numeric_limits<int64>::max());
    number.SetInt64(-1);
    EXPECT_EQ(number.AsUInt64(), 0u);
    number.SetString("12");
    // Text is not parsed as a number, so "12" reads as 0.
    EXPECT_EQ(number.AsInt64(), 0);
    EXPECT_EQ(number.AsString(), "12");
    number.SetInt64(12);
    // The null data pointer tells a value that is not a string from one that holds an empty
    // string.
    EXPECT_EQ(number.AsString().data(), nullptr);
}

TEST(ZqJsonValue, ReachesElementsAndMembers) {
    ZqJsonValue array(ZqJsonType::kArray);
    EXPECT_TRUE(array.IsEmpty());
    array.Element(5).SetInt64(1);  // appended, whatever index was asked
    EXPECT_EQ(array.Size(), 1u);
    EXPECT_EQ(array.At(0).AsInt64(), 1);
    // Lookups that find nothing return the one shared null, hence the comparison by address. They
    // add nothing to the array.
    EXPECT_EQ(&array.At(1), &ZqJsonValue::Null());
    EXPECT_EQ(&array.GetMember("x"), &ZqJsonValue::Null());

    ZqJsonValue value;
    value.SetString("turned into an object");
    // Member turns the string into an object, dropping its text, before it adds "a".
    value.Member("a").SetInt64(1);
    EXPECT_EQ(Json(value), "{\"a\":1}");
    value.SetType(ZqJsonType::kObject);  // the same type keeps the contents
    EXPECT_EQ(value.Size(), 1u);
    value.Member("b");
    EXPECT_EQ(value.Member("a").AsInt64(), 1);
    EXPECT_TRUE(value.HasMember("b"));
    EXPECT_FALSE(value.HasMember("c"));
    EXPECT_FALSE(value.IsEmpty());
    value.ClearItems();
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(value.Type(), ZqJsonType::kObject);

    ZqJsonValue text(ZqJsonType::kString);
    // IsEmpty is not the same as Size() == 0: an empty string has size 0 and still doesn't count
    // as empty.
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.Size(), 0u);
}

// Removing takes the first member of the key and keeps the others in order, a long key
// included; other values have nothing to remove.
TEST(ZqJsonValue, RemovesAMemberKeepingTheOrder) {
    const std::string longKey(40, 'k');
    ZqJsonValue value;
    value.Member("a").SetInt64(1);
    value.Member(longKey).SetInt64(2);
    value.Member("c").SetInt64(3);
    EXPECT_TRUE(value.RemoveMember(longKey));
    // The second call finds nothing, which shows that the first removed the member itself and did
    // not just reset its value.
    EXPECT_FALSE(value.RemoveMember(longKey));
    EXPECT_FALSE(value.RemoveMember("b"));
    EXPECT_EQ(Json(value), "{\"a\":1,\"c\":3}");
    EXPECT_TRUE(value.RemoveMember("a"));
    EXPECT_TRUE(value.RemoveMember("c"));
    EXPECT_EQ(Json(value), "{}");

    ZqJsonValue array(ZqJsonType::kArray);
    array.Element(0).SetString("a");
    // The array holds the string "a", but removal goes by member key and never by element value.
    EXPECT_FALSE(array.RemoveMember("a"));
    EXPECT_EQ(array.Size(), 1u);
}

TEST(ZqJsonValue, LeavesAValueWholeWhenMemoryRunsOut) {
    ZqJsonValue value;
    value.SetString("kept");
    host::testing::FailAllocation(0);
    EXPECT_THROW(value.SetString(std::string(64, 'x').c_str()), std::bad_alloc);
    EXPECT_EQ(value.AsString(), "kept");
}
