// Tagged text made into a new story by the host's tagged-text import.

#include "docmodel/tagged_text_story.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "docmodel/document.h"
#include "docmodel/story.h"
#include "foundation/char_tables.h"
#include "foundation/host_objects.h"
#include "foundation/unicode_codec.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/session.h"
#include "host/tagged_text.h"
#include "host/unicode_translator.h"

namespace {

constexpr int32 kNoImport = 29444;
constexpr int32 kImportFailed = 29442;
constexpr ClassID kTaggedTextImportProvider{35329};
constexpr ClassID kSetImportPrefsCommand{35347};

struct HeaderPrefix {
    std::u16string_view text;
    int32 shortestText;  // the shortest text in which the prefix is looked for
};
// Each shortest length is the prefix, three more letters and '>': 9 + 4 = 13 for the first.
constexpr std::array<HeaderPrefix, 5> kHeaderPrefixes = {{
    {u"<UNICODE-", 13},
    {u"<ASCII-", 11},
    {u"<ANSI-", 10},
    {u"<BIG5-", 10},
    {u"<SJIS-", 10},
}};

constexpr char kEightBitHeader[] = "<ASCII-MAC>\n";
// Counts the 11 characters of the tag and the line feed, without the terminating zero.
constexpr int32 kEightBitHeaderLength = 12;
constexpr char kUTF16Header[] = "<UNICODE-MAC>\n";
constexpr int32 kUTF16HeaderLength = 14;
// The longest character-code tag, "<0x10FFFF>" less one: a unit never takes more bytes.
constexpr int32 kMaxBytesPerUnit = 9;

// The caller owns the returned reference.
ITaggedTextImportPrefs* QuerySessionPrefs() {
    return static_cast<ITaggedTextImportPrefs*>(
        GetExecutionContextSession()->QueryInterface(PMIID{ITaggedTextImportPrefs::kDefaultIID}));
}

void SetSessionPreference(int16 value) {
    InterfacePtr<ITaggedTextImportPrefs> prefs(QuerySessionPrefs());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetImportPrefsCommand));
    InterfacePtr<ITaggedTextImportPrefs> data(command.get(), UseDefaultIID());
    if (!prefs || !data)
        return;
    // The session's values are copied first, so that the command changes the quote setting alone.
    prefs->CopyTo(data.get());
    data->SetQuoteSetting(value);
    // A failure here must not stay in the global code, where NewStoryFromTaggedText would take it
    // for a failed import.
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

bool IsSurrogatePair(const UTF16TextChar* units, int32 at, int32 count) {
    // The bound is tested before the second unit is read, so a high surrogate at the very end
    // counts as a single unit.
    return IsHighSurrogate(units[at]) && at + 1 < count && IsLowSurrogate(units[at + 1]);
}

// The text after the header as Mac Roman bytes appended to `out`: characters that Mac Roman
// lacks become character-code tags outside tags ('?' inside them, where a code cannot stand).
void AppendEightBit(const UTF16TextChar* units, int32 count, std::vector<char>& out) {
    const CTUnicodeTranslator* translator = CTUnicodeTranslator::Instance();
    // Collects units that need no code, so that they are translated in one run. It must be flushed
    // before each code and at the end, or text would come out of order or be lost.
    std::vector<UTF16TextChar> segment;
    auto flushSegment = [&]() {
        if (segment.empty())
            return;
        const std::size_t at = out.size();
        // Room is made for four bytes more than there are units, then cut back to what the
        // translator wrote.
        out.resize(at + segment.size() + 4);
        const int32 written =
            translator->TextCharToChar(segment.data(), static_cast<int32>(segment.size()), out.data() + at,
                                       static_cast<int32>(segment.size() + 4));
        out.resize(at + static_cast<std::size_t>(written));
        segment.clear();
    };
    auto codePointAt = [&](int32 at, int32* width) {
        *width = IsSurrogatePair(units, at, count) ? 2 : 1;
        return *width == 2 ? CombineSurrogates(units[at], units[at + 1])
                           : static_cast<UTF32TextChar>(units[at]);
    };
    auto lacking = [](UTF32TextChar character) {
        // ASCII is let through without a lookup; above it, a result of 0 means that Mac Roman has
        // no such character.
        return character >= 0x80 && UnicodeToMacRoman(character, 0) == 0;
    };
    auto putCode = [&](UTF32TextChar character) {
        flushSegment();
        char code[16];
        // At least four digits are written: U+0100 becomes <0x0100> and U+1F600 becomes <0x1F600>.
        // The longest code takes 10 characters, so the buffer has room to spare.
        const int length = std::snprintf(code, sizeof code, character > 0xFFFF ? "<0x%X>" : "<0x%04X>",
                                         static_cast<unsigned>(character));
        out.insert(out.end(), code, code + length);
    };
    int32 depth = 0;
    for (int32 i = 0; i < count;) {
        int32 width = 1;
        // A backslash shields the next character, so an escaped '<' or '>' does not change the
        // depth. A backslash at the very end has nothing to shield and is copied as ordinary text.
        if (units[i] == '\\' && i + 1 < count) {
            // An escaped character: a code needs no escape.
            const UTF32TextChar escaped = codePointAt(i + 1, &width);
            if (depth == 0 && lacking(escaped))
                putCode(escaped);
            else
                segment.insert(segment.end(), units + i, units + i + 1 + width);
            // Steps over the backslash and the whole character, three units when it is a surrogate
            // pair.
            i += 1 + width;
            continue;
        }
        const UTF32TextChar character = codePointAt(i, &width);
        if (depth == 0 && lacking(character)) {
            putCode(character);
        } else {
            // Depth counts open '<' signs, so "<a<b>>" runs 1, 2, 1, 0. A stray '>' outside a tag
            // leaves it at 0, as a negative depth would stop codes from being written.
            depth += character == '<' ? 1 : character == '>' && depth > 0 ? -1 : 0;
            segment.insert(segment.end(), units + i, units + i + width);
        }
        i += width;
    }
    flushSegment();
}

}  // namespace

