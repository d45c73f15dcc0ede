/*
 * Takes the story dialogs' controllers from an active context to the objects they work on, the
 * selection's suite and the document, and converts between field text and wide strings.
 */
#include "dialogs/story_dialog_support.h"

#include "host/selection.h"

InterfacePtr<ICorvelSuite> QueryContextSuite(IActiveContext* context) {
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    return InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
}

InterfacePtr<IDocument> QueryContextDocument(IActiveContext* context) {
    IDataBase* db = context ? context->GetContextDocument() : nullptr;
    if (!db)
        return InterfacePtr<IDocument>(nullptr);
    // The document object sits at the root UID of its database, so the database alone is enough to
    // reach it.
    return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
}

WideString GetFieldText(const K2ZqDialogController& controller, WidgetID field) {
    return WideString(controller.Text(field));
}

void SetFieldText(const K2ZqDialogController& controller, WidgetID field, const WideString& text) {
    PMString value(text.View().data(), text.Length());
    value.SetTranslatable(kFalse);
    controller.SetText(field, value);
}
