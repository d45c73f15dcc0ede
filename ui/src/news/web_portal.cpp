// The news notifier's object: its interface, its idle task, its observer and its start-up
// service.

#include "ui/web_portal.h"

#include <boost/thread/thread.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/file_time.h"
#include "foundation/host_objects.h"
#include "foundation/host_strings.h"
#include "host/alerts.h"
#include "host/clock.h"
#include "host/cmd_utils.h"
#include "host/idle_scheduler.h"
#include "host/startup_services.h"
#include "host/subject.h"
#include "news/corvel_release.h"
#include "ui/json_store.h"
#include "ui/news_feed.h"
#include "ui/news_fetch.h"

namespace {

constexpr uint64 kTicksPerSecond = 10'000'000;
constexpr uint64 kNoDeadline = ~uint64{0};
constexpr uint64 kFetchSeconds = 60;
constexpr uint32 kFirstPollDelay = 3000;
constexpr uint32 kPollDelay = 5000;
constexpr uint32 kStartRetryDelay = 10000;
constexpr int64 kJoinMilliseconds = 100;
constexpr int32 kMaxRetryAnswers = 6;
constexpr uint32 kCheckNowDelay = 250;
constexpr uint32 kNextTurn = 0xFFFFFFFD;

uint64 Now() { return static_cast<uint64>(GetCurrentFileTime()); }

// Text from the store, which is never a key.
PMString FromUTF8(std::string_view text) {
    PMString string = MakePMStringFromUTF8(text.data(), static_cast<int32>(text.size()));
    string.SetTranslatable(kFalse);
    return string;
}

std::string StringMember(const ZqJsonValue& object, std::string_view key) {
    const ZqJsonValue& value = object.GetMember(key);
    return value.Type() == ZqJsonType::kString ? std::string(value.AsString()) : std::string();
}

// The notifier's interface: every operation opens news.json for itself.
class CZqWebPortal final : public CPMUnknown<IZqWebPortal> {
public:
    using CPMUnknown::CPMUnknown;

    void CheckNow() override {
        InterfacePtr<IIdleTask> task(this, UseDefaultIID());
        if (task)
            task->InstallTask(kCheckNowDelay);
    }

    bool16 HasNews() override {
        ZqNewsStore store;
        store.Open();
        const bool news = HoldsNews(store);
        store.Close();
        return news ? kTrue : kFalse;
    }

    PMString GetLatestVersion() override {
        ZqNewsStore store;
        store.Open();
        std::string latest;
        if (HoldsNews(store)) {
            latest = store.GetLatestVersionKey();
            if (latest != store.GetLastShownVersion())
                store.SetLastShownVersion(latest);
        }
        store.Close();
        return FromUTF8(latest);
    }

    PMString GetNewsList(std::vector<NewsEntry>* list) override {
        if (list)
            list->clear();
        ZqNewsStore store;
        store.Open();
        PMString summary;
        if (HoldsNews(store)) {
            const ZqJsonValue::Members& releases = *store.GetVersionList().GetMembers();
            const std::string first = StringMember(releases.front().value, "summary");
            summary = first.empty() ? PMString("1579wPNoSum") : FromUTF8(first);
            for (const ZqJsonMember& release : releases) {
                if (list)
                    list->push_back({std::string(release.key.AsString()),
                                     StringMember(release.value, "pubDate"),
                                     StringMember(release.value, "summary")});
            }
        }
        store.Close();
        return summary;
    }

private:
    static bool HoldsNews(const ZqNewsStore& store) {
        const ZqJsonValue::Members* releases = store.GetVersionList().GetMembers();
        return store.IsLoaded() && store.FileExists() && releases && !releases->empty();
    }
};

// Every task alive, so that the plug-in can stop them all before it unloads.
std::vector<class CZqWebPortalIdleTask*>& LiveTasks() {
    static std::vector<CZqWebPortalIdleTask*> tasks;
    return tasks;
}

// Starts the fetch thread and polls it; on success writes the store, broadcasts the news and
// detaches the start-up check's observer.
class CZqWebPortalIdleTask final : public CIdleTask {
public:
    explicit CZqWebPortalIdleTask(Boss* boss) : CIdleTask(boss) { LiveTasks().push_back(this); }
    ~CZqWebPortalIdleTask() override {
        ReleaseFetch();
        std::erase(LiveTasks(), this);
    }

