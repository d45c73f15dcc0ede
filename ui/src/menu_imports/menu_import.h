#pragma once
// An import started from a menu: the import options from the preferences of the active context,
// the progress dialog and the agent, the core's selection suite's import, and then what the user
// is told: errors, undecodable data, overset text (with preflight), and the final status with
// its timing line, which the dialog keeps for a moment.

#include "foundation/import_options.h"
#include "host/ids.h"
#include "host/pm_string.h"

class IActiveContext;
class IPMStream;
class ICorvelSuite;
class ActionImportAgent;

// Runs the import of `action` (a file, the clipboard, a story's text, a workbook) on the
// context's selection with the data in `data` (null: the core asks for a file); `dump` has the
// core dump the parse tree. Nothing happens without the core's suite, the context's data-import
// preferences or a progress dialog that opens.
void RunMenuImport(IActiveContext* context, IPMStream* data, ActionID action, bool dump);
// The same through the suite given, with the options given.
void RunImportWithSuite(ICorvelSuite* suite, const ImportOptions& options, IActiveContext* context,
                        IPMStream* data, ActionID action, bool dump);

// The end of a run as the progress dialog shows it: the status item shown first, then the final
// text, with the timing line when the options and the count allow it.
struct ImportEnding {
    int32 firstItem = 0;
    PMString text;
    int32 waitMilliseconds = 0;
};
ImportEnding EndOfImport(int32 status, bool cancelPressed, const ActionImportAgent& agent,
                         const ImportOptions& options, bool showExecs, bool workbook);
