/*
 * Drives the idle scheduler with scripted tasks on a clock that only moves when the scheduler
 * sleeps, then compares the log of runs with exact times and answers. A test takes the current
 * ticks as its zero, installs tasks, lets the scheduler run for a period or a single turn, and
 * reads the log back relative to that zero. The same fixture registers a small service class whose
 * calls land in a shared list, emptied before each test. A separate test checks date conversion
 * and needs none of this setup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/cmd_utils.h"
#include "host/dates.h"
#include "host/error_utils.h"
#include "host/idle_scheduler.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/startup_services.h"
#include "host/testing/clock.h"
#include "host/testing/command_journal.h"

namespace {

// A tick is 100 nanoseconds, so 10,000 of them make a millisecond; delays are given in
// milliseconds but the clock counts ticks.
constexpr int64 kTicksPerMs = 10'000;

// Answers the delays it was given, one per run, then ends; a hook runs inside a run.
class ScriptedTask final : public CIdleTask {
public:
    explicit ScriptedTask(Boss* boss) : CIdleTask(boss) {}
    uint32 RunTask(uint32, IdleTimer*) override {
        // The hook comes before the answer is taken, so whatever it does to the task's
        // installation is already in place when the scheduler receives the answer.
        if (fOnRun)
            fOnRun(*this);
        // An exhausted script ends the task, so a list such as {250} means one more run that
        // answers -1.
        if (fAnswers.empty())
            return static_cast<uint32>(-1);
        const int32 answer = fAnswers.front();
        fAnswers.erase(fAnswers.begin());
        // Negative answers pass through the unsigned return type by wrapping: -3 leaves as
        // 4294967293 and shows as -3 again in the log.
        return static_cast<uint32>(answer);
    }
    const char* TaskName() override { return fName.c_str(); }
    std::string fName = "task";
    std::vector<int32> fAnswers;
    std::function<void(ScriptedTask&)> fOnRun;
};

// Global because the service objects are created from their class ID and no test holds one to ask.
std::vector<std::string> gCalls;

class NotingService final : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { gCalls.push_back("startup"); }
    void Shutdown() override { gCalls.push_back("shutdown"); }
};

constexpr ClassID kTaskBoss{0x7E2201};
constexpr ClassID kServiceBoss{0x7E2202};
constexpr ClassID kPlainBoss{0x7E2203};
constexpr ImplementationID kTaskImpl{0x7E2301};
constexpr ImplementationID kServiceImpl{0x7E2302};
const ImplementationInfo kImplementations[] = {
    {kTaskImpl, &host::MakeImplementation<ScriptedTask>},
    {kServiceImpl, &host::MakeImplementation<NotingService>},
};
// Each entry ties a class to the interfaces it offers. kPlainBoss offers none, which makes it a
// provider without a startup service.
const ClassDescription kClasses[] = {
    {kTaskBoss, ClassID{}, {{PMIID{IIdleTask::kDefaultIID}, kTaskImpl}}},
    {kServiceBoss, ClassID{}, {{PMIID{IStartupShutdownService::kDefaultIID}, kServiceImpl}}},
    {kPlainBoss, ClassID{}, {}},
};

struct IdleTasksTest : ::testing::Test {
    void SetUp() override {
        gCalls.clear();
        // This runs before each test of the fixture, so registering the same tables again in one
        // process has to succeed too.
        ASSERT_TRUE(host::RegisterImplementations(kImplementations));
        ASSERT_TRUE(host::RegisterClasses(kClasses));
    }
    static InterfacePtr<IIdleTask> MakeTask(std::string name, std::vector<int32> answers) {
        InterfacePtr<IIdleTask> task = CreateObject2<IIdleTask>(kTaskBoss);
        // The downcast holds only because kTaskBoss maps IIdleTask to ScriptedTask; mapping it to
        // another implementation would make this undefined behaviour.
        auto* scripted = static_cast<ScriptedTask*>(task.get());
        scripted->fName = std::move(name);
        scripted->fAnswers = std::move(answers);
        return task;
    }
    // The task runs as "name@ms-since-start=answer".
    static std::vector<std::string> Runs(int64 start) {
        std::vector<std::string> runs;
        for (const host::IdleRun& run : host::IdleScheduler::Runs()) {
            // The manager's own runs are logged beside those of the tasks and would clutter each
            // expected list.
            if (run.name != "idle-task manager")
                runs.push_back(run.name + "@" + std::to_string((run.ticks - start) / kTicksPerMs) + "=" +
                               std::to_string(run.answer));
        }
        return runs;
    }
};

// Due tasks run earliest first, ties in installation order; -3 runs again at the next turn,
// another negative answer ends the task, and the scheduler sleeps on the clock between turns.
TEST_F(IdleTasksTest, RunsDueTasksInOrderUntilTheyEnd) {
    const int64 start = host::GetClock().CurrentTicks();
    InterfacePtr<IIdleTask> a = MakeTask("a", {100, -3, -1});
    InterfacePtr<IIdleTask> b = MakeTask("b", {250});
    InterfacePtr<IIdleTask> c = MakeTask("c", {-2});
    a->InstallTask(50);
    b->InstallTask(50);
    c->InstallTask(10);
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 3);
    // The earliest due time counts, not the first installed: c came last but is due at 10.
    EXPECT_EQ(host::IdleScheduler::NextDueTicks(), start + 10 * kTicksPerMs);
    host::IdleScheduler::RunFor(1000);
    // At 50 a precedes b, having been installed first. Its answer 100 makes it due at 150, where
    // -3 brings another run without the clock moving, and -1 ends it. b answers 250 at 50, so it
    // returns at 300 with an empty script and ends.
    EXPECT_EQ(Runs(start), (std::vector<std::string>{"c@10=-2", "a@50=100", "b@50=250", "a@150=-3",
                                                     "a@150=-1", "b@300=-1"}));
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 0);
    // No task left: the run ended there, before the time asked for.
    EXPECT_EQ(host::GetClock().CurrentTicks(), start + 300 * kTicksPerMs);
}

TEST_F(IdleTasksTest, StopsAtTheEndOfThePeriodAndMovesReinstalledTasks) {
    const int64 start = host::GetClock().CurrentTicks();
    InterfacePtr<IIdleTask> a = MakeTask("a", {5000});
    a->InstallTask(100);
    a->InstallTask(200);  // moved, not doubled
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 1);
    host::IdleScheduler::RunFor(1000);
    EXPECT_EQ(Runs(start), std::vector<std::string>{"a@200=5000"});
    // The answer 5000 puts the next run at 5200, beyond the period. The clock still advances to
    // the full 1000, and the task stays installed.
    EXPECT_EQ(host::GetClock().CurrentTicks(), start + 1000 * kTicksPerMs);
    EXPECT_TRUE(host::IdleScheduler::IsInstalled(a.get()));
    a->UninstallTask();
    EXPECT_FALSE(host::IdleScheduler::IsInstalled(a.get()));
    a->UninstallTask();  // nothing
}

// A task that uninstalls itself while it runs, or installs itself anew, keeps what it did.
TEST_F(IdleTasksTest, HonoursWhatATaskDoesToItselfWhileItRuns) {
    const int64 start = host::GetClock().CurrentTicks();
    InterfacePtr<IIdleTask> quitter = MakeTask("quitter", {10});
    // The answer 10 is still returned after the hook has uninstalled the task, and must not put it
    // back.
    static_cast<ScriptedTask*>(quitter.get())->fOnRun = [](ScriptedTask& task) { task.UninstallTask(); };
    InterfacePtr<IIdleTask> mover = MakeTask("mover", {10, -1});
    static_cast<ScriptedTask*>(mover.get())->fOnRun = [](ScriptedTask& task) {
        // Cleared so that the second run does not move the task by another 500.
        task.fOnRun = nullptr;
        task.InstallTask(500);
    };
    quitter->InstallTask(0);
    mover->InstallTask(0);
    host::IdleScheduler::RunFor(2000);
    // Had the answers won over the hooks, both tasks would have run again at 10.
    EXPECT_EQ(Runs(start), (std::vector<std::string>{"quitter@0=10", "mover@0=10", "mover@500=-1"}));
}

// Every turn ends with the scheduled commands.
TEST_F(IdleTasksTest, ProcessesScheduledCommandsAtEveryTurn) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kAddPageForStoryCmdBoss));
    ASSERT_TRUE(command);
    host::testing::FailCommand(host::kAddPageForStoryCmdBoss, kFailure);  // counted, not run
    CmdUtils::ScheduleCommand(command.get(), 5);
    host::IdleScheduler::RunTurn();
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kAddPageForStoryCmdBoss), 1);
    // The error code is global, so a failure left in it could reach later tests.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Stops the test here if the log is empty, since front() on an empty container is undefined.
    ASSERT_FALSE(host::IdleScheduler::Runs().empty());
    EXPECT_EQ(host::IdleScheduler::Runs().front().name, "idle-task manager");
}

TEST_F(IdleTasksTest, CallsStartupAndShutdownServicesInRegistrationOrder) {
    host::RegisterServiceProvider(kStartupShutdownService, kServiceBoss);
    host::RegisterServiceProvider(kStartupShutdownService, kPlainBoss);  // passed over
    host::RegisterServiceProvider(kStartupShutdownService, kServiceBoss);
    host::RunStartupServices();
    host::RunShutdownServices();
    // kServiceBoss is registered twice and called twice per phase, so duplicates are not merged.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"startup", "startup", "shutdown", "shutdown"}));
    host::UnregisterServiceProvider(kStartupShutdownService, kServiceBoss);
    host::UnregisterServiceProvider(kStartupShutdownService, kPlainBoss);
}

TEST(IDTime, ReadsAndSetsDatesInUTC) {
    IDTime time;
    ASSERT_TRUE(time.SetTime(2026, 1, 5, 9, 0, 0));
    // Ticks count from the start of 1601: 155,232 days of 864,000,000,000 ticks, plus nine hours.
    EXPECT_EQ(time.GetTime(), 134'120'772'000'000'000);  // the virtual clock's start
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_TRUE(time.GetTime(&year, &month, &day, &hour, &minute, &second));
    EXPECT_EQ(std::vector<int32>({year, month, day, hour, minute, second}),
              std::vector<int32>({2026, 1, 5, 9, 0, 0}));
    ASSERT_TRUE(time.SetTime(1601, 1, 1, 0, 0, 0));
    EXPECT_EQ(time.GetTime(), 0);
    ASSERT_TRUE(time.SetTime(2028, 2, 29, 23, 59, 59));
    PMString text;
    host::DateToString(time, text, kFalse);
    EXPECT_EQ(text.GetUTF8String(), "2028-02-29");

    struct Refused {
        int32 year, month, day, hour, minute, second;
    };
    // Most rows put one field just outside its range. The first is a leap day in a common year,
    // the second the day before tick zero.
    for (const Refused& r :
         {Refused{2027, 2, 29, 0, 0, 0}, Refused{1600, 12, 31, 0, 0, 0}, Refused{2026, 13, 1, 0, 0, 0},
          Refused{2026, 0, 1, 0, 0, 0}, Refused{2026, 1, 0, 0, 0, 0}, Refused{2026, 1, 1, 24, 0, 0},
          Refused{2026, 1, 1, 0, 60, 0}, Refused{2026, 1, 1, 0, 0, 60}, Refused{2026, 1, 1, -1, 0, 0}}) {
        // The arbitrary 42 reveals a refused call that has already written part of its result.
        IDTime unchanged(42);
        EXPECT_FALSE(unchanged.SetTime(r.year, r.month, r.day, r.hour, r.minute, r.second))
            << r.year << "-" << r.month;
        EXPECT_EQ(unchanged.GetTime(), 42);
    }
    // A negative count lies before 1601 and has no date, in line with the refusal of 1600-12-31
    // above.
    EXPECT_FALSE(IDTime(-1).GetTime(&year, nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
