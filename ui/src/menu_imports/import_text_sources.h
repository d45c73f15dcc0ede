#pragma once
// The texts a menu import can take as its data besides a file: a story's text and the
// clipboard's. Each comes as bytes in memory that lead with their byte-order mark, so the
// import's decoder reads them in the encoding they are in whatever their first characters.

#include <memory>

#include "host/uid_ref.h"
#include "menu_imports/import_data_stream.h"

// The story's whole text but its closing paragraph end, as UTF-16 in the machine's byte order
// after U+FEFF (none added when the text starts with one, or for no text). Null when the story
// has no text model.
std::unique_ptr<ImportDataStream> ReadStoryTextToStream(const UIDRef& story);

// Whether the clipboard holds text the host would paste.
bool ClipboardHasText();
// The pasteboard's string, UTF-8 after the mark EF BB BF (none added when it leads with one, or
// for no text); no bytes when the clipboard cannot be read now or holds no string.
std::unique_ptr<ImportDataStream> ReadClipboardTextToStream();
