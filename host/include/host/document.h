#pragma once
// The document: the root object of its database, with its spreads, master spreads, pages,
// stories and workspace; and the open documents of the session.

#include <memory>

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class IDocument : public IPMUnknown {
public:
    enum { kDefaultIID = 3586 };
    virtual PMString GetName() const = 0;            // 3
    virtual void SetName(const PMString& name) = 0;  // 4
    virtual IDataBase* GetDocDataBase() const = 0;   // 5
    virtual UIDRef GetDocWorkSpace() const = 0;      // 17
    virtual void SetDocWorkSpace(UID workspace) = 0;
};

// The document's pages, spread by spread (master pages are not in it).
class IPageList : public IPMUnknown {
public:
    enum { kDefaultIID = 1324 };
    virtual int32 GetPageCount() const = 0;            // 3
    virtual UID GetNthPageUID(int32 index) const = 0;  // 4: kInvalidUID out of range
    virtual int32 GetPageIndex(UID page) const = 0;    // 5: -1 when not a document page
    // 6: where the page sits in its spread: 0 alone, 1 first of several, 2 last of several,
    // 3 between; -1 for no document page.
    virtual int32 GetPagePosition(UID page) const = 0;
};

// A list of spreads: the document's (1281) or its master spreads' (5121).
class ISpreadList : public IPMUnknown {
public:
    enum { kDefaultIID = 1281 };
    virtual int32 GetSpreadCount() const = 0;                // 3
    virtual UID GetNthSpreadUID(int32 index) const = 0;      // 4
    virtual int32 GetSpreadIndex(UID spread) const = 0;      // 5
    virtual void InsertSpread(UID spread, int32 index) = 0;  // -1 at the end
    virtual void RemoveSpread(UID spread) = 0;
};

class IMasterSpreadList : public ISpreadList {
public:
    enum { kDefaultIID = 5121 };
};

// A spread or a master spread: its pages, in order, and its layers.
class ISpread : public IPMUnknown {
public:
    enum { kDefaultIID = 1282 };
    virtual int32 GetNumPages() const = 0;             // 3
    virtual UID GetNthPageUID(int32 index) const = 0;  // 4
    virtual int32 GetPageIndex(UID page) const = 0;    // 5
    // 6: the spread's origin on the pasteboard.
    virtual PMPoint GetOrigin() const = 0;
    virtual void AddPage(UID page) = 0;
    virtual void RemovePage(UID page) = 0;
    // 5: the items standing on the page with this index in the spread (host::ItemsOnPage); the
    // three options are accepted and not used by the stand-in.
    virtual void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16 option1, bool16 option2,
                                bool16 option3) const = 0;
};

// The stories of a document, in creation order.
class IStoryList : public IPMUnknown {
public:
    enum { kDefaultIID = 568 };
    virtual int32 GetStoryCount() const = 0;               // 3
    virtual UIDRef GetNthStoryRef(int32 index) const = 0;  // 4
    virtual void AddStory(UID story) = 0;
    virtual void RemoveStory(UID story) = 0;
};

// The workspace's text-threads display setting.
class ITextThreadsDisplay : public IPMUnknown {
public:
    enum { kDefaultIID = 600 };
    virtual void SetShowTextThreads(bool16 show) = 0;  // 3
    virtual bool16 GetShowTextThreads() const = 0;     // 4
};

// Data of the command that changes it (class 650).
class IShowTextThreadsCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 601 };
    virtual void Set(const UIDRef& document, bool16 show) = 0;  // 3
    virtual UIDRef GetDocument() const = 0;
    virtual bool16 GetShow() const = 0;
};

namespace host {

constexpr ClassID kSetShowTextThreadsCmdBoss{650};
// Deletes the document pages of its item list with the items standing on them (page_deletion.cpp,
// host/src/layout/README.md "Deleting pages").
constexpr ClassID kDeletePageCmdBoss = HostClass(310);

// A new document as a new process makes it: one spread with one page of 612 x 792 pt and a
// master spread "A-Master" (prefix "A") with one page applied to it. It stays open until closed; the reset
// between tests closes every document.
IDataBase* NewDocument();
void CloseDocument(IDataBase* db);
// Makes a database made elsewhere (an opened file) one of the open documents.
IDataBase* AdoptDocument(std::unique_ptr<IDataBase> db);
void CloseAllDocuments();
int32 GetOpenDocumentCount();
// The n-th open document, oldest first; null out of range.
IDataBase* GetNthOpenDocument(int32 n);

// A new spread (or master spread) at `index` of its list (-1: at the end) with `pages` pages of
// `width` x `height` side by side, and one layer.
UID NewSpread(IDataBase* db, int32 index, int32 pages, PMReal width, PMReal height, bool master = false);
// The spread's layer that items go into.
UID GetSpreadLayer(IDataBase* db, UID spread);
// A page of `width` x `height` added after the spread's last page; the spread and its layer
// widen by it. Answers the page.
UID AppendPage(IDataBase* db, UID spread, PMReal width, PMReal height);

}  // namespace host
