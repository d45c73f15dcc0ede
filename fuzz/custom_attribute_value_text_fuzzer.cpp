// The value-text readers of the core's three custom text attributes on any text: a status, never
// a crash. A value taken writes a value text that reads back as the same value, in the plain
// form and in the escaped form tagged text carries.
//
// The first byte chooses the attribute class; the rest are UTF-16 units in the machine's order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core_plug_in.h"
#include "foundation/custom_text_attributes.h"
#include "host/attribute_tags.h"
#include "host/object_model.h"
#include "host/pm_stream.h"

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Keeps the UTF-16 units written.
class UnitSink final : public IXferBytes {
public:
    uint32 Read(void*, uint32) override { return 0; }
    uint32 Write(const void* bytes, uint32 count) override {
        fBytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    uint64 Seek(int64, SeekFromWhere) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}
    std::u16string Units() const {
        std::u16string units(fBytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<uint8_t>(fBytes[2 * i]) |
                                             static_cast<uint8_t>(fBytes[2 * i + 1]) << 8);
        return units;
    }

private:
    std::string fBytes;
};

InterfacePtr<IAttrImportExport> NewTags(ClassID cls) {
    return InterfacePtr<IAttrImportExport>(
        static_cast<IAttrImportExport*>(CreateObject(cls, PMIID{IAttrImportExport::kDefaultIID})));
}

std::u16string EscapedText(const IAttrImportExport* tags) {
    UnitSink sink;
    {
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
        tags->WriteValue(stream.get(), IAttrImportExport::kUTF16Format, nullptr);
        stream->Flush();
    }
    return sink.Units();
}

PMString TextOf(const std::u16string& units) {
    return PMString(units.data(), static_cast<int32>(units.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadCorePlugInOnce();
    if (size == 0)
        return 0;
    static constexpr ClassID kClasses[] = {kTAMarkBoss, kTAMarkRefBoss, kTASubStoryBoss};
    const ClassID cls = kClasses[data[0] % 3];
    std::u16string units((size - 1) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);

    InterfacePtr<IAttrImportExport> taken = NewTags(cls);
    const int32 status = taken->ReadValueText(TextOf(units), nullptr);
    Check(status >= IAttrImportExport::kValueTaken && status <= IAttrImportExport::kValueBelowRange);
    if (status != IAttrImportExport::kValueTaken)
        return 0;

    const PMString plain = taken->GetValueText(nullptr);
    const std::u16string escaped = EscapedText(taken.get());
    for (const std::u16string& text : {std::u16string(plain.View()), escaped}) {
        InterfacePtr<IAttrImportExport> again = NewTags(cls);
        Check(again->ReadValueText(TextOf(text), nullptr) == IAttrImportExport::kValueTaken);
        Check(again->GetValueText(nullptr) == plain);
    }
    return 0;
}
