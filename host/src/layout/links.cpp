// Links and link resources, the document's link manager and the link utilities.

#include "host/links.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/placing.h"
#include "host/pm_stream.h"
#include "host/stream_xfer.h"
#include "model/abort_log.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// Keeps the record of which layout item shows which external file. A link joins one item to one
// resource, a resource holds a URI and, once embedded, the file's bytes, and the document's
// manager lists both and answers searches through two indexes it builds on demand. The utility
// classes find the manager through the document's root and do the creating, sharing and embedding.
// New objects are filled in before they are added to the manager, because adding may index them at
// once, and a resource reports a changed URI so that the index does not go stale.
constexpr ErrorCode kFileNotFound = -43;

// Declared ahead because LinkResource calls it, while its body needs the complete LinkManager.
void NoteResourceURIChanged(IDataBase* db, UID resource);

class LinkResource final : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;
    URI GetURI() const override { return URI(fURI); }
    PMString GetProviderName() const override { return fName; }
    void Set(const URI& uri, const PMString& providerName) override {
        PreDirty();
        fURI = uri.GetURIW();
        fName = providerName;
        // Comes after the assignment, though the manager only drops its index here and reads the
        // new URI at the next search.
        NoteResourceURIChanged(GetBoss()->GetDataBase(), GetBoss()->GetUID());
    }
    LinkResourceState GetState() const override { return fState; }
    WideString GetName() const override { return WideString(fName); }
    const std::vector<uint8>& GetEmbeddedBytes() const override { return fBytes; }
    // The URI and name stay, so the resource can still be found by its URI. The new state is what
    // makes EmbedLinks skip it and CanRelink refuse it.
    void Embed(std::vector<uint8> bytes) override {
        PreDirty();
        fBytes = std::move(bytes);
        fState = kLinkResourceEmbedded;
    }

    // Version 2 added the state and the embedded bytes.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        // One path serves both directions: the copy carries the current text out when writing and
        // takes the stream's text when reading, so assigning it back changes nothing on a write.
        std::u16string uri(fURI.View());
        XferUnits(stream, uri);
        fURI = WideString(uri);
        if (stream->IsReading())  // an undo or a document read
            NoteResourceURIChanged(GetBoss()->GetDataBase(), GetBoss()->GetUID());
        XferPMString(stream, fName);
        // Version 1 data ends after the name. A newly made resource then keeps its defaults, which
        // are the normal state and no bytes.
        if (version < 2)
            return;
        auto state = static_cast<int32>(fState);
        XferInt32(stream, state);
        // Checked before the cast, so that fState never holds a value read from the stream that is
        // neither of the two known states.
        if (stream->IsReading() && state != kLinkResourceNormal && state != kLinkResourceEmbedded) {
            FailTransfer(stream);
            state = kLinkResourceNormal;
        }
        fState = static_cast<LinkResourceState>(state);
        XferBytes(stream, fBytes);
    }

private:
    WideString fURI;
    PMString fName;
    LinkResourceState fState = kLinkResourceNormal;
    std::vector<uint8> fBytes;
};

