/*
 * Reads and searches a text model's UTF-16 units one block at a time. Lookups and searches call
 * Hold first, which fetches a block only when the index lies outside the one it keeps. Length and
 * block are remembered, so an object must not be used across an edit of the text.
 */
#include <algorithm>

#include "host/text_model.h"

namespace host {

TextUnits::TextUnits(const ITextModel* model) : fModel(model), fLength(model ? model->TotalLength() : 0) {}

UTF16TextChar TextUnits::operator[](int32 index) const {
    if (index < 0 || index >= fLength)
        return 0;
    Hold(index);
    return fBlock[static_cast<std::size_t>(index - fStart)];
}

int32 TextUnits::Find(UTF16TextChar unit, int32 from, int32 to) const {
    to = std::min(to, fLength);
    for (int32 at = std::max(from, 0); at < to;) {
        Hold(at);
        // Cutting the block at the end bound keeps later matches out: a block starting at 100
        // searched up to 120 offers 20 units.
        const std::u16string_view block = fBlock.substr(0, static_cast<std::size_t>(to - fStart));
        const std::size_t found = block.find(unit, static_cast<std::size_t>(at - fStart));
        if (found != std::u16string_view::npos)
            return fStart + static_cast<int32>(found);
        at = fStart + static_cast<int32>(block.size());
    }
    return -1;
}

int32 TextUnits::FindLast(UTF16TextChar unit, int32 before) const {
    for (int32 at = std::min(before, fLength) - 1; at >= 0;) {
        Hold(at);
        const std::size_t found = fBlock.rfind(unit, static_cast<std::size_t>(at - fStart));
        if (found != std::u16string_view::npos)
            return fStart + static_cast<int32>(found);
        // Continues with the last unit before this block.
        at = fStart - 1;
    }
    return -1;
}

void TextUnits::Hold(int32 index) const {
    if (index >= fStart && index - fStart < static_cast<int32>(fBlock.size()))
        return;
    fBlock = fModel->GetBlock(index, &fStart);
}

}  // namespace host
