/*
 * Builds the closing texts of a menu import from bare counts and times. The counted texts go
 * through one-or-many string keys with the number as parameter, and the overset report joins two
 * of them under a key chosen by which parts are present. The timing line is instead added to the
 * caller's text piece by piece from a string list.
 */
#include "menu_imports/import_reports.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "dialogs/ui_strings.h"
#include "foundation/resource_context.h"

namespace {

// The plug-in's string list of the timing line's pieces.
constexpr int16 kTimingStringList = 21003;

PMString Plain(const std::string& utf8) {
    PMString text(utf8.c_str());
    text.SetTranslatable(kFalse);
    return text;
}

}  // namespace

PMString FormatCountText(int32 count, const char* keyOne, const char* keyMany) {
    PMString text;
    text.SetTranslatable(kFalse);
    if (count == 0)
        return text;
    SetKeyWithParameters(&text, count == 1 ? keyOne : keyMany, Plain(std::to_string(count)));
    return text;
}

PMString OversetMessage(bool storyOverset, int32 frames, int32 cells) {
    PMString message;
    SetKeyUntranslatable(&message, "1579M25O");
    if (frames == 0 && cells == 0)
        return storyOverset ? message : PMString();
    PMString framesText = FormatCountText(frames, "1579M25F1", "1579M25Fn");
    PMString cellsText = FormatCountText(cells, "1579M25C1", "1579M25Cn");
    // The single-list keys read their text from the first parameter, so a lone cells text moves
    // there. With 0 frames and 3 cells, framesText ends up holding the cells text and oneList is
    // true.
    if (framesText.IsEmpty()) {
        framesText = cellsText;
        cellsText.clear();
    }
    const bool oneList = cellsText.IsEmpty();
    const char* key =
        storyOverset ? (oneList ? "1579M25A" : "1579M25B") : (oneList ? "1579M25C" : "1579M25D");
    // The story's line was loaded at the top; it must go before the lists are appended when the
    // story itself fits.
    if (!storyOverset)
        message.clear();
    PMString lists;
    SetKeyWithParameters(&lists, key, framesText, cellsText);
    message.Append(lists);
    message.SetTranslatable(kFalse);
    return message;
}

PMString DecodingErrorMessage(int32 count) {
    PMString text;
    text.SetTranslatable(kFalse);
    if (count > 0)
        SetKeyWithParameters(&text, count == 1 ? "1579OUE" : "1579MUE", Plain(std::to_string(count)));
    return text;
}

void AppendImportTiming(PMString* text, int32 records, int64 elapsedNanoseconds, int32 execs,
                        bool isWorkbook) {
    ZqResourceContext resources;
    AppendResourceString(text, kTimingStringList, 1);
    const double divisor =
        elapsedNanoseconds == 0 ? 1.0 : static_cast<double>(static_cast<uint64>(elapsedNanoseconds));
    // 500 records in 30 s give 500 x 60e9 / 30e9 = 1000.
    double rate = static_cast<double>(static_cast<uint32>(records)) * 60'000'000'000.0 / divisor;
    if (rate < 1) {
        AppendResourceString(text, kTimingStringList, 2);
        rate = 1;
    }
    // The largest finite double has 309 digits before the point, so 400 characters hold whatever
    // rate comes out.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(rate));
    text->Append(Plain(digits));
    // A workbook takes item 3 or 4 and other data 5 or 6, the lower one when the rate is exactly
    // 1.
    AppendResourceString(text, kTimingStringList, (isWorkbook ? 4 : 6) - (rate == 1 ? 1 : 0));
    AppendResourceString(text, kTimingStringList, 7);
    if (execs > 0)
        text->Append(Plain(" (" + std::to_string(execs) + " execs)"));
    text->SetTranslatable(kFalse);
}
