#pragma once
// Placing files: the import utility (29462) reads the file of a URI into the document as an
// item of its own, which the document root remembers as its last import (29442), then puts that
// item into a frame, a frame's picture or text frame, or a cell's content object. An import
// takes three settings from the import manager's service settings (29443, interface 29449).

#include "host/database.h"
#include "host/host_ids.h"
#include "host/uri.h"

// The settings an import is given, from the service settings of the import manager (29443).
class IImportSettings : public IPMUnknown {
public:
    enum { kDefaultIID = 29449 };
    virtual int16 GetOptionFlags() const = 0;  // 5
    virtual int16 GetPolicy() const = 0;       // 6
    virtual int16 GetDialogMode() const = 0;   // 12
};

// The document's last import (document root).
class ILastImport : public IPMUnknown {
public:
    enum { kDefaultIID = 29442 };
    // 3: whether the document takes content objects into its frames (true unless a test says
    // otherwise; not saved).
    virtual bool16 AllowsContentObjects() const = 0;
    virtual void SetAllowsContentObjects(bool16 allows) = 0;
    virtual UID GetItemUID() const = 0;  // 7: kInvalidUID before the first import
    virtual void SetItemUID(UID item) = 0;
};

// What an import made, handed from method 9 to method 12.
// A content object (host/content_objects.h) is placed as kind kPlacedContentObject.
enum PlacedKind : int16 { kPlacedNothing = 0, kPlacedPicture = 1, kPlacedText = 2, kPlacedContentObject = 3 };

class IImportUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 29462 };
    // 3: new layout items, made where nobody chose, become the selection of the active view (the
    // option is accepted and not used); nothing is selected while no view is active. Fails with
    // kFailure, setting the global error code, for an empty list or an item that is no layout
    // node of the list's database.
    virtual ErrorCode SelectNewItems(const UIDList& items, int32 option) const = 0;
    // 9: reads the file of a file URI into the database, in no frame: a picture as an image
    // with its link, any other file a text import provider reads as a story. The item becomes
    // the document's last import, and `kind` (when given) tells which it is. Failures set the
    // global error code too: 35869 for http and https (they must be downloaded first), 29450
    // for another scheme, -43 for a missing file, kUnknownFileKindError for a file nothing
    // reads. The UI flags and the three settings are accepted and not used; `unused` is 0.
    virtual ErrorCode ImportFile(IDataBase* db, const URI& uri, int32 uiFlags, int16 optionFlags,
                                 int16 policy, int16 dialogMode, int16* kind, int16* unused) const = 0;
    // 12: puts an imported item into `holder`; `placed` (when given) receives the item that
    // holds the content now. Fails with kFailure, setting the global error code, when the item
    // is not of the kind or cannot go there.
    virtual ErrorCode PlaceItem(IDataBase* db, UID holder, UID item, int16 kind, UIDList* placed) const = 0;
};

namespace host {
// A file being placed through 29462 method 9 is announced on the subject of the document root,
// on protocol kPlaceProtocol: kBeforePlaceMessage before its file is read, kAfterPlaceMessage
// when the import is over (also after a failure). The object that makes the change is a
// kPlaceFileBoss, whose PDF place preferences (9487) start as the session's and decide the page
// and crop of a PDF placed; an observer may change them between the two messages.
// kBeforePlaceMessage2 and kAfterPlaceMessage2 are the other pair of place messages that
// observers know; the stand-in sends none of them.
constexpr ClassID kBeforePlaceMessage{4101};
constexpr ClassID kAfterPlaceMessage{4102};
constexpr ClassID kBeforePlaceMessage2{4109};
constexpr ClassID kAfterPlaceMessage2{4110};
constexpr PMIID kPlaceProtocol{4114};
constexpr ClassID kPlaceFileBoss = HostClass(1500);
// The object the import manager's service settings are: IImportSettings.
constexpr ClassID kImportSettingsBoss = HostClass(700);
// The import manager, whose service settings answer IImportSettings.
constexpr ServiceID kImportManagerService{29443};
constexpr ErrorCode kDownloadFirstError = 35869;
constexpr ErrorCode kSchemeNotPlaceableError = 29450;
}  // namespace host
