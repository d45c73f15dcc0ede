#pragma once
// The document file (.hdoc): every persistent object of a document, in a versioned format of the
// host's own (host/src/files/README.md). A damaged or foreign file answers an error, never a crash.

#include <cstddef>
#include <memory>
#include <vector>

#include "host/database.h"

namespace host {

constexpr uint32 kDocumentFormatVersion = 1;

// The document's bytes; the same document gives the same bytes every time.
std::vector<uint8> WriteDocumentBytes(IDataBase* db);
// A new database from the bytes; null with *error set to kNotADocumentError (wrong magic),
// kDocumentTooNewError (a newer format) or kDocumentDamagedError (anything else that does not
// check out). Nothing is built until the whole file checked out.
std::unique_ptr<IDataBase> ReadDocumentBytes(const uint8* bytes, std::size_t size, ErrorCode* error);

// Writes the document to a file, which becomes its file: beside the file and renamed over it,
// so that a failed save leaves the file as it was (host/whole_file.h says which files it
// replaces). 0 or the File Manager's error.
ErrorCode SaveDocument(IDataBase* db, const IDFile& file);
// Opens a document file into the session's open documents; null with *error set on failure.
IDataBase* OpenDocument(const IDFile& file, ErrorCode* error);

}  // namespace host
