#pragma once
// A number-format code of a workbook, compiled once and applied to numbers, dates and texts the
// way a spreadsheet shows them in a wide enough column (rules in workbook/README.md).

#include <memory>
#include <string>
#include <string_view>

#include "host/ids.h"

// The calendar a workbook counts its date serials in: day 1 is 1900-01-01 (with the fictitious
// 1900-02-29 as day 60) or day 0 is 1904-01-01.
enum class ZqDateBase : uint8 { k1900, k1904 };

struct NumberFormatCode;

class ZqNumberFormat {
public:
    // Every code compiles: what is not a code element shows as itself.
    explicit ZqNumberFormat(std::string_view code);
    ~ZqNumberFormat();
    ZqNumberFormat(const ZqNumberFormat&) = delete;
    ZqNumberFormat& operator=(const ZqNumberFormat&) = delete;

    // The format a cell without one shows in.
    static const ZqNumberFormat& General();

    const std::string& Code() const;

    // Appends the number as the format shows it; date and time elements read it as a serial in
    // the base.
    void FormatNumber(double value, ZqDateBase base, std::string& out) const;
    // Appends the text as the format's text section shows it, or unchanged without one.
    void FormatText(std::string_view text, std::string& out) const;

private:
    std::unique_ptr<NumberFormatCode> fCode;
};

// The code of a format number that a workbook may use without defining it; empty for numbers
// that name no built-in format.
std::string_view BuiltInNumberFormatCode(uint32 id);
