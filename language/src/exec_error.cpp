/*
 * Turns numbered message resources into finished alert texts for a run and remembers where its
 * first error arose. The messages with a possible offending text share one builder, which fills in
 * that text, a quoted reason and the current record number. The place is kept in the run state,
 * where execerror notes it before posting and execerrorplace reads it afterwards. Notices and the
 * summary of skipped pictures leave the place alone.
 */
#include "language/exec_error.h"

#include "exec_state.h"
#include "foundation/alert_handler.h"
#include "foundation/integer_text.h"
#include "foundation/resource_strings.h"
#include "foundation/u16_string.h"
#include "language/interpreter.h"

namespace {

constexpr UTF16TextChar kEllipsis = 0x2026;

// Replaces each '%' by the text, left to right; a '%' inside an inserted text stays.
void ReplacePercents(U16String& message, std::u16string_view text) {
    for (std::size_t at = message.find(u'%'); at != U16String::npos; at = message.find(u'%', at)) {
        message.replace(at, 1, text.data(), text.size());
        // Stepping over the inserted text also keeps the loop finite: a text such as "50%" would
        // otherwise match its own sign again and again.
        at += text.size();
    }
}

// The offending text as shown: whole up to its limit, else its first units and an ellipsis.
U16String Shown(std::u16string_view offending) {
    U16String shown(offending.data(), std::min(offending.size(), kShownOffendingUnits));
    if (offending.size() > kShownOffendingUnits)
        shown.push_back(kEllipsis);
    return shown;
}

bool EndsSentence(UTF16TextChar unit) {
    return unit == u'.' || unit == u'!' || unit == u'?' || unit == kEllipsis;
}

U16String DecimalText(int64 value) {
    UTF16TextChar digits[24];
    // The longest 64-bit value, -9223372036854775808, takes 20 units, so 24 are enough.
    const int32 length = UStrFormatInteger(digits, 24, value);
    return U16String(digits, static_cast<std::size_t>(length));
}

U16String RunMessage(int32 number, std::u16string_view offending, std::u16string_view reason) {
    U16String message;
    U16AppendResourceString(message, kRunMessagesList, number);
    const U16String shown = Shown(offending);
    ReplacePercents(message, {shown.data(), shown.size()});
    if (!reason.empty()) {
        // The reason goes in quotes before the message's own final period; its own final
        // sentence mark goes, so that the message does not end in two.
        std::size_t at = message.size();
        // With a message "Not placed." and a reason "Disk full." the result is: Not placed: "Disk
        // full". The insertion point moves before the period, and the reason loses its own.
        if (at > 0 && message[at - 1] == u'.')
            --at;
        if (EndsSentence(reason.back()))
            reason.remove_suffix(1);
        U16String quoted(u": \"");
        quoted.append(reason.data(), reason.size());
        quoted.push_back(u'"');
        message.insert(at, quoted);
    }
    // The number is 0 until execreadrecord first counts, so messages posted before that carry no
    // record suffix.
    if (CurrentRun().interpreter.recordNumber > 0) {
        U16AppendResourceString(message, kRunMessagesList, kExecRecordBefore);
        message += DecimalText(CurrentRun().interpreter.recordNumber);
        U16AppendResourceString(message, kRunMessagesList, kExecRecordAfter);
    }
    return message;
}

}  // namespace

void execnoteerrorplace() {
    LanguageRunState& state = CurrentRun();
    const ParseNode* place = state.exec.place;
    // A negative position means that no place is noted yet, so later errors never overwrite the
    // first. While a nested prototype runs, the context differs from the top one and nothing is
    // noted.
    if (state.exec.errorPosition < 0 && place && state.exec.context == state.exec.topContext) {
        state.exec.errorPosition = place->position;
        state.exec.errorLength = place->length;
    }
}

void execerror(int32 number, std::u16string_view offending, std::u16string_view reason) {
    execnoteerrorplace();
    const U16String message = RunMessage(number, offending, reason);
    PostWarning(AlertText{message.data(), static_cast<int32>(message.size())});
}

void execnotice(int32 number, std::u16string_view offending) {
    const U16String message = RunMessage(number, offending, {});
    PostError(AlertText{message.data(), static_cast<int32>(message.size())});
}

bool execerrorplace(int32* position, int32* length) {
    LanguageRunState& state = CurrentRun();
    // Both outputs stay untouched when no place was noted.
    if (state.exec.errorPosition < 0)
        return false;
    *position = state.exec.errorPosition;
    *length = state.exec.errorLength;
    return true;
}

void execinternalerror(const char* routine) {
    PostInternalError(routine);
    CountWarning();
}

void execskippedsummary(int32 count) {
    // A run that skipped nothing posts no summary.
    if (count <= 0)
        return;
    U16String message;
    U16AppendResourceString(message, kRunMessagesList,
                            count == 1 ? kExecOneMissingPicture : kExecMissingPictures);
    const U16String digits = DecimalText(count);
    ReplacePercents(message, {digits.data(), digits.size()});
    PostError(AlertText{message.data(), static_cast<int32>(message.size())});
}
