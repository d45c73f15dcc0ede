#pragma once
// Cell references as sheets state them: "B7" is column 1, row 6 (both from 0).

#include <optional>
#include <string>
#include <string_view>

#include "host/ids.h"

inline constexpr uint32 kSheetColumns = 16384;  // A to XFD
inline constexpr uint32 kSheetRows = 1048576;

struct CellReference {
    uint32 column = 0;
    uint32 row = 0;
};

// Nothing for a text that is no reference inside A1:XFD1048576.
std::optional<CellReference> ParseCellReference(std::string_view text);
// "B7" for column 1, row 6.
std::string CellReferenceText(uint32 column, uint32 row);
