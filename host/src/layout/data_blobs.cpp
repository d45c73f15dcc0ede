// The document's data blobs: one map from key to bytes on the document's root, saved with it in
// key order, and the utilities that reach the same map.

#include "host/data_blobs.h"

#include <cstring>
#include <map>
#include <vector>

#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Stores byte blobs under 32-bit keys in a map that is written and read with the object's own
// stream data. The map holds no empty blob: writing zero bytes removes the key and reading drops
// empty entries, so a size of 0 means the key is absent. The utilities class has no state of its
// own; it finds the map through the object they share and forwards its calls there. Changes to
// single blobs call PreDirty before they touch the map.
class DataBlobs final : public CPMUnknown<IDataBlobs> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetBlobSize(uint32 key) const override {
        const auto found = fBlobs.find(key);
        return found == fBlobs.end() ? 0 : static_cast<int32>(found->second.size());
    }

    int32 ReadBlob(uint32 key, void* buffer, int32 size) const override {
        const auto found = fBlobs.find(key);
        if (!buffer || size <= 0 || found == fBlobs.end())
            return 0;
        // The smaller of buffer and blob is copied and that count returned: a 10-byte blob read
        // with size 4 gives its first 4 bytes, with size 16 all 10.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), found->second.size());
        std::memcpy(buffer, found->second.data(), n);
        return static_cast<int32>(n);
    }

    ErrorCode WriteBlob(uint32 key, const void* bytes, int32 size) override {
        if (size < 0 || (size > 0 && !bytes))
            return kFailure;
        if (size == 0)
            return RemoveBlob(key);
        PreDirty();
        const auto* first = static_cast<const uint8*>(bytes);
        // assign replaces the former bytes whole, so a shorter blob leaves no tail of a longer one
        // behind; operator[] makes the entry when the key is new.
        fBlobs[key].assign(first, first + size);
        return kSuccess;
    }

    ErrorCode RemoveBlob(uint32 key) override {
        const auto found = fBlobs.find(key);
        // A missing key counts as removed: the answer is success, without a PreDirty call.
        if (found == fBlobs.end())
            return kSuccess;
        PreDirty();
        fBlobs.erase(found);
        return kSuccess;
    }

    // A count, then each key with its bytes, in key order.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        int32 count = static_cast<int32>(fBlobs.size());
        if (!XferCount(stream, count, sizeof(uint32) + sizeof(int32)))
            return;
        if (!stream->IsReading()) {
            for (auto& [key, bytes] : fBlobs) {
                uint32 k = key;
                XferUInt32(stream, k);
                XferBytes(stream, bytes);
            }
            return;
        }
        // Reading replaces the map rather than merging into it, so keys that are not in the stream
        // do not survive.
        fBlobs.clear();
        for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
            uint32 key = 0;
            std::vector<uint8> bytes;
            XferUInt32(stream, key);
            XferBytes(stream, bytes);
            if (!bytes.empty())
                fBlobs[key] = std::move(bytes);
        }
    }

private:
    std::map<uint32, std::vector<uint8>> fBlobs;
};

class DataBlobUtils final : public CPMUnknown<IDataBlobUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode StoreBlob(uint32 key, const void* bytes, int32 size) override {
        // The query on this same object works because registration adds both interfaces to
        // kDocBoss; without the map's interface the call ends in kFailure.
        InterfacePtr<IDataBlobs> blobs(this, UseDefaultIID());
        return blobs ? blobs->WriteBlob(key, bytes, size) : kFailure;
    }

    ErrorCode RemoveBlob(uint32 key) override {
        InterfacePtr<IDataBlobs> blobs(this, UseDefaultIID());
        return blobs ? blobs->RemoveBlob(key) : kFailure;
    }
};

}  // namespace

void RegisterDataBlobClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDataBlobsImpl, &MakeImplementation<DataBlobs>, &ReadWriteImplementation<DataBlobs>},
        {kDataBlobUtilsImpl, &MakeImplementation<DataBlobUtils>},
    };
    static const AddIn kAddIns[] = {
        {kDocBoss,
         {{PMIID{IDataBlobs::kDefaultIID}, kDataBlobsImpl},
          {PMIID{IDataBlobUtils::kDefaultIID}, kDataBlobUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
