#pragma once
// Content objects: generated content that a frame shows, of one of five kinds, each kind with
// its own number of texts and settings common to every kind. A content object is made by the
// command of its kind in a document and put into a frame by the import utility (29462 method
// 12, kind kPlacedContentObject): the frame then holds a content item that names it (26142).
// What the kinds stand for is the host's; the stand-in keeps their texts.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

// The content object a content item shows (layout nodes; saved).
class IContentObjectRef : public IPMUnknown {
public:
    enum { kDefaultIID = 26142 };
    virtual UID GetContentObjectUID() const = 0;  // 3: kInvalidUID for none
    virtual void SetContentObjectUID(UID object) = 0;
};

// The settings every kind has (content objects, and the data of the commands that make them).
class IContentObjectData : public IPMUnknown {
public:
    enum { kDefaultIID = 26137 };
    virtual int32 GetOptions() const = 0;
    virtual void SetOptions(int32 options) = 0;
    virtual void CopyFrom(const IContentObjectData* other) = 0;
};

// The texts of one kind (content objects of the kind, and the data of its command).
template <uint32 IID, int32 N>
class IContentTexts : public IPMUnknown {
public:
    enum { kDefaultIID = IID };
    static constexpr int32 kTextCount = N;
    // The n-th text, 0 <= n < N; empty for any other n.
    virtual PMString GetText(int32 n) const = 0;
    virtual void SetText(int32 n, const PMString& text) = 0;
    virtual void CopyFrom(const IContentTexts* other) = 0;
};

using IContentKind0 = IContentTexts<26134, 1>;
using IContentKind1 = IContentTexts<26135, 1>;
using IContentKind2 = IContentTexts<26139, 2>;
using IContentKind3 = IContentTexts<26138, 3>;
using IContentKind4 = IContentTexts<26136, 13>;

namespace host {
// The content objects of each kind: 26137 and the kind's texts.
constexpr ClassID kContentObjectKind0Boss = HostClass(1410);
constexpr ClassID kContentObjectKind1Boss = HostClass(1411);
constexpr ClassID kContentObjectKind2Boss = HostClass(1412);
constexpr ClassID kContentObjectKind3Boss = HostClass(1413);
constexpr ClassID kContentObjectKind4Boss = HostClass(1414);
// The content item a frame holds for its content object: a layout node over the frame's inner
// bounds.
constexpr ClassID kContentObjectItemBoss = HostClass(1415);
// The commands that make a content object of each kind in the database of their item list (its
// root), from their data (the kind's texts and 26137); the item list then holds the new object.
constexpr ClassID kNewContentKind3CmdBoss{26164};
constexpr ClassID kNewContentKind4CmdBoss{26165};
constexpr ClassID kNewContentKind2CmdBoss{26166};
constexpr ClassID kNewContentKind0CmdBoss{26167};
constexpr ClassID kNewContentKind1CmdBoss{26168};

// What 29462 method 12 does with a content object: the holder that names one already names the
// new one instead (the old object stays, since copies of the item may name it); an empty
// graphic frame takes a new content item naming it, a graphic item. Anything else fails
// (kFailure, set as the global error code too).
ErrorCode PlaceContentObject(IDataBase* db, UID holder, UID object, UIDList* placed);
}  // namespace host
