// URLs made from strings, and opening them.

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cf_types.h"
#include "host/stand_in.h"
#include "host/testing/recorders.h"
#include "host/testing/url_log.h"
#include "model/ascii.h"

namespace {

// Lets a unique_ptr close the converter on every way out of CFStringCreateWithCString.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

std::vector<std::string>& URLLog() {
    static std::vector<std::string> log;
    return log;
}

host::URLEcho gURLEcho = nullptr;

// Accepts nonempty text of printable ASCII without spaces or the listed characters, where each
// percent sign has two hex digits after it. "a%2" fails: the sign is at 1, and 1 + 2 reaches the
// size, 3.
bool IsURLText(const std::u16string& units) {
    if (units.empty())
        return false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        // The range test must come first. It makes the cast to char lossless and keeps 0 away from
        // strchr, which would find it as the end of the list.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", static_cast<char>(c)))
            return false;
        if (c == u'%' && (i + 2 >= units.size() || host::HexDigitValue(units[i + 1]) < 0 ||
                          host::HexDigitValue(units[i + 2]) < 0))
            return false;
    }
    return true;
}

}  // namespace

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
    if (!text)
        return nullptr;
    const char* converterName = encoding == kCFStringEncodingMacRoman ? "macintosh"
                                : encoding == kCFStringEncodingUTF8   ? "UTF-8"
                                                                      : nullptr;
    if (!converterName)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(converterName, &status));
    if (U_FAILURE(status))
        return nullptr;
    // By default ICU puts a substitute character for malformed bytes; with the stop callback the
    // conversion fails and the caller gets null.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const auto length = static_cast<int32_t>(std::strlen(text));
    // Two units for each byte and one for the terminator leave room for the result: four bytes of
    // UTF-8, for instance, become at most two units.
    std::u16string units(static_cast<std::size_t>(length) * 2 + 1, u'\0');
    const int32_t count = ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()),
                                        text, length, &status);
    if (U_FAILURE(status))
        return nullptr;
    // The count leaves out the terminator, so this cuts the string to the text alone.
    units.resize(static_cast<std::size_t>(count));
    return new __CFString(std::move(units));
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef text, CFURLRef) {
    if (!text || !IsURLText(text->fUnits))
        return nullptr;
    // IsURLText let only ASCII through, so narrowing each unit to a char loses nothing.
    return new __CFURL(std::string(text->fUnits.begin(), text->fUnits.end()));
}

// Launches nothing: the text goes to the echo, if one is set, and to the log while recording is
// on. Any URL succeeds; null gives -50.
int32 LSOpenCFURLRef(CFURLRef url, CFURLRef* launchedURL) {
    if (launchedURL)
        *launchedURL = nullptr;
    if (!url)
        return -50;
    const std::string text = url->fText.empty() ? "file://" + url->fPath : url->fText;
    if (gURLEcho)
        gURLEcho(text);
    if (host::testing::IsRecording())
        URLLog().push_back(text);
    return 0;
}

namespace host {

void SetURLEcho(URLEcho echo) { gURLEcho = echo; }

}  // namespace host

namespace host::testing {

const std::vector<std::string>& OpenedURLs() { return URLLog(); }

void ClearOpenedURLs() { URLLog().clear(); }

}  // namespace host::testing
