#include "menu_imports/import_text_sources.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/clipboard.h"
#include "host/session.h"
#include "host/text_model.h"
#include "host/text_reading.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr uint8 kUTF8Mark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

std::unique_ptr<ImportDataStream> ReadStoryTextToStream(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return nullptr;
    InterfacePtr<ITextStrand> strand(static_cast<ITextStrand*>(
        model->QueryStrand(host::kTextStrandBoss, PMIID{ITextStrand::kDefaultIID})));
    std::u16string text;
    const int32 end = model->TotalLength() - 1;
    for (int32 position = 0; strand && position < end;) {
        int32 characters = 0;
        const TextChunk chunk = strand->FindChunk(position, &characters);
        if (chunk.length <= 0)
            break;
        const int32 skip = CharOffsetToUTF16Offset(chunk.units, chunk.length, characters);
        const int32 count = std::min(chunk.length - skip, end - position);
        if (count <= 0)
            break;
        text.append(chunk.units + skip, static_cast<std::size_t>(count));
        position += count;
    }
    // Without a mark the import's decoder takes text whose first two bytes hold no zero for
    // 8-bit text, and text starting with U+0100 for big-endian UTF-16.
    if (!text.empty() && text.front() != kByteOrderMark)
        text.insert(text.begin(), kByteOrderMark);
    std::vector<uint8> bytes(text.size() * sizeof(char16_t));
    if (!bytes.empty())
        std::memcpy(bytes.data(), text.data(), bytes.size());
    return std::make_unique<ImportDataStream>(bytes);
}

bool ClipboardHasText() {
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), UseDefaultIID());
    if (!controller)
        return false;
    int32 held = 0;
    InterfacePtr<IPMUnknown> handler(controller->QueryHandlerForFlavor(kPMTextFlavor, &held));
    return handler && held != 0;
}

std::unique_ptr<ImportDataStream> ReadClipboardTextToStream() {
    std::vector<uint8> bytes;
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), UseDefaultIID());
    if (controller && controller->GetState() == 0) {
        if (CFDataRef data = NSPasteboard::generalPasteboard()->dataForType(NSPasteboardTypeString)) {
            const UInt8* start = CFDataGetBytePtr(data);
            bytes.assign(start, start + CFDataGetLength(data));
            CFRelease(data);
        }
    }
    // The mark makes the import read UTF-8 whatever 8-bit set its options name: without it,
    // text whose first letters fall in Latin Extended-B or Cyrillic Supplement would be read as
    // Mac Roman.
    if (!bytes.empty() && !std::equal(std::begin(kUTF8Mark), std::end(kUTF8Mark), bytes.begin(),
                                      bytes.begin() + std::min<std::size_t>(bytes.size(), 3)))
        bytes.insert(bytes.begin(), std::begin(kUTF8Mark), std::end(kUTF8Mark));
    return std::make_unique<ImportDataStream>(bytes);
}
