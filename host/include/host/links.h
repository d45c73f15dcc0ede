#pragma once
// Links between placed items and what they show: a link resource (class 35901) names a file by
// its URI and the provider that places it, and may hold the file's bytes (embedded); a link
// (class 35900) ties a page item to a resource. The document's link manager (35905 on the root)
// lists both; the link utilities (35917, 35927) find, make, share and embed them.

#include <vector>

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/uri.h"

// What a resource's state (method 11) tells.
enum LinkResourceState : int32 {
    kLinkResourceNormal = 2,    // the resource names its file
    kLinkResourceEmbedded = 3,  // the resource holds its file's bytes
};

class ILinkResource : public IPMUnknown {
public:
    enum { kDefaultIID = 35901 };
    virtual URI GetURI() const = 0;  // 4
    // The name of the provider that places the resource; empty when none was known.
    virtual PMString GetProviderName() const = 0;
    // Keeps the state and any embedded bytes.
    virtual void Set(const URI& uri, const PMString& providerName) = 0;
    virtual LinkResourceState GetState() const = 0;  // 11
    // 13: the resource's name: the name of the provider that places it, the kind of file.
    virtual WideString GetName() const = 0;
    // The file's bytes once embedded; empty before.
    virtual const std::vector<uint8>& GetEmbeddedBytes() const = 0;
    // Keeps the bytes and makes the state embedded.
    virtual void Embed(std::vector<uint8> bytes) = 0;
};

class ILink : public IPMUnknown {
public:
    enum { kDefaultIID = 35900 };
    virtual UID GetResourceUID() const = 0;  // 5
    virtual UID GetItemUID() const = 0;      // 9
    virtual void Set(UID item, UID resource) = 0;
};

// What the link manager's query (method 19) asks for: links of a type, 0 for every link.
class LinkQuery {
public:
    void SetLinkType(int32 type) { fType = type; }
    int32 GetLinkType() const { return fType; }

private:
    int32 fType = 0;
};

// The document's links and link resources, in the order they were made.
class ILinkManager : public IPMUnknown {
public:
    enum { kDefaultIID = 35905 };
    virtual int32 GetResourceCount() const = 0;
    virtual UID GetNthResourceUID(int32 n) const = 0;
    virtual int32 GetLinkCount() const = 0;
    virtual UID GetNthLinkUID(int32 n) const = 0;
    // The first link of an item; kInvalidUID when it has none.
    virtual UID FindLinkOfItem(UID item) const = 0;
    // 19: the links the query asks for, in the order they were made. Link type 0 asks for every
    // link; the stand-in's links have no other type. The client is not used.
    virtual void QueryLinks(const LinkQuery& query, int32 client, UIDList& links) const = 0;
    // 22: the links of a resource, in the order they were made; whether there is any.
    virtual bool16 QueryLinksByResourceUID(UID resource, int32 unused, UIDList& links) const = 0;
    virtual void AddResource(UID resource) = 0;
    virtual void RemoveResource(UID resource) = 0;
    virtual void AddLink(UID link) = 0;
    virtual void RemoveLink(UID link) = 0;
};

class ILinkUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 35917 };
    // 24: the document's link resource whose URI equals `uri`; kInvalidUID when none does. The
    // client (257 for the document's own links) and the last argument are not used.
    virtual UID FindLinkResource(IDataBase* db, int32 client, const URI& uri, int32 unused) const = 0;
    // 4: `target`'s link takes the resource of `source`'s link; its own resource goes when no
    // link uses it any more. kFailure (set as the global error code too) when either item has no
    // link.
    virtual ErrorCode ShareLinkResource(IDataBase* db, UID source, UID target) const = 0;
    // 7: the first link of an item; kInvalidUID when it has none.
    virtual UID GetLinkOfItem(IDataBase* db, UID item) const = 0;
    // 13: the file the link's resource names (a file URI); false for a link without one.
    virtual bool16 ResolveLinkFile(const UIDRef& link, IDFile* file) const = 0;
};

class ILinkResourceUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 35927 };
    // 3: a new link resource for a file URI with the provider's name, through `resource`;
    // 29450 (set as the global error code too) for a URI that is not a file URI.
    virtual ErrorCode CreateLinkResource(IDataBase* db, const URI& uri, int32 client,
                                         const PMString& providerName, UID* resource) const = 0;
    // 15: a new link of the item to the resource, through `link`; kFailure (set as the global
    // error code too) when either does not exist. The client and the unnamed arguments are not
    // used.
    virtual ErrorCode CreateLink(IDataBase* db, const IPMUnknown* unused1, int32 client, UID item,
                                 UID resource, int32 unused2, UID* link) const = 0;
    // 19: embeds the resources of the links: each keeps its file's bytes, so its item no longer
    // depends on the file. A resource embedded already stays as it is. -43 (set as the global
    // error code too) when a file cannot be read; the resources before it stay embedded. The
    // two numbers are not used.
    virtual ErrorCode EmbedLinks(const UIDList& links, int32 unused1, int32 unused2) const = 0;
    // 22: whether the link's resource may be given another file: it is not embedded.
    virtual bool16 CanRelink(const UIDRef& link) const = 0;
    // 23: how many other links share the link's resource.
    virtual int32 CountOtherLinksOfResource(const UIDRef& link) const = 0;
};

namespace host {
constexpr ClassID kLinkBoss{35900};
constexpr ClassID kLinkResourceBoss{35901};
// The client number of the document's own links.
constexpr int32 kDocumentLinkClient = 257;
// Deletes the links of an item that is being deleted.
void DeleteLinksOfItem(IDataBase* db, UID item);
}  // namespace host
