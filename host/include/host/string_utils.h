#pragma once
// The host's string utilities.

#include "host/pm_string.h"

namespace StringUtils {

// Replaces each "^1" to "^7" in `text` by the matching parameter (an empty one removes it);
// a '^' followed by anything else stays.
void ReplaceStringParameters(PMString* text, const PMString& p1 = {}, const PMString& p2 = {},
                             const PMString& p3 = {}, const PMString& p4 = {}, const PMString& p5 = {},
                             const PMString& p6 = {}, const PMString& p7 = {});

}  // namespace StringUtils