    void InstallTask(uint32 firstDelay) override {
        fRetryCount = 0;
        fDeadline = Now() + kFetchSeconds * kTicksPerSecond;
        CIdleTask::InstallTask(firstDelay);
    }

    // However the check ends, the observer of a start-up check lets go.
    void UninstallTask() override {
        ReleaseFetch();
        fDeadline = kNoDeadline;
        if (InterfacePtr<IObserver> observer(this, UseDefaultIID()); observer)
            observer->AutoDetach();
        CIdleTask::UninstallTask();
    }

    const char* TaskName() override { return "Corvel News"; }

    uint32 RunTask(uint32, IdleTimer*) override {
        const uint64 now = Now();
        if (!fThread) {
            if (!fFetch) {
                fFetch = MakeNewsFetch();
                return kNextTurn;
            }
            fThread = StartNewsFetchThread(fFetch);
            if (fThread) {
                fDeadline = now + kFetchSeconds * kTicksPerSecond;
                return kFirstPollDelay;
            }
            if (now <= fDeadline)
                return kStartRetryDelay;
            UninstallTask();
            return kPollDelay;
        }
        if (fThread->joinable() && !JoinNewsFetchFor(*fThread, kJoinMilliseconds)) {
            if (now > fDeadline)
                UninstallTask();
            return kPollDelay;
        }
        TellLibraryProblem(fFetch->libraryProblem);
        const zqnews_curl_packet_t& packet = fFetch->packet;
        if (packet.curlResult == 0 && packet.responseCode < 300) {
            StoreNews(now, packet.body);
            if (InterfacePtr<ISubject> subject(this, UseDefaultIID()); subject)
                subject->Change(kZqWebPortalNewsMessage, IID_IZQWEBPORTAL, nullptr);
            if (InterfacePtr<IObserver> observer(this, UseDefaultIID()); observer)
                observer->AutoDetach();
            UninstallTask();
            return kPollDelay;
        }
        if (packet.retryAfter > 0 && ++fRetryCount < kMaxRetryAnswers) {
            const uint64 seconds = static_cast<uint64>(std::min(packet.retryAfter, kNewsMaxRetryAfter));
            ReleaseFetch();
            fDeadline = now + (seconds + kFetchSeconds) * kTicksPerSecond;
            return static_cast<uint32>(seconds * 1000);
        }
        UninstallTask();
        return kPollDelay;
    }

    // Hands a running thread to the plug-in with its stop flag set; frees the task's share.
    void ReleaseFetch() {
        if (fThread && fThread->joinable())
            AbandonNewsFetch(std::move(fThread), fFetch);
        fThread.reset();
        fFetch.reset();
    }

    NewsTaskState GetState() const {
        return {host::IdleScheduler::IsInstalled(this), fThread != nullptr, fFetch != nullptr,
                fFetch && fFetch->finished.load(),      fDeadline,          fRetryCount};
    }

private:
    // A check that cannot reach libcurl asks nothing; the user hears why once a session, not at
    // every check.
    void TellLibraryProblem(const std::string& problem) {
        if (problem.empty() || fLibraryProblemTold)
            return;
        fLibraryProblemTold = true;
        const std::string text = "Corvel cannot check for news of new versions. " + problem + ".";
        PMString message = MakePMStringFromUTF8(text.data(), static_cast<int32>(text.size()));
        message.SetTranslatable(kFalse);
        CAlert::WarningAlert(message);
    }

