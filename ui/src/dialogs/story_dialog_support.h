#pragma once
// What the story dialogs' controllers share: the core's suite on the context's selection, the
// context's document, their error alerts and their text fields as wide strings.

#include <span>

#include "engine/corvel_suite.h"
#include "host/document.h"
#include "host/object_model.h"
#include "host/session.h"
#include "ui/dialog_kit.h"

// The selection's suite; null without a context, a selection or the core.
InterfacePtr<ICorvelSuite> QueryContextSuite(IActiveContext* context);
// The context's document (3586); null without one.
InterfacePtr<IDocument> QueryContextDocument(IActiveContext* context);

// The field's text; empty without the field.
WideString GetFieldText(const K2ZqDialogController& controller, WidgetID field);
// Sets the field's text, marked not translatable, without telling its observers.
void SetFieldText(const K2ZqDialogController& controller, WidgetID field, const WideString& text);

// Each story dialog's implementations (dialogs/story_dialogs.h gathers them).
std::span<const ImplementationInfo> FindStoryDialogImplementations();
std::span<const ImplementationInfo> MakeHeaderDialogImplementations();
std::span<const ImplementationInfo> NameStoryDialogImplementations();
