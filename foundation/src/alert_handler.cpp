/*
 * Sends errors, warnings and internal errors to the handler held in a thread value, or to a
 * default one that shows an error alert. The string variants load a resource text into a local
 * buffer and then take the same path as the plain ones. Warnings are also counted, in a second
 * thread value, before the handler runs. A handler set here is not owned and must stay alive while
 * it is the current one.
 */
#include "foundation/alert_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/pm_string_helpers.h"
#include "foundation/resource_strings.h"
#include "foundation/thread_value.h"
#include "foundation/ustr.h"
#include "host/alerts.h"
#include "host/memory.h"

namespace {

CZqAlertHandler gDefaultHandler;
ZqThreadValue gCurrentHandler;  // null: the default handler
ZqThreadValue gWarningCount;    // the count itself, stored as the value

CZqAlertHandler& CurrentHandler() {
    auto* handler = static_cast<CZqAlertHandler*>(gCurrentHandler.Get());
    return handler ? *handler : gDefaultHandler;
}

}  // namespace

int32 CZqAlertHandler::ShowError(const AlertText& text) {
    CAlert::ErrorAlert(MakePMStringFromUTF16(text.text, text.length));
    return -1;
}

int32 CZqAlertHandler::ShowWarning(const AlertText& text) { return ShowError(text); }

int32 CZqAlertHandler::ShowInternalError(const AlertText& routine) { return ShowError(routine); }

void* CZqAlertHandler::operator new(std::size_t size) { return K2Memory::RTLCompatibleNewDelegate(size); }

void CZqAlertHandler::operator delete(void* block) noexcept { K2Memory::RTLCompatibleDeleteDelegate(block); }

// The result is never null: with no handler set it is the default one's address. Passing that back
// stores null again, so the returned pointer restores the earlier state.
CZqAlertHandler* SetAlertHandler(CZqAlertHandler* handler) {
    CZqAlertHandler* previous = &CurrentHandler();
    gCurrentHandler.Set(handler == &gDefaultHandler ? nullptr : handler);
    return previous;
}

int32 PostError(const AlertText& text) { return CurrentHandler().ShowError(text); }

int32 PostWarning(const AlertText& text) {
    CountWarning();
    return CurrentHandler().ShowWarning(text);
}

// Stops at the int32 maximum instead of wrapping. A null value reads as 0, so the first call
// stores 1.
void CountWarning() {
    const int32 count = GetWarningCount();
    if (count < std::numeric_limits<int32>::max())
        gWarningCount.Set(reinterpret_cast<void*>(static_cast<std::uintptr_t>(count + 1)));
}

int32 PostErrorString(int16 listID, int32 index) {
    UTF16TextChar text[kResourceStringCapacity];
    const int32 length = GetResourceString(text, kResourceStringCapacity, listID, index);
    return PostError(AlertText{text, length});
}

int32 PostWarningString(int16 listID, int32 index) {
    UTF16TextChar text[kResourceStringCapacity];
    const int32 length = GetResourceString(text, kResourceStringCapacity, listID, index);
    return PostWarning(AlertText{text, length});
}

int32 PostInternalError(const char* routine) {
    constexpr int32 kRoutineCapacity = 256;
    UTF16TextChar name[kRoutineCapacity] = {};
    // The length is cut to 255 before the cast, leaving room for the terminator. A null routine
    // keeps the zeroed buffer and posts an empty name.
    if (routine) {
        const std::size_t length = std::strlen(routine);
        UStrSetMacRomanN(name, kRoutineCapacity, routine,
                         static_cast<int32>(std::min<std::size_t>(length, kRoutineCapacity - 1)));
    }
    return CurrentHandler().ShowInternalError(AlertText{name, UStrLength(name)});
}

int32 GetWarningCount() { return static_cast<int32>(reinterpret_cast<std::uintptr_t>(gWarningCount.Get())); }

void ResetAlertCounts() { gWarningCount.Set(nullptr); }