class Link final : public CPMUnknown<ILink> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetResourceUID() const override { return fResource; }
    UID GetItemUID() const override { return fItem; }
    // The manager is not told of this change. Its index by item stays right because
    // ShareLinkResource, which calls this on a listed link, passes the item the link already has
    // and changes only the resource.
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
    // Const, yet it may rebuild the index first, which is why the index fields are mutable. With
    // several links on one item the earliest in the list is returned; once that one is removed,
    // the next search returns the following one.
    UID FindLinkOfItem(UID item) const override {
        if (!fIndexed)
            Reindex();
        auto found = fLinkOfItem.find(item);
        return found == fLinkOfItem.end() ? kInvalidUID : found->second;
    }
    void QueryLinks(const LinkQuery& query, int32, UIDList& links) const override {
        links = UIDList(GetBoss()->GetDataBase());
        // A query for any particular link type gets an empty list, since the links here carry no
        // type; type 0 gets them all. The caller's list is replaced, not extended.
        if (query.GetLinkType() != 0)
            return;
        for (UID link : fLinks)
            links.Append(link);
    }
    // Walks all links and reads each one's current resource, so a link changed by Set is counted
    // correctly at once. A false result means that no link uses the resource, which
    // ShareLinkResource takes as leave to delete it.
    bool16 QueryLinksByResourceUID(UID resource, int32, UIDList& links) const override {
        IDataBase* db = GetBoss()->GetDataBase();
        links = UIDList(db);
        for (UID link : fLinks) {
            InterfacePtr<ILink> data(db, link, UseDefaultIID());
            if (data && data->GetResourceUID() == resource)
                links.Append(link);
        }
        return links.IsEmpty() ? kFalse : kTrue;
    }
    void AddResource(UID resource) override {
        Changed([resource](LinkManager& manager) {
            TakeBack(manager.fResources, resource);
            manager.fResourcesIndexed = false;
        });
        fResources.push_back(resource);
        // A current index is extended by the one entry, while a stale one is left for the next
        // search to rebuild in full.
        if (fResourcesIndexed)
            IndexResource(resource);
    }
    void RemoveResource(UID resource) override {
        PreDirty();
        std::erase(fResources, resource);
        // The index cannot just drop one entry. If resources 5 and 8 share a URI, it holds only 5,
        // and after 5 is removed the URI must lead to 8, which only a new walk of the list finds.
        fResourcesIndexed = false;
    }

    // The first resource whose URI equals `uri`, as a walk of the resources in their order
    // would find it.
    UID FindResourceOfURI(const URI& uri) const {
        // The first pass may meet an entry that no longer holds. It then marks the index stale,
        // and the second pass searches a fresh one, which leaves out deleted resources. A miss is
        // final on either pass, because additions and reported URI changes have already been
        // allowed for.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!fResourcesIndexed)
                ReindexResources();
            const std::string text = uri.GetURI();
            const auto found = fResourceOfURI.find(text);
            if (found == fResourceOfURI.end())
                return kInvalidUID;
            // A resource deleted without being taken off the list is passed over, as the walk
            // passes it over.
            InterfacePtr<ILinkResource> resource(GetBoss()->GetDataBase(), found->second, UseDefaultIID());
            if (resource && resource->GetURI().GetURI() == text)
                return found->second;
            fResourcesIndexed = false;
        }
        return kInvalidUID;
    }
    // A resource's URI changed (set anew, undone or read): the index is made again at the next
    // search when the resource is in it. A resource being made is not in it yet.
    void ResourceURIChanged(UID resource) const {
        // CreateLinkResource sets the URI before it adds the resource, so making many resources in
        // a row does not force a rebuild for each.
        if (fResourcesIndexed && fIndexedResources.contains(resource))
            fResourcesIndexed = false;
    }
    // An abortable sequence keeps only the added resource or link, not a copy of both lists, so
    // that adding costs the same however many pictures the document already links.
    void AddLink(UID link) override {
        Changed([link](LinkManager& manager) {
            TakeBack(manager.fLinks, link);
            manager.fIndexed = false;
        });
        fLinks.push_back(link);
        if (fIndexed)
            Index(link);
    }
    void RemoveLink(UID link) override {
        PreDirty();
        std::erase(fLinks, link);
        // The removed link may have hidden a later link of the same item, so the index is made
        // again rather than edited.
        fIndexed = false;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // Resources come before links in the stream, and reading must keep that order. The indexes
        // are not stored, since both can be derived from these lists.
        XferUIDs(stream, fResources);
        XferUIDs(stream, fLinks);
        if (stream->IsReading()) {
            fIndexed = false;
            fResourcesIndexed = false;
        }
    }

