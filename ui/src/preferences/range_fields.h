#pragma once
// The record range as a dialog shows it in two text fields, and the check of what was typed there.

#include "ui/dialog_kit.h"

// Shows the range `first` to `last` in the two fields.
void ShowRangeFields(const K2ZqDialogController& controller, WidgetID firstField, WidgetID lastField,
                     int32 first, int32 last);
// kInvalidWidgetID when the two fields hold a range; otherwise shows the problem's error alert
// and answers the field that takes the focus.
WidgetID CheckRangeFields(const K2ZqDialogController& controller, WidgetID firstField, WidgetID lastField);
