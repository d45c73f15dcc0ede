#pragma once
// What the host's ICML writer and reader share: UTF-8 conversion, object names ("Self" values)
// and style references.

#include <string>
#include <string_view>

#include "host/database.h"
#include "host/styles.h"

namespace host::icml {

std::string UTF8Of(std::u16string_view units);
std::u16string UTF16Of(std::string_view bytes);

// "u" and the UID in lower-case hexadecimal digits.
std::string SelfOf(UID uid);

// The reference of a style: "ParagraphStyle/" or "CharacterStyle/" and the names from the root
// group down, joined by ':', with '%' and ':' in a name written "%25" and "%3a". Empty for a UID
// that is no style of the list.
std::string StyleReference(IDataBase* db, StyleKind kind, UID style);
// The style a reference names; a style missing from the document is made, in groups made as
// needed. kInvalidUID for a reference of another kind or an empty name.
UID FindOrMakeStyle(IDataBase* db, StyleKind kind, std::string_view reference);

}  // namespace host::icml