    static void StoreNews(uint64 now, const std::string& body) {
        ZqNewsStore store;
        store.Open();
        store.SetLastTime(now);
        store.SetLastVersion(kCorvelReleaseVersion);
        ReadNewsFeed(store, reinterpret_cast<const uint8*>(body.data()), body.size());
        store.Close();
    }

    std::unique_ptr<boost::thread> fThread;
    std::shared_ptr<NewsFetch> fFetch;
    uint64 fDeadline = kNoDeadline;
    int32 fRetryCount = 0;
    bool fLibraryProblemTold = false;
};

// Turns news that a start-up check brought into the version alert.
class CZqWebPortalObserver final : public CObserver {
public:
    using CObserver::CObserver;

    void AutoAttach() override {
        CObserver::AutoAttach();
        if (InterfacePtr<ISubject> subject(this, UseDefaultIID()); subject)
            subject->AttachObserver(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID});
    }

    void AutoDetach() override {
        CObserver::AutoDetach();
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject && subject->IsAttached(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID}))
            subject->DetachObserver(this, IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID});
    }

    void Update(ClassID change, ISubject*, PMIID, IPMUnknown*) override {
        if (change != kZqWebPortalNewsMessage)
            return;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZqWebPortalVersionAlertCmdBoss));
        if (command)
            CmdUtils::ScheduleCommand(command.get(), 1);
    }
};

// At start-up: checks the feed when news.json says a check is due.
class CZqWebPortalStartupShutdownService final : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override {
        InterfacePtr<IZqWebPortal> portal(QueryWebPortal());
        if (!portal || !IsNewsCheckDue(Now()))
            return;
        if (InterfacePtr<IObserver> observer(portal.get(), UseDefaultIID()); observer)
            observer->AutoAttach();
        portal->CheckNow();
    }

    void Shutdown() override {}
};

const ImplementationInfo kImplementations[] = {
    {kZqWebPortalImpl, &host::MakeImplementation<CZqWebPortal>},
    {kZqWebPortalIdleTaskImpl, &host::MakeImplementation<CZqWebPortalIdleTask>},
    {kZqWebPortalObserverImpl, &host::MakeImplementation<CZqWebPortalObserver>},
    {kZqWebPortalStartupShutdownServiceImpl, &host::MakeImplementation<CZqWebPortalStartupShutdownService>},
};

}  // namespace

namespace {

// The notifier the plug-in found first, held until it unloads. The host's service registry
// answers each lookup with an object of its own, while the notifier's task, the subject it
// broadcasts on and the observers attached there must all be those of one object.
IZqWebPortal* gNotifier = nullptr;

}  // namespace

IZqWebPortal* QueryWebPortal() {
    if (!gNotifier)
        gNotifier = static_cast<IZqWebPortal*>(
            QueryServiceInterface(kZqWebPortalService, kZqWebPortalProviderBoss, IID_IZQWEBPORTAL));
    if (gNotifier)
        gNotifier->AddRef();
    return gNotifier;
}

void StopNewsNotifier() {
    // Uninstalling a task abandons its running fetch and detaches its observer, which may hold
    // the last reference to its object; then every abandoned fetch is stopped and joined.
    const std::vector<CZqWebPortalIdleTask*> tasks = LiveTasks();
    for (CZqWebPortalIdleTask* task : tasks) {
        InterfacePtr<IIdleTask> held(task, UseDefaultIID());
        task->UninstallTask();
    }
    if (IZqWebPortal* notifier = std::exchange(gNotifier, nullptr))
        notifier->Release();
    StopAbandonedNewsFetches();
}

NewsTaskState GetNewsTaskStateForTesting(IPMUnknown* notifier) {
    InterfacePtr<IIdleTask> task(notifier, UseDefaultIID());
    return task ? static_cast<const CZqWebPortalIdleTask*>(task.get())->GetState() : NewsTaskState{};
}

std::span<const ImplementationInfo> WebPortalImplementations() { return kImplementations; }
