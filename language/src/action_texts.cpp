/*
 * Collects the texts of an item's action entries into a vector and writes such a vector back into
 * the entries. Position is the only link between the two directions: the reader adds one text per
 * entry, an empty one where the kind keeps none, and the writer gives text n to entry n. The
 * entry's kind decides which of its two text fields is used.
 */
#include "language/action_texts.h"

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/item_actions.h"

namespace {

// The kinds that keep their text in the entry's text, and the one that keeps it in the other
// text.
constexpr int32 kTextKinds[] = {0x15605, 0x1560B};
constexpr int32 kOtherTextKind = 0x1560A;

bool HasText(int32 kind) { return kind == kTextKinds[0] || kind == kTextKinds[1]; }

}  // namespace

// Texts are appended, so a vector that already holds some shifts the positions SetActionTexts goes
// by.
bool GetActionTexts(const UIDRef& item, std::vector<PMString>* texts) {
    InterfacePtr<IActionList> list(item, UseDefaultIID());
    if (!list || !texts)
        return false;
    bool any = false;
    for (int32 n = 0; n < list->GetEntryCount(); ++n) {
        InterfacePtr<IActionData> entry(item.GetDataBase(), list->GetNthEntryUID(n), UseDefaultIID());
        PMString text;
        if (entry && HasText(entry->GetKind()))
            text = entry->GetText();
        else if (entry && entry->GetKind() == kOtherTextKind)
            text = entry->GetOtherText();
        any = any || !text.IsEmpty();
        texts->push_back(text);
    }
    return any;
}

void SetActionTexts(const UIDRef& item, const std::vector<PMString>& texts) {
    InterfacePtr<IActionList> list(item, UseDefaultIID());
    if (!list)
        return;
    for (int32 n = 0; n < list->GetEntryCount() && static_cast<std::size_t>(n) < texts.size(); ++n) {
        const PMString& text = texts[static_cast<std::size_t>(n)];
        // An empty text leaves its entry alone; a text can be replaced this way but not cleared.
        if (text.IsEmpty())
            continue;
        InterfacePtr<IActionCommands> commands(item.GetDataBase(), list->GetNthEntryUID(n), UseDefaultIID());
        InterfacePtr<ICommand> cmd(commands ? commands->CreateEditCmd() : nullptr);
        InterfacePtr<IActionData> data(cmd.get(), UseDefaultIID());
        if (!data)
            continue;
        if (HasText(data->GetKind()))
            data->SetText(text);
        else if (data->GetKind() == kOtherTextKind)
            data->SetOtherText(text);
        else
            continue;
        // The error code is reset so that the entries after a failed one are still tried.
        if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}
