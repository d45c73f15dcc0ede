#pragma once
// Failure on demand: what tests switch on to see how Corvel copes. The host program never
// calls these; their state lives in the host library itself.

#include <cstdint>

namespace host::testing {

// The allocation after `afterCount` further successful ones fails (once); -1 switches it off.
void FailAllocation(std::int64_t afterCount);
void ClearAllocationFailure();

}  // namespace host::testing

namespace host::testing {

// While set, CFNumberFormatterCreate answers null.
void FailNumberFormatterCreation(bool fail);

}  // namespace host::testing

namespace host::testing {

// The File Manager calls that tests can make fail.
enum class FileOperation {
    kMakeRef,       // FSPathMakeRef, FSMakeFSRefUnicode
    kMakePath,      // FSRefMakePath
    kCatalogInfo,   // FSGetCatalogInfo
    kFindFolder,    // FSFindFolder
    kVolumeInfo,    // PBGetVolumeInfoSync
    kOpenFork,      // FSOpenFork
    kReadFork,      // FSReadFork
    kWriteFork,     // FSWriteFork
    kForkPosition,  // FSGetForkPosition, FSSetForkPosition
    kForkSize,      // FSGetForkSize, FSSetForkSize
    kCloseFork,     // FSCloseFork (the fork is closed all the same)
    kMakeFile,      // AFile::MakeFile
    kCopyFile,      // FileUtils::CopyFile
    kOpenFile,      // FileUtils::OpenFile
    kWriteOutput,   // host::ReplaceFile's write, as a full disk fails it (the old file kept)
};
// Every later call of the operation answers `number` until it is set to 0 (noErr); the calls
// that answer a bool or a pointer fail with false or null.
void FailFileOperation(FileOperation operation, int number);
void ClearFileOperationFailures();

}  // namespace host::testing

namespace host::testing {

// While set, the copy command (5126) copies a frame's picture even when asked to leave it out,
// as it did before that request existed: for tests that compare the two.
void CopyLeftOutPictures(bool copy);

}  // namespace host::testing
