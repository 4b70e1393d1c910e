// What the library's process-wide objects do when the process exits normally. Each case runs in a process
// of its own, which ends through std::exit as a returning main function would.
#include "bricklib/OperationManager.h"
#include "bricklib/Thread.h"
#include "bricklib/ThreadHook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Says on the standard error stream when it goes.
struct SaysWhenGone
{
    const char* name;
    ~SaysWhenGone() { std::fprintf(stderr, "%s gone\n", name); }
};

SaysWhenGone& NeverUsed()
{
    static SaysWhenGone never{"never used"};
    return never;
}

class ExitTest : public ::testing::Test
{
protected:
    // Fresh processes, whose singletons no earlier test has made.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(ExitTest, AThreadStillAttachedAtExitDetachesThroughTheLiveThreadHook)
{
    EXPECT_EXIT(
        {
            // Made before anything used the thread hook, as the library's own thread object is.
            static BRIK::Thread attached;
            if (!attached.Attach() || BRIK::Thread::Current() != &attached)
                std::exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(ExitTest, TheOperationManagerStopsAndJoinsItsThreads)
{
    EXPECT_EXIT(
        {
            static SaysWhenGone before{"made before the manager"};
            BRIK::OperationManager& manager = BRIK::OperationManager::Instance();
            manager.StartThreads();
            std::exit(manager.GetWorkerCount() > 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^made before the manager gone\n$");
}

TEST_F(ExitTest, OnlyTheStaticsThatWereUsedAreDestroyedInReverseOrderOfFirstUse)
{
    (void)&NeverUsed;
    EXPECT_EXIT(
        {
            static SaysWhenGone first{"first"};
            static SaysWhenGone second{"second"};
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^second gone\nfirst gone\n$");
}
