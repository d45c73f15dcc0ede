/*
 * Turns a document database into a block of bytes and back, and saves and opens such blocks as
 * files. The block holds the magic, the version, the root and next UIDs, the object count, the
 * objects with their implementations' data, and last a CRC of everything before it. Reading first
 * parses the whole block into a list and only then builds the database, so a broken layout is
 * found before any object is made. Data that no implementation here can take is kept as opaque
 * bytes and written out again on saving. An opened document is handed to AdoptDocument before the
 * responders hear of it.
 */
#include "host/document_file.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <zlib.h>

#include "host/doc_signals.h"
#include "host/document.h"
#include "host/file_manager.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/text_model.h"
#include "host/volumes.h"
#include "host/whole_file.h"
#include "model/byte_buffer.h"
#include "model/persistent_data.h"
#include "model/utf_text.h"

namespace host {
namespace {

constexpr uint8 kMagic[8] = {'H', 'D', 'O', 'C', '\r', '\n', 0x1A, '\n'};
// UID, class and implementation count.
constexpr std::size_t kObjectHeaderSize = 4 + 4 + 2;
// The ID and the length of the data that follows.
constexpr std::size_t kImplementationHeaderSize = 4 + 4;

// The lowest byte goes first whatever the machine's own order: 0x12345678 is written as 78 56 34
// 12. Reader puts the bytes together the same way.
void PutU32(std::vector<uint8>& out, uint32 value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8>(value >> (8 * i)));
}

void PutU16(std::vector<uint8>& out, uint16 value) {
    out.push_back(static_cast<uint8>(value));
    out.push_back(static_cast<uint8>(value >> 8));
}

uint32 Crc32(const uint8* bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GB a call.
    for (std::size_t at = 0; at < size;) {
        // Pieces of at most 1 GiB, each continuing from the last CRC, give the same value as one
        // pass: 2.5 GiB takes three calls.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size - at, 1u << 30));
        crc = crc32(crc, bytes + at, piece);
        at += piece;
    }
    return static_cast<uint32>(crc);
}

// U32, U16 and Take do not check the bounds; the caller must ask Has first. That also keeps fAt
// from passing fSize, so the subtraction in Has and Remaining can't wrap.
class Reader {
public:
    Reader(const uint8* bytes, std::size_t size) : fBytes(bytes), fSize(size) {}
    // Compares with what is left instead of adding count to fAt, as a sum with a huge length could
    // overflow.
    bool Has(std::size_t count) const { return fSize - fAt >= count; }
    std::size_t Remaining() const { return fSize - fAt; }
    uint32 U32() {
        uint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32>(fBytes[fAt++]) << (8 * i);
        return value;
    }
    uint16 U16() {
        const auto value = static_cast<uint16>(fBytes[fAt] | (fBytes[fAt + 1] << 8));
        fAt += 2;
        return value;
    }
    const uint8* Take(std::size_t count) {
        const uint8* start = fBytes + fAt;
        fAt += count;
        return start;
    }

private:
    const uint8* fBytes;
    std::size_t fSize;
    std::size_t fAt = 0;
};

// Points into the bytes given to ReadDocumentBytes and owns nothing, so it must not outlive them.
struct ParsedImplementation {
    ImplementationID id;
    const uint8* bytes;
    std::size_t size;
};

struct ParsedObject {
    UID uid;
    ClassID cls;
    std::vector<ParsedImplementation> implementations;
};

// Every parent knows its children and every child its parent, and no chain of parents loops:
// the walks over the tree end.
bool HierarchyIsSound(IDataBase* db) {
    const std::vector<UID> uids = db->GetUIDs();
    for (UID uid : uids) {
        InterfacePtr<IHierarchy> node(db, uid, UseDefaultIID());
        if (!node)
            continue;
        const UID parent = node->GetParentUID();
        if (parent != kInvalidUID) {
            InterfacePtr<IHierarchy> up(db, parent, UseDefaultIID());
            // A negative index means that the parent does not list this object as its child.
            if (!up || up->GetChildIndex(uid) < 0)
                return false;
        }
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> child(db, node->GetChildUID(i), UseDefaultIID());
            if (!child || child->GetParentUID() != uid)
                return false;
        }
    }
    // Every parent has a hierarchy now; no chain of parents may be longer than the objects.
    for (UID uid : uids) {
        // The checks above pass for two objects that are each other's parent and child, so loops
        // need a pass of their own. With 3 objects a sound chain has at most 2 steps; a loop
        // reaches a fourth step and fails.
        std::size_t steps = 0;
        for (InterfacePtr<IHierarchy> node(db, uid, UseDefaultIID());
             node && node->GetParentUID() != kInvalidUID;
             node = InterfacePtr<IHierarchy>(db, node->GetParentUID(), UseDefaultIID())) {
            if (++steps > uids.size())
                return false;
        }
    }
    return true;
}

}  // namespace

