/*
 * Keeps the document's lasting state and its layout window in order: hyperlink destinations
 * waiting for their pages, temporary downloads and the curl handle, all settled when the object is
 * destroyed. The window methods act only if the front layout shows this document's database, so
 * another document's window is not touched. Hiding switches drawing off until a later call shows
 * the content again.
 */
#include "docmodel/document.h"

#include <string>

#include "foundation/curl_library.h"
#include "foundation/host_selection.h"
#include "foundation/window_flush.h"
#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/layout.h"
#include "host/layout_window.h"
#include "host/ns_window.h"
#include "host/utils_boss.h"

ZqDocument::ZqDocument(IDataBase* db) : fDataBase(db) { fFontCache.max_load_factor(1.0f); }

// The destinations still waiting get a last try while the database pointer is at hand; then
// temporary files and the curl handle go.
ZqDocument::~ZqDocument() {
    ApplyPendingDestinations();
    DeleteTemporaryDownloads();
    if (fCurl) {
        LoadedCURL().easy_cleanup(fCurl);
        fCurl = nullptr;
    }
}

// Answers true when at least one destination was moved to its page. Entries that cannot be settled
// yet stay queued, so the method can be called again as pages are added.
bool ZqDocument::ApplyPendingDestinations() {
    if (fPendingDestinations.empty() || !fDataBase)
        return false;
    InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    InterfacePtr<IHyperlinkUtils> hyperlinks = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!pages || !hyperlinks)
        return false;
    bool retargeted = false;
    for (auto pending = fPendingDestinations.begin(); pending != fPendingDestinations.end();) {
        // Page indices count from 0: an entry for index 4 waits until the document has five pages.
        if (pending->pageIndex >= pages->GetPageCount()) {
            ++pending;
            continue;
        }
        const UID page = pages->GetNthPageUID(pending->pageIndex);
        if (hyperlinks->SetPageDestination(fDataBase, static_cast<UID>(pending->destination), page,
                                           PMRect{}) == 0) {
            // erase returns the entry after the removed one, so this branch must not advance the
            // iterator itself.
            pending = fPendingDestinations.erase(pending);
            retargeted = true;
        } else {
            ++pending;
        }
    }
    return retargeted;
}

// Entries not marked temporary keep their files, as do those whose URI cannot be turned into a
// file.
void ZqDocument::DeleteTemporaryDownloads() {
    const IURIUtils* uris = host::QueryURIUtils();
    for (const DownloadEntry& entry : fDownloadCache) {
        IDFile file;
        if (!entry.temporary || !uris || !uris->URIToIDFile(entry.localURI, file))
            continue;
        // A file that is gone already is skipped.
        file.Delete();
    }
}

// A spread without geometry is answered with the origin of the document's first spread, and if
// that fails too, with a default point.
PMPoint ZqDocument::GetSpreadOrigin(UID spread) const {
    InterfacePtr<IGeometry> geometry(fDataBase, spread, UseDefaultIID());
    if (!geometry && fDataBase) {
        InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        if (spreads)
            geometry = InterfacePtr<IGeometry>(fDataBase, spreads->GetNthSpreadUID(0), UseDefaultIID());
    }
    if (!geometry)
        return {};
    const PMRect bounds = geometry->GetStrokeBoundingBox();
    return {bounds.left, bounds.top};
}

void ZqDocument::HideLayoutContent(bool hide) {
    InterfacePtr<ILayoutWindowUtils> windows = UtilsBoss::QueryUtils<ILayoutWindowUtils>();
    InterfacePtr<ILayoutWindow> window(windows ? windows->QueryFrontLayoutWindow() : nullptr);
    InterfacePtr<ILayoutControlView> control(window.get(), UseDefaultIID());
    if (!control || !fDataBase || control->GetDocumentDataBase() != fDataBase)
        return;
    const bool16 show = hide ? kFalse : kTrue;
    NSWindow* main = host::GetMainWindow();
    main->setAutodisplay(!hide);
    main->contentView()->setHidden(hide);
    window->SetDrawingEnabled(show);
    InterfacePtr<IViewDrawing> drawing(window.get(), UseDefaultIID());
    if (drawing) {
        drawing->SetAutoDraw(show);
        drawing->SetAutoDraw(show);
        drawing->SetVisible(show);
        // Only showing needs a redraw: what changed while drawing was off has to be painted again.
        if (!hide)
            drawing->Invalidate(0, 1);
    }
    // Comes last, when the window is drawing again.
    if (!hide)
        ReselectInView(InterfacePtr<ILayoutView>(window.get(), UseDefaultIID()).get());
}

void ZqDocument::RestoreLayoutWindow(bool refresh) {
    InterfacePtr<ILayoutWindowUtils> windows = UtilsBoss::QueryUtils<ILayoutWindowUtils>();
    InterfacePtr<ILayoutControlView> control(windows ? windows->QueryFrontLayoutView() : nullptr);
    if (!control || !fDataBase || control->GetDocumentDataBase() != fDataBase)
        return;
    // Without refresh the view is not asked to redraw; the window's drawing is flushed either way.
    if (refresh) {
        if (InterfacePtr<IViewRefresh> view(control.get(), UseDefaultIID()); view)
            view->Refresh(0, 1);
    }
    FlushWindowDrawing(host::GetMainWindow());
}
