/*
 * Checks the operation queue and the thread class with real threads. The queue cases build a
 * manager with a chosen number of workers, add operations that record how and where they ran, and
 * read the records after Finish or, where the workers must act alone, before it. Atomic flags and
 * gates fix the order of events, and time limits in some waits turn a lost wake into a failed
 * check. Managers are declared before the queues that use them, so the queue is destroyed first.
 * The thread cases cover starting, attaching, destruction and priorities.
 */
#include "bricklib/Operation.h"
#include "bricklib/OperationManager.h"
#include "bricklib/OperationQueue.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Thread.h"
#include "bricklib/TraceHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using BRIK::OperationManager;
using BRIK::OperationQueue;
using BRIK::RefPointer;

// Lines of an own trace hook, gathered from whichever thread writes them.
struct TraceLines
{
    TraceLines()
        : hook(
              BRIK::TraceHook::kDebuggerOutput, nullptr,
              [this](const std::string& entry)
              {
                  std::lock_guard<std::mutex> hold(lock);
                  lines.push_back(entry);
              },
              BRIK::String())
    {
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return lines.size();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(lock);
        return lines;
    }

    std::mutex lock;
    std::vector<std::string> lines;
    // Declared last and so destroyed first: its sink uses the lock and the list above.
    BRIK::TraceHook hook;
};

// Counts its runs and the thread they happened on; can hold back workers until the caller has run one.
class CountingOperation : public BRIK::Operation
{
public:
    CountingOperation(OperationManager& manager, std::thread::id caller, std::atomic<bool>* callerRan)
        : Operation(manager), m_caller(caller), m_callerRan(callerRan)
    {
    }

