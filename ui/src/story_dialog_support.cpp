/*
 * Leads dialog code from an active context to the selection's suite or the document, and from a
 * widget ID to its text. Missing things are not reported as errors: a context without a document
 * gives null, and an absent text field reads as empty and ignores writing.
 */
#include "story_dialog_support.h"

#include "host/selection.h"

InterfacePtr<ICorvelSuite> QueryContextSuite(IActiveContext* context) {
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    return InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
}

InterfacePtr<IDocument> QueryContextDocument(IActiveContext* context) {
    IDataBase* db = context ? context->GetContextDocument() : nullptr;
    if (!db)
        return InterfacePtr<IDocument>(nullptr);
    // The document is the object at its database's root UID.
    return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
}

WideString GetFieldText(const K2ZqDialogController& controller, WidgetID field) {
    InterfacePtr<ITextControlData> text(static_cast<ITextControlData*>(
        controller.QueryWidgetInterface(field, PMIID{ITextControlData::kDefaultIID})));
    return text ? WideString(text->GetString()) : WideString();
}

void SetFieldText(const K2ZqDialogController& controller, WidgetID field, const WideString& text) {
    InterfacePtr<ITextControlData> control(static_cast<ITextControlData*>(
        controller.QueryWidgetInterface(field, PMIID{ITextControlData::kDefaultIID})));
    if (!control)
        return;
    PMString value(text.View().data(), text.Length());
    // The text is data, so it must be shown as it is and not looked up as a string key.
    value.SetTranslatable(kFalse);
    control->SetString(value, kTrue, kFalse);
}
