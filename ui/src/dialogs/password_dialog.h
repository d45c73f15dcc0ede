#pragma once
// The password dialog: asks for the password that locks or unlocks the document's prototype.
// Locking takes any password that is not empty; unlocking takes only the right one, and a wrong
// one costs 2.5 seconds before the dialog says so and asks again.

#include <span>

#include "host/object_model.h"
#include "host/pm_string.h"

class IDocument;

// The dialog's 'VIEW' resource, its label and its password field.
constexpr int16 kPasswordDialogResourceID = 15130;
constexpr WidgetID kPasswordLabelWidgetID{0x1579BA};
constexpr WidgetID kPasswordFieldWidgetID{0x1579BB};
// How long a wrong unlock password keeps the user waiting.
constexpr int32 kWrongPasswordDelayMilliseconds = 2500;

// Runs the dialog for locking (`lock`) or unlocking the document's prototype, starting with
// `password` in its field. True with the password given; false when the user cancelled or the
// dialog could not be opened (`password` is then left empty).
bool AskForPassword(IDocument* document, bool lock, PMString& password);

// The dialog's controller.
std::span<const ImplementationInfo> PasswordDialogImplementations();
