/*
 * Carries out the built-in functions of the language. execcall is the way in: it looks the
 * function up by the kind of the called name, checks the argument count and turns exceptions into
 * a posted error, so the functions index their arguments without checking again. Numbers go
 * straight into the result, while newly built text is first written into the temporary of the
 * call's node, through Reserve and Finish or through Store. Record numbers, separators, delimiters
 * and the output position come from the current run. A failing function posts its own error before
 * it answers -1.
 */
#include "builtin_functions.h"

#include "builtin_call.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "docmodel/document.h"
#include "docmodel/downloads.h"
#include "docmodel/page_item.h"
#include "foundation/ascii.h"
#include "foundation/delimited_text.h"
#include "foundation/file_uri.h"
#include "foundation/integer_text.h"
#include "foundation/number_pattern.h"
#include "foundation/text_stream.h"
#include "foundation/unicode_codec.h"
#include "foundation/ustr.h"
#include "interpreter_search.h"
#include "language/builtins.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language/title_break_iterator.h"
#include "language/token_code.h"
#include "language_run_state.h"

namespace {

// Clamping keeps a length above INT32_MAX from wrapping to a negative count when it is passed to
// the 32-bit helpers.
int32 ToInt32(int64 value) { return static_cast<int32>(std::clamp<int64>(value, INT32_MIN, INT32_MAX)); }

icu::UnicodeString Unicode(std::u16string_view text) {
    return icu::UnicodeString(text.data(),
                              static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)));
}

}  // namespace

int32 BuiltinLength(BuiltinCall& call) {
    call.Result().SetInteger(static_cast<int64>(call.Argument(0).size()));
    return 0;
}

// With a true argument the number is counted from the first record of the run: with firstRecord 5,
// record 7 gives 7 - (5 - 1) = 3. A firstRecord below 1 counts as 1 and so changes nothing.
int32 BuiltinRecordNumber(BuiltinCall& call) {
    const std::optional<bool> withinRange = execlogical(call.Argument(0));
    if (!withinRange) {
        execerror(kExecNotLogical, call.Argument(0));
        return -1;
    }
    int64 number = CurrentRun().interpreter.recordNumber;
    if (*withinRange)
        number -= std::max(CurrentRun().run.firstRecord, 1) - 1;
    call.Result().SetInteger(number);
    return 0;
}

int32 BuiltinOffset(BuiltinCall& call) {
    int64 start = 1;
    if (call.Count() == 3) {
        const std::optional<int64> given = call.Integer(2);
        if (!given)
            return -1;
        start = *given;
    }
    // The first two arguments change places here: execfind takes the second one first. The start
    // is 1 unless a third argument gives it.
    call.Result().SetInteger(execfind(call.Argument(1), call.Argument(0), start));
    return 0;
}

// Works on an ICU copy because a case change can alter the length, as when a German sharp s
// becomes SS; the result therefore goes into the temporary with a length of its own.
int32 BuiltinChangeCase(BuiltinCall& call) {
    const SymbolKind kind = call.Function()->kind;
    icu::UnicodeString text = Unicode(call.Argument(0));
    const icu::Locale& locale = icu::Locale::getDefault();
    if (kind == kSymbolUpcase) {
        text.toUpper(locale);
    } else if (kind == kSymbolDowncase) {
        text.toLower(locale);
    } else {
        ZqTitleBreakIterator breaks(CurrentRun().interpreter.wordCharacters);
        // Without break adjustment ICU title-cases exactly the character at each boundary, which
        // is what ZqTitleBreakIterator supplies. With adjustment ICU would pick the character
        // itself, and the run's own word characters would no longer decide.
        text.toTitle(&breaks, locale, U_TITLECASE_NO_BREAK_ADJUSTMENT);
    }
    // ICU marks a string bogus when it cannot get memory for it; a bogus string has no buffer to
    // store from.
    if (text.isBogus()) {
        execerror(kExecResultTooLong, call.Name());
        return -1;
    }
    return call.StoreUnicode(text);
}

