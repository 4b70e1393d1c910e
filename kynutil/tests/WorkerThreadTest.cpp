/*
 * Checks how WorkerThread starts, stops and restarts, with one procedure that obeys the running
 * flag and one that ignores it. The caller sets the flag with SetRunning before Start; Stop clears
 * it and reports whether the thread ended in time. The pass counter and the release flag are
 * atomic because the test and the worker both use them.
 */
#include "kynutil/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Polling
{
    WorkerThread* thread = nullptr;
    std::atomic<int> passes{0};
};

void PollUntilStopped(void* data)
{
    auto* polling = static_cast<Polling*>(data);
    while (polling->thread->IsRunning())
    {
        ++polling->passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Lives outside the test, because the procedure may still read it after the WorkerThread is gone.
std::atomic<bool> g_releaseStubborn{false};
void IgnoresTheFlag(void*)
{
    while (!g_releaseStubborn)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
} // namespace

TEST(WorkerThreadTest, StartStopAndRestartRules)
{
    WorkerThread thread;
    EXPECT_FALSE(thread.Stop());
    EXPECT_EQ(0u, thread.Suspend());
    EXPECT_EQ(0u, thread.Resume());
    thread.SetRunning(true);

    Polling polling;
    polling.thread = &thread;
    ASSERT_TRUE(thread.Start({PollUntilStopped, &polling, 0}));
    EXPECT_FALSE(thread.Start({PollUntilStopped, &polling, 0}));
    // Waits for one pass, so that Stop is tried on a procedure known to be running.
    while (polling.passes == 0)
    {
        std::this_thread::yield();
    }
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
    thread.Close();
    // Restarting needs the flag set again, or the procedure ends at once.
    polling.passes = 0;
    ASSERT_TRUE(thread.Start({PollUntilStopped, &polling, 0}));
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(0, polling.passes);
}

TEST(WorkerThreadTest, StopGivesUpAfterItsTimeout)
{
    WorkerThread thread(50);
    EXPECT_EQ(50u, thread.GetStopTimeout());
    ASSERT_TRUE(thread.Start({IgnoresTheFlag, nullptr, 0}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.Stop());
    // The 5 ms below the timeout leave room for clock and timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    thread.Close();
    g_releaseStubborn = true;
}

TEST(WorkerThreadTest, StartDelayBlocksTheCaller)
{
    WorkerThread thread;
    Polling polling;
    polling.thread = &thread;
    const auto start = std::chrono::steady_clock::now();
    // The running flag was never set, so the procedure returns at its first check and only the
    // delay is timed.
    ASSERT_TRUE(thread.Start({PollUntilStopped, &polling, 100}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
    EXPECT_TRUE(thread.Stop());
}
