/*
 * Keeps PDF crop codes in range.
 */
#include "xpresstags/anchored_box_record.h"

// Any code outside 0 to 4, such as the 6 read from "$", becomes 1.
int32 NormalizePdfCrop(int32 code) { return code >= 0 && code <= 4 ? code : 1; }
