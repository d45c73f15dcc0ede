// A document's download cache: finding entries, resolving a URI through the cache and libcurl,
// and copying downloads into the downloads folder.

#include <algorithm>
#include <optional>
#include <string>

#include "docmodel/document.h"
#include "docmodel/downloads.h"
#include "download_transfer.h"
#include "foundation/curl_library.h"
#include "foundation/download_support.h"
#include "foundation/file_time.h"
#include "foundation/file_uri.h"
#include "foundation/uri_parts.h"
#include "foundation/zq_file.h"
#include "host/file_utility.h"

namespace {

// Longest path, in UTF-16 units, that a copy in the downloads folder may have.
constexpr std::size_t kMaxDownloadPath = 1024;

URI FileURI(const IDFile& file) {
    URI uri;
    SetURIFromIDFile(uri, file);
    return uri;
}

class Resolution {
public:
    Resolution(ZqDocument& document, const ZqFile* folder, uint32 flags, int64 maxBytes)
        : fDocument(document),
          fFolder(folder),
          fCacheOnly((flags & kDownloadCacheOnly) != 0),
          fDepth(static_cast<int32>(flags & ~kDownloadCacheOnly)),
          fMaxBytes(maxBytes > 0 ? std::min(maxBytes, GetDownloadLimits().maxBytes)
                                 : GetDownloadLimits().maxBytes),
          fOwnLimit(fMaxBytes < GetDownloadLimits().maxBytes) {}

    int32 Run(const URI& uri) {
        GetURIString(fURL, uri);
        fFound = fDocument.FindDownloadByURL(fURL, false);
        if (!fFound && !FindLocalCopy(uri))
            Download();
        if (fFound)
            TakeFound();
        CopyIntoFolder();
        return fStatus;
    }

    DownloadEntry* Entry() const { return fEntry; }
    const std::string& Message() const { return fMessage; }

private:
    // An entry found in the cache answers with what it stored.
    void TakeFound() {
        fEntry = fFound;
        fStatus = fEntry->result;
        fMessage = fEntry->message;
        fEntry->pinned = 0;
    }

    // The copy of this URI's file in the downloads folder, left by an earlier import. True when
    // it is the local file of an entry already, which then stands for the URI.
    bool FindLocalCopy(const URI& uri) {
        IDFile target;
        if (MakeDownloadTargetPath(target, uri, false, fFolder, fDepth) != 0 || !target.Exists())
            return false;
        if (DownloadEntry* found = fDocument.FindDownloadByLocalURI(FileURI(target))) {
            fFound = found;
            return true;
        }
        fLocalCopy = ReadLocalCopy(target);
        return false;
    }

    void Download() {
        CURL* handle = nullptr;
        const CURLcode initError = DownloadHandleOf(fDocument, handle);
        if (initError == CURLE_OK && !handle) {
            fStatus = kDownloadHandleError;
            return;
        }
        MFileUtility temporary(PMString("zqdf"));
        temporary.SetTemporaryFile(3);
        temporary.SetUniqueName();
        const IDFile temporaryFile = temporary.GetSysFile();
        if (handle && !temporaryFile.IsSet()) {
            fStatus = kDownloadFileError;
            return;
        }

        // Without a handle, libcurl's failed initialisation stands as the transfer's error.
        TransferOutcome outcome;
        outcome.error = initError;
        outcome.finalURL = fURL;
        if (handle) {
            outcome = PerformDownload(handle, fURL, temporaryFile, fMaxBytes, fFolder, fDepth, fLocalCopy,
                                      fDocument);
            fFound = outcome.found;
            if (fFound)
                return;
        }
        RecordOutcome(outcome, temporaryFile);
    }

    // A transfer that found no entry on its way: a new entry, except for a write error, a
    // cancel and a body past the caller's own smaller limit. The temporary file goes unless it
    // holds the stored download.
    void RecordOutcome(const TransferOutcome& outcome, const IDFile& temporaryFile) {
        if (outcome.error == CURLE_FILESIZE_EXCEEDED && fOwnLimit) {
            temporaryFile.Delete();
            fStatus = kDownloadTransferError;
            fMessage = DownloadTooLargeMessage(fMaxBytes);
            return;
        }
        if (outcome.error == CURLE_WRITE_ERROR || outcome.error == CURLE_ABORTED_BY_CALLBACK) {
            temporaryFile.Delete();
            if (outcome.error == CURLE_WRITE_ERROR) {
                fStatus = kDownloadFileError;
                fMessage = "Couldn't create download file";
            } else {
                fStatus = kCancel;
            }
            return;
        }
        DownloadEntry& entry = fDocument.DownloadCache().emplace_back(fURL, outcome.finalURL, outcome.via302);
        fEntry = &entry;
        if (outcome.error != CURLE_OK) {
            fStatus = kDownloadTransferError;
            fMessage = outcome.error == CURLE_FILESIZE_EXCEEDED ? DownloadTooLargeMessage(fMaxBytes)
                                                                : CURLCodeText(outcome.error);
        } else if (outcome.status == 200 && !(outcome.localCopy && outcome.conditionUnmet)) {
            entry.responseStatus = 200;
            entry.localURI = FileURI(temporaryFile);
            entry.modificationTime = outcome.fileTime >= 0 ? outcome.fileTime : GetCurrentFileTime();
            entry.temporary = 1;
        } else if ((outcome.status == 200 || outcome.status == 304) && outcome.localCopy &&
                   outcome.localCopy->file.Exists()) {
            entry.responseStatus = outcome.status;
            entry.localURI = FileURI(outcome.localCopy->file);
            entry.modificationTime = outcome.localCopy->time;
        } else {
            entry.responseStatus = static_cast<int32>(outcome.status);
            FormatHTTPStatusLine(&fMessage, outcome.status, outcome.httpVersion ? outcome.httpVersion : 2);
            fStatus = kDownloadStatusError;
        }
        entry.result = fStatus;
        entry.message = fMessage;
        if (!entry.temporary)
            temporaryFile.Delete();
    }

