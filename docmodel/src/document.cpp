#include "docmodel/document.h"

#include <filesystem>
#include <string>

#include <curl/curl.h>

#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/layout.h"
#include "host/utils_boss.h"

ZqDocument::ZqDocument(IDataBase* db) : fDataBase(db) { fFontCache.max_load_factor(1.0f); }

ZqDocument::~ZqDocument() {
    ApplyPendingDestinations();
    DeleteTemporaryDownloads();
    if (fCurl) {
        curl_easy_cleanup(fCurl);
        fCurl = nullptr;
    }
}

bool ZqDocument::ApplyPendingDestinations() {
    if (fPendingDestinations.empty() || !fDataBase)
        return false;
    InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    InterfacePtr<IHyperlinkUtils> hyperlinks = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!pages || !hyperlinks)
        return false;
    bool retargeted = false;
    for (auto pending = fPendingDestinations.begin(); pending != fPendingDestinations.end();) {
        if (pending->pageIndex >= pages->GetPageCount()) {
            ++pending;
            continue;
        }
        const UID page = pages->GetNthPageUID(pending->pageIndex);
        if (hyperlinks->SetPageDestination(fDataBase, static_cast<UID>(pending->destination), page,
                                           PMRect{}) == 0) {
            pending = fPendingDestinations.erase(pending);
            retargeted = true;
        } else {
            ++pending;
        }
    }
    return retargeted;
}

void ZqDocument::DeleteTemporaryDownloads() {
    const IURIUtils* uris = host::QueryURIUtils();
    for (const DownloadEntry& entry : fDownloadCache) {
        IDFile file;
        if (!entry.temporary || !uris || !uris->URIToIDFile(entry.localURI, file))
            continue;
        // A file that is gone already is skipped.
        if (file.Exists()) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(std::u16string(file.GetPath().GetText().View())),
                                    ignored);
        }
    }
}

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

void ZqDocument::HideLayoutContent(bool) {}

void ZqDocument::RestoreLayoutWindow(bool) {}
