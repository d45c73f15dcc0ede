// The Data panel's character fields: what a typed text reads as, and how a stored character is
// shown so that it reads back as itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/unicode_translator.h"
#include "ui/separator_fields.h"

namespace {

PMString Text(const std::u16string& units) {
    PMString text(units.data(), static_cast<int32>(units.size()));
    text.SetTranslatable(kFalse);
    return text;
}

std::string Shown(int32 code, const std::vector<PMString>& entries) {
    return SeparatorFieldText(code, entries).GetUTF8String();
}

// A list as the panel's combo boxes hold one: punctuation with names, codes with names, none.
const std::vector<PMString> kEntries = {
    Text(u", comma"),   Text(u"|"),        Text(u"; semicolon"), Text(u"09 Tab"),
    Text(u"13 Return"), Text(u"32 Space"), Text(u"123 brace"),   Text(u" none"),
};

struct ReadCase {
    std::u16string text;
    int32 result;
};

// Characters, decimal byte codes of the 8-bit set, hexadecimal code points, and the refusals with
// their messages. Only what comes before the first space counts.
TEST(SeparatorField, ReadsACharacterADecimalByteOrAHexadecimalCodePoint) {
    const ReadCase cases[] = {
        {u"", kSeparatorFieldEmpty},
        {u" none", kSeparatorFieldEmpty},
        {u",", ','},
        {u"44", ','},
        {u", comma", ','},
        {u"09 Tab", 9},
        {u"9", '9'},
        {u"0", '0'},
        {u"00", 0},
        {u"255", 0x02C7},  // Mac Roman's last byte
        {u"200", 0x00BB},
        {u"0x2014", 0x2014},
        {u"0x", 0},
        {u"0x41", 'A'},
        {u"0xfe", 0xFE},
        {u"0x10FFFF", 0x10FFFF},
        {u"0x0010ffff", 0x10FFFF},
        {u"\u00E9", 0xE9},
        {u"\U0001F600", 0x1F600},  // one character beyond U+FFFF, typed as itself
        {u"\U0001F600 smile", 0x1F600},
        {u"0X41", kSeparatorFieldNotANumber},
        {u"4a", kSeparatorFieldNotANumber},
        {u"-1", kSeparatorFieldNotANumber},
        {u"0xG", kSeparatorFieldNotANumber},
        {u"ab", kSeparatorFieldNotANumber},
        {u"256", kSeparatorFieldNotInCharSet},
        {u"300", kSeparatorFieldNotInCharSet},
        {u"99999999999999999999999", kSeparatorFieldNotInCharSet},  // no overflow back into range
        {u"000000000000000000044", ','},
        {u"0x110000", kSeparatorFieldNotAllowed},
        {u"0xD800", kSeparatorFieldNotAllowed},
        {u"0xdfff", kSeparatorFieldNotAllowed},
        {u"0x123456789", kSeparatorFieldNotAllowed},  // 11 characters
        {u"0xFFFFFFFF", kSeparatorFieldNotAllowed},
        {u"0xFEFF", kSeparatorFieldNotAllowed},
        {u"\uFEFF", kSeparatorFieldNotAllowed},
        {std::u16string(1, u'\xD800'), kSeparatorFieldNotAllowed},  // half a pair
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(ReadSeparatorField(Text(c.text)), c.result) << Text(c.text).GetUTF8String();
    }
    EXPECT_STREQ(SeparatorFieldProblemKey(kSeparatorFieldNotANumber), "1579M9");
    EXPECT_STREQ(SeparatorFieldProblemKey(kSeparatorFieldNotInCharSet), "1579M10");
    EXPECT_STREQ(SeparatorFieldProblemKey(kSeparatorFieldNotAllowed), "1579M56");
    EXPECT_EQ(SeparatorFieldProblemKey(kSeparatorFieldEmpty), nullptr);
    EXPECT_EQ(SeparatorFieldProblemKey(','), nullptr);
}

struct ShowCase {
    int32 code;
    std::vector<PMString> entries;
    std::string shown;
};

// A list entry by its character or by its two or three digits, the glyph of a character of the
// 8-bit set, four or eight hexadecimal digits, and none.
TEST(SeparatorField, ShowsAListEntryAGlyphOrAHexadecimalCode) {
    const ShowCase cases[] = {
        {',', kEntries, ", comma"},
        {'|', kEntries, "|"},
        {9, kEntries, "09 Tab"},
        {9, {}, "09"},
        {0, {}, "00"},
        {31, {}, "31"},
        {123, kEntries, "123 brace"},
        {'{', {}, "{"},
        {'a', kEntries, "a"},
        {32, kEntries, "32 Space"},
        {32, {}, "32"},  // a space shown as itself would read back as none
        {-1, kEntries, " none"},
        {-1, {}, " "},
        {0xE9, kEntries, "\u00E9"},
        {0x2014, kEntries, "\u2014"},  // Mac Roman's em dash
        {0x2015, kEntries, "0x2015"},
        {0xA0, {}, "\u00A0"},
        {0x0100, {}, "0x0100"},
        {0x1F600, kEntries, "0x0001F600"},
        {0x10FFFF, {}, "0x0010FFFF"},
    };
    for (const ShowCase& c : cases)
        EXPECT_EQ(Shown(c.code, c.entries), c.shown) << c.code;
    // An entry whose character is followed by no name is not the character's ("," then a space
    // alone is no entry for the comma).
    EXPECT_EQ(Shown(',', {Text(u", ")}), ",");
}

// What the panel shows for a code it accepts reads back as that code, with and without a list.
TEST(SeparatorField, EveryAcceptedCodeShownReadsBackAsItself) {
    const auto roundTrip = [](int32 code) {
        for (const std::vector<PMString>* entries :
             {&kEntries, static_cast<const std::vector<PMString>*>(nullptr)}) {
            const PMString shown = SeparatorFieldText(code, entries ? *entries : std::vector<PMString>{});
            const int32 read = ReadSeparatorField(shown);
            if (read != code) {
                ADD_FAILURE() << code << " shows as \"" << shown.GetUTF8String() << "\", which reads as "
                              << read;
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(roundTrip(-1));
    for (int32 code = 0; code < 0x10000; ++code) {
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFEFF)
            continue;
        if (!roundTrip(code))
            return;
    }
    for (int32 code = 0x10000; code <= 0x10FFFF; code += 0x1FF)
        ASSERT_TRUE(roundTrip(code));
    EXPECT_TRUE(roundTrip(0x10FFFF));
}

// The translator says which characters Mac Roman has, each with its byte; it never stands in '?'.
TEST(UnicodeTranslator, ExactConversionOnlyForCharactersTheSetHas) {
    const CTUnicodeTranslator* translator = CTUnicodeTranslator::Instance();
    char byte = 0;
    EXPECT_TRUE(translator->TextCharToChar_Exact(0xE9, &byte));
    EXPECT_EQ(static_cast<uint8>(byte), 0x8E);
    EXPECT_TRUE(translator->TextCharToChar_Exact(0x2014, &byte));
    EXPECT_EQ(static_cast<uint8>(byte), 0xD1);
    EXPECT_TRUE(translator->TextCharToChar_Exact('?', &byte));
    EXPECT_EQ(byte, '?');
    EXPECT_FALSE(translator->TextCharToChar_Exact(0x2015));
    EXPECT_FALSE(translator->TextCharToChar_Exact(0x1F600));
    EXPECT_FALSE(translator->TextCharToChar_Exact(0xD800));
    EXPECT_FALSE(translator->TextCharToChar_Exact(0x110000));
}

}  // namespace
