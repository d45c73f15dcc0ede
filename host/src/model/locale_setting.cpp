/*
 * Holds one locale number, 0 until SetLocaleSetting changes it, in an atomic that any thread can
 * read.
 */
#include "host/locale_setting.h"

#include <atomic>

#include "host/testing/locale_setting.h"

namespace {

std::atomic<int32> gLocaleSetting{0};

}  // namespace

namespace MLocaleSetting {

int32 GetLocale() { return gLocaleSetting.load(); }

}  // namespace MLocaleSetting

namespace host::testing {

void SetLocaleSetting(int32 setting) { gLocaleSetting.store(setting); }

}  // namespace host::testing
