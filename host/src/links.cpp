// Links and link resources, the document's link manager and the link utilities.

#include "host/links.h"

#include <algorithm>
#include <vector>

#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "uid_vector.h"

namespace host {
namespace {

class LinkResource final : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;
    URI GetURI() const override { return URI(fURI); }
    PMString GetProviderName() const override { return fName; }
    void Set(const URI& uri, const PMString& providerName) override {
        // Called while the old values are still in place, so that they can be saved for an abort.
        // The other setters in these classes keep the same order.
        PreDirty();
        fURI = uri.GetURIW();
        fName = providerName;
    }

    // Serves both reading and writing. The order of the transfers is the stored format, so fields
    // must not be swapped. A version of 0 leaves the fields as they are.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The units pass through a local copy: writing sends it out and assigns the same text
        // back, while reading fills it and the assignment takes it over.
        std::u16string uri(fURI.View());
        XferUnits(stream, uri);
        fURI = WideString(uri);
        XferPMString(stream, fName);
    }

private:
    WideString fURI;
    PMString fName;
};

class Link final : public CPMUnknown<ILink> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetResourceUID() const override { return fResource; }
    UID GetItemUID() const override { return fItem; }
    void Set(UID item, UID resource) override {
        PreDirty();
        fItem = item;
        fResource = resource;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fItem);
        XferUID(stream, fResource);
    }

private:
    UID fItem = kInvalidUID;
    UID fResource = kInvalidUID;
};

class LinkManager final : public CPMUnknown<ILinkManager> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetResourceCount() const override { return static_cast<int32>(fResources.size()); }
    UID GetNthResourceUID(int32 n) const override { return UIDAt(fResources, n); }
    int32 GetLinkCount() const override { return static_cast<int32>(fLinks.size()); }
    UID GetNthLinkUID(int32 n) const override { return UIDAt(fLinks, n); }
    // Searches in the order the links were added and returns the first that names the item, so an
    // item with several links shows only its oldest. Entries without link data are passed over.
    UID FindLinkOfItem(UID item) const override {
        for (UID link : fLinks) {
            InterfacePtr<ILink> data(GetBoss()->GetDataBase(), link, UseDefaultIID());
            if (data && data->GetItemUID() == item)
                return link;
        }
        return kInvalidUID;
    }
    void AddResource(UID resource) override {
        PreDirty();
        fResources.push_back(resource);
    }
    void AddLink(UID link) override {
        PreDirty();
        fLinks.push_back(link);
    }
    // Takes the UID out of the list only. The link object itself stays in the database until the
    // caller deletes it.
    void RemoveLink(UID link) override {
        PreDirty();
        std::erase(fLinks, link);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUIDs(stream, fResources);
        XferUIDs(stream, fLinks);
    }

private:
    std::vector<UID> fResources;
    std::vector<UID> fLinks;
};

// The manager sits on the document's root boss, where RegisterLinkClasses adds it. A null db is
// not dereferenced here, and the callers test the result before they use db themselves.
InterfacePtr<ILinkManager> QueryLinkManager(IDataBase* db) {
    return InterfacePtr<ILinkManager>(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
}

class LinkUtils final : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Compares whole URIs and returns the first match in the order of adding. The two unnamed
    // numbers have no effect on the search.
    UID FindLinkResource(IDataBase* db, int32, const URI& uri, int32) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        for (int32 n = 0; links && n < links->GetResourceCount(); ++n) {
            InterfacePtr<ILinkResource> resource(db, links->GetNthResourceUID(n), UseDefaultIID());
            if (resource && resource->GetURI() == uri)
                return links->GetNthResourceUID(n);
        }
        return kInvalidUID;
    }
};

ErrorCode Fail(ErrorCode code) {
    ErrorUtils::PMSetGlobalErrorCode(code);
    return code;
}

class LinkResourceUtils final : public CPMUnknown<ILinkResourceUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateLinkResource(IDataBase* db, const URI& uri, int32, const PMString& providerName,
                                 UID* resource) const override {
        // Does not look for an existing resource, so two calls with the same URI make two.
        // FindLinkResource then returns the earlier one.
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        if (!links || !resource)
            return Fail(kFailure);
        // Only file URIs are accepted. The test precedes NewUID, so a refusal leaves no stray
        // object behind and *resource untouched.
        if (uri.GetComponent(URI::kScheme).View() != u"file")
            return Fail(29450);
        *resource = db->NewUID(kLinkResourceBoss);
        InterfacePtr<ILinkResource>(db, *resource, UseDefaultIID())->Set(uri, providerName);
        links->AddResource(*resource);
        return kSuccess;
    }
    ErrorCode CreateLink(IDataBase* db, const IPMUnknown*, int32, UID item, UID resource, int32,
                         UID* link) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        // The item must exist in this database and the resource must really be a link resource.
        // The order matters: db is used only once a manager has been found through it.
        if (!links || !link || !db->IsValidUID(item) ||
            !InterfacePtr<ILinkResource>(db, resource, UseDefaultIID()))
            return Fail(kFailure);
        *link = db->NewUID(kLinkBoss);
        // The link is filled before the manager lists it, so FindLinkOfItem never meets a listed
        // link that still lacks its item.
        InterfacePtr<ILink>(db, *link, UseDefaultIID())->Set(item, resource);
        links->AddLink(*link);
        return kSuccess;
    }
};

}  // namespace

void DeleteLinksOfItem(IDataBase* db, UID item) {
    InterfacePtr<ILinkManager> links = QueryLinkManager(db);
    if (!links)
        return;
    // The search starts afresh after each removal, because the list has changed. With links to A,
    // B and A, deleting those of A takes the first, then the third, and leaves B's. The link
    // leaves the list before its object is deleted, so the manager never names a dead UID. Link
    // resources are kept.
    for (UID link = links->FindLinkOfItem(item); link != kInvalidUID; link = links->FindLinkOfItem(item)) {
        links->RemoveLink(link);
        db->DeleteUID(link);
    }
}

void RegisterLinkClasses() {
    // The first three carry a ReadWrite function because they hold document data. The two utility
    // classes have no fields, so they have nothing to store.
    static const ImplementationInfo kImplementations[] = {
        {kLinkResourceImpl, &MakeImplementation<LinkResource>, &ReadWriteImplementation<LinkResource>},
        {kLinkImpl, &MakeImplementation<Link>, &ReadWriteImplementation<Link>},
        {kLinkManagerImpl, &MakeImplementation<LinkManager>, &ReadWriteImplementation<LinkManager>},
        {kLinkUtilsImpl, &MakeImplementation<LinkUtils>},
        {kLinkResourceUtilsImpl, &MakeImplementation<LinkResourceUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kLinkResourceBoss, ClassID{}, {{PMIID{ILinkResource::kDefaultIID}, kLinkResourceImpl}}},
        {kLinkBoss, ClassID{}, {{PMIID{ILink::kDefaultIID}, kLinkImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{ILinkManager::kDefaultIID}, kLinkManagerImpl}}},
        {kUtilsBoss,
         {{PMIID{ILinkUtils::kDefaultIID}, kLinkUtilsImpl},
          {PMIID{ILinkResourceUtils::kDefaultIID}, kLinkResourceUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
