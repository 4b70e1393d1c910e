/*
 * Drives KYNTimer with hand-picked millisecond times, so no test waits for a real clock. Callbacks
 * write their firing, cancellation and deletion to one log, and the tests compare that log with
 * the pending count and the time remaining. Delays are in seconds and count from the time given to
 * the latest Run, which is why most tests call Run once before adding timers.
 */
#include "kyngame/testing/GameObjTestFakes.h"

#include "kyngame/KYNTimer.h"
#include "kyngame/KYNTimerCallback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records its firing and cancellation in a shared log; how it answers a cancellation is up to the case.
class RecordingCallback : public KYNTimerCallback
{
public:
    RecordingCallback(std::vector<std::string>& log, std::string label, KYNOBJID objectID = 0,
                      std::string name = {})
        : KYNTimerCallback(objectID, std::move(name)), mLog(log), mLabel(std::move(label))
    {
    }
    // Logging the deletion shows when the timer gives up a callback it owns, and that it leaves
    // alone one it doesn't own.
    ~RecordingCallback() override { mLog.push_back(mLabel + ":deleted"); }
    int32_t timerCall() override
    {
        mLog.push_back(mLabel + ":fired");
        if (onCall)
        {
            onCall();
        }
        return 1;
    }
    int32_t timerCancelled() override
    {
        mLog.push_back(mLabel + ":cancelled");
        if (onCancel)
        {
            onCancel();
        }
        return cancelAnswer;
    }

    std::function<void()> onCall;
    std::function<void()> onCancel;
    // 1 leaves the callback for the timer to delete; after 0 it belongs to whoever cancelled it,
    // who must free it.
    int32_t cancelAnswer = 1;

private:
    std::vector<std::string>& mLog;
    std::string mLabel;
};

class TimerTest : public ::testing::Test
{
protected:
    // The capture is shared between tests, so a message left from an earlier one could satisfy a
    // Contains check.
    TimerTest() { LogCapture::Get().Clear(); }

    // The returned pointer is good only while the callback lives: a refused duplicate is already
    // deleted when this returns, and a fired one is deleted after its call.
    RecordingCallback* Add(float seconds, const std::string& label, KYNOBJID objectID = 0,
                           std::string name = {})
    {
        auto callback = std::make_unique<RecordingCallback>(log, label, objectID, std::move(name));
        RecordingCallback* raw = callback.get();
        timer.AddTimer(seconds, std::move(callback));
        return raw;
    }

    // Declared before the timer and so destroyed after it: callbacks that die with the timer still
    // have a log to write to.
    std::vector<std::string> log;
    KYNTimer timer;
};

TEST_F(TimerTest, TimersFireOnceInDueOrderAndTheClockStartsOnTheSecondRun)
{
    Add(3.0f, "c");
    Add(1.0f, "a");
    Add(2.0f, "b");
    Add(2.0f, "b2");
    // The first run only starts the clock, whatever its time.
    timer.Run(50000);
    EXPECT_TRUE(log.empty());
    // 999 ms after the clock started at 50000, one short of the earliest timer.
    timer.Run(50999);
    EXPECT_TRUE(log.empty());
    timer.Run(52000);
    // At 2000 ms a, b and b2 are due, each leaving a fired and a deleted entry; c waits for 53000.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "a:fired");
    EXPECT_EQ(log[1], "a:deleted");
    // The two of the same millisecond fire in the same run, in no fixed order.
    EXPECT_NE(std::find(log.begin(), log.end(), "b:fired"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b2:fired"), log.end());
    log.clear();
    timer.Run(53000);
    EXPECT_EQ(log, (std::vector<std::string>{"c:fired", "c:deleted"}));
    EXPECT_EQ(timer.GetPendingCount(), 0u);
}

TEST_F(TimerTest, ADelayIsScaledToMillisecondsAsAFloat)
{
    timer.Run(0);
    // 0.7f lies just under 0.7. Multiplied as a float it rounds to 700, while in double it gives
    // 699.99999, which cut to an integer would fire at 699.
    Add(0.7f, "seventh");
    timer.Run(699);
    EXPECT_TRUE(log.empty());
    timer.Run(700);
    EXPECT_EQ(log, (std::vector<std::string>{"seventh:fired", "seventh:deleted"}));
}

TEST_F(TimerTest, AShortTimerAddedWhileFiringFiresInTheSameRunAndIsReported)
{
    timer.Run(0);
    RecordingCallback* first = Add(0.5f, "first");
    // With no delay the second timer is due at 500, the very time being run, so the run must look
    // at its queue again after each callback.
    first->onCall = [this] { Add(0.0f, "second"); };
    timer.Run(500);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first:fired", "first:deleted", "second:fired", "second:deleted"}));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Added a timer that's shorter than 0.100000 seconds", 3));
}

TEST_F(TimerTest, AnObjectHasOneNamedTimerOfEachName)
{
    Add(1.0f, "one", 7, "door");
    Add(2.0f, "two", 7, "door");
    EXPECT_TRUE(LogCapture::Get().Contains(u"This object already has a timer named door", 3));
    // The refused callback is deleted at once and the earlier timer stays, so the count below is
    // one, three and four.
    EXPECT_EQ(log, (std::vector<std::string>{"two:deleted"}));
    // The same name on another object, or without an object, is another timer.
    Add(1.0f, "three", 8, "door");
    Add(1.0f, "four", 0, "door");
    EXPECT_EQ(timer.GetPendingCount(), 3u);
}

