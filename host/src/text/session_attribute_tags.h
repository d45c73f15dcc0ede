#pragma once
// A walk over the attribute classes of the session's attribute list that have a tagged-text
// form, for the readers that look attribute classes up by their tag names.

#include "host/attribute_tags.h"
#include "host/pm_unknown.h"
#include "host/session.h"

namespace host {

// Calls visit(tags, cls) for each such class in the list's order, `tags` a new object of the
// class as its IAttrImportExport.
template <typename Visit>
void ForEachSessionAttributeTag(Visit visit) {
    InterfacePtr<IPMUnknown> holder(GetExecutionContextSession()->QueryAttributeList());
    InterfacePtr<ITextAttributeList> list(holder.get(), UseDefaultIID());
    for (int32 n = 0; list && n < list->GetClassCount(); ++n) {
        InterfacePtr<IAttrImportExport> tags(list->QueryNthTagInterface(n));
        if (tags)
            visit(*tags.get(), list->GetNthClass(n));
    }
}

}  // namespace host
