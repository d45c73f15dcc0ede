#pragma once
// The open-file dialogs of the menu imports: the text-file dialog, whose accessory view sets the
// delimited format, the text encoding and the record range of this import, and the workbook
// dialog, whose check box says whether the Excel options come before the import. Both start in
// the folder the user last imported from for the active document.

#include <optional>
#include <span>

#include "foundation/import_options.h"
#include "host/files.h"
#include "host/object_model.h"

// The open-file dialogs' classes.
constexpr ClassID kCorvelUITextFileDialogBoss{0x157917};
constexpr ClassID kCorvelUIExcelFileDialogBoss{0x157938};

// Runs the open-file dialog of the class for an import whose working options are `runOptions`,
// and takes back what its accessory view changed. False when cancelled or nothing was chosen.
bool ChooseImportFile(ClassID dialogClass, ImportOptions* runOptions, IDFile* file, int16* isWorkbook);

std::span<const ImplementationInfo> OpenFileDialogImplementations();
