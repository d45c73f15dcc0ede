#pragma once
// The news notifier: about once a week, at start-up, it fetches the maker's news feed on a
// worker thread, keeps the releases newer than this one in news.json and broadcasts a change.
// Everything but the transfer runs on the main thread, driven by an idle task.

#include <span>
#include <string>
#include <vector>

#include "host/object_model.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"
#include "ui/corvel_ui_ids.h"

class ZqNewsStore;

// One release as GetNewsList hands it out, each field UTF-8.
struct NewsEntry {
    std::string version;
    std::string pubDate;
    std::string summary;
};

class IZqWebPortal : public IPMUnknown {
public:
    enum { kDefaultIID = 0xA67FD };
    // Starts a check: installs the notifier's idle task, first run in 250 ms.
    virtual void CheckNow() = 0;
    // Whether news.json lists a release newer than this one.
    virtual bool16 HasNews() = 0;
    // The newest release's version text (empty when none), noted as shown.
    virtual PMString GetLatestVersion() = 0;
    // The newest release's summary ("1579wPNoSum" when it has none; empty without releases);
    // every release into the list when one is given.
    virtual PMString GetNewsList(std::vector<NewsEntry>* list) = 0;
};

constexpr PMIID IID_IZQWEBPORTAL{IZqWebPortal::kDefaultIID};
constexpr ServiceID kZqWebPortalService{0xA67FE};
// The change the notifier broadcasts on its object's subject when news arrived.
constexpr ClassID kZqWebPortalNewsMessage{kCorvelUIPrefix + 0xC8};

// The notifier, referenced: the one object the plug-in found through the host's service
// registry and keeps until it unloads; null when the registry has none.
IZqWebPortal* QueryWebPortal();

// Host time (100-ns ticks) from which a check is due, given what the opened store holds; 0
// when it is due at once (no store, no file, no lastTime, another lastVersion). Otherwise
// 06:01:00 UTC of the first Monday after lastTime's day.
uint64 NextNewsCheckTicks(const ZqNewsStore& store);
// Whether a check is due now, by the store on disk.
bool IsNewsCheckDue(uint64 now);

// The notifier's implementations, which the plug-in registers when it loads.
std::span<const ImplementationInfo> WebPortalImplementations();

// Stops the notifier before the plug-in unloads: uninstalls its tasks, then stops and joins
// every fetch thread.
void StopNewsNotifier();

// What the notifier's idle task holds, for tests.
struct NewsTaskState {
    bool installed = false;
    bool thread = false;         // a fetch thread is held
    bool packet = false;         // a packet is held
    bool fetchFinished = false;  // the held fetch's thread has ended
    uint64 deadline = 0;
    int32 retryCount = 0;
};
NewsTaskState GetNewsTaskStateForTesting(IPMUnknown* notifier);
