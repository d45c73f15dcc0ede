#pragma once
// The menu's import actions: a data file (Shift and Command dump the parse tree), a workbook,
// the clipboard's text, and the text of the story shown beside the prototype.

#include "host/ids.h"

class IActiveContext;

// Carries out the action when it is one of the imports; false for any other action.
bool DoImportAction(IActiveContext* context, ActionID action);
