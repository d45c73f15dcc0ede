#pragma once
// What the hyperlink sources share: making range objects and destinations, and the hook that
// answers page destinations in tests.

#include <functional>

#include "host/database.h"
#include "host/pm_string.h"

namespace host {
// Makes `rangeObject` cover start..start+length of the story and follow its edits.
void AddRangeObject(IDataBase* db, UID story, UID rangeObject, int32 start, int32 length);
// A new object of a destination class: at UID `key` when that names a destination deleted
// before, else at a new UID.
UID NewDestinationUID(IDataBase* db, ClassID cls, UID key);
// A text destination without name, marked by a new U+FEFF at `index` of the story; not yet in
// the table.
UID NewMarkedDestination(IDataBase* db, UID story, int32 index, UID key);
// Names a destination and enters it in the document's table: `name` when given by the user
// (kFailure when empty or taken), else a name of the host's ("Destination", "Destination 2", ...).
ErrorCode NameAndAddDestination(IDataBase* db, UID destination, int32 kind, const PMString& name,
                                bool16 nameByUser);
// A destination named `name` in the document; kInvalidUID for none.
UID FindDestinationByName(IDataBase* db, const PMString& name);
// The new document's cross-reference formats.
void SetUpHyperlinkFormats(IDataBase* db);
std::function<ErrorCode(UID, UID)>& PageDestinationHandler();
void RegisterHyperlinkDestinationClasses();
void RegisterHyperlinkUtilsClasses();
}  // namespace host
