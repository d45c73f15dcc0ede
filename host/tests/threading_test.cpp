/*
 * Runs thread-local storage keys, the spin lock and the main-thread check against short-lived
 * threads. Each thread is joined before the test reads what it wrote, so plain local variables can
 * carry results back; only the shared counter needs the lock. The abort off the main thread is
 * looked for only where NDEBUG is not defined.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "host/object_model.h"
#include "host/testing/threading.h"
#include "host/threading.h"

namespace {

// Every test gets its own key, released afterwards.
class StorageKey : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(IDThreading::PublicThreadLocalStorageAllocKey(&fKey)); }
    void TearDown() override { IDThreading::PublicThreadLocalStorageRealeaseKey(fKey); }
    IDThreading::ThreadLocalStorageKey fKey = 0;
};

TEST_F(StorageKey, HoldsOneValuePerThread) {
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(IDThreading::PublicThreadLocalStorageGetValue(fKey), nullptr);
    ASSERT_TRUE(IDThreading::PublicThreadLocalStorageSetValue(fKey, &mine));
    // Starts as a non-null pointer, so the null found later must come from the other thread's
    // read.
    void* seenByOther = &mine;
    std::thread other([&] {
        seenByOther = IDThreading::PublicThreadLocalStorageGetValue(fKey);
        IDThreading::PublicThreadLocalStorageSetValue(fKey, &theirs);
    });
    other.join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(IDThreading::PublicThreadLocalStorageGetValue(fKey), &mine);
}

TEST_F(StorageKey, TestsClearTheirThreadsValues) {
    int value = 1;
    IDThreading::PublicThreadLocalStorageSetValue(fKey, &value);
    host::testing::ClearThreadLocalValues();
    EXPECT_EQ(IDThreading::PublicThreadLocalStorageGetValue(fKey), nullptr);
}

// Stands outside the fixture because it releases the key itself, which TearDown would do again.
TEST(StorageKeyRelease, AReleasedKeyHoldsNothing) {
    IDThreading::ThreadLocalStorageKey key = 0;
    ASSERT_TRUE(IDThreading::PublicThreadLocalStorageAllocKey(&key));
    int value = 1;
    IDThreading::PublicThreadLocalStorageSetValue(key, &value);
    IDThreading::PublicThreadLocalStorageRealeaseKey(key);
    EXPECT_EQ(IDThreading::PublicThreadLocalStorageGetValue(key), nullptr);
    EXPECT_FALSE(IDThreading::PublicThreadLocalStorageSetValue(key, &value));
}

}  // namespace

TEST(SpinMutex, LetsOneThreadInAtATime) {
    IDThreading::spin_mutex lock;
    int64 count = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 20000; ++j) {
                std::lock_guard guard(lock);
                // A plain increment, so overlapping threads could lose counts; 4 x 20000 must give
                // exactly 80000.
                ++count;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count, 80000);
    EXPECT_TRUE(lock.try_lock());
    // The lock is not recursive: even its holder is turned away.
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
}

TEST(MainThreadCheck, AnObjectModelCallFromAnotherThreadAborts) {
    EXPECT_TRUE(host::IsMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = host::IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#else
    // The child process runs the test afresh instead of going on from a fork, which suits a test
    // that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { CreateObject(ClassID{1}, PMIID{1}); }).join(),
                 "CreateObject called off the main thread");
    // On the main thread the same call just finds nothing.
    EXPECT_EQ(CreateObject(ClassID{1}, PMIID{1}), nullptr);
#endif
}
