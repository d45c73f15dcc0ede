/*
 * Turns UTF-16 text into UTF-8 by way of the host's WideString.
 */
#include "host/testing/utf8.h"

#include "host/pm_string.h"

namespace host::testing {

std::string PrintUTF8(std::u16string_view text) { return WideString(text).GetUTF8String(); }

}  // namespace host::testing
