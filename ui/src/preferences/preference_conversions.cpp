/*
 * Converts between the stored import settings and what the preference panels show: format presets,
 * replacement characters, character sets and record ranges. The functions keep no state and open
 * no dialogs; problems come back as codes or string keys for the caller to show. For ranges,
 * ValidateRange reports bad text, while ParseRange replaces it with usable numbers.
 */
#include "ui/preference_conversions.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/data_import_preferences.h"

namespace {

constexpr int32 kTab = 9;
constexpr int32 kComma = 44;
constexpr int32 kCarriageReturn = 13;
constexpr int32 kLineFeed = 10;
constexpr int32 kSpace = 32;
constexpr int32 kQuote = 34;
constexpr int32 kGroupSeparator = 29;
constexpr int32 kHeaderFlagMask = 0xFFFF;

// The text as a whole number; nothing when it is none.
std::optional<int32> NumberOf(const PMString& text) {
    int32 error = 0;
    const int32 number = text.GetAsNumber(&error);
    return error == 0 ? std::optional(number) : std::nullopt;
}

PMString Decimal(int32 number) {
    PMString text(std::to_string(number).c_str());
    text.SetTranslatable(kFalse);
    return text;
}

PMString Translated(const char* key) {
    PMString text(key, kTranslateDuringCall);
    text.SetTranslatable(kFalse);
    return text;
}

}  // namespace

// The sub-field separator takes no part, so a block that differs from a preset there alone still
// counts as that preset. Tab, return and quote with a zero header half give kTabPreset; a
// semicolon as field separator gives "Other".
FormatPreset DetectPreset(const ZqDelimitedTextOptions& options) {
    if (options.quote != kQuote || options.recordSeparator != kCarriageReturn)
        return kOtherPreset;
    const bool header = (options.flags & kHeaderFlagMask) != 0;
    if (options.fieldSeparator == kComma)
        return header ? kCommaHeaderPreset : kCommaPreset;
    if (options.fieldSeparator == kTab)
        return header ? kTabHeaderPreset : kTabPreset;
    return kOtherPreset;
}

void ApplyPreset(ZqDelimitedTextOptions* options, int32 preset) {
    // The range test relies on the presets being numbered in one run from kTabPreset, with
    // kOtherPreset after them.
    if (!options || preset < kTabPreset || preset >= kOtherPreset)
        return;
    options->fieldSeparator = preset == kCommaPreset || preset == kCommaHeaderPreset ? kComma : kTab;
    options->subfieldSeparator = kGroupSeparator;
    options->recordSeparator = kCarriageReturn;
    options->quote = kQuote;
    const bool header = preset == kCommaHeaderPreset || preset == kTabHeaderPreset;
    // The bits above the header half are kept, so choosing a preset leaves the doubled-quote
    // setting alone.
    options->flags = (options->flags & ~kHeaderFlagMask) | (header ? 1 : 0);
}

int32 CharToIndex(int32 character) {
    switch (character) {
    case kCarriageReturn:
        return 0;
    case kLineFeed:
        return 1;
    case kSpace:
        return 2;
    default:
        return 3;
    }
}

// The inverse of CharToIndex for the three listed characters: 10 becomes index 1 and returns as
// 10. Others don't survive the trip: 65 becomes 3, which returns as -1.
int32 IndexToChar(int32 index) {
    switch (index) {
    case 0:
        return kCarriageReturn;
    case 1:
        return kLineFeed;
    case 2:
        return kSpace;
    default:
        return -1;
    }
}

int32 ClampCharset(int32 index) { return index == 0 || index == 1 ? index : 2; }

// A last record of 0 means no upper limit: 5 and 0 give "5" and the translated word for the end.
void FormatRange(int32 first, int32 last, PMString* firstText, PMString* lastText) {
    *firstText = Decimal(first);
    *lastText = last == 0 ? Translated("1579kEnd") : Decimal(last);
}

bool IsEndWord(const PMString& text) {
    if (text.IsEmpty())
        return false;
    const PMString list = Translated("1579kEndList");
    std::u16string_view words = list.View();
    // Compares whole entries exactly. If the list were "end;last", the text "end" would match, but
    // "last" would not, having no semicolon after it.
    while (!words.empty()) {
        const std::size_t end = words.find(u';');
        if (end == std::u16string_view::npos)
            return false;  // an entry must be ended by ';'
        if (words.substr(0, end) == text.View())
            return true;
        words.remove_prefix(end + 1);
    }
    return false;
}

void ParseRange(const PMString& firstText, const PMString& lastText, int32* first, int32* last) {
    const std::optional<int32> firstNumber = NumberOf(firstText);
    *first = firstNumber && *firstNumber >= 1 ? *firstNumber : 1;
    // The end word, text that is no number and a number below the first all become 0, the open
    // end: "5" and "3" give 5 and 0, while "x" and "7" give 1 and 7.
    const std::optional<int32> lastNumber = IsEndWord(lastText) ? std::nullopt : NumberOf(lastText);
    *last = lastNumber && *lastNumber >= *first ? *lastNumber : 0;
}

// Stricter than ParseRange: "5" and "3" give kLastBeforeFirst here, and a typed last record of "0"
// is refused although 0 is the stored form of the open end.
RangeProblem ValidateRange(const PMString& firstText, const PMString& lastText) {
    const std::optional<int32> first = NumberOf(firstText);
    if (!first || *first < 1)
        return kFirstRecordInvalid;
    if (IsEndWord(lastText))
        return kRangeValid;
    const std::optional<int32> last = NumberOf(lastText);
    if (!last || *last < 1)
        return kLastRecordInvalid;
    return *last < *first ? kLastBeforeFirst : kRangeValid;
}

void ApplyRange(IDataImportPreferences* preferences, const PMString& firstText, const PMString& lastText) {
    if (!preferences)
        return;
    int32 first = 1;
    int32 last = 0;
    ParseRange(firstText, lastText, &first, &last);
    preferences->SetRecordRange(first, last);
}

const char* RangeProblemKey(RangeProblem problem) {
    switch (problem) {
    case kFirstRecordInvalid:
        return "1579M11";
    case kLastRecordInvalid:
        return "1579M12";
    case kLastBeforeFirst:
        return "1579M13";
    case kRangeValid:
        break;
    }
    // Null means that there is nothing to report.
    return nullptr;
}
