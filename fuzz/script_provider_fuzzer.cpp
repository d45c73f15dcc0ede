// Script requests come from scripts anyone writes: whatever methods, properties, parameters and
// values they carry, the core's script provider must answer with a code, give every failure a
// text of its own, leave the document as it was when it refuses a method, and never crash or
// hang. Each input is a run of requests over a small document (a prototype, a target story and
// text of it) and a second document whose prototype is locked.
//
// A request is: a byte for get, put or method; an ID; an object; a parameter count and the
// parameters, each an ID and a value. An ID is one of the core's methods, properties and
// parameters by a byte below their count, else the next four bytes. A value's first byte picks
// its kind; lists nest up to three deep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core_plug_in.h"
#include "docmodel/icml.h"
#include "engine/corvel_errors.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "foundation/host_strings.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/icml.h"
#include "host/persist_uid_data.h"
#include "host/pm_stream.h"
#include "host/script_engine.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

constexpr ScriptID kIDs[] = {
    // Methods.
    "ZQDS"_sid, "ZQDI"_sid, "ZQXL"_sid, "ZQDA"_sid, "ZQUH"_sid,
    // Properties.
    "ZQPR"_sid, "ZQNM"_sid, "ZQSS"_sid, "ZQTM"_sid, "ZQMR"_sid, "ZQlp"_sid, "ZQpw"_sid, "ZQus"_sid,
    "ZQpi"_sid,
    // Parameters.
    "OVdl"_sid, "OVpr"_sid, "OVta"_sid, "OVst"_sid, "OVfr"_sid, "OVlr"_sid, "OVfm"_sid, "OVcs"_sid,
    "OVfs"_sid, "OVff"_sid, "OVws"_sid, "OVpf"_sid};
constexpr ScriptID kEnumerations[] = {"ovCd"_sid, "ovWm"_sid, "ovTd"_sid, "ovWk"_sid,
                                      "Juni"_sid, "csWl"_sid, "MAcs"_sid};
constexpr std::size_t kMaxRequests = 8;
constexpr int kMaxDepth = 3;

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : fData(data), fSize(size) {}
    bool AtEnd() const { return fAt >= fSize; }
    uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    uint32_t Word() {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | Byte();
        return word;
    }
    std::u16string Units() {
        std::u16string units(Byte() % 32, u'\0');
        for (char16_t& unit : units)
            unit = static_cast<char16_t>(Byte() | Byte() << 8);
        return units;
    }
    std::vector<uint8> Bytes() {
        std::vector<uint8> bytes(Byte() % 64);
        for (uint8& byte : bytes)
            byte = Byte();
        return bytes;
    }

private:
    const uint8_t* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
};

// Data files the requests may name: a delimited file, a file that is not there, a folder.
struct DataFiles {
    IDFile data, missing, folder;
};

const DataFiles& Files() {
    static const DataFiles files = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("corvel_script_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "data.csv") << "a,b\r1,2\r3,4\r";
        const auto file = [](const std::filesystem::path& path) {
            const std::u16string text = path.u16string();
            return IDFile(adobe::afl::APath(adobe::afl::AString(text)));
        };
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("corvel_script_fuzz_" + std::to_string(getpid())),
                ignored);
        });
        return DataFiles{file(folder / "data.csv"), file(folder / "missing.csv"), file(folder)};
    }();
    return files;
}

UID NewStory(IDataBase* db, std::u16string_view text) {
    const UID story = UtilsBoss::QueryUtils<ITextUtils>()->CreateScratchStory(db);
    InterfacePtr<ITextModel>(db, story, UseDefaultIID())->Insert(0, text);
    return story;
}

void SetPrototype(IDataBase* db, UID story) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPersistUIDData>(document->GetDocWorkSpace(), IID_ICORVELPROTOTYPEREF)->Set(story);
}

// The locked content of a prototype: its ICML as raw deflate data, as locks without a password
// hash keep it (here in one stored block); made once, since a real lock hashes its password with
// 64 MiB.
const std::vector<uint8>& LockedContent() {
    static const std::vector<uint8> content = [] {
        IDataBase* db = host::NewDocument();
        const UID story = NewStory(db, u"\u00ABput a\u00BB\r");
        ZqICMLXferBytes sink(UIDRef(db, story));
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1);
        std::vector<uint8> deflated;
        if (stream && UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(
                          UIDList(db, story), stream.get()) == kSuccess) {
            stream->Close();
            sink.SetEndOfStream();
            const ZqMemoryBlock* block = sink.GetBlock();
            const auto length = static_cast<uint16_t>(block->length);
            if (block->length == length) {
                deflated = {1, static_cast<uint8>(length), static_cast<uint8>(length >> 8),
                            static_cast<uint8>(~length), static_cast<uint8>(~length >> 8)};
                deflated.insert(deflated.end(), block->Bytes(), block->Bytes() + length);
            }
        }
        host::CloseDocument(db);
        if (deflated.empty())
            __builtin_trap();
        return deflated;
    }();
    return content;
}

struct Documents {
    IDataBase* db = host::NewDocument();
    UID prototype = NewStory(db, u"\u00ABput a\u00BB;\r");
    UID target = NewStory(db, u"Target text");
    IDataBase* locked = host::NewDocument();
    UID lockedPrototype = NewStory(locked, u"\u00AB-- Locked\r");
    UID lockedTarget = NewStory(locked, u"Copy");

    Documents() {
        SetPrototype(db, prototype);
        SetPrototype(locked, lockedPrototype);
        const std::vector<uint8>& content = LockedContent();
        InterfacePtr<IDataBlobs>(locked, locked->GetRootUID(), UseDefaultIID())
            ->WriteBlob(kLockedContentKey, content.data(), static_cast<int32>(content.size()));
    }
    ~Documents() {
        host::CloseDocument(db);
        host::CloseDocument(locked);
    }
};

