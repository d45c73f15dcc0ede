/*
 * Gathers counts and first occurrences while a run reads its data records, for judging afterwards
 * how well the data fits the declared fields. The state lives in the current run's survey: a reset
 * empties it, the fields statement fills in the declared columns, and the title, record and name
 * calls then compare what they are given against those columns. So the reset comes first and the
 * declared columns must be known before the title or a name is surveyed. The result is handed out
 * by reference and changes as the run goes on.
 */
#include "language/run_survey.h"

#include <algorithm>
#include <vector>

#include "exec_state.h"
#include "foundation/ascii.h"
#include "foundation/delimited_record.h"
#include "language/interpreter.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/token_code.h"

namespace {

// The view borrows the symbol's characters, so it must not outlive them.
std::u16string_view NameOf(const Symbol* symbol) {
    return {symbol->Name(), static_cast<std::size_t>(symbol->nameLength)};
}

// Letters to change, add, drop or swap with their neighbour to make one name the other,
// ignoring letter case.
std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
    // Cell (i, j) holds the distance between the first i letters of a and the first j letters of
    // b, so the answer ends up in the last cell.
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * width);
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
    auto same = [&](std::size_t i, std::size_t j) { return ToAsciiLower(a[i]) == ToAsciiLower(b[j]); };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min(
                {at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same(i - 1, j - 1) ? 0 : 1)});
            // Swapped neighbours cost one edit instead of two replacements: "nmae" is at distance
            // 1 from "name".
            if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

// The field name that is a slip of the name: at most two edits, and fewer than half its letters.
U16String NearestFieldName(std::u16string_view name) {
    U16String nearest;
    // One above the permitted distance, so that the strict comparison below admits the limit
    // itself. Five letters give min(2, 2) + 1 = 3, allowing two edits; three letters allow one;
    // two letters allow none, so only a difference in case passes.
    std::size_t best = std::min<std::size_t>(2, (name.size() - 1) / 2) + 1;
    for (const U16String& field : CurrentRun().survey.fieldNames) {
        const std::size_t distance = EditDistance(name, {field.data(), field.size()});
        // Being strict, this keeps the field declared first when two are equally near.
        if (distance < best) {
            best = distance;
            nearest = field;
        }
    }
    return nearest;
}

// A separator the text holds that is not the field separator: tab, semicolon or comma.
UTF16TextChar OtherSeparatorIn(std::u16string_view text, UTF16TextChar fieldSeparator) {
    // The order decides when several are present: text with both a tab and a comma gives the tab.
    for (const UTF16TextChar candidate : {u'\t', u';', u','})
        if (candidate != fieldSeparator && text.find(candidate) != std::u16string_view::npos)
            return candidate;
    return 0;
}

}  // namespace

const RunSurvey& execsurvey() { return CurrentRun().survey.survey; }

void execsurveyreset(const ParseContext* top) {
    CurrentRun().survey = SurveyState();
    // Set after the assignment above, which would otherwise wipe it. The name and put calls
    // compare the running context with it.
    CurrentRun().survey.top = top;
}

void execsurveyfields(const ParseNode* fields) {
    LanguageRunState& state = CurrentRun();
    RunSurvey& survey = state.survey.survey;
    survey.declaredFields = 0;
    state.survey.fieldNames.clear();
    state.survey.declaredNames.clear();
    for (const ParseNode* entry = fields ? fields->First() : nullptr; entry; entry = entry->next) {
        ++survey.declaredFields;
        // A skipped column still counts and keeps an empty entry in declaredNames, so that an
        // index there is a column number. For a, nothing, b: declaredFields is 3, declaredNames
        // has three entries and fieldNames two.
        const bool named = entry->symbol && !(entry->symbol->flags & kSymbolIsPlaceholder);
        state.survey.declaredNames.emplace_back(named ? NameOf(entry->symbol) : std::u16string_view());
        if (named)
            state.survey.fieldNames.push_back(state.survey.declaredNames.back());
    }
}

void execsurveytitle(int32 fields) {
    SurveyState& state = CurrentRun().survey;
    state.survey.titleFields = fields;
    if (fields <= 0)
        return;
    // Columns past the end of the title: with five declared and three titled, indexes 3 and 4 are
    // looked at. Skipped columns have no name to miss.
    for (std::size_t i = static_cast<std::size_t>(fields); i < state.declaredNames.size(); ++i) {
        if (state.declaredNames[i].empty())
            continue;
        if (state.survey.untitledFields++ == 0)
            state.survey.firstUntitledField = state.declaredNames[i];
    }
}

void execsurveyrecord(int32 number, const ZqDelimitedRecord& record, int32 replacements,
                      UTF16TextChar fieldSeparator) {
    LanguageRunState& state = CurrentRun();
    RunSurvey& survey = state.survey.survey;
    // The record read ahead of a run that ends at its last record is not part of it.
    if (state.exec.lastRecord > 0 && number > state.exec.lastRecord)
        return;
    survey.recordsRead = std::max(survey.recordsRead, number);
    // The caller passes a running total, so a record is at fault when the total has grown since
    // the previous call.
    if (replacements > state.survey.replacementsSeen && survey.firstUndecodableRecord == 0)
        survey.firstUndecodableRecord = number;
    state.survey.replacementsSeen = replacements;
    const auto fields = static_cast<int32>(record.GetFieldsInData());
    // A known title count takes precedence over the declared one; with neither, shapes are not
    // compared.
    const int32 expected = survey.titleFields > 0 ? survey.titleFields : survey.declaredFields;
    // The increment comes last in the condition, so it counts mismatches only, and the value 1
    // marks the first of them.
    if (expected > 0 && fields != expected && ++survey.shapeDifferences == 1) {
        survey.firstDifferentRecord = number;
        survey.firstDifferentFields = fields;
    }
    if (fields == 1)
        ++survey.oneFieldRecords;
    // The field count is tested before field 0 is touched. An empty record with one field is
    // counted as a one-field record too.
    if (fields <= 1 && (record.GetFieldCount() == 0 || record.GetField(0).empty()))
        ++survey.emptyRecords;
    if (number == 1 && record.GetFieldCount() > 0) {
        const U16String& first = record.GetField(0);
        survey.separatorInFirstRecord = OtherSeparatorIn({first.data(), first.size()}, fieldSeparator);
    }
}

void execsurveyname(const ParseNode* element) {
    LanguageRunState& state = CurrentRun();
    if (state.exec.context != state.survey.top)
        return;
    RunSurvey& survey = state.survey.survey;
    // Details are kept for the first such name only; later ones just raise the count.
    if (survey.textNamePuts == 0) {
        const std::u16string_view name = NameOf(element->symbol);
        survey.textName.assign(name.data(), name.size());
        survey.textNamePosition = element->position;
        survey.textNameRecord = state.interpreter.recordNumber;
        survey.nearestField = NearestFieldName(name);
    }
    ++survey.textNamePuts;
}

void execsurveyput(const ParseNode* element) {
    LanguageRunState& state = CurrentRun();
    RunSurvey& survey = state.survey.survey;
    // Relies on execsurveyname having recorded this element before: the count must still be 1 and
    // the positions must agree.
    if (element && element->kind == kNodeToken && element->code == kTokenIdentifier &&
        state.exec.context == state.survey.top && survey.textNamePuts == 1 &&
        element->position == survey.textNamePosition)
        survey.textNameIsPut = true;
}
