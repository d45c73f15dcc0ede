// The observer of the core's place-options object: while attached to the document root's place
// messages, it forces the PDF page and crop of the place-options object onto each place just
// before it runs, and gives the place back what it held right after.

#include "foundation/place_options.h"
#include "host/command_data.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/placing.h"
#include "host/subject.h"
#include "language/language_implementations.h"

namespace {

class PDFPlaceCmdObserver final : public CObserver {
public:
    explicit PDFPlaceCmdObserver(Boss* boss) : CObserver(boss) {}

    void AutoAttach() override {
        CObserver::AutoAttach();
        if (InterfacePtr<ISubject> subject = QueryTargetSubject())
            subject->AttachObserver(this, host::kPlaceProtocol, GetObserverIID());
    }

    void AutoDetach() override {
        CObserver::AutoDetach();
        if (InterfacePtr<ISubject> subject = QueryTargetSubject())
            subject->DetachObserver(this, host::kPlaceProtocol, GetObserverIID());
    }

    void Update(ClassID change, ISubject*, PMIID, IPMUnknown* changedBy) override {
        InterfacePtr<IPDFPlacePrefs> place(changedBy, UseDefaultIID());
        if (!place)
            return;
        if (change == host::kBeforePlaceMessage || change == host::kBeforePlaceMessage2)
            Force(place.get());
        else if (change == host::kAfterPlaceMessage || change == host::kAfterPlaceMessage2)
            Restore(place.get());
    }

private:
    // The subject of the target (4100): the document root whose place messages are watched.
    InterfacePtr<ISubject> QueryTargetSubject() const {
        InterfacePtr<IUIDData> target(this, UseDefaultIID());
        return target ? InterfacePtr<ISubject>(target->Get(), UseDefaultIID()) : InterfacePtr<ISubject>();
    }

    bool IsForced(PlaceOptionsFlag flag) const {
        InterfacePtr<IBoolListData> flags(this, UseDefaultIID());
        return flags && static_cast<std::size_t>(flag) < flags->Get().size() && flags->Get()[flag] != kFalse;
    }

    // The place's own page and crop are kept only the first time, so a second before-message
    // for the same place cannot take the user's settings for the forced ones.
    void Force(IPDFPlacePrefs* place) {
        InterfacePtr<IPDFPlacePrefs> own(this, UseDefaultIID());
        if (!own)
            return;
        if (IsForced(kForcePDFPage)) {
            if (!fPageReplaced)
                fSavedPage = place->GetPageNumber();
            place->SetPageNumber(own->GetPageNumber());
            fPageReplaced = true;
        }
        if (IsForced(kForcePDFCrop)) {
            if (!fCropReplaced)
                fSavedCrop = place->GetCrop();
            place->SetCrop(own->GetCrop());
            fCropReplaced = true;
        }
    }

    void Restore(IPDFPlacePrefs* place) {
        if (fPageReplaced)
            place->SetPageNumber(fSavedPage);
        if (fCropReplaced)
            place->SetCrop(fSavedCrop);
        fPageReplaced = false;
        fCropReplaced = false;
    }

    int32 fSavedPage = 0;
    int32 fSavedCrop = 0;
    bool fPageReplaced = false;
    bool fCropReplaced = false;
};

}  // namespace

std::span<const ImplementationInfo> LanguageImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kPDFPlaceCmdObserverImpl, &host::MakeImplementation<PDFPlaceCmdObserver>},
    };
    return kImplementations;
}
