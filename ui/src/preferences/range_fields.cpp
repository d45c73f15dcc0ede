/*
 * Puts a record range into two text fields and checks what was typed there, leaving the text
 * format and the rules to the shared preference conversions.
 */
#include "preferences/range_fields.h"

#include "dialogs/ui_strings.h"
#include "ui/preference_conversions.h"

void ShowRangeFields(const K2ZqDialogController& controller, WidgetID firstField, WidgetID lastField,
                     int32 first, int32 last) {
    PMString firstText;
    PMString lastText;
    FormatRange(first, last, &firstText, &lastText);
    controller.SetText(firstField, firstText);
    controller.SetText(lastField, lastText);
}

WidgetID CheckRangeFields(const K2ZqDialogController& controller, WidgetID firstField, WidgetID lastField) {
    const RangeProblem problem = ValidateRange(controller.Text(firstField), controller.Text(lastField));
    if (problem == kRangeValid)
        return kInvalidWidgetID;
    ShowErrorAlert(RangeProblemKey(problem));
    // Only a bad last record sends the focus to the last field; other problems go to the first.
    return problem == kLastRecordInvalid ? lastField : firstField;
}
