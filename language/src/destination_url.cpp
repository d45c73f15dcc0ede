/*
 * Splits a destination URL into its main part and its mail subject, and puts changed parts back
 * into an existing URL. Both directions recognise the mailto, file and http prefixes by an exact,
 * case-sensitive match; a URL with none of them is split as one main part. A null part leaves that
 * part of the URL as it was.
 */
#include "language/destination_url.h"

#include "foundation/url_text.h"

namespace {

constexpr std::u16string_view kMailto = u"mailto:";
constexpr std::u16string_view kSubject = u"?subject=";
constexpr std::u16string_view kFile = u"file:";
constexpr std::u16string_view kHTTP = u"http://";

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

DestinationURLParts SplitDestinationURL(std::u16string_view url) {
    if (StartsWith(url, kMailto)) {
        // The subject is searched from the end of the scheme on, so a URL without address
        // keeps its subject.
        const std::size_t subject = url.find(kSubject, kMailto.size());
        if (subject == std::u16string_view::npos)
            return {url.substr(kMailto.size()), {}};
        return {url.substr(kMailto.size(), subject - kMailto.size()), url.substr(subject + kSubject.size())};
    }
    if (StartsWith(url, kFile))
        return {url.substr(kFile.size()), {}};
    if (StartsWith(url, kHTTP))
        return {url.substr(kHTTP.size()), {}};
    return {url, {}};
}

void MakeDestinationURL(U16String& url, const U16String* main, const U16String* subject) {
    const std::u16string_view view(url);
    if (StartsWith(view, kMailto)) {
        // The subject is replaced first because it lies behind the address: a new address of
        // another length would make the position in `at` stale. A URL without a subject part gets
        // none added.
        std::size_t at = url.find(kSubject, kMailto.size());
        if (at != U16String::npos && subject)
            url.replace(at + kSubject.size(), U16String::npos, *subject);
        if (main)
            url.replace(kMailto.size(), at == U16String::npos ? U16String::npos : at - kMailto.size(), *main);
        return;
    }
    if (!main)
        return;
    if (StartsWith(view, kFile)) {
        url.replace(kFile.size(), U16String::npos, *main);
        return;
    }
    if (IsURLText(main->data(), static_cast<int32>(main->size())))
        url = *main;
    else if (StartsWith(view, kHTTP))
        url.replace(kHTTP.size(), U16String::npos, *main);
    else
        url = U16String(kHTTP) + *main;
}