TEST_F(TimerTest, ACancelledNameCanBeAddedAgainAndOnlyTheNewTimerFires)
{
    timer.Run(0);
    Add(1.0f, "old", 7, "door");
    timer.CancelTimer(7, "door");
    // No deletion yet: the cancelled entry keeps its callback until its due time, though its name
    // is already free.
    EXPECT_EQ(log, (std::vector<std::string>{"old:cancelled"}));
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(7, "door"), 0.0f);
    Add(2.0f, "new", 7, "door");
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(7, "door"), 2.0f);
    log.clear();
    timer.Run(1000);
    // The old entry is dropped unseen at its due time.
    EXPECT_EQ(log, (std::vector<std::string>{"old:deleted"}));
    log.clear();
    timer.Run(2000);
    EXPECT_EQ(log, (std::vector<std::string>{"new:fired", "new:deleted"}));
}

TEST_F(TimerTest, CancellingAllTimersOfAnObjectLeavesItsUnnamedOnes)
{
    timer.Run(0);
    Add(1.0f, "named", 7, "a");
    RecordingCallback* kept = Add(1.0f, "kept", 7, "b");
    kept->cancelAnswer = 0;
    Add(1.0f, "unnamed", 7);
    timer.CancelAllTimers(7);
    log.clear();
    timer.Run(1000);
    // A callback that answered 0 to its cancellation is not the manager's to delete.
    EXPECT_EQ(std::count(log.begin(), log.end(), "named:deleted"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "unnamed:fired"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept:deleted"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept:fired"), 0);
    // Having answered 0, the callback is the test's to free.
    delete kept;
}

// What a cancelled callback sends may reach a script that sets or cancels timers of the same object at once.
TEST_F(TimerTest, ACancelledCallbackMaySetAndCancelTimersOfItsObject)
{
    timer.Run(0);
    RecordingCallback* first = Add(1.0f, "first", 7, "a");
    Add(1.0f, "second", 7, "b");
    first->onCancel = [this]
    {
        // Runs inside the cancellation of "a", whose name must already be free for "again" to take
        // it.
        timer.CancelTimer(7, "b");
        Add(2.0f, "again", 7, "a");
    };
    timer.CancelTimer(7, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"first:cancelled", "second:cancelled"}));
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(7, "a"), 2.0f);
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(7, "b"), 0.0f);

    log.clear();
    RecordingCallback* third = Add(1.0f, "third", 7, "c");
    Add(1.0f, "fourth", 7, "d");
    third->onCancel = [this] { Add(3.0f, "late", 7, "e"); };
    timer.CancelAllTimers(7);
    EXPECT_EQ(std::count(log.begin(), log.end(), "fourth:cancelled"), 1);
    // "again" still held the name "a" from the first half, so it is cancelled with the rest, while
    // "late", added during the sweep, survives it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "again:cancelled"), 1);
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(7, "e"), 3.0f);
}

TEST_F(TimerTest, TimeRemainingCountsFromTheManagersClock)
{
    timer.Run(100);
    Add(1.5f, "t", 3, "x");
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(3, "x"), 1.5f);
    timer.Run(600);
    // Due at 100 + 1500 = 1600, so 1000 ms remain at 600. An unknown name or object gives 0.
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(3, "x"), 1.0f);
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(3, "y"), 0.0f);
    EXPECT_FLOAT_EQ(timer.GetTimeRemaining(4, "x"), 0.0f);
}

TEST_F(TimerTest, ClearingDropsEveryTimerWithoutFiringIt)
{
    Add(1.0f, "a", 7, "n");
    Add(1.0f, "b");
    timer.ClearAllTimers();
    EXPECT_EQ(timer.GetPendingCount(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:cancelled"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:deleted"), 1);
    // The name is free again.
    Add(1.0f, "c", 7, "n");
    EXPECT_EQ(timer.GetPendingCount(), 1u);
}

TEST_F(TimerTest, ClearingDoesNotAskACancelledTimerAgain)
{
    // The owner kept the callback when it was cancelled; it may free it at any time after that, so clearing
    // must neither notify it again nor delete it.
    RecordingCallback* kept = Add(1.0f, "kept", 7, "n");
    kept->cancelAnswer = 0;
    timer.CancelTimer(7, "n");
    std::unique_ptr<RecordingCallback> owner(kept);
    // Were the callback asked again, this answer would let the timer delete it and the deletion
    // would show in the log.
    kept->cancelAnswer = 1;
    timer.ClearAllTimers();
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept:cancelled"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept:deleted"), 0);
}

TEST_F(TimerTest, TooManyPendingTimersAreReportedEachRunAndKept)
{
    // The <= adds one timer more than the limit, and with ten seconds to go none of them fires in
    // the run below.
    for (size_t i = 0; i <= KYNTimer::kTooManyTimers; ++i)
    {
        timer.AddTimer(10.0f, std::make_unique<RecordingCallback>(log, "t"));
    }
    timer.Run(0);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Way too many timers are active", 3));
    EXPECT_EQ(timer.GetPendingCount(), KYNTimer::kTooManyTimers + 1);
}
} // namespace
