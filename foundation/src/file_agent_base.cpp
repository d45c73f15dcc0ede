/*
 * Opens, positions and closes one file fork, keeping the result of the latest file call in
 * fLastError. Open first closes a fork held from before, then retries while the file is busy, and
 * only a successful open sets fFork and fOpen, which Seek and Close test.
 */
#include "foundation/file_agent_base.h"

#include "host/clock.h"

namespace {

constexpr uint32 kRetryDelayTicks = 60;  // one second

int8 PermissionOf(uint32 mode) {
    const bool read = (mode & ZqFileAgentBase::kRead) != 0;
    const bool write = (mode & (ZqFileAgentBase::kWrite | ZqFileAgentBase::kWriteAppend)) != 0;
    // A mode with neither read nor write bits opens for reading.
    if (read && write)
        return fsRdWrPerm;
    return write ? fsWrPerm : fsRdPerm;
}

}  // namespace

OSErr ZqFileAgentBase::Open(const ZqFileSpec& spec, uint32 mode, int32 retries) {
    Close();
    const int8 permission = PermissionOf(mode);
    FSIORefNum fork = 0;
    for (;;) {
        fLastError = spec.OpenDataFork(permission, &fork);
        // Only a busy or refused file is worth waiting for. With retries at 3 there are up to four
        // attempts, one second apart.
        if ((fLastError != opWrErr && fLastError != permErr) || retries <= 0)
            break;
        --retries;
        Delay(kRetryDelayTicks, nullptr);
    }
    if (fLastError != noErr)
        return fLastError;
    fFork = fork;
    fOpen = true;
    // Existing content is dropped only when the masked bits equal kWrite. If this step fails, the
    // error is returned with the fork still open.
    if ((mode & 0x33) == kWrite)
        fLastError = FSSetForkSize(fFork, fsFromStart, 0);
    else if (mode & (kAppend | kWriteAppend))
        fLastError = FSSetForkPosition(fFork, fsFromLEOF, 0);
    return fLastError;
}

OSErr ZqFileAgentBase::Close() {
    if (!fOpen)
        return noErr;
    fLastError = FSCloseFork(fFork);
    fFork = 0;
    fOpen = false;
    return fLastError;
}

int64 ZqFileAgentBase::Seek(int64 offset, uint16 origin) {
    static constexpr uint16 kModes[] = {fsFromStart, fsFromMark, fsFromLEOF};
    if (!fOpen || origin > 2) {
        fLastError = fOpen ? paramErr : rfNumErr;
        return -1;
    }
    fLastError = FSSetForkPosition(fFork, kModes[origin], offset);
    if (fLastError != noErr)
        return -1;
    int64 position = 0;
    fLastError = FSGetForkPosition(fFork, &position);
    return fLastError == noErr ? position : -1;
}
