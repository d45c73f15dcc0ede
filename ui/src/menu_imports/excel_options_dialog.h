#pragma once
// The Excel options dialog (resource 15140): the sheet, the workbook flag, the record range and
// whether cell formatting is kept, for one workbook import. Its caller hands the import's
// workbook choices (ICorvelExcelOptions) to the panel's pointer data (318) and reads the panel's
// boolean data (4099) afterwards: true when the user confirmed and the choices were applied.

#include <span>

#include "host/ids.h"
#include "host/object_model.h"

constexpr int16 kExcelOptionsDialogResourceID = 15140;
constexpr WidgetID kExcelSheetWidgetID{0x1579C0};
constexpr WidgetID kExcelWorkbookFlagWidgetID{0x157914};
constexpr WidgetID kExcelFirstRecordWidgetID{0x15792A};
constexpr WidgetID kExcelLastRecordWidgetID{0x15792C};
constexpr WidgetID kExcelKeepFormattingWidgetID{0x157939};
// The pop-up lists at most this many sheets.
constexpr uint64 kExcelSheetListLimit = 32767;

// The dialog's controller.
std::span<const ImplementationInfo> ExcelOptionsDialogImplementations();
