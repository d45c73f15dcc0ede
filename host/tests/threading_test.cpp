#include <gtest/gtest.h>

#include <thread>

#include "host/testing/threading.h"
#include "host/threading.h"

namespace {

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