private:
    // Marks the document changed and has an open abortable sequence keep `undo` for the change.
    void Changed(std::function<void(LinkManager&)> undo) {
        IDataBase* db = GetBoss()->GetDataBase();
        // Without a database there is nothing to mark or to undo; the caller still extends its
        // list.
        if (!db)
            return;
        const UID uid = GetBoss()->GetUID();
        // The closure keeps the database and UID rather than `this`, and looks the manager up
        // again when the undo runs. If the boss or its implementation is gone by then, it does
        // nothing.
        NoteChange(db, uid, kLinkManagerImpl, [db, uid, undo = std::move(undo)] {
            Boss* boss = db->FindBoss(uid);
            InterfacePtr<IPMUnknown> object(boss ? boss->QueryImplementation(kLinkManagerImpl) : nullptr);
            if (object)
                undo(*static_cast<LinkManager*>(object.get()));
        });
        db->SetModified(kTrue);
    }
    // Undoes an addition: the newest entry of `uid` goes.
    static void TakeBack(std::vector<UID>& list, UID uid) {
        // Searches from the back so that the newest entry goes. In {7, 9, 7} with uid 7 the
        // reverse search stops at the last element; a reverse iterator's base lies one past its
        // element, so the step by next is needed to erase that element itself, leaving {7, 9}.
        const auto found = std::find(list.rbegin(), list.rend(), uid);
        if (found != list.rend())
            list.erase(std::next(found).base());
    }

    // The first link of each item: a link's item never changes once the link is added, and any
    // other change of the list (a removal, an undo, a read) makes the index again at the next
    // search, so that searching stays cheap however many pictures a document links.
    void Index(UID link) const {
        InterfacePtr<ILink> data(GetBoss()->GetDataBase(), link, UseDefaultIID());
        // emplace leaves an existing entry alone, so the earliest link of an item wins as long as
        // links are indexed in list order.
        if (data)
            fLinkOfItem.emplace(data->GetItemUID(), link);
    }
    void Reindex() const {
        // Cleared first, because emplace would otherwise keep outdated entries in preference to
        // the current ones.
        fLinkOfItem.clear();
        for (UID link : fLinks)
            Index(link);
        fIndexed = true;
    }

    // The first resource of each URI text, kept like the index of links: an addition extends
    // it, and a removal, an undo, a read or a changed URI of a resource in it makes it again at
    // the next search.
    void IndexResource(UID resource) const {
        InterfacePtr<ILinkResource> data(GetBoss()->GetDataBase(), resource, UseDefaultIID());
        if (!data)
            return;
        fResourceOfURI.emplace(data->GetURI().GetURI(), resource);
        // Recorded even when another resource already holds the same URI in the map. A later
        // change to this resource's URI must still make the index stale, or its new URI would not
        // be found.
        fIndexedResources.insert(resource);
    }
    void ReindexResources() const {
        fResourceOfURI.clear();
        fIndexedResources.clear();
        for (UID resource : fResources)
            IndexResource(resource);
        fResourcesIndexed = true;
    }

    // The mutable fields are caches derived from the two lists below. A flag that is false means
    // its cache must not be read before it is rebuilt.
    mutable bool fIndexed = false;
    mutable std::unordered_map<UID, UID> fLinkOfItem;
    mutable bool fResourcesIndexed = false;
    mutable std::unordered_map<std::string, UID> fResourceOfURI;
    mutable std::unordered_set<UID> fIndexedResources;
    // The order of both lists matters: where two entries match a search, the earlier one is the
    // answer.
    std::vector<UID> fResources;
    std::vector<UID> fLinks;
};

