// Characters typed into the host panel's text fields from the menu.

#include "menu_actions/field_actions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/host_fields.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"

namespace {

constexpr UTF32TextChar kReplacementCharacter = 0xFFFD;
// Signed and 64 bits wide, to match the offsets it is compared with in InsertionFor.
constexpr int64 kCharacterCount = static_cast<int64>(std::size(kInsertCharacters));

// The field, its command and the character an action stands for.
struct FieldInsertion {
    // The widget and the command must belong to the same host field: the new text is shown in the
    // one and sent with the other.
    WidgetID field;
    ClassID command;
    UTF32TextChar character;
};

// Each field has a run of consecutive IDs, one for each table entry, and a single ID for the
// replacement character. The second ID of field two's run, for example, has offset 1 and gives
// kInsertCharacters[1] for that field. The runs must not overlap, since the first match wins.
std::optional<FieldInsertion> InsertionFor(ActionID action) {
    const auto from = [action](ActionID first) {
        return static_cast<int64>(action) - static_cast<int64>(first);
    };
    if (const int64 n = from(kCorvelUIInsertFieldCharActionID); n >= 0 && n < kCharacterCount)
        return FieldInsertion{kHostFieldOneWidgetID, kHostFieldOneCmdBoss, kInsertCharacters[n]};
    if (const int64 n = from(kCorvelUIInsertField2CharActionID); n >= 0 && n < kCharacterCount)
        return FieldInsertion{kHostFieldTwoWidgetID, kHostFieldTwoCmdBoss, kInsertCharacters[n]};
    if (action == kCorvelUIInsertField1ReplacementActionID)
        return FieldInsertion{kHostFieldOneWidgetID, kHostFieldOneCmdBoss, kReplacementCharacter};
    if (action == kCorvelUIInsertField2ReplacementActionID)
        return FieldInsertion{kHostFieldTwoWidgetID, kHostFieldTwoCmdBoss, kReplacementCharacter};
    // The empty result tells DoFieldAction that the action belongs to another handler.
    return std::nullopt;
}

// Whether the text control has the key focus: the edit box of its panel when it has one, else
// the control itself, is the handler the application's keys go to.
bool HasKeyFocus(ITextControlData* control) {
    InterfacePtr<IPanelControlData> panel(control, UseDefaultIID());
    IPMUnknown* editBox = panel ? panel->FindWidget(kEditBoxWidgetID, 1) : control;
    InterfacePtr<IEventHandler> handler(editBox, UseDefaultIID());
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IEventDispatcher> dispatcher(application.get(), UseDefaultIID());
    InterfacePtr<IEventHandler> focus(dispatcher ? dispatcher->QueryKeyFocusHandler() : nullptr);
    // The handler is tested for null first; otherwise a control without a handler would equal a
    // missing focus and count as focused.
    return handler && handler.get() == focus.get();
}

void InsertIntoField(IPMUnknown* widget, const FieldInsertion& insertion) {
    // The field is found from the widget that came with the action, so the right panel is reached
    // even if several are open.
    InterfacePtr<IWidgetUtils> widgets = UtilsBoss::QueryUtils<IWidgetUtils>();
    InterfacePtr<ITextControlData> control(
        widgets ? static_cast<ITextControlData*>(widgets->QueryRelatedWidget(
                      widget, insertion.field, PMIID{ITextControlData::kDefaultIID}))
                : nullptr);
    if (!control)
        return;
    const PMString before = control->GetString();
    std::u16string text(before.View());
    // Asked once, before the text changes, so that reading the selection and placing the caret go
    // by the same answer.
    const bool focused = HasKeyFocus(control.get());
    InterfacePtr<ITextControlSelection> selection(control.get(), UseDefaultIID());
    // Without the focus the character goes at the end of the text.
    auto position = static_cast<int32>(text.size());
    if (focused && selection) {
        int32 start = 0;
        int32 end = 0;
        selection->GetSelection(&start, &end);
        // The selection is forced into the text before anything is erased. With five units and a
        // selection from 3 to 9, the end becomes 5, two units go and the position is 3. A
        // selection from 4 to 2 becomes 4 to 4 and erases nothing.
        start = std::clamp(start, 0, position);
        end = std::clamp(end, start, position);
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        position = start;
    }
    // Going through a PMString turns the UTF-32 character into one or two UTF-16 units, the units
    // that positions are counted in.
    PMString character;
    character.AppendW(insertion.character);
    text.insert(static_cast<std::size_t>(position), character.View());
    PMString after(text.data(), static_cast<int32>(text.size()));
    after.SetTranslatable(kFalse);
    control->SetString(after, kTrue, kTrue);
    if (focused && selection) {
        // The caret goes behind the new character: from position 3 to 4 for one unit, or to 5 for
        // a surrogate pair.
        const int32 caret = position + character.NumUTF16TextChars();
        selection->SetSelection(caret, caret);
    }
    // The command carries the whole new text, not just the character, and must have its data
    // before it is processed.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(insertion.command));
    InterfacePtr<IStringData> newText(command.get(), UseDefaultIID());
    InterfacePtr<IFieldCmdValue> value(command.get(), UseDefaultIID());
    if (!command || !newText || !value)
        return;
    newText->Set(after);
    value->Set(0);
    CmdUtils::ProcessCommand(command.get());
}

}  // namespace

bool DoFieldAction(ActionID action, IPMUnknown* widget) {
    const std::optional<FieldInsertion> insertion = InsertionFor(action);
    if (!insertion)
        return false;
    // The action is claimed even without a widget, so the caller does not offer it to the handlers
    // that follow.
    if (widget)
        InsertIntoField(widget, *insertion);
    return true;
}
