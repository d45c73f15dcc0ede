#include <gtest/gtest.h>

#include "workbook/number_format.h"

namespace {

std::string Show(std::string_view code, double value, ZqDateBase base = ZqDateBase::k1900) {
    std::string out;
    ZqNumberFormat(code).FormatNumber(value, base, out);
    return out;
}

TEST(NumberFormat, General) { EXPECT_EQ(Show("General", 1234567890123.0), "1234567890123"); }

}  // namespace
