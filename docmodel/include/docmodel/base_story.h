#pragma once
// The base of every story class: a counted object that holds its document.

#include "docmodel/document.h"
#include "docmodel/ref_counted.h"

class ZqBaseStory : public ZqRefCountedObject {
public:
    // Takes a reference on the document when there is one.
    explicit ZqBaseStory(ZqDocument* document) : fDocument(document) { ZqRetain(fDocument); }
    // Drops it, deleting the document when that was the last reference.
    ~ZqBaseStory() override { ZqRelease(fDocument); }

    ZqDocument* GetDocument() const { return fDocument; }

private:
    ZqDocument* fDocument;
};