// The manager sits on the document's root boss. The result can be null, for instance when the root
// has no manager, so callers test it.
InterfacePtr<ILinkManager> QueryLinkManager(IDataBase* db) {
    return InterfacePtr<ILinkManager>(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
}

// The document's link manager as this file implements it; null when there is none.
InterfacePtr<IPMUnknown> QueryLinkManagerImpl(IDataBase* db) {
    // Asks for the implementation rather than the interface, because callers go on to cast to
    // LinkManager for FindResourceOfURI and ResourceURIChanged, which are not overrides of
    // ILinkManager.
    Boss* root = db ? db->FindBoss(db->GetRootUID()) : nullptr;
    return InterfacePtr<IPMUnknown>(root ? root->QueryImplementation(kLinkManagerImpl) : nullptr);
}

void NoteResourceURIChanged(IDataBase* db, UID resource) {
    if (InterfacePtr<IPMUnknown> manager = QueryLinkManagerImpl(db))
        static_cast<const LinkManager*>(manager.get())->ResourceURIChanged(resource);
}

// Sets the global error code and hands the same code back, so that a failing method can do both in
// one return statement.
ErrorCode Fail(ErrorCode code) {
    ErrorUtils::PMSetGlobalErrorCode(code);
    return code;
}

// Null when the link has no link data or its resource no longer exists, which callers treat as a
// link without a resource.
InterfacePtr<ILinkResource> QueryResourceOfLink(const UIDRef& link) {
    InterfacePtr<ILink> data(link, UseDefaultIID());
    return InterfacePtr<ILinkResource>(link.GetDataBase(), data ? data->GetResourceUID() : kInvalidUID,
                                       UseDefaultIID());
}

// The bytes of the file a resource names; false when it names none that can be read.
bool ReadResourceFile(const ILinkResource* resource, std::vector<uint8>& bytes) {
    IDFile file;
    if (!QueryURIUtils()->URIToIDFile(resource->GetURI(), file))
        return false;
    bool folder = false;
    // A folder can have a file URI too, but has no bytes to read. An attribute that cannot be read
    // also counts as unreadable.
    if (!file.GetAttribute(adobe::afl::kAFileIsFolder, folder) || folder)
        return false;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream)
        return false;
    ReadStreamToEnd(stream.get(), bytes);
    return true;
}

class LinkUtils final : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UID FindLinkResource(IDataBase* db, int32, const URI& uri, int32) const override {
        InterfacePtr<IPMUnknown> manager = QueryLinkManagerImpl(db);
        return manager ? static_cast<const LinkManager*>(manager.get())->FindResourceOfURI(uri) : kInvalidUID;
    }
    // Points the target's link at the source's resource. Both items must already have a link;
    // otherwise nothing changes and kFailure is returned.
    ErrorCode ShareLinkResource(IDataBase* db, UID source, UID target) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        InterfacePtr<ILink> from(db, links ? links->FindLinkOfItem(source) : kInvalidUID, UseDefaultIID());
        InterfacePtr<ILink> to(db, links ? links->FindLinkOfItem(target) : kInvalidUID, UseDefaultIID());
        if (!from || !to)
            return Fail(kFailure);
        // Taken before Set overwrites it, as this is the last point where the link still names its
        // former resource.
        const UID old = to->GetResourceUID();
        to->Set(target, from->GetResourceUID());
        UIDList users;
        // Asked after Set, so the target's link no longer counts as a user of the old resource. If
        // links 1 and 2 use resources 5 and 6, sharing 1's with 2 leaves 6 without users and it
        // goes; a third link on 6 would keep it.
        if (old != from->GetResourceUID() && !links->QueryLinksByResourceUID(old, 0, users)) {
            // Taken off the manager's list before it is deleted, so the list does not keep a UID
            // that names nothing.
            links->RemoveResource(old);
            db->DeleteUID(old);
        }
        return kSuccess;
    }
    UID GetLinkOfItem(IDataBase* db, UID item) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        return links ? links->FindLinkOfItem(item) : kInvalidUID;
    }
    bool16 ResolveLinkFile(const UIDRef& link, IDFile* file) const override {
        InterfacePtr<ILinkResource> resource = QueryResourceOfLink(link);
        return resource && file && QueryURIUtils()->URIToIDFile(resource->GetURI(), *file) ? kTrue : kFalse;
    }
};

