// UTF-16 text from outside: lenient UTF-8 into a U16String, and raw units (lone surrogates
// included) through the zero-terminated buffer functions. Buffers are allocated at exactly
// their capacity, so any write beyond it is caught.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/cstr_utf16.h"
#include "foundation/u16_compare.h"
#include "foundation/u16_string.h"
#include "foundation/ustr.h"
#include "foundation/ustr_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int32 capacity = data[0] % 40;
    const int32 index = data[1] % 8;
    data += 2;
    size -= 2;

    const U16String text = U16FromUTF8(reinterpret_cast<const char*>(data), static_cast<int32>(size));
    if (text.size() > size)
        __builtin_trap();  // a byte never yields more than one unit

    // Raw units, with zero units kept out so the text stays one terminated string.
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<UTF16TextChar>(data[i] | (data[i + 1] << 8));
        units.push_back(unit == 0 ? u'?' : unit);
    }
    const int32 count = static_cast<int32>(units.size());

    auto buffer = std::make_unique<UTF16TextChar[]>(static_cast<size_t>(capacity));
    UStrCopy(buffer.get(), capacity, units.c_str());
    UStrInsert(buffer.get(), capacity, index, units.data(), count % 5);
    UStrAppendCodePoint(buffer.get(), capacity, 0x1F600);
    UStrAppendMacRomanN(buffer.get(), capacity, reinterpret_cast<const char*>(data),
                        static_cast<int32>(size % 7));
    if (capacity > 0) {
        const int32 length = UStrLength(buffer.get());
        UStrCountCodePoints(buffer.get(), length);
        UStrPrevChar(buffer.get(), buffer.get() + length);
        UStrCompare(buffer.get(), units.c_str());
        UStrCaseCompareN(buffer.get(), units.c_str(), std::min(length, count));
        UStrCaseCompareMacRoman(buffer.get(), "abc");
    }

    auto bytes = std::make_unique<char[]>(static_cast<size_t>(capacity));
    CStrSetFromUTF16(bytes.get(), capacity, units.data(), count);

    U16String edited(units.data(), units.size());
    U16EraseCodePoints(edited, index, 2);
    U16InsertCodePoint(edited, index, 2, 0x10000);
    U16CaseCompareASCIIAt(edited, index, count, reinterpret_cast<const char*>(data),
                          static_cast<int32>(size % 9));
    U16FindASCII(text, "ab", index, 2);
    return 0;
}
