/*
 * Makes a document wrapper that the caller owns, or null without a database.
 */
#include "language/xdocument.h"

XDocument* XDocument::Create(IDataBase* db) { return db ? new XDocument(db) : nullptr; }
