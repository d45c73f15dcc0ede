#pragma once
// The user-interface plug-in's own preferences, kept on the session workspace beside the core's
// data-import preferences: three extra file extensions that the text-file dialog offers, and
// whether the Excel options dialog comes before a workbook import. They change only through
// CorvelUISetPreferencesCmd, which copies the command's values over the stored ones; creating
// the command fills those values from the stored ones, so a caller sets only what it changes.

#include <span>

#include "foundation/corvel_ids.h"
#include "host/object_model.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

constexpr PMIID IID_ICORVELUIPREFERENCES{kCorvelUIPrefix + 0x02};

class ICorvelUIPreferences : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelUIPrefix + 0x02 };

    // 1: the other's values; null clears the extensions and the flag.
    virtual void CopyFrom(const ICorvelUIPreferences* other) = 0;
    // 2 to 7: the extensions as the user typed them.
    virtual void SetExtension1(const PMString& extension) = 0;
    virtual const PMString& GetExtension1() const = 0;
    virtual void SetExtension2(const PMString& extension) = 0;
    virtual const PMString& GetExtension2() const = 0;
    virtual void SetExtension3(const PMString& extension) = 0;
    virtual const PMString& GetExtension3() const = 0;
    // 8, 9: stored as given.
    virtual void SetShowExcelOptions(int32 show) = 0;
    virtual bool16 GetShowExcelOptions() const = 0;
};

// The stored form's current version: three extensions, then the flag (version 1 had no flag).
constexpr int32 kCorvelUIPreferencesVersion = 2;

// The implementations of the plain and the stored preferences and of the set command.
std::span<const ImplementationInfo> UIPreferencesImplementations();