// The second argument is a set of units, not a text to match: trimming "xyaxbyx" with "xy" leaves
// "axb", since units inside the text are kept. The result is a part of the argument, so the
// temporary is not needed.
int32 BuiltinTrim(BuiltinCall& call) {
    const std::u16string_view set = call.Count() == 2 ? call.Argument(1) : u" ";
    std::u16string_view text = call.Argument(0);
    // Nothing is found when the text is empty or consists wholly of units of the set; the result
    // is then empty.
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::u16string_view::npos) {
        call.Result().Clear();
        return 0;
    }
    const std::size_t last = text.find_last_not_of(set);
    call.Result().Set(text.substr(first, last - first + 1));
    return 0;
}

namespace {

// The common fraction of two decimal digits; empty for none, null for a pair not in the table.
const char16_t* Fraction(UTF16TextChar first, UTF16TextChar second) {
    // Pairs such as 33, 16 or 87 are the leading two digits of 1/3, 1/6 and 7/8, so 0.875 and 0.87
    // both give 7/8. The empty fraction for 00 differs from a null answer: the caller drops the
    // fraction for the one and writes hundredths for the other.
    static constexpr struct {
        char16_t digits[3];
        const char16_t* fraction;
    } kFractions[] = {
        {u"00", u""},    {u"10", u"1/10"}, {u"20", u"1/5"},  {u"30", u"3/10"}, {u"40", u"2/5"},
        {u"50", u"1/2"}, {u"60", u"3/5"},  {u"70", u"7/10"}, {u"80", u"4/5"},  {u"90", u"9/10"},
        {u"33", u"1/3"}, {u"66", u"2/3"},  {u"25", u"1/4"},  {u"75", u"3/4"},  {u"16", u"1/6"},
        {u"83", u"5/6"}, {u"12", u"1/8"},  {u"37", u"3/8"},  {u"62", u"5/8"},  {u"87", u"7/8"},
    };
    for (const auto& entry : kFractions) {
        if (entry.digits[0] == first && entry.digits[1] == second)
            return entry.fraction;
    }
    return nullptr;
}

}  // namespace

// Turns the digits after the first point into a fraction and keeps the text around the number:
// "2.5in" becomes "2 1/2in", "0.25" becomes "1/4" and "3.14" becomes "3 14/100". Only two decimals
// count; further ones are skipped, not rounded.
int32 BuiltinDec2Frac(BuiltinCall& call) {
    const std::u16string_view x = call.Argument(0);
    std::u16string_view whole = x;
    const std::size_t point = x.find(u'.');
    if (point != std::u16string_view::npos)
        whole = x.substr(0, point);
    std::u16string result(whole);
    // Without a point, or with nothing after it, there is no fraction to make: "5." gives "5".
    if (point == std::u16string_view::npos || point + 1 == x.size())
        return call.Store(result);
    std::size_t at = point + 1;
    // A point followed by something other than a digit is dropped and the rest is kept, so "5.in"
    // gives "5in".
    if (!IsAsciiDigit(x[at]))
        return call.Store(result.append(x.substr(at)));
    // A whole part with a digit from 1 to 9 stays and is set off by a space. Otherwise its
    // trailing zeros go, while a sign or other prefix remains: "-0.5" gives "-1/2".
    if (whole.find_first_of(u"123456789") != std::u16string_view::npos) {
        result.push_back(u' ');
    } else {
        while (!result.empty() && IsAsciiDigit(result.back()))
            result.pop_back();
    }
    const UTF16TextChar first = x[at++];
    // A single decimal is read as tenths, so "2.5" looks up the pair 50.
    UTF16TextChar second = u'0';
    if (at < x.size() && IsAsciiDigit(x[at]))
        second = x[at++];
    while (at < x.size() && IsAsciiDigit(x[at]))
        ++at;
    const char16_t* fraction = Fraction(first, second);
    // A fraction of 00 leaves only the whole number. "2.00" loses the space added above and gives
    // "2"; "0.00" and "-0.00", whose zeros were removed, get one back and give "0" and "-0".
    if (fraction && *fraction == 0) {
        if (result.empty())
            result = u"0";
        if (result.back() == u' ')
            result.pop_back();
        // The text can be empty again at this point: for " .00" the only unit was the space just
        // removed.
        if (result.empty() || !IsAsciiDigit(result.back()))
            result.push_back(u'0');
    } else if (fraction) {
        result += fraction;
    } else {
        // Pairs outside the table are written as they stand and not reduced: "1.05" gives "1
        // 05/100".
        result += {first, second};
        result += u"/100";
    }
    return call.Store(result.append(x.substr(at)));
}

