/*
 * Checks that a thread's id is the same on each call and differs from another thread's.
 */
#include "platform/system/SystemThread.h"

#include <gtest/gtest.h>
#include <thread>

TEST(SystemThreadTest, IdIsStablePerThreadAndDistinctAcrossThreads)
{
    const uint32_t mainId = SystemThread::CurrentThreadId();
    EXPECT_EQ(SystemThread::CurrentThreadId(), mainId);
    // Starts equal to mainId, so the test fails unless the thread stores a different id.
    uint32_t otherId = mainId;
    std::thread other([&otherId] { otherId = SystemThread::CurrentThreadId(); });
    other.join();
    EXPECT_NE(otherId, mainId);
    EXPECT_NE(otherId, 0u);
}
