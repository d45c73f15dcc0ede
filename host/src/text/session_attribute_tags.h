#pragma once
// A walk over the attribute classes of the session's attribute list that have a tagged-text
// form, for the readers that look attribute classes up by their tag names, and the form of the
// values a class takes, for the readers to tell when they refuse one.

#include <string>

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

// The form of the value texts that ReadValueText takes, with the range of a number, as a user
// writes them ("a number from 0.1 to 1296"); empty for a class that is not the host's.
std::string ValueFormOf(const IAttrImportExport& tags);

}  // namespace host
