// A story's text store under random inserts, erases, reads and copies, checked after every step
// against one plain string: the same units, and blocks that are not empty, keep to their bound,
// never part a surrogate pair and leave no two neighbours that would fit in one. Small bounds
// make short inputs reach the blocks' edges.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "host/chunked_text.h"

namespace {

// A few units stand for most of the input's bytes, so that pairs, lone halves and CRs meet.
constexpr char16_t kUnits[] = {u'a', u'b', u'\r', 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFC};

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    int32 Index(int32 limit) {
        const int32 value = Byte() | Byte() << 8;
        return limit <= 0 ? 0 : value % (limit + 1);
    }
};

void Check(bool sound) {
    if (!sound)
        __builtin_trap();
}

void CheckHolds(const host::ChunkedText& text, const std::u16string& model, size_t bound) {
    Check(text.Length() == static_cast<int32>(model.size()));
    std::u16string_view previous;
    for (int32 at = 0; at < text.Length();) {
        int32 start = -1;
        const std::u16string_view block = text.BlockAt(at, &start);
        Check(!block.empty() && start == at && block.size() <= bound);
        Check(block == std::u16string_view(model).substr(static_cast<size_t>(at), block.size()));
        if (!previous.empty()) {
            Check(!(previous.back() >= 0xD800 && previous.back() <= 0xDBFF && block.front() >= 0xDC00 &&
                    block.front() <= 0xDFFF));
            Check(previous.size() + block.size() > bound);
        }
        previous = block;
        at += static_cast<int32>(block.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const int32 bound = 2 + in.Byte() % 15;
    host::ChunkedText text(bound);
    std::u16string model;
    while (in.size > 0) {
        const uint8_t op = in.Byte();
        const auto length = static_cast<int32>(model.size());
        switch (op % 5) {
        case 0:
        case 1: {
            // Inserts up to 63 units, one input byte each; op 1 appends.
            const int32 index = op % 5 == 1 ? length : in.Index(length);
            std::u16string units;
            for (int32 n = in.Byte() % 64; n > 0 && in.size > 0; --n) {
                const uint8_t b = in.Byte();
                units += b < 0x80 ? kUnits[b % std::size(kUnits)] : static_cast<char16_t>(0x4E00 + b);
            }
            Check(text.Insert(index, units));
            model.insert(static_cast<size_t>(index), units);
            break;
        }
        case 2: {
            const int32 index = in.Index(length);
            const int32 count = in.Index(length - index);
            Check(text.Erase(index, count));
            model.erase(static_cast<size_t>(index), static_cast<size_t>(count));
            break;
        }
        case 3: {
            // Reads, inside the text and past either end.
            const int32 index = in.Index(length + 4) - 2;
            const int32 count = in.Index(length + 4) - 2;
            const int32 from = std::max(index, 0);
            const int32 end = std::min(length, from + std::max(count, 0));
            const std::u16string expected =
                from < end ? model.substr(static_cast<size_t>(from), static_cast<size_t>(end - from)) : u"";
            Check(text.Read(index, count) == expected);
            Check(index < 0 || index >= length || text.At(index) == model[static_cast<size_t>(index)]);
            break;
        }
        default: {
            // A copy holds the same text; changing it leaves the original alone.
            host::ChunkedText copy = text;
            CheckHolds(copy, model, static_cast<size_t>(bound));
            copy.Clear();
            Check(copy.Length() == 0 && copy.Insert(0, u"x") && !text.Erase(length, 1) &&
                  !text.Insert(length + 1, u"y"));
            break;
        }
        }
        CheckHolds(text, model, static_cast<size_t>(bound));
    }
    return 0;
}
