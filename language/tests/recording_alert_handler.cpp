/*
 * Copies each posted text into the list for its kind and answers -1 to every post.
 */
#include "recording_alert_handler.h"

namespace {

// Goes by the stated length, so the text needs no terminator.
std::u16string TextOf(const AlertText& text) {
    return std::u16string(text.text, static_cast<std::size_t>(text.length));
}

}  // namespace

int32 RecordingAlertHandler::ShowError(const AlertText& text) {
    errors.push_back(TextOf(text));
    return -1;
}

int32 RecordingAlertHandler::ShowWarning(const AlertText& text) {
    warnings.push_back(TextOf(text));
    return -1;
}

int32 RecordingAlertHandler::ShowInternalError(const AlertText& routine) {
    internalErrors.push_back(TextOf(routine));
    return -1;
}
