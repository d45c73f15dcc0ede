// Feeds style names, UTF-16 in machine order, to the style-name parser.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "docmodel/font_style_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    U16String name(size / 2, u'\0');
    std::memcpy(name.data(), data, name.size() * 2);
    const int32 flags = ParseFontStyleName(name);
    if (flags < 0 || flags > 3)
        __builtin_trap();
    return 0;
}
