#pragma once
// corvel-host's actions, one row each (action_table.cpp), and what the rows name: each family's
// options, readers of words and handlers, in the family's own file.

#include <string>
#include <vector>

#include "host_program/command_line.h"

namespace host_program {

// Every action, in the order the usage shows them.
const std::vector<ActionRow>& ActionTable();

// Stories, their text and the document's files (story_handlers.cpp).
const std::vector<ActionOption>& StoryOptions();
bool ReadLayoutWords(ActionWords& words, Action& action, std::string* error);
ActionResult RunStory(ActionRun& run, Action& action);
ActionResult RunText(ActionRun& run, Action& action);
ActionResult RunExport(ActionRun& run, Action& action);
ActionResult RunSave(ActionRun& run, Action& action);
ActionResult RunLayout(ActionRun& run, Action& action);
ActionResult RunReport(ActionRun& run, Action& action);

// Imports, the prototype and the running headers (import_handlers.cpp).
const std::vector<ActionOption>& ImportSettingOptions();
ActionResult RunImport(ActionRun& run, Action& action);
ActionResult RunUpdate(ActionRun& run, Action& action);
ActionResult RunPrototype(ActionRun& run, Action& action);
ActionResult RunCheck(ActionRun& run, Action& action);

// The prototype's lock and badge (lock_handlers.cpp).
const std::vector<ActionOption>& PasswordOptions();
bool ReadPasswordWords(ActionWords& words, Action& action, std::string* error);
bool ReadBadgeWords(ActionWords& words, Action& action, std::string* error);
ActionResult RunLock(ActionRun& run, Action& action);
ActionResult RunUnlock(ActionRun& run, Action& action);
ActionResult RunSaveCopy(ActionRun& run, Action& action);
ActionResult RunBadge(ActionRun& run, Action& action);

// Pages drawn into files (drawing_handlers.cpp).
const std::vector<ActionOption>& PdfOptions();
const std::vector<ActionOption>& PngOptions();
ActionResult RunPdf(ActionRun& run, Action& action);
ActionResult RunPng(ActionRun& run, Action& action);

// The selection, menu actions and the host panel's fields (selection_handlers.cpp).
const std::vector<ActionOption>& FieldOptions();
bool ReadSelectWords(ActionWords& words, Action& action, std::string* error);
bool ReadMenuActionWords(ActionWords& words, Action& action, std::string* error);
bool ReadFieldWords(ActionWords& words, Action& action, std::string* error);
ActionResult RunSelect(ActionRun& run, Action& action);
ActionResult RunMenuAction(ActionRun& run, Action& action);
// Every menu action of the line names one the loaded plug-ins list: checked before anything
// runs. False with the message for the first that does not.
bool CheckMenuActions(const std::vector<Action>& actions, std::string* error);
ActionResult RunField(ActionRun& run, Action& action);
ActionResult RunFields(ActionRun& run, Action& action);

// Script requests (script_handlers.cpp).
bool ReadCallWords(ActionWords& words, Action& action, std::string* error);
bool ReadGetWords(ActionWords& words, Action& action, std::string* error);
bool ReadSetWords(ActionWords& words, Action& action, std::string* error);
ActionResult RunCall(ActionRun& run, Action& action);
ActionResult RunGet(ActionRun& run, Action& action);
ActionResult RunSet(ActionRun& run, Action& action);

}  // namespace host_program
