#include "host_program/utf8_text.h"

#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <vector>

namespace host_program {
namespace {

// The text written as UTF-8 by ICU, which turns a lone surrogate into U+FFFD.
std::string IcuUtf8(std::u16string_view units) {
    std::string out;
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

// Every width of character, pairs whole and parted, a lone half at either end, appended after
// text already there.
TEST(AppendUtf8Of, WritesWhatIcuWrites) {
    const std::u16string cases[] = {
        u"",
        u"plain\r text",
        u"\u00E9\u07FF\u0800\uFFFF\u20AC",
        u"\U0001F600 and \U0010FFFF",
        {0xD83D},
        {0xDE00, u'a'},
        {u'a', 0xD83D, 0xD83D, 0xDE00},
        {0xD83D, u'b', 0xDE00, 0xDE00},
        {u'\0', 0x7F, 0x80},
        // Runs of ASCII longer than eight units, broken by wider characters and lone halves.
        u"abcdefg\u00E9hijklmnop\U0001F600qrstuvwxyz0123456789\u0800",
        {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', 0xD83D, u'i', u'j', u'k', u'l', u'm', u'n', u'o',
         u'p', u'q', 0xDE00},
    };
    for (const std::u16string& units : cases) {
        std::string out = "kept";
        AppendUtf8Of(out, units);
        EXPECT_EQ(out, "kept" + IcuUtf8(units)) << units.size() << " units";
        EXPECT_EQ(Utf8Of(units), IcuUtf8(units));
    }
}

// A character wider than ASCII, or a pair, at every place of a run of sixteen units and on
// either side of the pieces the text is written in (1024 units): each is written as ICU writes it.
TEST(AppendUtf8Of, WritesWideCharactersAtEveryPlace) {
    const std::u16string wide[] = {u"\u00E9", u"\u20AC", u"\U0001F600", {0xD83D}, {0xDE00}, u"\u007F"};
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 40; ++at)
        places.push_back(at);
    for (std::size_t at = 1000; at < 1050; ++at)
        places.push_back(at);
    for (const std::u16string& character : wide) {
        for (const std::size_t at : places) {
            std::u16string units(1100, u'x');
            for (std::size_t n = 0; n < units.size(); ++n)
                units[n] = static_cast<char16_t>(u'a' + n % 26);
            units.replace(at, 1, character);
            std::string out = "kept";
            AppendUtf8Of(out, units);
            EXPECT_EQ(out, "kept" + IcuUtf8(units)) << "at " << at;
            const std::u16string_view head = std::u16string_view(units).substr(0, at + 3);
            EXPECT_EQ(Utf8Of(head), IcuUtf8(head)) << "at " << at;
        }
    }
}

}  // namespace
}  // namespace host_program
