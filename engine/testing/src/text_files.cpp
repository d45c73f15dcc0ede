#include "engine_testing/text_files.h"

#include "foundation/unicode_codec.h"
#include "host/text_model.h"

namespace engine_testing {

std::string PrintUTF8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        UTF32TextChar codePoint = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            codePoint = CombineSurrogates(text[i], text[i + 1]);
            ++i;
        } else if (IsSurrogate(text[i])) {
            codePoint = 0xFFFD;
        }
        uint8 bytes[4];
        const int32 length = EncodeUTF8(bytes, 4, codePoint);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    return out;
}

std::u16string StoryText(IDataBase* db, UID story) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    return model ? model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1) : std::u16string();
}

}  // namespace engine_testing
