#pragma once
// What an opened workbook holds, shared by the workbook and its sheet readers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package.h"
#include "workbook/number_format.h"
#include "workbook/shared_strings.h"
#include "workbook/workbook_styles.h"
#include "workbook/workbook_theme.h"

struct WorkbookSheet {
    std::string title;
    std::string partName;  // empty when the sheet names no part
};

struct WorkbookData {
    std::unique_ptr<WorkbookPackage> package;
    std::vector<WorkbookSheet> sheets;
    std::size_t activeSheet = 0;
    ZqDateBase dateBase = ZqDateBase::k1900;
    ZqWorkbookStyles styles;
    ZqSharedStrings sharedStrings;
    std::optional<ZqWorkbookTheme> theme;
};

// Reads the package's workbook: its part, relationships, styles, shared strings and theme.
std::unique_ptr<WorkbookData> ReadWorkbook(std::unique_ptr<WorkbookPackage> package);
