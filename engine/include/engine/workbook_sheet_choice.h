#pragma once
// Which sheet of a workbook a name chooses, the same for every caller that picks a sheet by its
// title (a script's import, corvel-host's `sheet=`): the last sheet whose title matches, letter
// case ignored as the host compares names.

#include <optional>
#include <string>

#include "engine/import_callbacks.h"
#include "host/pm_string.h"

inline std::optional<uint64> FindSheetNamed(ICorvelExcelOptions& options, const PMString& name) {
    for (uint64 index = options.GetSheetCount(); index-- > 0;) {
        const std::string title = options.GetSheetName(index);
        if (PMString(title.c_str()).Compare(kFalse, name) == 0)
            return index;
    }
    return std::nullopt;
}
