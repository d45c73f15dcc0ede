#pragma once
// Letters of the box tags, which are compared without regard to case.

#include "foundation/ascii.h"
#include "foundation/u16_string.h"

namespace bramo_box {

// The index of the unit in the upper-case `letters`, or -1.
inline int32 IndexOf(UTF16TextChar c, const char* letters) {
    const UTF16TextChar upper = ToAsciiUpper(c);
    for (int32 i = 0; letters[i] != 0; ++i) {
        if (upper == static_cast<UTF16TextChar>(letters[i]))
            return i;
    }
    return -1;
}

// The index of a one-letter text in the upper-case `letters`, or -1.
inline int32 LetterOf(const U16String& text, const char* letters) {
    return text.size() == 1 ? IndexOf(text[0], letters) : -1;
}

}  // namespace bramo_box
