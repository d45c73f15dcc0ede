#include "cell_reference.h"

#include <algorithm>

std::optional<CellReference> ParseCellReference(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* const lettersEnd = p + std::min<std::size_t>(text.size(), 4);
    uint32 column = 0;
    for (; p < lettersEnd; ++p) {
        // An ASCII letter of either case as 0 to 25; any other byte as more.
        const uint32 letter = static_cast<uint32>((static_cast<unsigned char>(*p) | 0x20) - 'a');
        if (letter >= 26)
            break;
        column = column * 26 + letter + 1;
    }
    if (p == text.data() || column > kSheetColumns)
        return std::nullopt;
    const char* const digitsStart = p;
    const char* const digitsEnd = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), 8);
    uint32 row = 0;
    for (; p < digitsEnd; ++p) {
        const uint32 digit = static_cast<uint32>(static_cast<unsigned char>(*p) - '0');
        if (digit > 9)
            return std::nullopt;
        row = row * 10 + digit;
    }
    if (p == digitsStart || p != end || row == 0 || row > kSheetRows)
        return std::nullopt;
    return CellReference{column - 1, row - 1};
}

std::string CellReferenceText(uint32 column, uint32 row) {
    std::string letters;
    for (uint64 n = uint64{column} + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(uint64{row} + 1);
}
