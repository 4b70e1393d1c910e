#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CritSection;

// One thread that runs a caller's procedure under the crash handler, with a cooperative stop (a running flag
// the procedure polls) and a bounded wait for its end.
class WorkerThread
{
public:
    using Procedure = void (*)(void* userData);
    struct StartRecord
    {
        Procedure procedure = nullptr;
        void* userData = nullptr;
        uint32_t startDelayMs = 0;
    };
    static constexpr uint32_t kDefaultStopTimeoutMs = 3000;

    WorkerThread();
    explicit WorkerThread(uint32_t stopTimeoutMs);
    // Neither stops the thread nor waits for it: a thread still running is let go.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False at once while a thread is held; sleeps the start delay on the calling thread first.
    bool Start(const StartRecord& record);
    bool IsRunning();
    void SetRunning(bool running);
    // Clears the running flag and waits up to the stop timeout; true only when the thread ended in that time.
    bool Stop();
    uint32_t GetStopTimeout();
    void SetStopTimeout(uint32_t timeoutMs);
    // Threads here cannot be suspended from outside: both answer 0, the previous count of a thread never
    // suspended.
    uint32_t Suspend();
    uint32_t Resume();
    // Forgets the thread; it goes on running.
    void Close();

private:
    // What the thread and its owner share; the thread keeps it alive after the owner has let it go.
    struct Finish
    {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    static void WorkerThreadProc(WorkerThread* self, std::shared_ptr<Finish> finish, StartRecord record);

    std::unique_ptr<CritSection> m_lock;
    std::unique_ptr<std::thread> m_thread;
    std::shared_ptr<Finish> m_finish;
    StartRecord m_record;
    uint32_t m_threadId = 0;
    bool m_running = true;
    uint32_t m_stopTimeoutMs = kDefaultStopTimeoutMs;
};
