// Destinations: what every one answers (name, key, kind), page and URL destinations, their
// names, and the name a document shows to hyperlinks that lead into it.

#include <string>

#include "host/command_data.h"
#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "hyperlinks_internal.h"
#include "model/host_impl_ids.h"

namespace host {
namespace {

// Holds the data behind hyperlink destinations: a common part with name, kind and key, and beside
// it a page view or a URL, each saved by its own ReadWrite. NewDestinationUID creates the object,
// and NameAndAddDestination then checks or chooses its name, fills the common part and adds it to
// the table on the document's root. Names are searched for through that table, so a destination
// counts in name clashes only once it has been added. The setters call PreDirty before they change
// saved fields.
class HyperlinkDestination final : public CPMUnknown<IHyperlinkDestination> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsNameAutomatic() const override { return fAutomatic; }
    PMString GetName() const override { return fName; }
    int32 GetKey() const override { return static_cast<int32>(GetBoss()->GetUID()); }
    int32 GetKind() const override { return fKind; }
    void Set(int32 kind, const PMString& name, bool16 automatic) override {
        PreDirty();
        fKind = kind;
        fName = name;
        fAutomatic = automatic;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fKind);
        XferPMString(stream, fName);
        XferBool16(stream, fAutomatic);
    }

private:
    int32 fKind = kTextAnchor;
    PMString fName;
    bool16 fAutomatic = kFalse;
};

// The page is kept as a bare UID that Set does not check, so readers must be ready for
// kInvalidUID, the starting value, or for a page that is gone.
class PageDestination final : public CPMUnknown<IPageDestination> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetPageUID() const override { return fPage; }
    PMReal GetZoom() const override { return fZoom; }
    int32 GetZoomSetting() const override { return fZoomSetting; }
    void Set(UID page, PMReal zoom, int32 zoomSetting) override {
        PreDirty();
        fPage = page;
        fZoom = zoom;
        fZoomSetting = zoomSetting;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The order of these transfers is the saved layout; swapping two would misread documents
        // already saved.
        XferUID(stream, fPage);
        XferReal(stream, fZoom);
        XferInt32(stream, fZoomSetting);
    }

private:
    UID fPage = kInvalidUID;
    PMReal fZoom = 1;
    int32 fZoomSetting = 0;
};

// The URL of a URL destination, saved with it.
class DestinationURL final : public CPMUnknown<IStringData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& url) override {
        PreDirty();
        fURL = url;
    }
    const PMString& Get() const override { return fURL; }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferPMString(stream, fURL);
    }

private:
    PMString fURL;
};

// Keeps no title of its own but asks the document each time, so a changed name shows at once. On
// an object without IDocument the title is empty.
class DocumentTitle final : public CPMUnknown<IDocumentTitle> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTitle() const override {
        InterfacePtr<IDocument> document(this, UseDefaultIID());
        return document ? document->GetName() : PMString();
    }
};

}  // namespace

// Reuses `key` as the UID when it lies below the next UID to be given out and is not in use, which
// lets a destination come back under its old key. With 50 as the next UID, a free 30 is restored
// as 30, while 60, or a 30 in use, leads to a new UID. Callers must go on with the returned UID,
// since it may differ from `key`.
UID NewDestinationUID(IDataBase* db, ClassID cls, UID key) {
    if (key == kInvalidUID || key >= db->GetNextUID() || db->IsValidUID(key))
        return db->NewUID(cls);
    db->RestoreUID(key, cls);
    return key;
}

UID FindDestinationByName(IDataBase* db, const PMString& name) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Without a table `at` starts as null, and the table test ends the loop before DestinationsEnd
    // is called. The first entry with the name wins, and entries without destination data are
    // skipped.
    for (const UID* at = table ? table->DestinationsBegin() : nullptr;
         table && at != table->DestinationsEnd(); ++at) {
        if (InterfacePtr<IHyperlinkDestination> destination(db, *at, UseDefaultIID());
            destination && destination->GetName() == name)
            return *at;
    }
    return kInvalidUID;
}

ErrorCode NameAndAddDestination(IDataBase* db, UID destination, int32 kind, const PMString& name,
                                bool16 nameByUser) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IHyperlinkDestination> data(db, destination, UseDefaultIID());
    if (!table || !data)
        return kFailure;
    PMString chosen = name;
    // A user's name is refused when empty or taken, before anything has changed. Otherwise `name`
    // is ignored and the first free default is used: with "Destination" and "Destination 2" taken,
    // the loop stops at "Destination 3".
    if (nameByUser) {
        if (name.IsEmpty() || FindDestinationByName(db, name) != kInvalidUID)
            return kFailure;
    } else {
        chosen = PMString("Destination");
        for (int32 n = 2; FindDestinationByName(db, chosen) != kInvalidUID; ++n)
            chosen = PMString(("Destination " + std::to_string(n)).c_str());
    }
    // The name is set before the destination joins the table, so a search by name does not meet it
    // unnamed. The stored flag means automatic, the opposite of `nameByUser`.
    data->Set(kind, chosen, nameByUser ? kFalse : kTrue);
    table->AddDestination(destination);
    return kSuccess;
}

void RegisterHyperlinkDestinationClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kHyperlinkDestinationImpl, &MakeImplementation<HyperlinkDestination>,
         &ReadWriteImplementation<HyperlinkDestination>},
        {kPageDestinationImpl, &MakeImplementation<PageDestination>,
         &ReadWriteImplementation<PageDestination>},
        {kDestinationURLImpl, &MakeImplementation<DestinationURL>, &ReadWriteImplementation<DestinationURL>},
        {kDocumentTitleImpl, &MakeImplementation<DocumentTitle>},
    };
    // Both classes share the common implementation and differ in the second interface, so one UID
    // leads to the name as well as to the page or the URL.
    static const ClassDescription kClasses[] = {
        {kPageDestinationBoss,
         ClassID{},
         {{PMIID{IHyperlinkDestination::kDefaultIID}, kHyperlinkDestinationImpl},
          {PMIID{IPageDestination::kDefaultIID}, kPageDestinationImpl}}},
        {kURLDestinationBoss,
         ClassID{},
         {{PMIID{IHyperlinkDestination::kDefaultIID}, kHyperlinkDestinationImpl},
          {PMIID{IStringData::kDefaultIID}, kDestinationURLImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{IDocumentTitle::kDefaultIID}, kDocumentTitleImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
