#pragma once
// The stored form of ImportOptions in the host's persistent streams. The first word carries the
// record's version in its high byte and the picture position in its low byte; version 1 added
// the download settings, version 2 the workbook choices. Writing always stores version 2;
// reading an older version gives the newer fields their defaults.

#include "foundation/import_options.h"
#include "host/pm_stream.h"

constexpr int16 kImportOptionsStoredVersion = 2;

// One routine for both directions, as the stream's mode says. Reading clears the padding and
// the downloads folder's units past its text.
void ReadWriteImportOptions(ImportOptions* options, IPMStream* stream);
