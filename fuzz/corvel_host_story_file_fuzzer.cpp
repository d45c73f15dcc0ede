// corvel-host's story files come from users in any encoding: any bytes must decode, in each
// encoding and by their own marks, or be refused with a place inside the file, never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host_program/story_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using host_program::StoryEncoding;
    const std::optional<StoryEncoding> encodings[] = {std::nullopt, StoryEncoding::kUtf8,
                                                      StoryEncoding::kUtf16, StoryEncoding::kWindows1252,
                                                      StoryEncoding::kMacRoman};
    for (const std::optional<StoryEncoding>& encoding : encodings) {
        host_program::DecodingError error;
        const std::optional<host_program::StoryText> story =
            host_program::DecodeStoryFile(bytes, encoding, &error);
        if (!story) {
            if (error.reason.empty() || error.offset > size || error.line < 1 || error.column < 1 ||
                error.line > size + 1 || error.column > size + 1)
                std::abort();
            continue;
        }
        // Decoding never makes more characters than there are bytes.
        if (story->text.size() > size)
            std::abort();
        if (story->tagged && !story->decodedByHost) {
            const std::string forImport = host_program::TaggedTextForImport(story->text);
            if (forImport.size() % 2 != 0 || forImport.size() < 2)
                std::abort();
        }
    }
    return 0;
}
