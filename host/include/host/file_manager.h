#pragma once
// The File Manager calls Corvel makes, on the real file system: item references, catalog
// information and data forks. Names cross these calls in the HFS form, where '/' is an
// ordinary character (stored on disk as ':') and ':' cannot occur.

#include "host/ids.h"

using OSErr = int16;
using OSStatus = int32;
using OSType = uint32;
using Boolean = uint8;
using UInt8 = uint8;
using UniChar = UTF16TextChar;
using UniCharCount = unsigned long;
using ByteCount = unsigned long;
using ItemCount = unsigned long;
using TextEncoding = uint32;
using FSVolumeRefNum = int16;
using FSIORefNum = int32;
using FSCatalogInfoBitmap = uint32;

// File Manager error numbers.
constexpr OSErr noErr = 0;
constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;  // no such volume
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;  // bad name
constexpr OSErr eofErr = -39;
constexpr OSErr posErr = -40;   // position before the start of the fork
constexpr OSErr tmfoErr = -42;  // too many files open
constexpr OSErr fnfErr = -43;   // file not found
constexpr OSErr wPrErr = -44;   // write-protected volume
constexpr OSErr fBsyErr = -47;
constexpr OSErr dupFNErr = -48;
constexpr OSErr opWrErr = -49;  // already open for writing
constexpr OSErr paramErr = -50;
constexpr OSErr rfNumErr = -51;  // no such open fork
constexpr OSErr permErr = -54;
constexpr OSErr wrPermErr = -61;  // writing a fork opened for reading
constexpr OSErr dirNFErr = -120;  // folder not found
constexpr OSErr userCanceledErr = -128;
constexpr OSErr notAFileErr = -1302;  // a folder, a FIFO or a device where a file was wanted

// A reference to an existing file or folder. Opaque to its users; all zero is no reference.
struct FSRef {
    uint8 hidden[80];
};

// A name of up to 255 UTF-16 units.
struct HFSUniStr255 {
    uint16 length;
    UniChar unicode[255];
};

enum : FSCatalogInfoBitmap {
    kFSCatInfoNone = 0,
    kFSCatInfoNodeFlags = 0x00000002,
    kFSCatInfoVolume = 0x00000004,
    kFSCatInfoParentDirID = 0x00000008,
    kFSCatInfoNodeID = 0x00000010,
    kFSCatInfoPermissions = 0x00000400,
    kFSCatInfoDataSizes = 0x00004000,
};
enum : uint16 { kFSNodeIsDirectoryMask = 0x0010 };
// The node ID of every volume's root folder.
constexpr uint32 fsRtDirID = 2;

// Owner, group and the POSIX mode (the item's type bits with its permission bits).
struct FSPermissionInfo {
    uint32 userID;
    uint32 groupID;
    uint8 reserved1;
    uint8 userAccess;
    uint16 mode;
    uint16 reserved2;
};

struct FSCatalogInfo {
    uint16 nodeFlags;  // kFSNodeIsDirectoryMask for a folder
    FSVolumeRefNum volume;
    uint32 parentDirID;
    uint32 nodeID;
    FSPermissionInfo permissions;
    uint64 dataLogicalSize;  // bytes in the data fork (0 for a folder)
};

constexpr TextEncoding kTextEncodingUnknown = 0xFFFF;

// Resolves a UTF-8 POSIX path, following symbolic links; *isDirectory (when given) says
// whether the item is a folder. fnfErr when it does not exist, dirNFErr when a folder on
// the way is missing.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The item called `name` (HFS form) inside the folder `parent`, not following a symbolic
// link in that last step. fnfErr when there is none; bdNamErr for an empty name or one
// holding ':' or a zero unit.
OSErr FSMakeFSRefUnicode(const FSRef* parent, UniCharCount nameLength, const UniChar* name,
                         TextEncoding textEncodingHint, FSRef* newRef);
// The item's POSIX path as zero-terminated UTF-8. bdNamErr when it does not fit.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, uint32 maxPathSize);
// What `whichInfo` asks for, the item's name (a volume root answers the volume's name) and
// its parent folder (none for a volume root). Any output may be null. fnfErr when the item
// is gone, paramErr for a null or zero reference.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, void* fsSpec, FSRef* parentRef);
// Data forks. Only the data fork exists (its name is empty).
enum : int8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum : uint16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

OSErr FSGetDataForkName(HFSUniStr255* dataForkName);
// opWrErr when the process has the file open for writing already and write access is asked.
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, int8 permissions,
                 FSIORefNum* forkRefNum);
// Reads at the position; eofErr (with *actualCount the bytes read) when the end comes first.
OSErr FSReadFork(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount);
OSErr FSWriteFork(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount);
OSErr FSGetForkPosition(FSIORefNum forkRefNum, int64* position);
OSErr FSSetForkPosition(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset);
OSErr FSGetForkSize(FSIORefNum forkRefNum, int64* forkSize);
OSErr FSSetForkSize(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset);
OSErr FSCloseFork(FSIORefNum forkRefNum);

namespace host {

// The File Manager number of an errno value.
OSErr OSErrFromErrno(int error);

}  // namespace host
