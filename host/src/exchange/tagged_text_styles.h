#pragma once
// What the host's tagged-text import and export agree on about styles: the document's default
// paragraph and character styles, and the character style that goes with a paragraph style.

#include "host/database.h"

namespace host {

struct TaggedTextStyles {
    UID defaultParagraph = kInvalidUID;
    UID defaultCharacter = kInvalidUID;
    UID characterRoot = kInvalidUID;

    explicit TaggedTextStyles(IDataBase* db);
    // "Normal" with "Normal" when both exist, else the default character style.
    UID CharacterStyleGoingWith(IDataBase* db, UID paragraphStyle) const;
};

}  // namespace host
