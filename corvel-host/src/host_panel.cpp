/*
 * Sets the text of one of two panel fields and describes the state of both as lines of text.
 * Widgets are looked up afresh on each call, so nothing here outlives a closed panel.
 */
#include "host_program/host_panel.h"

#include <cstdio>

#include "host/host_fields.h"

namespace host_program {
namespace {

// The order is the numbering: index 0 is field 1 and index 1 is field 2.
constexpr WidgetID kFields[] = {kHostFieldOneWidgetID, kHostFieldTwoWidgetID};

IPMUnknown* Field(WidgetID id) {
    IPanelControlData* panel = host::HostFieldsPanel();
    return panel ? panel->FindWidget(id, 1) : nullptr;
}

std::string Hex(uint32_t number) {
    // Large enough for "0x", eight hex digits and the closing null, 11 characters in all.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(number));
    return text;
}

}  // namespace

void SetHostField(int32_t field, const std::string& text,
                  std::optional<std::pair<int32_t, int32_t>> selection) {
    // Only 2 picks the second field; any other number means the first.
    const WidgetID id = kFields[field == 2 ? 1 : 0];
    // Comes before the lookup, because Field finds nothing while there is no panel.
    host::ShowHostFieldsPanel(true);
    InterfacePtr<ITextControlData> control(Field(id), UseDefaultIID());
    if (!control)
        return;
    PMString value(text.c_str());
    value.SetTranslatable(kFalse);
    control->SetString(value, kTrue, kTrue);
    // Runs after SetString, so the range applies to the new text.
    if (selection)
        host::FocusHostField(id, selection->first, selection->second);
}

std::vector<std::string> HostFieldLines() {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < std::size(kFields); ++n) {
        InterfacePtr<ITextControlData> control(Field(kFields[n]), UseDefaultIID());
        // A field without a control still gets its line, with empty text.
        lines.push_back("field " + std::to_string(n + 1) + ": " +
                        (control ? control->GetString().GetUTF8String() : std::string()));
    }
    const WidgetID focused = host::FocusedHostField();
    // A zero ID means that neither field has the focus, so no lookup is made.
    InterfacePtr<ITextControlSelection> selection(focused == WidgetID{0} ? nullptr : Field(focused),
                                                  UseDefaultIID());
    if (selection) {
        int32 start = 0;
        int32 end = 0;
        selection->GetSelection(&start, &end);
        lines.push_back("focus: field " + std::string(focused == kHostFieldOneWidgetID ? "1" : "2") +
                        ", selected " + std::to_string(start) + ":" + std::to_string(end));
    } else {
        lines.push_back("focus: none");
    }
    for (const host::FieldCommand& command : host::FieldCommands())
        lines.push_back("host took " + Hex(static_cast<uint32_t>(command.cls)) + ": " + command.text);
    return lines;
}

}  // namespace host_program
