// Any bytes as a number-format code, applied to numbers of every kind in both calendars and to
// a text: some text comes out, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "workbook/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ZqNumberFormat format(std::string_view(reinterpret_cast<const char*>(data), size));
    static const double kValues[] = {0,     -0.0,   1,     -1.5, 0.5,        2.675,     45000.999994, 1e15,
                                     1e-10, -1e300, 1e308, 60,   0.99999999, 2958465.9, 1234567.891,  5e-324};
    std::string out;
    for (const double value : kValues) {
        format.FormatNumber(value, ZqDateBase::k1900, out);
        format.FormatNumber(value, ZqDateBase::k1904, out);
    }
    format.FormatText("text", out);
    return 0;
}
