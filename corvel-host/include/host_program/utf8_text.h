#pragma once
// The program's text between UTF-8 (its command line, files and reports) and the host's UTF-16,
// bytes that are no UTF-8 read as U+FFFD (through ICU), and a lone surrogate writes as U+FFFD.

#include <string>
#include <string_view>

namespace host_program {

std::u16string Utf16Of(std::string_view utf8);
std::string Utf8Of(std::u16string_view units);
// Appends the UTF-8 of `units` to `out`, as Utf8Of makes it.
void AppendUtf8Of(std::string& out, std::u16string_view units);

}  // namespace host_program