class LinkResourceUtils final : public CPMUnknown<ILinkResourceUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateLinkResource(IDataBase* db, const URI& uri, int32, const PMString& providerName,
                                 UID* resource) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        if (!links || !resource)
            return Fail(kFailure);
        // Tested before any object is made, so a refused URI leaves no unused resource in the
        // document.
        if (uri.GetComponent(URI::kScheme).View() != u"file")
            return Fail(kSchemeNotPlaceableError);
        *resource = db->NewUID(kLinkResourceBoss);
        InterfacePtr<ILinkResource>(db, *resource, UseDefaultIID())->Set(uri, providerName);
        // Must follow Set: with a current index the manager reads the URI right here, and an empty
        // one would be indexed in its place.
        links->AddResource(*resource);
        return kSuccess;
    }
    ErrorCode CreateLink(IDataBase* db, const IPMUnknown*, int32, UID item, UID resource, int32,
                         UID* link) const override {
        InterfacePtr<ILinkManager> links = QueryLinkManager(db);
        // The item only has to be a valid UID, while the resource must really carry ILinkResource.
        // Everything is checked before the link is made, so a failure creates nothing.
        if (!links || !link || !db->IsValidUID(item) ||
            !InterfacePtr<ILinkResource>(db, resource, UseDefaultIID()))
            return Fail(kFailure);
        *link = db->NewUID(kLinkBoss);
        InterfacePtr<ILink>(db, *link, UseDefaultIID())->Set(item, resource);
        // Must follow Set, since a current index reads the item from the link at once and would
        // otherwise file it under kInvalidUID.
        links->AddLink(*link);
        return kSuccess;
    }
    // Stops at the first link that fails; resources embedded before it stay embedded.
    ErrorCode EmbedLinks(const UIDList& links, int32, int32) const override {
        for (int32 i = 0; i < links.Length(); ++i) {
            InterfacePtr<ILinkResource> resource = QueryResourceOfLink(links.GetRef(i));
            if (!resource)
                return Fail(kFailure);
            // Two links in the list may share a resource. The first embeds it and the second
            // passes it over, so the file is read once.
            if (resource->GetState() == kLinkResourceEmbedded)
                continue;
            std::vector<uint8> bytes;
            // Every reason for a failed read, including a URI that names no file or names a
            // folder, is reported as kFileNotFound.
            if (!ReadResourceFile(resource.get(), bytes))
                return Fail(kFileNotFound);
            resource->Embed(std::move(bytes));
        }
        return kSuccess;
    }
    bool16 CanRelink(const UIDRef& link) const override {
        InterfacePtr<ILinkResource> resource = QueryResourceOfLink(link);
        return resource && resource->GetState() != kLinkResourceEmbedded ? kTrue : kFalse;
    }
    int32 CountOtherLinksOfResource(const UIDRef& link) const override {
        InterfacePtr<ILink> data(link, UseDefaultIID());
        InterfacePtr<ILinkManager> links = QueryLinkManager(link.GetDataBase());
        UIDList users;
        if (!data || !links || !links->QueryLinksByResourceUID(data->GetResourceUID(), 0, users))
            return 0;
        // The link itself is left out of the count: three users including this link give 2. A link
        // that the manager does not list is not among the users, so nothing is subtracted.
        return users.Contains(link.GetUID()) ? users.Length() - 1 : users.Length();
    }
};

}  // namespace

void DeleteLinksOfItem(IDataBase* db, UID item) {
    InterfacePtr<ILinkManager> links = QueryLinkManager(db);
    if (!links)
        return;
    // Searches again after each removal, because an item may have several links and each search
    // returns only the first. RemoveLink makes the index stale, so the next search cannot return
    // the same listed entry. The resources stay, even those left without a link.
    for (UID link = links->FindLinkOfItem(item); link != kInvalidUID; link = links->FindLinkOfItem(item)) {
        links->RemoveLink(link);
        db->DeleteUID(link);
    }
}

// The link, resource and manager are registered with a ReadWrite function because they hold
// document data; the two utility classes have no fields and need none. The manager is added to
// kDocBoss, where QueryLinkManager looks for it by way of the root.
void RegisterLinkClasses() {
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
