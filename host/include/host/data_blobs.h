#pragma once
// Byte blobs that a plug-in keeps on a document under 32-bit keys, saved with the document: the
// blob interface (90908) reads and writes them, the blob utilities (90909) store and remove them
// for callers that hold only the object. Both work on one map on the document's root.

#include "host/pm_unknown.h"

class IDataBlobs : public IPMUnknown {
public:
    enum { kDefaultIID = 90908 };
    // 3: the blob's size in bytes; 0 for a key without a blob.
    virtual int32 GetBlobSize(uint32 key) const = 0;
    // 4: copies up to `size` bytes of the blob into the buffer; the bytes copied (0 without a
    // blob or a buffer).
    virtual int32 ReadBlob(uint32 key, void* buffer, int32 size) const = 0;
    // 5: replaces the blob by `size` bytes (an empty blob removes it); 0, or 1 for a negative
    // size or a missing buffer.
    virtual ErrorCode WriteBlob(uint32 key, const void* bytes, int32 size) = 0;
    // 6: removes the blob; 0 also when there was none.
    virtual ErrorCode RemoveBlob(uint32 key) = 0;
};

class IDataBlobUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 90909 };
    // 3, 4: as 90908's write and remove.
    virtual ErrorCode StoreBlob(uint32 key, const void* bytes, int32 size) = 0;
    virtual ErrorCode RemoveBlob(uint32 key) = 0;
};
