#pragma once
// Mounted volumes. The root file system is the boot volume; each folder inside the volumes
// folder (by default /Volumes) is a further volume named after that folder. Paths that the
// stand-in hands to Corvel are in the form the host platform uses: an item on a further
// volume is /Volumes/<volume>/..., whatever folder the volume really lives in, and
// /Volumes/<boot volume>/... names the root file system.

#include <string>
#include <string_view>
#include <vector>

#include "host/file_manager.h"

struct HVolumeParam {
    int16 ioVolIndex;          // in: 1 for the boot volume, 2... for the others
    FSVolumeRefNum ioVRefNum;  // out: the volume's reference number
    HFSUniStr255* ioVolName;   // out when not null: the volume's name
    FSRef* ioVolRoot;          // out when not null: the volume's root folder
};
// nsvErr after the last volume.
OSErr PBGetVolumeInfoSync(HVolumeParam* paramBlock);

namespace host {

struct Volume {
    std::u16string name;
    std::string root;  // the real, canonical folder
};

// The boot volume's name (default "Disk").
void SetBootVolumeName(std::u16string name);
// The folder whose sub-folders are the further volumes (default "/Volumes").
void SetVolumesFolder(std::string realPath);

// Boot volume first, then the further volumes by name.
std::vector<Volume> ListVolumes();
// The 1-based index of the volume holding a real canonical path.
int32 VolumeIndexOfRealPath(std::string_view realPath, const std::vector<Volume>& volumes);
// The volume holding a real canonical path, and its index.
Volume VolumeOfRealPath(std::string_view realPath, int32* index);

// Between the platform's path form and the real path on Linux. Both leave other paths as
// they are.
std::string PlatformPathToRealPath(std::string_view platformPath);
std::string RealPathToPlatformPath(std::string_view realPath);

}  // namespace host
