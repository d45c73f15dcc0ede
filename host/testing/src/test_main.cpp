// The main of every test program: pins ICU's default locale, so case mapping and
// comparisons do not follow the machine, and puts the stand-in back before the first test and
// after each one (no injected faults, the virtual clock at its start), so no test leaks into
// the next.

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "host/testing/reset.h"

namespace {

class ResetHostAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { host::testing::ResetStandIn(); }
};

}  // namespace

int main(int argc, char** argv) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    if (U_FAILURE(status))
        return 1;
    host::testing::ResetStandIn();  // the first test starts as every later one does
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetHostAfterEachTest);
    return RUN_ALL_TESTS();
}
