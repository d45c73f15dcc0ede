#pragma once
// An open data fork and the last File Manager error met on it.

#include "foundation/file_identity.h"
#include "host/file_manager.h"

class ZqFileAgentBase {
public:
    // Mode bits of Open.
    enum : uint32 { kRead = 0x01, kWrite = 0x02, kAppend = 0x10, kWriteAppend = 0x20 };

    ZqFileAgentBase() = default;
    ZqFileAgentBase(const ZqFileAgentBase&) = delete;
    ZqFileAgentBase& operator=(const ZqFileAgentBase&) = delete;
    ~ZqFileAgentBase() { Close(); }

    // Opens the file's data fork for reading, writing or both as the mode bits say, retrying
    // once a second, `retries` times, while another opener holds it (-49) or access is denied
    // (-54). A write-only open empties the fork; an appending one starts at its end. The error,
    // 0 when open, stays as the last error.
    OSErr Open(const ZqFileSpec& spec, uint32 mode, int32 retries);
    // Closes the fork when one is open; the close's result becomes the last error.
    OSErr Close();
    // Positions the fork from the start (origin 0), its current position (1) or its end (2).
    // The new position, or -1 with the error kept.
    int64 Seek(int64 offset, uint16 origin);

    bool IsOpen() const { return fOpen; }
    OSErr GetLastError() const { return fLastError; }
    FSIORefNum GetForkReference() const { return fFork; }

protected:
    FSIORefNum fFork = 0;  // 0 = none
    OSErr fLastError = noErr;
    bool fOpen = false;
};
