#pragma once
// The program's text between UTF-8 (its command line, files and reports) and the host's UTF-16,
// through ICU: bytes that are no UTF-8 read as U+FFFD, and a lone surrogate writes as U+FFFD.

#include <string>
#include <string_view>

namespace host_program {

std::u16string Utf16Of(std::string_view utf8);
std::string Utf8Of(std::u16string_view units);

}  // namespace host_program
