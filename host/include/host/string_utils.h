#pragma once
// The host's string utilities.

#include "host/pm_string.h"

namespace StringUtils {

// Replaces each ^1 to ^7 in the text by that parameter, in one pass from the start: text that a
// parameter brings in is not searched again, and any other '^' stays as it is.
void ReplaceStringParameters(PMString* text, const PMString& p1, const PMString& p2 = PMString(),
                             const PMString& p3 = PMString(), const PMString& p4 = PMString(),
                             const PMString& p5 = PMString(), const PMString& p6 = PMString(),
                             const PMString& p7 = PMString());

}  // namespace StringUtils