    // An entry still in its temporary file goes into the downloads folder. A copy that fails
    // leaves it temporary, to be copied again by the next resolution that finds it.
    void CopyIntoFolder() {
        if (fCacheOnly || !fEntry || !fEntry->temporary || !fFolder)
            return;
        URI finalURI;
        finalURI.SetURI(fEntry->finalURL);
        IDFile target;
        if (MakeDownloadTargetPath(target, finalURI, fEntry->finalURL != fEntry->requestedURL, fFolder,
                                   fDepth) != 0) {
            Fail("Couldn't form valid download path", false);
            return;
        }
        if (target.GetPath().GetText().size() > kMaxDownloadPath) {
            Fail("Download path too long", false);
            return;
        }
        IDFile local;
        if (!target.Exists() && !target.MakeFile(true))
            Fail("Couldn't access the downloads folder", true);
        else if (!GetIDFileFromURI(fEntry->localURI, local) || !local.Exists())
            Fail("Downloaded item missing", true);
        else if (!FileUtils::CopyFile(local, target))
            Fail("Couldn't store downloaded item", true);
        else
            Stored(target, local);
    }

    void Fail(const char* message, bool stored) {
        fStatus = kDownloadFileError;
        fMessage = message;
        if (stored) {
            fEntry->result = fStatus;
            fEntry->message = fMessage;
        }
    }

    void Stored(const IDFile& target, const IDFile& temporaryFile) {
        target.SetAttribute(adobe::afl::kAFileModificationTime, IDTime(fEntry->modificationTime));
        fEntry->localURI = FileURI(target);
        fEntry->temporary = 0;
        temporaryFile.Delete();
        fStatus = 0;
        fMessage.clear();
        fEntry->result = 0;
        fEntry->message.clear();
    }

    ZqDocument& fDocument;
    const ZqFile* fFolder;
    bool fCacheOnly;
    int32 fDepth;
    int64 fMaxBytes;
    bool fOwnLimit;  // the caller's limit is below the common one
    std::string fURL;
    std::optional<LocalCopy> fLocalCopy;
    DownloadEntry* fEntry = nullptr;  // the entry handed back
    DownloadEntry* fFound = nullptr;  // an entry already in the cache that stands for the URI
    int32 fStatus = 0;
    std::string fMessage;
};

}  // namespace

int32 ZqDocument::ResolveURI(DownloadEntry** entry, const URI& uri, U16String* message, const ZqFile* folder,
                             uint32 flags, int64 maxBytes) {
    Resolution resolution(*this, folder, flags, maxBytes);
    const int32 status = resolution.Run(uri);
    if (entry)
        *entry = resolution.Entry();
    if (message)
        U16AssignUTF8Range(*message, resolution.Message().data(),
                           static_cast<int32>(resolution.Message().size()));
    return status;
}

bool ZqDocument::DownloadURI(const URI& uri, const ZqFile* folder, uint32 flags) {
    DownloadEntry* entry = nullptr;
    const int32 status = ResolveURI(&entry, uri, nullptr, folder, flags | kDownloadCacheOnly);
    if (entry && entry->via302)
        entry->pinned = 1;
    return entry && status == 0;
}

DownloadEntry* ZqDocument::FindDownloadByURL(std::string_view url, bool queryInsensitive) {
    const std::size_t question = queryInsensitive ? url.find('?') : std::string_view::npos;
    for (DownloadEntry& entry : fDownloadCache) {
        if ((!entry.via302 || entry.pinned) && entry.requestedURL == url)
            return &entry;
        if (entry.finalURL == url)
            return &entry;
        if (question != std::string_view::npos && entry.finalURL.size() >= question + 1 &&
            url.compare(0, question + 1, std::string_view(entry.finalURL).substr(0, question + 1)) == 0)
            return &entry;
    }
    return nullptr;
}

DownloadEntry* ZqDocument::FindDownloadByLocalURI(const URI& uri) {
    for (DownloadEntry& entry : fDownloadCache) {
        if (entry.localURI == uri)
            return &entry;
    }
    return nullptr;
}
