/*
 * Keeps one UID as persistent data and joins it with the object's own database when a full
 * reference is asked for.
 */
#include "host/persist_uid_data.h"

#include "host/database.h"
#include "host/stream_xfer.h"

void CPersistUIDRefData::Set(UID uid) {
    // Setting the same UID again does not reach PreDirty.
    if (uid == fUID)
        return;
    PreDirty();
    fUID = uid;
}

UIDRef CPersistUIDRefData::GetRef() const { return UIDRef(GetBoss()->GetDataBase(), fUID); }

void CPersistUIDRefData::ReadWrite(IPMStream* stream, ImplementationID) {
    // A version of 0 leaves fUID as it was.
    if (XferVersion(stream, 1) == 0)
        return;
    XferUID(stream, fUID);
}
