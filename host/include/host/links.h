#pragma once
// Links between placed items and what they show: a link resource (class 35901) names a file by
// its URI and the provider that places it; a link (class 35900) ties a page item to a resource.
// The document's link manager (35905 on the root) lists both; the link utilities (35917,
// 35927) find and make them.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/uri.h"

class ILinkResource : public IPMUnknown {
public:
    enum { kDefaultIID = 35901 };
    virtual URI GetURI() const = 0;  // 4
    // The name of the provider that places the resource; empty when none was known.
    virtual PMString GetProviderName() const = 0;
    virtual void Set(const URI& uri, const PMString& providerName) = 0;
};

class ILink : public IPMUnknown {
public:
    enum { kDefaultIID = 35900 };
    virtual UID GetResourceUID() const = 0;
    virtual UID GetItemUID() const = 0;
    virtual void Set(UID item, UID resource) = 0;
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
    virtual void AddResource(UID resource) = 0;
    virtual void AddLink(UID link) = 0;
    virtual void RemoveLink(UID link) = 0;
};

class ILinkUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 35917 };
    // 24: the document's link resource whose URI equals `uri`; kInvalidUID when none does. The
    // client (257 for the document's own links) and the last argument are not used.
    virtual UID FindLinkResource(IDataBase* db, int32 client, const URI& uri, int32 unused) const = 0;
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
};

namespace host {
constexpr ClassID kLinkBoss{35900};
constexpr ClassID kLinkResourceBoss{35901};
// The client number of the document's own links.
constexpr int32 kDocumentLinkClient = 257;
// Deletes the links of an item that is being deleted.
void DeleteLinksOfItem(IDataBase* db, UID item);
}  // namespace host
