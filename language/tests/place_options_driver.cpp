/*
 * Sets up and attaches the place-options observer for one picture and detaches it afterwards. The
 * object is created at the first BeginPlacePicture and kept, so its target and flags are rewritten
 * each time before AutoAttach; fAttached ties a detach to an earlier attach.
 */
#include "place_options_driver.h"

#include "foundation/place_options.h"
#include "host/command_data.h"
#include "host/database.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"

namespace {

// The language's crops 1 to 3 as the host's; -1 for a crop the language leaves to the user.
int32 HostCrop(int32 crop) {
    switch (crop) {
    case 1:
        return IPDFPlacePrefs::kCropToMedia;
    case 2:
        return IPDFPlacePrefs::kCropToPDF;
    case 3:
        return IPDFPlacePrefs::kCropToArt;
    default:
        return -1;
    }
}

}  // namespace

void PlaceOptionsDriver::BeginPlacePicture(int32 pdfPage, int32 pdfCrop) {
    if (!fObserver)
        fObserver = CreateObject2<IObserver>(kCorvelPlaceOptionsBoss);
    if (!fObserver)
        return;
    InterfacePtr<IUIDData> target(fObserver.get(), UseDefaultIID());
    InterfacePtr<IPDFPlacePrefs> prefs(fObserver.get(), UseDefaultIID());
    InterfacePtr<IBoolListData> flags(fObserver.get(), UseDefaultIID());
    target->Set(UIDRef(fDataBase, fDataBase->GetRootUID()));
    const int32 crop = HostCrop(pdfCrop);
    // A value that is not forced stays as an earlier picture left it: after (4, 1), a call with
    // (0, 1) still holds page 4, and the false page flag keeps it out of the place.
    if (pdfPage > 0)
        prefs->SetPageNumber(pdfPage);
    if (crop >= 0)
        prefs->SetCrop(crop);
    flags->Set({pdfPage > 0 ? kTrue : kFalse, crop >= 0 ? kTrue : kFalse});
    if (pdfPage > 0 || crop >= 0) {
        fObserver->AutoAttach();
        fAttached = true;
    }
}

void PlaceOptionsDriver::EndPlacePicture() {
    if (!fAttached)
        return;
    fObserver->AutoDetach();
    fAttached = false;
}