const UTF16TextChar* SkipTaggedTextHeader(const UTF16TextChar* units, int32 count) {
    // Ten units is the shortest header; anything shorter, or null, comes back unchanged.
    if (!units || count < 10)
        return units;
    const std::u16string_view text(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(count));
    bool matched = false;
    for (const HeaderPrefix& prefix : kHeaderPrefixes)
        matched = matched || (count >= prefix.shortestText && text.starts_with(prefix.text));
    if (!matched)
        return units;
    // The shortest prefixes are 6 units long, so the closing sign cannot come earlier.
    const std::size_t close = text.find(u'>', 6);
    if (close == std::u16string_view::npos)
        return units;
    // At most one line end goes with the header, as CR, LF or CR LF; further blank lines belong to
    // the text. In "<ASCII-MAC>\r\nHi" the sign is at 10 and the text starts at 13.
    std::size_t next = close + 1;
    if (next < text.size() && text[next] == u'\r')
        ++next;
    if (next < text.size() && text[next] == u'\n')
        ++next;
    return units + next;
}

ImportPreferenceGuard::~ImportPreferenceGuard() { End(); }

void ImportPreferenceGuard::Begin(int16 value) {
    InterfacePtr<ITaggedTextImportPrefs> prefs(QuerySessionPrefs());
    // Without preferences fBegun stays false, so End has nothing to restore.
    if (!prefs)
        return;
    fKept = prefs->GetQuoteSetting();
    fBegun = true;
    // No command is run when the setting already has the wanted value.
    if (fKept != value)
        SetSessionPreference(value);
}

void ImportPreferenceGuard::End() {
    if (!fBegun)
        return;
    // Cleared first, so the destructor does nothing after an explicit End.
    fBegun = false;
    InterfacePtr<ITaggedTextImportPrefs> prefs(QuerySessionPrefs());
    if (prefs && prefs->GetQuoteSetting() != fKept)
        SetSessionPreference(fKept);
}

// Puts a header of its own before the text, as Mac Roman bytes or as UTF-16, and runs the host's
// import on it from memory. The result can be null with a status of 0, when the host reports no
// error but names no story, so callers must test the pointer too.
ZqStory* ZqDocument::NewStoryFromTaggedText(const UTF16TextChar* units, int32 count, bool force8Bit,
                                            int16 importSetting, int32* status) {
    int32 result = 0;
    ZqStory* story = nullptr;
    // Null or negative input is treated as empty text, and the import still runs on the header
    // alone.
    if (!units || count < 0)
        count = 0;
    const UTF16TextChar* body = SkipTaggedTextHeader(units, count);
    const int32 skipped = static_cast<int32>(body - units);
    const int32 bodyCount = count - skipped;
    // The second unit is 'U' only in the Unicode header; the other four select eight-bit output.
    // Text without a header goes as UTF-16 unless force8Bit is set. The skipped test also ensures
    // that units[1] exists.
    const bool eightBit = force8Bit || (skipped > 0 && units[1] != 'U');

    std::vector<char> bytes;
    if (eightBit) {
        // Reserves for the worst case, in which each unit becomes a code.
        bytes.reserve(static_cast<std::size_t>(kEightBitHeaderLength) +
                      static_cast<std::size_t>(bodyCount) * kMaxBytesPerUnit + 16);
        bytes.assign(kEightBitHeader, kEightBitHeader + kEightBitHeaderLength);
        AppendEightBit(body, bodyCount, bytes);
    } else {
        std::vector<UTF16TextChar> text(static_cast<std::size_t>(kUTF16HeaderLength) +
                                        static_cast<std::size_t>(bodyCount));
        CTUnicodeTranslator::Instance()->CharToTextChar(kUTF16Header, kUTF16HeaderLength, text.data(),
                                                        kUTF16HeaderLength);
        // An empty body may be a null pointer, which must not reach memcpy.
        if (bodyCount > 0)
            std::memcpy(text.data() + kUTF16HeaderLength, body, static_cast<std::size_t>(bodyCount) * 2);
        bytes.resize(text.size() * 2);
        std::memcpy(bytes.data(), text.data(), bytes.size());
    }

    // The stream reads from bytes, which is declared before it and so outlives it.
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    InterfacePtr<IImportProvider> provider(static_cast<IImportProvider*>(QueryServiceInterface(
        ServiceID{29441}, kTaggedTextImportProvider, PMIID{IImportProvider::kDefaultIID})));
    if (!stream || !provider) {
        result = kNoImport;
    } else {
        ImportPreferenceGuard guard;
        guard.Begin(importSetting);
        UIDRef imported;
        provider->ImportThis(GetDataBase(), stream.get(), 0, &imported, UIDRef(), 0, 0);
        // Success is judged by the host's global error code.
        if (const ErrorCode error = ErrorUtils::PMGetGlobalErrorCode(); error != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            // The unspecific code 1 is replaced by kImportFailed; other codes are passed on as
            // they are.
            result = error == 1 ? kImportFailed : error;
            // Whatever a failed import left behind goes.
            if (imported.GetDataBase() == GetDataBase() && GetDataBase()->IsValidUID(imported.GetUID()))
                DeleteObject(imported);
            // Cleared again because the deletion may have set an error of its own.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        } else if (imported.GetDataBase() && imported.GetUID() != kInvalidUID) {
            story = new ZqStory(this, imported.GetUID());
        }
        guard.End();
        stream->Close();
    }
    if (status)
        *status = result;
    return story;
}
