#pragma once
// What a mark tag says of a mark; the reader hands it to ITagScannerAgent::MarkSpan. Each text is
// zero-terminated inside its field.

#include <cstddef>

#include "host/ids.h"

struct TaggedMarkRecord {
    enum Flags : uint8 { kFlagP = 0x01, kFlagT = 0x02, kFlagU = 0x06 };

    UTF16TextChar text1[256];
    uint8 flags;
    UTF16TextChar text2[256];
    UTF16TextChar text3[64];
    int32 number;  // 1 to 32767
    int16 code1;
    int16 code2;
    UTF16TextChar text4[64];
};

// The record has the layout of the 1292-byte label record, so that it can be stored as one.
static_assert(sizeof(TaggedMarkRecord) == 1292);
static_assert(offsetof(TaggedMarkRecord, flags) == 512 && offsetof(TaggedMarkRecord, text2) == 514 &&
              offsetof(TaggedMarkRecord, text3) == 1026 && offsetof(TaggedMarkRecord, number) == 1156 &&
              offsetof(TaggedMarkRecord, code1) == 1160 && offsetof(TaggedMarkRecord, code2) == 1162 &&
              offsetof(TaggedMarkRecord, text4) == 1164);
