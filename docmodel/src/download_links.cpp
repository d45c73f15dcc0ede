/*
 * Settles what the link of a just imported picture points to, once the picture has been read from
 * a temporary file. FixUpDownloadLink goes from the last import's item to its link, then embeds
 * the resource, shares one found by FindResourceOfURL, or rewrites the link's own resource.
 * Failures of the host's embed and share calls are cleared from the global error code, so they do
 * not count against the import.
 */
#include "download_links.h"

#include "foundation/uri_parts.h"
#include "host/error_utils.h"
#include "host/links.h"
#include "host/placing.h"
#include "host/utils_boss.h"

namespace {

// The resource, among the links' from the last made to the first, that already stands for the
// URL: its URI is the URL's local-file form, it places the same kind of file and names it.
UID FindResourceOfURL(IDataBase* db, const URI& target, const WideString& name) {
    InterfacePtr<ILinkManager> manager(db, db->GetRootUID(), UseDefaultIID());
    if (!manager)
        return kInvalidUID;
    LinkQuery query;
    query.SetLinkType(0);
    UIDList links(db);
    manager->QueryLinks(query, host::kDocumentLinkClient, links);
    for (int32 i = links.Length() - 1; i >= 0; --i) {
        InterfacePtr<ILink> link(links.GetRef(i), UseDefaultIID());
        const UID resourceUID = link ? link->GetResourceUID() : kInvalidUID;
        InterfacePtr<ILinkResource> resource(db, resourceUID, UseDefaultIID());
        // A resource in any state but normal is passed over, so the new link never joins one that
        // is missing or out of date.
        if (resource && resource->GetURI() == target && resource->GetName() == name &&
            resource->GetState() == kLinkResourceNormal)
            return resourceUID;
    }
    return kInvalidUID;
}

}  // namespace

void FixUpDownloadLink(IDataBase* db, uint8 linkDownloads, const std::string& finalURL) {
    InterfacePtr<ILastImport> last(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ILinkUtils> linkUtils = UtilsBoss::QueryUtils<ILinkUtils>();
    InterfacePtr<ILinkResourceUtils> resourceUtils = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    if (!last || !linkUtils || !resourceUtils)
        return;
    const UID linkUID = linkUtils->GetLinkOfItem(db, last->GetItemUID());
    InterfacePtr<ILink> link(db, linkUID, UseDefaultIID());
    if (!link)
        return;
    if (linkDownloads == 0 || !resourceUtils->CanRelink(UIDRef(db, linkUID))) {
        // The picture is already placed, so a failed embed leaves the link as it was and the error
        // is reset.
        if (resourceUtils->EmbedLinks(UIDList(db, linkUID), 1, 1) != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return;
    }
    URI url;
    url.SetURI(finalURL);
    URI target;
    MakeLocalFileURI(target, url);
    InterfacePtr<ILinkResource> own(db, link->GetResourceUID(), UseDefaultIID());
    if (!own)
        return;
    // This search must come before the Set below: until then the link's own resource still has its
    // old URI, and afterwards it could match itself.
    if (const UID found = FindResourceOfURL(db, target, own->GetName()); found != kInvalidUID) {
        InterfacePtr<ILinkManager> manager(db, db->GetRootUID(), UseDefaultIID());
        UIDList users(db);
        // Sharing works between page items, so a link that already uses the resource is needed to
        // supply one.
        if (manager->QueryLinksByResourceUID(found, 0, users)) {
            InterfacePtr<ILink> first(users.GetRef(0), UseDefaultIID());
            if (linkUtils->ShareLinkResource(db, first->GetItemUID(), link->GetItemUID()) != kSuccess)
                ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        }
    } else if (resourceUtils->CountOtherLinksOfResource(UIDRef(db, linkUID)) == 0) {
        // A resource that other links use is left alone, because a new URI would redirect those
        // links too.
        own->Set(target, own->GetProviderName());
    }
}
