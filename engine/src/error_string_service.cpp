/*
 * Keeps one custom error text per thread and gives it out when the string of
 * kCorvelCustomErrorCode is asked for. The text has to be set on the same thread that later asks.
 * Looking up a different code empties it, so an old text cannot turn up under a later error.
 */
#include "error_string_service.h"

#include <memory>
#include <mutex>
#include <vector>

#include "corvel_classes.h"
#include "engine/corvel_errors.h"
#include "engine_impl_ids.h"
#include "foundation/error_codes.h"
#include "foundation/thread_value.h"

namespace {

ZqThreadValue gCustomErrorText;

// Every thread's string, made with its first text. A string lives as long as the process and is
// only cleared or overwritten, so a thread's pointer to it never dangles.
std::mutex gStringsMutex;
std::vector<std::unique_ptr<WideString>>& ThreadStrings() {
    static std::vector<std::unique_ptr<WideString>> strings;
    return strings;
}

WideString* CustomErrorText() { return static_cast<WideString*>(gCustomErrorText.Get()); }

}  // namespace

// A null or empty text clears the thread's string, but makes none if the thread has none yet.
void SetCustomErrorText(const AlertText& text) {
    WideString* string = CustomErrorText();
    if (!text.text || text.length <= 0) {
        if (string)
            string->clear();
        return;
    }
    if (!string) {
        // The lock covers only the shared list; each string is used by its own thread alone.
        std::lock_guard lock(gStringsMutex);
        string = ThreadStrings().emplace_back(std::make_unique<WideString>()).get();
        gCustomErrorText.Set(string);
    }
    *string = WideString(text.text, text.length);
}

ErrorStringService::ErrorStringService(Boss* boss)
    : CErrorStringService(boss, kCorvelPluginID, kCorvelErrorTableID) {}

PMString ErrorStringService::GetUserErrorString(ErrorCode code, int32 context) {
    WideString* custom = CustomErrorText();
    // Reading leaves the text in place, so asking twice gives the same answer.
    if (code == kCorvelCustomErrorCode) {
        PMString text;
        if (custom)
            text.SetXString(custom->GrabUTF16Buffer(), custom->Length());
        text.SetTranslatable(kFalse);
        return text;
    }
    if (custom)
        custom->clear();
    if (IsPackedErrorCode(code)) {
        PMString message;
        GetPackedErrorMessage(message, code);
        return message;
    }
    return CErrorStringService::GetUserErrorString(code, context);
}

std::span<const ImplementationInfo> ErrorStringServiceImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kErrorStringServiceImpl, &host::MakeImplementation<ErrorStringService>},
    };
    return kImplementations;
}
