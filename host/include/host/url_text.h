#pragma once
// Text escaped for a URL, as the host's file utilities escape it.

#include <string>
#include <string_view>

namespace FileUtils {

// The UTF-8 text escaped for a URL: every byte but the unreserved ASCII characters (letters,
// digits, '-', '.', '_', '~') and `kept` becomes '%' and two upper-case hexadecimal digits.
std::string UTF8ToURL(std::string_view text, char kept);

}  // namespace FileUtils
