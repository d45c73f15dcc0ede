#pragma once

#include "host/ids.h"

namespace host::testing {

// The word MLocaleSetting::GetLocale answers; 0 after each test.
void SetLocaleSetting(int32 setting);

}  // namespace host::testing
