// The main of every test program: pins ICU's default locale, so case mapping and
// comparisons do not follow the machine, and puts the stand-in back before the first test and
// after each one (no injected faults, the virtual clock at its start), so no test leaks into
// the next. A test that leaves host objects alive after the reset (references it never let
// go) fails the program.

#include <cstdio>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "host/testing/object_model.h"
#include "host/testing/reset.h"

namespace {

bool gLeaked = false;

class ResetHostAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { fLiveAtStart = host::testing::LiveBossCount(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        host::testing::ResetStandIn();
        const auto leaked = host::testing::LiveBossCount() - fLiveAtStart;
        if (leaked > 0) {
            std::fprintf(stderr, "%s.%s left %lld host objects alive\n", test.test_suite_name(), test.name(),
                         static_cast<long long>(leaked));
            gLeaked = true;
        }
    }
    long long fLiveAtStart = 0;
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
    const int result = RUN_ALL_TESTS();
    return gLeaked ? 1 : result;
}
