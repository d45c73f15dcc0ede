/*
 * Converts between reference text such as "B7" and zero-based column and row numbers, reading the
 * letters as a base-26 count that has no zero digit.
 */
#include "cell_reference.h"

#include "foundation/ascii.h"

std::optional<CellReference> ParseCellReference(std::string_view text) {
    std::size_t i = 0;
    uint64 column = 0;
    // Four letters are enough to pass the column limit, as AAAA is already 18279; a fifth would
    // fail below as a non-digit.
    for (; i < text.size() && i < 4; ++i) {
        const char c = ToAsciiUpper(text[i]);
        if (!IsAsciiUpper(c))
            break;
        column = column * 26 + static_cast<uint64>(c - 'A' + 1);
    }
    if (i == 0 || column > kSheetColumns)
        return std::nullopt;
    const std::size_t digitsStart = i;
    uint64 row = 0;
    for (; i < text.size() && i - digitsStart < 8; ++i) {
        const char c = text[i];
        if (!IsAsciiDigit(c))
            return std::nullopt;
        row = row * 10 + static_cast<uint64>(c - '0');
    }
    if (i == digitsStart || i != text.size() || row == 0 || row > kSheetRows)
        return std::nullopt;
    return CellReference{static_cast<uint32>(column - 1), static_cast<uint32>(row - 1)};
}

std::string CellReferenceText(uint32 column, uint32 row) {
    std::string letters;
    // Column 27 starts with n = 28, which gives B and leaves 1, which gives A: "AB".
    for (uint64 n = uint64{column} + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(uint64{row} + 1);
}
