#pragma once
// The language's document: the library's document over a host database, which every operation
// of the import and the facade starts from.

#include "docmodel/document.h"

class XDocument : public ZqDocument {
public:
    using ZqDocument::ZqDocument;
    ~XDocument() override = default;

    // A new document over the database, released through the library's reference count; null
    // for a null database.
    static XDocument* Create(IDataBase* db);
};