ScriptObjectRef ReadObject(Input& input, const Documents& docs) {
    const uint8_t pick = input.Byte();
    switch (pick % 9) {
    case 0:
        return ScriptObjectRef::Document(docs.db);
    case 1:
        return ScriptObjectRef::Story(UIDRef(docs.db, docs.prototype));
    case 2:
        return ScriptObjectRef::Story(UIDRef(docs.db, docs.target));
    case 3: {
        // Text of the target, its range anywhere, in the story or not.
        const int32 start = static_cast<int8_t>(input.Byte());
        return ScriptObjectRef::Text(UIDRef(docs.db, docs.target), start, start + input.Byte() % 16);
    }
    case 4:
        return ScriptObjectRef::Document(docs.locked);
    case 5:
        return ScriptObjectRef::Story(UIDRef(docs.locked, docs.lockedTarget));
    case 6:
        return ScriptObjectRef::Story(UIDRef(docs.locked, docs.lockedPrototype));
    case 7:
        // Whatever a UID names.
        return ScriptObjectRef::Item(UIDRef(docs.db, input.Byte()));
    default:
        return ScriptObjectRef();
    }
}

ScriptValue ReadValue(Input& input, const Documents& docs, int depth) {
    switch (input.Byte() % 10) {
    case 0:
        return ScriptValue::Boolean(input.Byte() & 1);
    case 1:
        return ScriptValue::Int32(static_cast<int32>(input.Word()));
    case 2:
        return ScriptValue::String(input.Units());
    case 3: {
        const DataFiles& files = Files();
        const uint8_t pick = input.Byte() % 3;
        return ScriptValue::File(pick == 0 ? files.data : pick == 1 ? files.missing : files.folder);
    }
    case 4: {
        const uint8_t pick = input.Byte();
        return ScriptValue::Enumeration(pick < std::size(kEnumerations) ? kEnumerations[pick] : input.Word());
    }
    case 5:
        return ScriptValue::Object(ReadObject(input, docs));
    case 6: {
        std::vector<ScriptValue> list(depth < kMaxDepth ? input.Byte() % 8 : 0);
        for (ScriptValue& element : list)
            element = ReadValue(input, docs, depth + 1);
        return ScriptValue::List(std::move(list));
    }
    case 7:
        return ScriptValue::Stream(input.Bytes());
    case 8: {
        // A sheet name or data text in UTF-8.
        const std::vector<uint8> bytes = input.Bytes();
        return ScriptValue::String(MakePMStringFromUTF8(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<int32>(bytes.size()))
                                       .View());
    }
    default:
        return ScriptValue();
    }
}

ScriptID ReadID(Input& input) {
    const uint8_t pick = input.Byte();
    return pick < std::size(kIDs) ? kIDs[pick] : input.Word();
}

// What a refused method must leave alone: each story's text and name, the prototype, the blobs.
std::u16string Fingerprint(IDataBase* db) {
    std::u16string print;
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; stories && n < stories->GetStoryCount(); ++n) {
        const UIDRef story = stories->GetNthStoryRef(n);
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        print += u"|" + (model ? model->GetText(0, model->TotalLength()) : std::u16string());
        if (InterfacePtr<IStoryNameData> name(story, IID_ISTORYNAMEDATA); name)
            print += u"#" + std::u16string(name->Get().View());
    }
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPersistUIDData> reference(document->GetDocWorkSpace(), IID_ICORVELPROTOTYPEREF);
    print += u"@" + std::u16string(1, static_cast<char16_t>(reference->GetUID()));
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    for (const uint32 key :
         {kLockedContentKey, kLockPasswordKey, kLockerNumberKey, kLockerNameKey, kLockInfoKey})
        print += u"&" + std::u16string(1, static_cast<char16_t>(blobs->GetBlobSize(key)));
    return print;
}

void CheckFailureText(ErrorCode result, const ScriptRequestData& request) {
    if (result == kSuccess)
        return;
    const std::string text = request.GetErrorText().GetUTF8String();
    // The engine's stand-in text for a code that has none of its own.
    if (text.empty() || text == "Error " + std::to_string(result))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    LoadCorePlugInOnce();
    host::SetScriptProgressAllowed(false);
    Input input(data, size);
    Documents docs;
    for (std::size_t n = 0; n < kMaxRequests && !input.AtEnd(); ++n) {
        const uint8_t kind = input.Byte() % 3;
        const ScriptID id = ReadID(input);
        const ScriptObjectRef object = ReadObject(input, docs);
        ScriptRequestData request(kind == 0   ? ScriptRequestKind::kGet
                                  : kind == 1 ? ScriptRequestKind::kPut
                                              : ScriptRequestKind::kMethod);
        for (int count = input.Byte() % 8; count > 0; --count) {
            const ScriptID parameter = ReadID(input);
            request.SetValue(parameter, ReadValue(input, docs, 0));
        }
        if (kind == 2) {
            const std::u16string before = Fingerprint(docs.db) + Fingerprint(docs.locked);
            const ErrorCode result = host::CallScriptMethod(id, request, object);
            CheckFailureText(result, request);
            // A refused parameter is refused before anything changes.
            if (result == kCorvelCustomErrorCode && before != Fingerprint(docs.db) + Fingerprint(docs.locked))
                std::abort();
        } else {
            CheckFailureText(host::AccessScriptProperty(id, request, object), request);
        }
        if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
            std::abort();
    }
    return 0;
}
