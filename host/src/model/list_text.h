#pragma once
// Words joined as a sentence lists them, for messages that name the forms a value takes.

#include <iterator>
#include <string>
#include <string_view>

namespace host {

// "A, B or C"; "A" for one word, empty for none.
template <class Words>
std::string ListText(const Words& words) {
    const std::size_t count = std::size(words);
    std::string text;
    std::size_t n = 0;
    for (const auto& word : words) {
        text += n == 0 ? "" : n + 1 == count ? " or " : ", ";
        text += std::string_view(word);
        ++n;
    }
    return text;
}

}  // namespace host
