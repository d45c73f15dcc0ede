#pragma once
// Languages: the application's (the session's list, 11533) and each document's (the
// workspace's 11533); a language (11532) is named by a host key, translated for display. The
// copy-language command (11528) copies an application language into a document.

#include <string_view>

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ILanguage : public IPMUnknown {
public:
    enum { kDefaultIID = 11532 };
    virtual PMString GetName() const = 0;  // 3: a translatable key
    virtual void SetName(const PMString& name) = 0;
    // 11: takes the other language's values (the data of the copy-language command).
    virtual void CopyFrom(const ILanguage* other) = 0;
};

class ILanguageList : public IPMUnknown {
public:
    enum { kDefaultIID = 11533 };
    virtual int32 GetLanguageCount() const = 0;                  // 3
    virtual ILanguage* QueryNthLanguage(int32 index) const = 0;  // 4: referenced; null out of range
    // The language's UID in the document; kInvalidUID in the application's list.
    virtual UID GetNthLanguageUID(int32 index) const = 0;
    // Adds a document language (the application's list takes none).
    virtual void AddLanguage(UID language) = 0;
};

namespace host {
constexpr ClassID kLanguageBoss = HostClass(305);
constexpr ClassID kCopyLanguageCmdBoss{11528};
// The application's languages, in list order; new documents hold all of them.
inline constexpr std::u16string_view kApplicationLanguages[] = {
    u"[No Language]",
    u"English: USA",
    u"English: UK",
    u"French",
    u"German: Old Rules",
    u"German: 1996 Reform",
    u"German: Swiss",
    u"Italian",
    u"Spanish",
    u"Dutch",
    u"Danish",
    u"Swedish",
    u"Norwegian: Bokmal",
};
}  // namespace host
