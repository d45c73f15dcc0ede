#pragma once
// The folders the import dialogs start in: for each document, the folder the user last chose a
// data file from, kept for the life of the process, else the document's own folder.

#include <optional>

#include "host/files.h"

class IDocument;

// The document's file: its file record's, else its database's, when that is a file that exists.
std::optional<IDFile> GetDocumentFile(const IDocument* document);
// Where an import for the document starts: the folder last chosen for it, unless `forget` (the
// user held Shift and Option) drops it or it is gone; else the document's own folder. None for a
// document without a file: the dialog then starts where the host chooses.
std::optional<IDFile> GetImportStartFolder(const IDocument* document, bool forget);
// Remembers the folder of the chosen file for the document. A document that has a folder
// remembered takes the new one; otherwise a file from the document's own folder adds nothing.
void RememberImportFolder(const IDocument* document, const IDFile& chosen);
