// Spreadsheet cells carry _xHHHH_ escapes from outside files: decoding never grows the text
// and never reads or writes beyond it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/spreadsheet_escapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view decoded = DecodeSpreadsheetEscapes(text);
    if (decoded.size() > size || decoded.data() != text.data() || decoded.size() != text.size())
        std::abort();
    return 0;
}