int32 BuiltinNumToChar(BuiltinCall& call) {
    const std::optional<int64> code = call.Integer(0);
    if (!code)
        return -1;
    // The range is tested on the 64-bit value before the cast, so a huge number cannot wrap round
    // to a valid code point. Codes that execischaracter refuses give an empty result, not an
    // error.
    if (*code < 0 || *code > 0x10FFFF || !execischaracter(static_cast<UTF32TextChar>(*code)))
        call.Result().Clear();
    else
        call.Result().SetCodePoint(static_cast<UTF32TextChar>(*code));
    return 0;
}

// Looks at the first character only. A surrogate pair gives its code point, so D83D DE00 gives
// 128512; a high surrogate on its own gives its unit value, and an empty text or a leading low
// surrogate gives 0.
int32 BuiltinCharToNum(BuiltinCall& call) {
    const std::u16string_view text = call.Argument(0);
    int64 code = 0;
    if (!text.empty() && !IsLowSurrogate(text[0])) {
        code = text[0];
        if (IsHighSurrogate(text[0]) && text.size() > 1 && IsLowSurrogate(text[1]))
            code = CombineSurrogates(text[0], text[1]);
    }
    call.Result().SetInteger(code);
    return 0;
}

namespace {

// Code points equal to the one given.
int64 CountCodePoint(std::u16string_view text, UTF32TextChar codePoint) {
    // A code point above U+FFFF takes two units and so must be searched for as a pair. When
    // nothing could be encoded, the value is compared as a single unit instead.
    UTF16TextChar units[2];
    const int32 length = EncodeUTF16(units, 2, codePoint);
    if (length == 0)
        return std::count(text.begin(), text.end(), static_cast<UTF16TextChar>(codePoint));
    int64 count = 0;
    const std::u16string_view needle(units, static_cast<std::size_t>(length));
    for (std::size_t at = text.find(needle); at != std::u16string_view::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

}  // namespace

// Kind 1 counts words, 2 items, 3 lines, and any other kind code points.
int32 BuiltinNumber(BuiltinCall& call) {
    const std::optional<int64> kind = call.Integer(0);
    if (!kind)
        return -1;
    const std::u16string_view text = call.Argument(1);
    int64 count = 0;
    // Empty text has to be handled first: it counts as 0 of every kind, though the item and line
    // counts start from 1, and the line count steps back from the end of the text.
    if (text.empty()) {
        count = 0;
    } else if (*kind == 1) {
        count = execcountwords(text);
    } else if (*kind == 2) {
        // Every delimiter opens another item, even at the end: with a comma as delimiter, "a,b,"
        // has 3 items.
        count = 1 + CountCodePoint(text, CurrentRun().interpreter.itemDelimiter);
    } else if (*kind == 3) {
        // The last unit is left out, so a closing return does not open another line: "a\rb\r" and
        // "a\rb" both have 2 lines.
        count = 1 + std::count(text.begin(), text.end() - 1, u'\r');
    } else {
        count = UStrCountCodePoints(text.data(), ToInt32(static_cast<int64>(text.size())));
    }
    call.Result().SetInteger(count);
    return 0;
}

// Fields count from 1 here and from 0 in execfield. The optional second argument, 1 to 3, picks
// the record slot one below it, and 2 is assumed without it. Numbers out of range give an empty
// result, not an error.
int32 BuiltinFieldValue(BuiltinCall& call) {
    const std::optional<int64> n = call.Integer(0);
    if (!n)
        return -1;
    int64 which = 2;
    if (call.Count() == 2) {
        const std::optional<int64> given = call.Integer(1);
        if (!given)
            return -1;
        which = *given;
    }
    if (*n < 1 || *n > CurrentRun().interpreter.fieldCount || which < 1 || which > 3)
        call.Result().Clear();
    else
        call.Result().Set(execfield(static_cast<RecordSlot>(which - 1), *n - 1));
    return 0;
}

int32 BuiltinFieldIndex(BuiltinCall& call) {
    const ParseNode* argument = call.Node()->Argument(0);
    const Symbol* symbol = nullptr;
    // A field written directly as the argument is identified by its parse node, because
    // Argument(0) would be the field's content. Any other argument is taken by its value, as the
    // name to look up.
    if (argument && argument->kind == kNodeToken && argument->code == kTokenIdentifier && argument->symbol &&
        (argument->symbol->flags & kSymbolIsDataField)) {
        symbol = argument->symbol;
    } else {
        const std::u16string_view name = call.Argument(0);
        symbol = namelookup(name.data(), static_cast<int64>(name.size()));
    }
    const bool field = symbol && (symbol->flags & kSymbolIsDataField);
    // Positions are given from 1, which leaves 0 to say that the argument names no data field.
    call.Result().SetInteger(field ? execfieldindex(symbol) + 1 : 0);
    return 0;
}

int32 BuiltinPageInfo(BuiltinCall& call) {
    LanguageRunState& state = CurrentRun();
    const std::optional<int64> kind = call.Integer(0);
    if (!kind)
        return -1;
    // The indexes start at -1 so that, when there is no output to ask, the ones raised by 1 below
    // come out as 0.
    PageLocation location{-1, -1, -1, -1, -1};
    if (state.run.output)
        state.run.output->GetPageLocation(&location, nullptr);
    switch (*kind) {
    case 2:
        call.Result().SetInteger(location.spreadIndex + 1);
        return 0;
    case 3:
        call.Result().SetInteger(location.pageNumber);
        return 0;
    case 4:
        call.Result().SetInteger(location.position + 1);
        return 0;
    case 5: {
        // The document is asked only for a known page. A master of 0 or more also proves that the
        // document is there, which the next statement relies on; otherwise the name is empty.
        const int32 master =
            state.run.document && location.pageIndex >= 0
                ? state.run.document->GetAppliedMasterIndex(location.spreadIndex, location.indexInSpread)
                : -1;
        const U16String name = master >= 0 ? state.run.document->GetMasterSpreadName(master) : U16String();
        return call.StoreString(name);
    }
    default:
        call.Result().SetInteger(location.pageIndex + 1);
        return 0;
    }
}

// Kinds 2 and 3 count frames, kind 4 gives the label, and any other kind gives the frame's UID.
// Without an output position the frame keeps its invalid UID, which yields a count of 0 or an
// empty label.
int32 BuiltinFrameInfo(BuiltinCall& call) {
    const std::optional<int64> kind = call.Integer(0);
    if (!kind)
        return -1;
    PageLocation location{-1, -1, -1, -1, -1};
    ZqPageItem frame;
    if (CurrentRun().run.output)
        CurrentRun().run.output->GetPageLocation(&location, &frame);
    const bool shown = frame.GetUID() != kInvalidUID;
    if (*kind == 2 || *kind == 3) {
        // The frames of the thread that follow one another on the same page (or spread).
        int64 count = 0;
        // The walk begins with the current frame and stops at the first one located elsewhere, so
        // earlier frames of the thread, and later ones that return to the page, are not counted.
        for (ZqPageItem next = frame; shown && next.GetUID() != kInvalidUID; next = next.GetNextFrame()) {
            PageLocation at;
            next.GetPageLocation(&at);
            if (*kind == 2 ? at.pageIndex != location.pageIndex : at.spreadIndex != location.spreadIndex)
                break;
            ++count;
        }
        call.Result().SetInteger(count);
        return 0;
    }
    if (*kind == 4) {
        const U16String label = shown ? frame.GetLabel() : U16String();
        return call.StoreString(label);
    }
    call.Result().SetInteger(static_cast<int64>(frame.GetUID()));
    return 0;
}

// The first argument picks the document's file (0) or the record source (1). The second is read
// differently for each: for the document 2 asks for the path and anything else for the name, while
// for the source 1 cuts the name to its leaf and anything else leaves it whole. Whatever cannot be
// found gives an empty text.
int32 BuiltinFileInfo(BuiltinCall& call) {
    LanguageRunState& state = CurrentRun();
    const std::optional<int64> what = call.Integer(0);
    if (!what)
        return -1;
    const std::optional<int64> form = call.Integer(1);
    if (!form)
        return -1;
    U16String name;
    if (*what == 0) {
        ZqFile file;
        if (state.run.document && state.run.document->GetDocumentFile(file)) {
            if (*form == 2)
                file.GetSpec().GetPath(name, true);
            else
                file.GetSpec().GetName(name);
        }
    } else if (*what == 1) {
        const ZqTextStream* text = state.run.recordSource ? state.run.recordSource->GetTextStream() : nullptr;
        if (text && text->GetAgent()) {
            text->GetAgent()->GetName(name);
            if (*form == 1)
                U16StripToLeafName(name);
        }
    }
    return call.StoreString(name);
}

int32 BuiltinFormat(BuiltinCall& call) {
    const std::u16string_view number = call.Argument(0);
    const std::u16string_view pattern = call.Argument(1);
    // Grouping adds one separator to every three digits.
    const int64 capacity = static_cast<int64>(number.size() + number.size() / 3 + pattern.size()) + 31;
    // The number is formatted directly in the temporary, so room for the longest outcome is needed
    // beforehand: a number of 12 units and a pattern of 5 reserve 12 + 4 + 5 + 31 = 52.
    UTF16TextChar* room = call.Reserve(capacity);
    if (!room)
        return -1;
    const int32 length = FormatNumberByPattern(
        room, ToInt32(capacity), number.data(), ToInt32(static_cast<int64>(number.size())), pattern.data(),
        ToInt32(static_cast<int64>(pattern.size())), CurrentRun().interpreter.groupingSeparator,
        CurrentRun().interpreter.decimalSeparator, false);
    return call.Finish(length);
}

namespace {

// Matches by collation at tertiary strength, not unit by unit, so accents and case count, yet a
// match can differ in length from the text searched for. That is why getMatchedLength, and not the
// size of `find`, moves the position on.
int32 ReplaceText(BuiltinCall& call, bool all) {
    const std::u16string_view text = call.Argument(0);
    const std::u16string_view find = call.Argument(1);
    const std::u16string_view replacement = call.Argument(2);
    icu::StringSearch* search = execsearch(find, text, icu::Collator::TERTIARY);
    if (!search) {
        call.Result().Set(text);
        return 0;
    }
    std::u16string result;
    std::size_t done = 0;
    UErrorCode status = U_ZERO_ERROR;
    // `done` is the end of the last match in the source. Replacing "-" by "+" in "a-b-c" finds 1
    // and 3, appends "a+" and "b+" with `done` at 2 and then 4, and leaves "c" for the tail. A
    // search failure ends the loop, and the rest of the text is kept unchanged.
    for (int32_t at = search->first(status); U_SUCCESS(status) && at != USEARCH_DONE;
         at = search->next(status)) {
        const std::size_t before = static_cast<std::size_t>(at) - done;
        // Past the largest value the result cannot be stored; it is not built any further.
        if (result.size() + before + replacement.size() > static_cast<std::size_t>(kLargestValue)) {
            execerror(kExecResultTooLong, call.Name());
            return -1;
        }
        result.append(text.substr(done, before));
        result.append(replacement);
        done = static_cast<std::size_t>(at + search->getMatchedLength());
        if (!all)
            break;
    }
    result.append(text.substr(done));
    return call.Store(result);
}

// The range is inclusive and counted in code points from 1, so a surrogate pair is never split.
// Replacing 2 to 4 of "abcdef" by "X" gives "aXef".
int32 ReplaceRange(BuiltinCall& call) {
    const std::optional<int64> first = call.Integer(1);
    if (!first)
        return -1;
    const std::optional<int64> last = call.Integer(2);
    if (!last)
        return -1;
    const std::u16string_view text = call.Argument(0);
    const int64 codePoints = UStrCountCodePoints(text.data(), ToInt32(static_cast<int64>(text.size())));
    const int64 start = std::max<int64>(*first, 1);
    // A reversed range, one wholly before the first character or one starting past the last leaves
    // the text as it is. A range that only overlaps the text is cut to it: 0 to 2 acts as 1 to 2.
    if (*last < *first || (*first < 1 && *last < 1) || start > codePoints) {
        call.Result().Set(text);
        return 0;
    }
    const int64 end = std::max(std::min(*last, codePoints), start);
    const std::u16string_view before = execcharacters(text, 1, start - 1);
    const std::u16string_view replaced = execcharacters(text, start, end);
    const std::u16string_view replacement = call.Argument(3);
    // The sum is an upper bound, since the replaced part is not copied; Finish gets the length
    // actually written.
    UTF16TextChar* room = call.Reserve(static_cast<int64>(text.size() + replacement.size()));
    if (!room)
        return -1;
    // The two parts lie end to end from the start of the text, so their sizes in units add up to
    // where the kept tail begins.
    const std::size_t after = before.size() + replaced.size();
    UTF16TextChar* out = std::copy(before.begin(), before.end(), room);
    out = std::copy(replacement.begin(), replacement.end(), out);
    out = std::copy(text.begin() + static_cast<std::ptrdiff_t>(after), text.end(), out);
    return call.Finish(out - room);
}

}  // namespace

int32 BuiltinFileExists(BuiltinCall& call) {
    URI uri;
    call.Result().SetLogical(resolvefile(uri, call.Argument(0), true));
    return 0;
}

namespace {

// The encoding a mode names: its first letter; Mac Roman without one.
std::optional<ZqTextEncoding> FileMode(std::u16string_view mode) {
    if (mode.empty())
        return kZqEncodingMacRoman;
    // Only the first letter decides, so "utf8" and "u" mean the same. An unknown letter gives no
    // encoding, which the caller reports as an error.
    switch (mode[0]) {
    case u'b':
    case u'B':
    case u'r':
    case u'R':
        return kZqEncodingUnspecified8Bit;
    case u'm':
    case u'M':
        return kZqEncodingMacRoman;
    case u'u':
    case u'U':
        return kZqEncodingUTF8;
    case u'w':
    case u'W':
        return kZqEncodingWindows1252;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Settles the encoding, resolves the name to a URI, gets a local file for it and reads that file
// into the temporary. Each stage posts its own error, so the order decides which one the user
// sees: a bad mode is reported even if the file does not exist either.
int32 BuiltinFileContents(BuiltinCall& call) {
    LanguageRunState& state = CurrentRun();
    const std::u16string_view name = call.Argument(0);
    const std::optional<ZqTextEncoding> encoding = FileMode(call.Count() == 2 ? call.Argument(1) : u"");
    // This is reached only with a second argument, since a missing mode is passed as empty and
    // means Mac Roman; Argument(1) therefore exists.
    if (!encoding) {
        execerror(kExecBadFileMode, call.Argument(1));
        return -1;
    }
    URI uri;
    if (!resolvefile(uri, name, false)) {
        execerror(kExecFileNotFound, name);
        return -1;
    }
    ZqFile file;
    U16String reason;
    bool found = false;
    // A file URI is used in place. Any other URI needs the document to supply a local copy, and
    // without a document it counts as not found.
    if (IsFileURI(uri)) {
        found = GetFileFromURI(uri, file) == noErr;
    } else if (state.run.document) {
        // No result holds more than kLargestValue units, and no file longer than that many
        // bytes gives one: the download stops there, and only a failure of that limit comes
        // back without an entry.
        DownloadEntry* entry = nullptr;
        const int32 status =
            state.run.document->ResolveURI(&entry, uri, &reason, state.run.downloadsFolder,
                                           kDownloadCacheOnly | state.run.downloadsLimit, kLargestValue);
        if (status == kDownloadTransferError && !entry) {
            execerror(kExecResultTooLong, call.Name());
            return -1;
        }
        found = status == 0 && entry && GetFileFromURI(entry->localURI, file) == noErr;
    }
    if (!found) {
        execerror(kExecFileNotFound, name, {reason.data(), reason.size()});
        return -1;
    }
    // Reserving nothing still asks for one unit and fails when the node has no temporary, so the
    // symbol can be used below without a test.
    if (!call.Reserve(0))
        return -1;
    Symbol* temporary = call.Node()->symbol;
    // readfilecontents leaves the text and its length in the temporary, and Finish only makes them
    // the result. The file may have gone since it was resolved, so -43 posts the same error as a
    // failed lookup.
    switch (readfilecontents(temporary, file, *encoding)) {
    case noErr:
        return call.Finish(temporary->valueLength);
    case -108:
    case -37:
        execerror(kExecResultTooLong, call.Name());
        return -1;
    case -43:
        execerror(kExecFileNotFound, name, {reason.data(), reason.size()});
        return -1;
    default:
        execerror(kExecFileUnreadable, name, {reason.data(), reason.size()});
        return -1;
    }
}

int32 BuiltinReplace(BuiltinCall& call) {
    return call.Count() == 3 ? ReplaceText(call, false) : ReplaceRange(call);
}

int32 BuiltinReplaceAll(BuiltinCall& call) { return ReplaceText(call, true); }

// The count check must come before the call: the functions read their required arguments unasked
// and test Count() only for optional ones.
int32 execcall(ParseNode* node, ExecValue* arguments, int32 count, ExecValue& result) {
    BuiltinCall call(node, arguments, count, result);
    const Builtin& function = builtin(call.Function()->kind);
    if (!function.function) {
        execerror(kExecNotFunction, call.Name());
        return -1;
    }
    if (count < function.leastArguments || count > function.mostArguments) {
        execerror(kExecArgumentCount, call.Name());
        return -1;
    }
    try {
        return function.function(call);
    } catch (const std::exception&) {
        // Memory for a working copy ran out.
        execerror(kExecResultTooLong, call.Name());
        return -1;
    }
}

// Below 32 only the listed control codes pass, so 0 is refused. Above that everything up to
// U+10FFFF passes except surrogates and noncharacters such as U+FFFF.
bool execischaracter(UTF32TextChar codePoint) {
    if (codePoint < 32) {
        switch (codePoint) {
        case 3:
        case 4:
        case 7:
        case 8:
        case 9:
        case 10:
        case 13:
        case 24:
        case 25:
            return true;
        default:
            return false;
        }
    }
    return codePoint <= 0x10FFFF && !IsNoncharacter(codePoint) && !IsSurrogate(codePoint);
}
