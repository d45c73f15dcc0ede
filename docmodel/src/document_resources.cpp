// The document's workspace, and its swatches and stroke styles by name.

#include "docmodel/document.h"
#include "docmodel/resource_bindings.h"
#include "foundation/pm_string_helpers.h"
#include "host/document.h"
#include "host/stroke_styles.h"
#include "host/swatches.h"
#include "host/utils_boss.h"
#include "host/workspace.h"

// The caller gets its own reference and must release it: forget() gives up the InterfacePtr's hold
// without releasing. With no database or no document, the next lookup is given kInvalidUID or
// kInvalidUIDRef in place of a null dereference.
IWorkspace* ZqDocument::QueryWorkspace() const {
    InterfacePtr<IDocument> document(fDataBase, fDataBase ? fDataBase->GetRootUID() : kInvalidUID,
                                     UseDefaultIID());
    InterfacePtr<IWorkspace> workspace(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                       UseDefaultIID());
    return workspace.forget();
}

UID ZqDocument::FindSwatchByName(const UTF16TextChar* name, int32 count) const {
    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    return swatches && fDataBase ? swatches->FindSwatch(MakePMStringFromUTF16(name, count), fDataBase)
                                 : kInvalidUID;
}

// Packs both halves of the identity into one number, the stroke type in the upper 32 bits and the
// UID in the lower: type 2 with UID 0x1A5 gives 0x2000001A5. Any failed step gives 0.
uint64 FindStrokeStyle(IDataBase* db, const PMString& name) {
    InterfacePtr<IStrokeStyleUtils> utils = UtilsBoss::QueryUtils<IStrokeStyleUtils>();
    InterfacePtr<IStrokeStyleList> list(utils && db ? utils->QueryStrokeStyleList(db) : nullptr);
    int32 index = -1;
    UID uid = kInvalidUID;
    uint32 strokeType = 0;
    // A list exists only if utils did, so testing list first also guards the call through utils.
    if (!list || !utils->FindByName(list.get(), name, &index, kTrue) ||
        !list->GetStyleIdentity(index, &uid, &strokeType))
        return 0;
    return static_cast<uint64>(strokeType) << 32 | uid;
}

StrokeStyleIdentity ZqDocument::FindStrokeStyleByName(const UTF16TextChar* name, int32 count) const {
    const uint64 found = FindStrokeStyle(fDataBase, MakePMStringFromUTF16(name, count));
    // A failed search unpacks to UID 0 with type 0.
    return {static_cast<UID>(found & 0xFFFFFFFF), static_cast<uint32>(found >> 32)};
}
