// The texts of error codes: the loaded plug-ins' error-string services and error tables for the
// codes of their ID blocks, the host's own table for the rest.

#include <array>
#include <span>
#include <string>

#include "host/error_string_service.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/resources.h"
#include "host/script_request.h"
#include "host/services.h"
#include "host/session.h"
#include "host/text_attr_script_utility.h"

namespace {

// Holds a bare pointer, so the text must live as long as the table; string literals do.
struct HostErrorText {
    ErrorCode code;
    const char* text;
};

// Codes the host answers itself, and those of its numbers that plug-ins hand on as statuses.
constexpr std::array kHostErrorTexts = {
    HostErrorText{kFailure, "The operation failed."},
    HostErrorText{kCancel, "The operation was cancelled."},
    HostErrorText{259, "An object that the operation needs could not be made."},
    HostErrorText{29441, "No import filter can read this data."},
    HostErrorText{29442, "There is nothing to import."},
    HostErrorText{29448, "This frame holds no text that an import could replace."},
    HostErrorText{29450, "Files of this URI's scheme cannot be placed."},
    HostErrorText{-34, "The disk is full."},
    HostErrorText{-36, "The file could not be read or written (an input or output error)."},
    HostErrorText{-37, "The file's name is not valid or too long."},
    HostErrorText{-43, "The file could not be found."},
    HostErrorText{-44, "The disk is read-only."},
    HostErrorText{-54, "Permission to read or write the file was denied."},
    HostErrorText{-120, "A folder on the file's path does not exist."},
    HostErrorText{-1302, "It is not a regular file but a folder, a FIFO or a device."},
    HostErrorText{-1309, "File too large."},
    HostErrorText{35850, "The download could not be started."},
    HostErrorText{35852, "A file for the download could not be made."},
    HostErrorText{35869, "Pictures on the web must be downloaded before they are placed."},
    HostErrorText{35870, "The download failed."},
    HostErrorText{35871, "The server did not deliver the file."},
    HostErrorText{kHostExceptionError, "An internal error occurred in a plug-in."},
    HostErrorText{kNotADocumentError, "The file is not a document."},
    HostErrorText{kDocumentTooNewError, "The document was made by a newer version."},
    HostErrorText{kDocumentDamagedError, "The document is damaged."},
    HostErrorText{kUnknownFileKindError, "The data is of no kind that can be placed."},
    HostErrorText{kNoPictureDataError, "The file is named as a picture but holds no picture."},
    HostErrorText{kPictureCutShortError,
                  "The picture is cut short or damaged: its data ends before the picture does."},
    HostErrorText{kStoryLockedError, "The story is locked: its text cannot be changed."},
    HostErrorText{kDamagedICMLError, "The ICML data is damaged or not ICML."},
    HostErrorText{30477, "The value is not of a type this property or parameter takes."},
    HostErrorText{kScriptMissingValueError, "The script gave no value where one is needed."},
    HostErrorText{kScriptOutOfRangeError, "The value is out of range."},
    HostErrorText{kScriptUnknownIDError, "The object does not support this method or property."},
    HostErrorText{kScriptObjectDeletedError, "The object no longer exists."},
    HostErrorText{kScriptNotTextError, "The object names no text of a story."},
    HostErrorText{111626, "The import made no story."},
    HostErrorText{111639, "The import failed with an internal error."},
};

// A plug-in's block is the 256 numbers that its ID starts.
bool IsInBlockOf(ErrorCode code, PluginID plugin) {
    // Clearing the low eight bits leaves the block: a plug-in with the ID 0x12300 owns the codes
    // 0x12300 to 0x123FF, and 0x12400 belongs to another. A negative code wraps to a high number,
    // -43 to 0xFFFFFFD5, and so falls into a block at the very top.
    return (static_cast<uint32>(code) & ~0xFFu) == (static_cast<uint32>(plugin) & ~0xFFu);
}

// Looks through all error tables of each plug-in whose block holds the code and takes the first
// entry found. utf8 is written on a hit alone. An entry with an empty text is a hit too, unlike an
// empty answer in FindServiceText.
bool FindPlugInText(ErrorCode code, std::string& utf8) {
    for (const PluginID plugin : host::LoadedResourcePlugIns()) {
        if (!IsInBlockOf(code, plugin))
            continue;
        for (const CompiledResource& table : host::FindPlugInResources(plugin, kErrorTableResourceType)) {
            if (host::FindErrorTableText({table.bytes, table.size}, code, utf8))
                return true;
        }
    }
    return false;
}

// The first non-empty answer of a registered error-string service whose block holds the code.
bool FindServiceText(ErrorCode code, PMString& text) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    // Without a registry the count is 0, so the loop that uses the registry does not run.
    const int32 count = registry ? registry->GetServiceProviderCount(kErrorStringService) : 0;
    for (int32 i = 0; i < count; ++i) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kErrorStringService, i));
        InterfacePtr<IErrorStringService> service(provider.get(), UseDefaultIID());
        // The null test has to come first: a provider without the service interface is passed
        // over.
        if (!service || !IsInBlockOf(code, service->GetServicePluginID()))
            continue;
        text = service->GetUserErrorString(code, 0);
        // An empty answer does not end the search, as another service of the same block may know
        // the code.
        if (!text.IsEmpty())
            return true;
    }
    return false;
}

}  // namespace

// The second argument is ignored: the text comes from the table whatever it is.
PMString CErrorStringService::GetUserErrorString(ErrorCode code, int32) { return GetTableText(code); }

bool16 CErrorStringService::HasUserErrorString(ErrorCode code) {
    // A code listed with an empty text therefore counts as having none.
    return GetTableText(code).IsEmpty() ? kFalse : kTrue;
}

// Searches one table, the one whose ID is fTableID, where FindPlugInText takes any error table of
// the plug-in. The result is an empty string if the table is not found or does not list the code.
PMString CErrorStringService::GetTableText(ErrorCode code) const {
    for (const CompiledResource& table : host::FindPlugInResources(fPlugIn, kErrorTableResourceType)) {
        std::string utf8;
        if (table.id == fTableID && host::FindErrorTableText({table.bytes, table.size}, code, utf8))
            return PMString(utf8.c_str());
    }
    return PMString();
}

namespace ErrorUtils {

// The order decides which text wins: a service's answer, then a plug-in's table, then the host's
// own. A plug-in can so replace a host text, but just for codes in its own block. A code that none
// of them knows, say 99999, reads "Error 99999", so a caller still has something to show.
PMString PMGetErrorString(ErrorCode code) {
    PMString text;
    if (FindServiceText(code, text))
        return text;
    std::string utf8;
    if (FindPlugInText(code, utf8))
        return PMString(utf8.c_str());
    for (const HostErrorText& entry : kHostErrorTexts) {
        if (entry.code == code)
            return PMString(entry.text);
    }
    return PMString(("Error " + std::to_string(code)).c_str());
}

}  // namespace ErrorUtils
