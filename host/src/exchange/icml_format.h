#pragma once
// What the host's ICML writer and reader share: object names ("Self" values)
// and style references.

#include <string>
#include <string_view>

#include "host/database.h"
#include "host/styles.h"

namespace host::icml {

// What the reader takes, and so the most the writer writes: text frames inside inline frames
// nest at most so deep, the tables of a document hold at most so many cells in all, and a text
// frame has at most as many columns as its options allow. The limits keep hostile input from
// exhausting the stack, memory or time.
constexpr int32 kMaxTextFrameDepth = 8;
constexpr int64 kMaxTableCells = 4096;
constexpr int32 kMaxColumns = 40;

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