    void Execute() override
    {
        ++runs;
        onCaller = std::this_thread::get_id() == m_caller;
        if (!m_callerRan)
            return;
        if (onCaller)
            m_callerRan->store(true);
        // The time limit keeps a worker from hanging if the caller never runs one; the test then
        // fails on its own checks.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!m_callerRan->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }

    std::atomic<int> runs{0};
    std::atomic<bool> onCaller{false};

private:
    std::thread::id m_caller;
    std::atomic<bool>* m_callerRan;
};

class ThrowingOperation : public BRIK::Operation
{
public:
    explicit ThrowingOperation(OperationManager& manager) : Operation(manager) {}
    void Execute() override { throw std::runtime_error("broken"); }
};

// Runs until told to stop, so the test decides when the thread ends.
class GateOperation : public BRIK::Operation
{
public:
    explicit GateOperation(OperationManager& manager) : Operation(manager) {}
    void Execute() override
    {
        started = true;
        // There is no time limit here: a test has to set release, or the worker and Finish wait
        // for good.
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    }
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
};

// A worker stays in its first operation until the caller has run one. With 4 workers at most 4 of
// the 200 are taken by then, so at least 196 are left and the caller must get one in Finish.
TEST(OperationQueue, RunsEveryOperationOnceWithTheCallerHelping)
{
    for (const uint32_t workers : {1u, 4u})
    {
        SCOPED_TRACE(workers);
        OperationManager manager(workers);
        std::atomic<bool> callerRan{false};
        std::vector<RefPointer<CountingOperation>> operations;
        {
            RefPointer<OperationQueue> queue(new OperationQueue(manager));
            EXPECT_EQ(manager.GetWorkerCount(), workers);
            for (int i = 0; i < 200; ++i)
            {
                operations.emplace_back(
                    new CountingOperation(manager, std::this_thread::get_id(), &callerRan));
                queue->Add(operations.back().Get());
            }
            queue->Finish();
        }
        int onCaller = 0;
        for (const auto& operation : operations)
        {
            EXPECT_EQ(operation->runs.load(), 1);
            EXPECT_TRUE(operation->IsDone());
            onCaller += operation->onCaller.load() ? 1 : 0;
        }
        EXPECT_GT(onCaller, 0);
        EXPECT_TRUE(callerRan.load());
    }
}

// Either a worker or this thread in Finish may take the throwing operation. In both cases the
// exception has to be swallowed, the operation marked done and the next one still run.
TEST(OperationQueue, ThrowingOperationCountsAsDone)
{
    OperationManager manager(2);
    RefPointer<ThrowingOperation> broken(new ThrowingOperation(manager));
    RefPointer<CountingOperation> after(new CountingOperation(manager, std::this_thread::get_id(), nullptr));
    OperationQueue queue(manager);
    queue.Add(broken.Get());
    queue.Add(after.Get());
    queue.Finish();
    EXPECT_TRUE(broken->IsDone());
    EXPECT_EQ(after->runs.load(), 1);
}

TEST(OperationQueue, FinishReturnsAtOnceWhenWorkersDidEverything)
{
    TraceLines trace;
    OperationManager manager(2, 1000ms, &trace.hook);
    std::vector<RefPointer<CountingOperation>> operations;
    OperationQueue queue(manager);
    for (int i = 0; i < 20; ++i)
    {
        operations.emplace_back(new CountingOperation(manager, std::this_thread::get_id(), nullptr));
        queue.Add(operations.back().Get());
    }
    // Waiting here leaves the operations to the workers, since this thread runs them only inside
    // Finish.
    for (const auto& operation : operations)
        while (!operation->IsDone())
            std::this_thread::sleep_for(1ms);
    queue.Finish();
    for (const auto& operation : operations)
        EXPECT_FALSE(operation->onCaller.load());
    // A line is written when a wait lasts a full round, here 1000 ms; no line means Finish did not
    // sit one out.
    EXPECT_EQ(trace.Count(), 0u);
}

TEST(OperationQueue, LongWaitWritesOneLinePerRound)
{
    TraceLines trace;
    OperationManager manager(1, 20ms, &trace.hook);
    RefPointer<GateOperation> gate(new GateOperation(manager));
    OperationQueue queue(manager);
    queue.Add(gate.Get());
    // The worker must have the gate before Finish is called. Otherwise Finish could run it on this
    // thread, no wait line would be written, and the opener would wait for three of them without
    // end.
    while (!gate->started.load())
        std::this_thread::sleep_for(1ms);
    std::thread opener(
        [&]
        {
            while (trace.Count() < 3)
                std::this_thread::sleep_for(1ms);
            gate->release = true;
        });
    queue.Finish();
    opener.join();
    // The opener lets the gate go after the third line, and a slow machine may let a round or more pass before
    // the worker sees it: a line for each of those rounds too, but never two in one round of 20 ms.
    const auto lines = trace.Lines();
    ASSERT_GE(lines.size(), 3u);
    // Far enough back for the first line to pass the gap check even with an elapsed time of 0.
    long long last = -1000;
    for (const auto& line : lines)
    {
        ASSERT_EQ(line.rfind("Elapsed(", 0), 0u) << line;
        EXPECT_NE(line.find(") OperationManager::Wait locked.\r\n"), std::string::npos) << line;
        const long long elapsed = std::stoll(line.substr(8));
        // The hook takes the time spent writing a line off later ones: lines begun at 20 and 40
        // ms, with 1 ms spent on the first, read 20 and 39, a gap of 19.
        EXPECT_GE(elapsed - last, 19) << line;
        last = elapsed;
    }
}

TEST(OperationQueue, CancelledAndPrerequisiteOperations)
{
    OperationManager manager(2);
    RefPointer<CountingOperation> first(new CountingOperation(manager, std::this_thread::get_id(), nullptr));
    RefPointer<CountingOperation> second(new CountingOperation(manager, std::this_thread::get_id(), nullptr));
    RefPointer<CountingOperation> dropped(
        new CountingOperation(manager, std::this_thread::get_id(), nullptr));
    // second is added before first below, so whoever looks for work has to pass over an operation
    // that is not ready yet.
    second->AddPrerequisite(*first);
    // Cancelled before it is added: it goes through the queue without running, and Finish must
    // still drop it or the queue would not empty.
    dropped->Cancel();
    OperationQueue queue(manager);
    queue.Add(dropped.Get());
    queue.Add(second.Get());
    queue.Add(first.Get());
    queue.Finish();
    EXPECT_EQ(first->runs.load(), 1);
    EXPECT_EQ(second->runs.load(), 1);
    EXPECT_EQ(dropped->runs.load(), 0);
    EXPECT_FALSE(dropped->IsDone());
}

// Waits in its run until all of its group run at the same time (or 10 s went by), and records whether they
// met and on which thread it ran.
class MeetingOperation : public BRIK::Operation
{
public:
    MeetingOperation(OperationManager& manager, std::atomic<int>& inside, int group)
        : Operation(manager), m_inside(inside), m_group(group)
    {
    }
    void Execute() override
    {
        thread = std::this_thread::get_id();
        // The count is not taken back, so once the last of the group arrives the others see the
        // full number even if some have already left.
        ++m_inside;
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (m_inside.load() < m_group && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        met = m_inside.load() >= m_group;
    }
    std::thread::id thread;
    std::atomic<bool> met{false};

private:
    std::atomic<int>& m_inside;
    int m_group;
};

// Each change wakes one worker; one that takes an operation while more wait wakes the next. Operations
// that become ready together (added one by one, added as one batch with a single wake, or freed at once by
// the one they all wait for) still run side by side on as many threads.
TEST(OperationQueue, OperationsReadyTogetherRunSideBySide)
{
    constexpr int kGroup = 4;
    enum class Ready
    {
        AddedOneByOne,
        AddedAsOneBatch,
        FreedAtOnce
    };
    for (const Ready ready : {Ready::AddedOneByOne, Ready::AddedAsOneBatch, Ready::FreedAtOnce})
    {
        const bool freedAtOnce = ready == Ready::FreedAtOnce;
        SCOPED_TRACE(freedAtOnce                       ? "freed at once"
                     : ready == Ready::AddedAsOneBatch ? "added as one batch"
                                                       : "added one by one");
        // Exactly as many workers as the group has members: a single one left asleep keeps the
        // group from meeting.
        OperationManager manager(kGroup);
        std::atomic<int> inside{0};
        // In the freed-at-once case the group waits for this one, which is added last; in the
        // other cases it is just a fifth operation.
        RefPointer<CountingOperation> first(
            new CountingOperation(manager, std::this_thread::get_id(), nullptr));
        std::vector<RefPointer<MeetingOperation>> group;
        for (int i = 0; i < kGroup; ++i)
        {
            group.emplace_back(new MeetingOperation(manager, inside, kGroup));
            if (freedAtOnce)
                group.back()->AddPrerequisite(*first);
        }
        OperationQueue queue(manager);
        if (ready == Ready::AddedAsOneBatch)
        {
            std::vector<BRIK::Operation*> batch;
            for (const auto& operation : group)
                batch.push_back(operation.Get());
            batch.push_back(first.Get());
            // One call for the whole batch, so Changed is called once for five operations and the
            // workers have to wake one another.
            queue.Add(batch);
        }
        else
        {
            for (const auto& operation : group)
                queue.Add(operation.Get());
            queue.Add(first.Get());
        }
        // The workers alone meet, before this thread helps in Finish: the adds must have woken them.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (inside.load() < kGroup && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(inside.load(), kGroup);
        queue.Finish();
        std::vector<std::thread::id> threads;
        for (const auto& operation : group)
        {
            EXPECT_TRUE(operation->met.load());
            threads.push_back(operation->thread);
        }
        // unique drops only neighbouring duplicates, so the ids are sorted first; 4 distinct ids
        // mean 4 separate threads.
        std::sort(threads.begin(), threads.end());
        EXPECT_EQ(std::unique(threads.begin(), threads.end()) - threads.begin(), kGroup);
        EXPECT_EQ(first->runs.load(), 1);
    }
}

// Sleeps a little in its run and then marks a flag that outlives it.
class SleepyThread : public BRIK::Thread
{
public:
    // With a gate, Run holds until the gate opens, so that the thread is surely still running when looked at
    // however late the looking thread is scheduled.
    explicit SleepyThread(std::atomic<bool>& finished, const std::atomic<bool>* gate = nullptr)
        : m_finished(finished), m_gate(gate)
    {
    }
    // Joins here because the base destructor would do so too late: Run still uses m_finished and
    // m_gate, and by then this part of the object is gone.
    ~SleepyThread() override { Join(); }
    bool Run() override
    {
        while (m_gate && !m_gate->load())
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);
        m_finished = true;
        return true;
    }

private:
    std::atomic<bool>& m_finished;
    const std::atomic<bool>* m_gate;
};

TEST(Thread, StartAttachAndDetachRefuseWhatIsNotTheirs)
{
    std::atomic<bool> finished{false};
    SleepyThread started(finished);
    EXPECT_TRUE(started.Start(0));
    // Refused even if the run has already ended, because the handle stays joinable until Join.
    EXPECT_FALSE(started.Start(0));
    EXPECT_FALSE(started.Detach());

    std::thread other(
        []
        {
            BRIK::Thread attached;
            EXPECT_TRUE(attached.Attach());
            EXPECT_EQ(BRIK::Thread::Current(), &attached);
            // A thread can have one current Thread object, so a second is turned away; attaching
            // the first again fails because its id is already set.
            BRIK::Thread second;
            EXPECT_FALSE(second.Attach());
            EXPECT_FALSE(attached.Attach());
            EXPECT_TRUE(attached.Detach());
            EXPECT_EQ(BRIK::Thread::Current(), nullptr);
            EXPECT_FALSE(attached.Detach());
        });
    other.join();
}

TEST(Thread, DestroyingARunningThreadWaitsForIt)
{
    std::atomic<bool> finished{false};
    std::atomic<bool> gate{false};
    auto thread = std::make_unique<SleepyThread>(finished, &gate);
    ASSERT_TRUE(thread->Start(0));
    // Start returns after Procedure has set m_running, and the closed gate keeps Run from ending,
    // so this look cannot come too late.
    EXPECT_TRUE(thread->IsRunning());
    gate = true;
    // The gate is open, but Run sleeps another 50 ms before setting the flag; the destructor has
    // to wait for that.
    thread.reset();
    EXPECT_TRUE(finished.load());
}

TEST(Thread, PriorityBands)
{
    // The fields are int so that a failure prints a number; an int8_t would be streamed as a
    // character.
    struct Row
    {
        int priority;
        int readBack;
    };
    // Both ends of each band: -61 still reads back as -80, while -60 starts the next band and
    // gives -40.
    const Row rows[] = {{-128, -128}, {-101, -128}, {-100, -80}, {-61, -80}, {-60, -40},
                        {-21, -40},   {-20, 0},     {19, 0},     {20, 40},   {59, 40},
                        {60, 80},     {99, 80},     {100, 127},  {127, 127}};
    BRIK::Thread thread;
    for (const Row& row : rows)
    {
        thread.SetPriority(static_cast<int8_t>(row.priority));
        EXPECT_EQ(thread.GetPriority(), row.readBack) << row.priority;
    }
}

} // namespace
