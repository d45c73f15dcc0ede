// The core's own records in a saved document, on any bytes: the first byte picks the record, the
// rest is its stored data. Each is read into a new document as opening a saved one reads it:
// the persistent records (a story's name, the prototype reference, the data-import preferences)
// through the host's read stream into their object, the text attributes (mark, mark reference,
// sub-story name) from their value bytes. Damaged data answers a failed read or leaves the value
// as it was, never a crash, a hang or a huge allocation. What was read is then saved and opened
// again, which must give the same document, and a record whose stored form has one spelling
// must write back exactly the bytes it read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core_plug_in.h"
#include "engine/corvel_utils.h"
#include "engine/data_import_preferences.h"
#include "engine/story_names.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/memory_xfer_bytes.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/object_model.h"
#include "host/persist_uid_data.h"
#include "host/persistence.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

enum Record : uint8_t { kStoryName, kPrototypeReference, kPreferences, kMark, kMarkRef, kSubStory, kRecords };

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// The stored bytes of the object's implementation behind `iid`, without the implementation's ID
// that precedes them.
std::string StoredBytes(const UIDRef& object, PMIID iid) {
    InterfacePtr<IPMUnknown> target(object, iid);
    InterfacePtr<IPMPersist> persist(target.get(), UseDefaultIID());
    InterfacePtr<IImplementationIDs> ids(target.get(), UseDefaultIID());
    Check(persist && ids);
    ZqMemoryXferBytes sink;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
    Check(persist->WriteImplementation(stream.get(), ids->GetImplementationID(iid)) != kFalse);
    stream->Close();
    const ZqMemoryBlock* block = sink.GetBlock();
    Check(block && block->length >= 4);
    return std::string(reinterpret_cast<const char*>(block->Bytes()) + 4, block->length - 4);
}

// Reads the bytes into the object's implementation behind `iid`; false when the data is
// damaged or newer, as the document reader finds it. `used` is how many bytes the read took.
bool ReadRecord(const UIDRef& object, PMIID iid, const uint8_t* data, size_t size, size_t* used) {
    InterfacePtr<IPMUnknown> target(object, iid);
    InterfacePtr<IPMPersist> persist(target.get(), UseDefaultIID());
    InterfacePtr<IImplementationIDs> ids(target.get(), UseDefaultIID());
    Check(persist && ids);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data, size);
    const bool read = persist->ReadImplementation(stream.get(), ids->GetImplementationID(iid), 0) != kFalse;
    *used = static_cast<size_t>(stream->Seek(0, kSeekFromCurrent));
    return read;
}

// The value bytes of the attribute of class `cls` over the story's first character.
std::string AttributeBytesAt(IDataBase* db, UID story, ClassID cls) {
    InterfacePtr<ITextScanner> scanner(db, story, UseDefaultIID());
    Check(static_cast<bool>(scanner));
    int32 length = 0;
    InterfacePtr<IAttributeIdentity> found(static_cast<IAttributeIdentity*>(
        scanner->QueryAttributeAt(0, cls, PMIID{IAttributeIdentity::kDefaultIID}, &length)));
    Check(static_cast<bool>(found));
    return found->GetValueBytes();
}

// Saves the document and opens it again: the copy must open and save to the same bytes.
std::unique_ptr<IDataBase> SaveAndReopen(IDataBase* db) {
    const std::vector<uint8> saved = host::WriteDocumentBytes(db);
    ErrorCode error = kFailure;
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(saved.data(), saved.size(), &error);
    Check(copy && error == kSuccess);
    Check(host::WriteDocumentBytes(copy.get()) == saved);
    return copy;
}

