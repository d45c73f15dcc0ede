#pragma once
// The Folder Manager: where the platform's standard folders are. Each (domain, folder type)
// has a folder; tests point them at temporary folders.

#include <string>

#include "host/file_manager.h"

enum : FSVolumeRefNum {
    kOnAppropriateDisk = -32767,
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kNetworkDomain = -32764,
    kUserDomain = -32763,
};

enum : OSType {
    kCurrentUserFolderType = 0x63757372,         // 'cusr': the home folder
    kPreferencesFolderType = 0x70726566,         // 'pref'
    kDocumentsFolderType = 0x646F6373,           // 'docs'
    kApplicationSupportFolderType = 0x61737570,  // 'asup': the roaming folder
    kTemporaryFolderType = 0x74656D70,           // 'temp'
};

// The folder of the domain and type; fnfErr when there is none or, unless asked to create
// it, when it does not exist.
OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);

// The home folder in the platform's path form, as the platform's Foundation answers it.
class NSString;
NSString* NSHomeDirectory();

namespace host {

// Sets the real folder of a domain and type; an empty path puts back the default. The user
// domain's folders other than the home follow the home folder unless set themselves.
void SetFolder(FSVolumeRefNum domain, OSType folderType, std::string realPath);
void SetHomeFolder(std::string realPath);
// The real folder of a domain and type, empty when there is none.
std::string GetFolder(FSVolumeRefNum domain, OSType folderType);
void ResetFolders();

}  // namespace host
