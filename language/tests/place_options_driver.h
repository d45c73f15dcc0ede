#pragma once
// What the import's exec agent does around each picture a run places: before it, the
// place-options object (made once per import) is given the document root as its target, the
// PDF page and crop the prototype asks for and which of them to force, and its observer is
// attached when there is something to force; after it, the observer is detached again.

#include "host/pm_unknown.h"
#include "host/subject.h"

class IDataBase;

class PlaceOptionsDriver {
public:
    explicit PlaceOptionsDriver(IDataBase* db) : fDataBase(db) {}
    PlaceOptionsDriver(const PlaceOptionsDriver&) = delete;
    PlaceOptionsDriver& operator=(const PlaceOptionsDriver&) = delete;
    ~PlaceOptionsDriver() { EndPlacePicture(); }

    // The language's page (forced when above 0) and crop (1 to 3 forced: 1 the media box, 2 the
    // crop box, 3 the art box).
    void BeginPlacePicture(int32 pdfPage, int32 pdfCrop);
    void EndPlacePicture();

    // The place-options object; null before the first BeginPlacePicture.
    IObserver* GetObserver() const { return fObserver.get(); }
    bool IsAttached() const { return fAttached; }

private:
    IDataBase* fDataBase;
    InterfacePtr<IObserver> fObserver;
    bool fAttached = false;
};