// A persistent record read into the new document's object. A record whose format has one
// spelling for each value writes back exactly the bytes it took.
void FuzzPersistent(IDataBase* db, UID story, Record record, const uint8_t* data, size_t size) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    const UIDRef object = record == kStoryName ? UIDRef(db, story) : document->GetDocWorkSpace();
    const PMIID iid = record == kStoryName            ? IID_ISTORYNAMEDATA
                      : record == kPrototypeReference ? IID_ICORVELPROTOTYPEREF
                                                      : IID_IDATAIMPORTPREFERENCES;
    size_t used = 0;
    if (!ReadRecord(object, iid, data, size, &used))
        return;
    const std::string stored = StoredBytes(object, iid);
    if (record != kPreferences)
        Check(stored == std::string(reinterpret_cast<const char*>(data), used));
    std::unique_ptr<IDataBase> copy = SaveAndReopen(db);
    Check(StoredBytes(UIDRef(copy.get(), object.GetUID()), iid) == stored);

    if (record == kPreferences) {
        // What the record promises whatever it was read from: a terminated folder, no padding.
        InterfacePtr<IDataImportPreferences> preferences(object, IID_IDATAIMPORTPREFERENCES);
        ImportOptions options;
        preferences->GetOptions(&options);
        Check(options.reserved == 0 && DownloadsFolderLength(options) < kDownloadsFolderCapacity);
    }
    if (record != kPrototypeReference)
        return;
    // A reference to anything but a story names no prototype, and the next one set replaces it
    // whatever it named.
    UIDRef prototype;
    if (UtilsBoss::QueryUtils<ICorvelUtils>()->GetPrototypeStory(document.get(), &prototype))
        Check(static_cast<bool>(InterfacePtr<ITextModel>(prototype, UseDefaultIID())));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPrototypeStoryCmdBoss));
    command->SetItemList(UIDList(db, story));
    Check(CmdUtils::ProcessCommand(command.get()) == kSuccess);
    Check(InterfacePtr<IPersistUIDData>(object, IID_ICORVELPROTOTYPEREF)->GetUID() == story);
}

// An attribute whose value is read from the bytes, applied to the story's text, saved and opened
// again.
void FuzzAttribute(IDataBase* db, UID story, Record record, const uint8_t* data, size_t size) {
    const ClassID cls = record == kMark ? kTAMarkBoss : record == kMarkRef ? kTAMarkRefBoss : kTASubStoryBoss;
    InterfacePtr<IAttributeIdentity> attribute(
        static_cast<IAttributeIdentity*>(CreateObject(cls, PMIID{IAttributeIdentity::kDefaultIID})));
    Check(static_cast<bool>(attribute));
    const std::string unset = attribute->GetValueBytes();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    attribute->SetValueBytes(bytes);
    const std::string value = attribute->GetValueBytes();
    // Data too short for a value leaves it unset; the mark and the sub-story name keep every
    // field as read (the mark reference stores its flags as 0 or 1).
    if (record != kMarkRef)
        Check(value == unset || bytes.compare(0, value.size(), value) == 0);

    InterfacePtr<IPMUnknown> copy(host::CloneAttribute(attribute.get()));
    Check(copy && host::AttributesEqual(attribute.get(), copy.get()));

    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<ITextAttributeUtils> utils(UtilsBoss::QueryUtils<ITextAttributeUtils>());
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(model.get(), 0, 2, attribute.get(), host::kCharAttrStrandBoss));
    Check(apply && CmdUtils::ProcessCommand(apply.get()) == kSuccess);
    Check(AttributeBytesAt(db, story, cls) == value);
    std::unique_ptr<IDataBase> reopened = SaveAndReopen(db);
    Check(AttributeBytesAt(reopened.get(), story, cls) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadCorePlugInOnce();
    if (size == 0)
        return 0;
    const auto record = static_cast<Record>(data[0] % kRecords);
    IDataBase* db = host::NewDocument();
    const UID story = host::NewStory(db, u"text");
    if (record <= kPreferences)
        FuzzPersistent(db, story, record, data + 1, size - 1);
    else
        FuzzAttribute(db, story, record, data + 1, size - 1);
    host::CloseDocument(db);
    return 0;
}
