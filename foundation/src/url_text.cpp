/*
 * Tells whether text looks like a URL, and decodes its percent escapes. Decoding gathers
 * neighbouring escapes into a run of bytes, because one UTF-8 character may be spread over several
 * of them, and AppendBytes turns the run into characters. Unescaped units are copied as they
 * stand.
 */
#include "foundation/url_text.h"

#include <string_view>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/unicode_codec.h"

namespace {

// The byte of the escape at `position`, or -1 when there is no %XX there.
int EscapedByte(std::u16string_view text, std::size_t position) {
    // Both digits must lie inside the text, so a trailing "%4" is no escape. "%E9" gives 14 * 16 +
    // 9 = 233.
    if (text[position] != u'%' || position + 2 >= text.size())
        return -1;
    const int high = HexDigitValue(text[position + 1]);
    const int low = HexDigitValue(text[position + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendCharacter(adobe::afl::AString& decoded, UTF32TextChar codePoint) {
    // Ignorable characters are dropped only when they were escaped; literal units do not pass
    // through here.
    if (IsIgnorableChar(codePoint))
        return;
    UTF16TextChar units[2];
    const int32 count = EncodeUTF16(units, 2, codePoint);
    decoded.append(units, static_cast<std::size_t>(count));
}

// A run of escaped bytes: UTF-8 sequences as their characters, other bytes as Latin-1.
void AppendBytes(adobe::afl::AString& decoded, const std::vector<uint8>& bytes) {
    const int32 length = static_cast<int32>(bytes.size());
    int32 position = 0;
    while (position < length) {
        int32 consumed = 0;
        const int32 codePoint = DecodeUTF8(bytes.data() + position, length - position, &consumed);
        if (codePoint < 0) {
            AppendCharacter(decoded, bytes[static_cast<std::size_t>(position)]);
            ++position;
            continue;
        }
        AppendCharacter(decoded, static_cast<UTF32TextChar>(codePoint));
        position += consumed;
    }
}

}  // namespace

bool IsURLText(const UTF16TextChar* text, int32 length) {
    if (!text || length <= 2 || !IsAsciiLetter(text[0]))
        return false;
    const std::u16string_view units(text, static_cast<std::size_t>(length));
    std::size_t colon = 1;
    for (; colon < units.size() && units[colon] != u':'; ++colon) {
        const UTF16TextChar unit = units[colon];
        if (!IsAsciiLetter(unit) && unit != u'+' && unit != u'-' && unit != u'.')
            return false;
    }
    if (colon == units.size())
        return false;
    const std::u16string_view rest = units.substr(colon + 1);
    if (rest.empty() || rest.starts_with(u"//") || rest[0] == u'?' || rest[0] == u'#')
        return true;
    // A slash must come before any further colon. So "a:b/c" passes, while "a:b:c" and "a:b" do
    // not.
    const std::size_t stop = rest.find_first_of(u"/:");
    return stop != std::u16string_view::npos && rest[stop] == u'/';
}

void DecodePercentEscapes(adobe::afl::AString& decoded, const UTF16TextChar* text, int32 length) {
    decoded.clear();
    if (!text || length <= 0)
        return;
    const std::u16string_view units(text, static_cast<std::size_t>(length));
    std::vector<uint8> run;
    std::size_t position = 0;
    while (position < units.size()) {
        const int byte = EscapedByte(units, position);
        if (byte >= 0) {
            run.push_back(static_cast<uint8>(byte));
            position += 3;
            continue;
        }
        // The pending bytes are written before the literal unit to keep the order. This also ends
        // the run, so a UTF-8 sequence cannot continue across a literal.
        AppendBytes(decoded, run);
        run.clear();
        decoded.push_back(units[position]);
        ++position;
    }
    // Text that ends in an escape still has its last run waiting here.
    AppendBytes(decoded, run);
}