// The same database state gives the same order of implementations on each save, because they are
// sorted by ID and not left in the order of the two sources.
std::vector<uint8> WriteDocumentBytes(IDataBase* db) {
    std::vector<uint8> out(std::begin(kMagic), std::end(kMagic));
    const std::vector<UID> uids = db->GetUIDs();
    PutU32(out, kDocumentFormatVersion);
    PutU32(out, db->GetRootUID());
    PutU32(out, db->GetNextUID());
    PutU32(out, static_cast<uint32>(uids.size()));
    for (UID uid : uids) {
        Boss* boss = db->FindBoss(uid);
        PutU32(out, uid);
        PutU32(out, static_cast<uint32>(boss->GetClass()));
        // Known and opaque implementations alike in the order of their IDs, so a document
        // written back without a plug-in keeps its bytes.
        std::vector<std::pair<ImplementationID, std::vector<uint8>>> implementations;
        for (const PersistentImplementation& persistent : PersistentImplementations(boss->GetClass()))
            implementations.emplace_back(persistent.info->id, WritePersistentData(boss, *persistent.info));
        for (const Boss::OpaqueData& opaque : boss->KeptOpaque())
            implementations.emplace_back(opaque.impl, opaque.bytes);
        std::sort(implementations.begin(), implementations.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        PutU16(out, static_cast<uint16>(implementations.size()));
        for (const auto& [id, data] : implementations) {
            PutU32(out, static_cast<uint32>(id));
            PutU32(out, static_cast<uint32>(data.size()));
            out.insert(out.end(), data.begin(), data.end());
        }
    }
    // The CRC is worked out before its own four bytes are added, so it covers all the rest, the
    // magic included.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

// The error starts as damaged, so a plain null return below reports damage; the other cases set
// their own code first. Opaque data is copied out of the given bytes.
std::unique_ptr<IDataBase> ReadDocumentBytes(const uint8* bytes, std::size_t size, ErrorCode* error) {
    *error = kDocumentDamagedError;
    if (!bytes || size < sizeof(kMagic) || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) {
        *error = kNotADocumentError;
        return nullptr;
    }
    Reader header(bytes + sizeof(kMagic), size - sizeof(kMagic));
    if (!header.Has(4))
        return nullptr;
    // The version is looked at before the CRC: a newer format may be laid out differently and
    // should be reported as too new, not as damaged.
    const uint32 version = header.U32();
    if (version > kDocumentFormatVersion) {
        *error = kDocumentTooNewError;
        return nullptr;
    }
    if (version == 0)
        return nullptr;
    // The 16 bytes are the version, root, next UID and count, and the 4 are the CRC, so the
    // shortest block has 8 + 16 + 4 = 28 bytes. The unchecked reads and subtractions below rely on
    // this.
    if (size < sizeof(kMagic) + 16 + 4)
        return nullptr;
    Reader tail(bytes + size - 4, 4);
    if (tail.U32() != Crc32(bytes, size - 4))
        return nullptr;

    // Begins after the magic and version, at byte 12, and stops before the CRC.
    Reader in(bytes + sizeof(kMagic) + 4, size - sizeof(kMagic) - 4 - 4);
    const UID root = in.U32();
    const UID next = in.U32();
    const uint32 count = in.U32();
    // Bounds the reserve below by what the bytes could hold: with 100 bytes left, a count above 10
    // is refused before memory is asked for.
    if (count > in.Remaining() / kObjectHeaderSize)
        return nullptr;
    std::vector<ParsedObject> objects;
    objects.reserve(count);
    bool rootSeen = false;
    for (uint32 n = 0; n < count; ++n) {
        if (!in.Has(kObjectHeaderSize))
            return nullptr;
        // Values in braces are evaluated from left to right, so the UID is read before the class,
        // as they were written.
        ParsedObject object{in.U32(), ClassID{in.U32()}, {}};
        const uint16 implementations = in.U16();
        // UIDs ascend, are never 0 and stay below the next UID to hand out.
        if (object.uid == kInvalidUID || object.uid >= next ||
            (!objects.empty() && object.uid <= objects.back().uid))
            return nullptr;
        rootSeen = rootSeen || object.uid == root;
        for (uint16 i = 0; i < implementations; ++i) {
            if (!in.Has(kImplementationHeaderSize))
                return nullptr;
            const ImplementationID id{in.U32()};
            const uint32 length = in.U32();
            if (!in.Has(length))
                return nullptr;
            object.implementations.push_back({id, in.Take(length), length});
        }
        objects.push_back(std::move(object));
    }
    // Bytes left over, or a root that is not among the objects, count as damage.
    if (in.Remaining() != 0 || !rootSeen)
        return nullptr;

    auto db = std::make_unique<IDataBase>(IDataBase::Empty{});
    db->SetRootAndNextUID(root, next);
    // All objects are restored before any data is read, so an implementation being read can
    // already find objects that stand later in the file.
    for (const ParsedObject& object : objects)
        db->RestoreUID(object.uid, object.cls);
    for (const ParsedObject& object : objects) {
        Boss* boss = db->FindBoss(object.uid);
        for (const ParsedImplementation& implementation : object.implementations) {
            const ImplementationInfo* info = FindImplementation(implementation.id);
            InterfacePtr<IPMUnknown> target(
                info && info->readWrite ? boss->QueryImplementation(implementation.id) : nullptr);
            // Reached when the ID is unknown, the implementation has no persistent data, or this
            // boss lacks it. WriteDocumentBytes puts the kept bytes back in their place by ID.
            if (!target) {
                boss->Opaque().push_back(
                    {implementation.id,
                     std::vector<uint8>(implementation.bytes, implementation.bytes + implementation.size)});
                continue;
            }
            // Data of a newer version makes the document one of a newer program; an
            // implementation that reads past its own bytes is damage.
            const StreamState state =
                ReadPersistentData(boss, *info, implementation.bytes, implementation.size);
            if (state == kStreamStateFailure)
                *error = kDocumentTooNewError;
            if (state != kStreamStateGood)
                return nullptr;
        }
    }
    // Runs after all the data is in, for only then does each object have its final parent and
    // children.
    if (!HierarchyIsSound(db.get()))
        return nullptr;
    // Whatever restoring did to the flag, a document just read counts as unchanged.
    db->SetModified(kFalse);
    *error = kSuccess;
    return db;
}

// If writing fails, the database keeps its former file and its modified flag, so it still counts
// as unsaved.
ErrorCode SaveDocument(IDataBase* db, const IDFile& file) {
    // Written beside the file and renamed over it: a save that fails leaves the old file whole.
    const std::vector<uint8> bytes = WriteDocumentBytes(db);
    const OSErr error =
        WriteWholeFile(PlatformPathToRealPath(UTF8FromUTF16(file.GetPath().GetText().View())),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (error != noErr)
        return error;
    db->SetSysFile(file);
    db->SetModified(kFalse);
    return kSuccess;
}

// Returns null with the error set on failure.
IDataBase* OpenDocument(const IDFile& file, ErrorCode* error) {
    // Only a regular file is read: opening a FIFO waits for a writer, and a device need not end.
    struct stat info {};
    const std::string path = PlatformPathToRealPath(UTF8FromUTF16(file.GetPath().GetText().View()));
    // A failing stat is not an error yet; the stream below then fails to open, and the file is
    // reported as not found or unreadable.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = notAFileErr;
        return nullptr;
    }
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) {
        *error = file.Exists() ? ioErr : fnfErr;
        return nullptr;
    }
    // Seeking to the end gives the size; the second seek is needed so that the read starts at the
    // first byte.
    const uint64 size = stream->Seek(0, kSeekFromEnd);
    stream->Seek(0, kSeekFromStart);
    // XferByte takes its count as an int32, so a larger size could not be passed on.
    if (size > static_cast<uint64>(INT32_MAX)) {
        *error = kDocumentDamagedError;
        return nullptr;
    }
    std::vector<uint8> bytes(static_cast<std::size_t>(size));
    if (stream->XferByte(bytes.data(), static_cast<int32>(bytes.size())) !=
        static_cast<int32>(bytes.size())) {
        *error = ioErr;
        return nullptr;
    }
    std::unique_ptr<IDataBase> db = ReadDocumentBytes(bytes.data(), bytes.size(), error);
    if (!db)
        return nullptr;
    db->SetSysFile(file);
    // The move leaves db empty, so from here on only the returned pointer may be used.
    IDataBase* document = AdoptDocument(std::move(db));
    SignalDocumentResponders(kOpenDocSignalResponderService, UIDRef(document, document->GetRootUID()), file);
    return document;
}

}  // namespace host
