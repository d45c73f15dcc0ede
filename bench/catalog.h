// The catalog that the import benchmarks run: a ten-field prototype and generated records of
// it, the records' sub-fields separated by "|".

#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace bench {

// The catalog's prototype, ten fields: a styled and a marked put, an if, a repeat over the
// sub-fields of one field.
inline constexpr char kCatalogPrototype[] =
    "\xC2\xAB"
    "fields code, name, category, price, sizes, instock, description, unit, section, note\xC2\xBB"
    "\xC2\xABput styled \"<cTypeface:Bold>\" & name & \"<cTypeface:>\"\xC2\xBB \xC2\xABput code marked "
    "\"P\"\xC2\xBB\n"
    "\xC2\xABput category\xC2\xBB, $\xC2\xABput price\xC2\xBB per \xC2\xABput unit\xC2\xBB\xC2\xABif instock "
    "= "
    "\"no\" then\xC2\xBB (sold out)\xC2\xAB"
    "end if\xC2\xBB\n"
    "Sizes: \xC2\xABrepeat with cnt = 1 to 3\xC2\xBB\xC2\xABput subfield cnt of sizes & \" \"\xC2\xBB\xC2\xAB"
    "end repeat\xC2\xBB\n"
    "\xC2\xABput description\xC2\xBB \xC2\xABput note\xC2\xBB (\xC2\xABput section\xC2\xBB)\n";

inline std::string CatalogRecords(int count) {
    static const char* const kCategories[] = {"Tools", "Garden", "Kitchen", "Office"};
    static const char* const kSizes[] = {"S|M|L", "M|L|XL", "One size", "S|M"};
    std::string data;
    data.reserve(static_cast<std::size_t>(count) * 140);
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        data += "P" + number + ",Item " + number + "," + kCategories[n % 4] + "," + std::to_string(n % 97) +
                "." + std::to_string(n % 100) + "," + kSizes[n % 4] + "," + (n % 7 == 0 ? "no" : "yes") +
                ",\"A sturdy thing, for every day\",pcs,Section " + std::to_string(n / 500) + ",Note " +
                number + "\n";
    }
    return data;
}

inline bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    return static_cast<bool>(out << bytes) && static_cast<bool>(out.flush());
}

// The prototype as a story's text: its lines as paragraphs.
inline std::u16string CatalogParagraphs(std::string_view utf8) {
    // The prototype is ASCII but for the guillemets.
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte == 0xC2 && i + 1 < utf8.size()) {
            text += static_cast<char16_t>(static_cast<unsigned char>(utf8[++i]));
            continue;
        }
        text += byte == '\n' ? u'\r' : static_cast<char16_t>(byte);
    }
    return text;
}

}  // namespace bench
