#include "kynutil/WorkerThread.h"

#include "kynutil/CritSection.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/ScopedCritSection.h"

#include <chrono>

WorkerThread::WorkerThread() : WorkerThread(kDefaultStopTimeoutMs) {}

WorkerThread::WorkerThread(uint32_t stopTimeoutMs)
    : m_lock(std::make_unique<CritSection>()), m_stopTimeoutMs(stopTimeoutMs)
{
}

WorkerThread::~WorkerThread()
{
    Close();
}

bool WorkerThread::Start(const StartRecord& record)
{
    if (m_thread)
    {
        return false;
    }
    m_record = record;
    if (m_record.startDelayMs != 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_record.startDelayMs));
    }
    m_finish = std::make_shared<Finish>();
    try
    {
        m_thread = std::make_unique<std::thread>(WorkerThreadProc, this, m_finish, m_record);
    }
    catch (const std::system_error&)
    {
        m_finish.reset();
        return false;
    }
    m_threadId = static_cast<uint32_t>(std::hash<std::thread::id>()(m_thread->get_id()));
    return true;
}

void WorkerThread::WorkerThreadProc(WorkerThread*, std::shared_ptr<Finish> finish, StartRecord record)
{
    // Faults of this thread are reported like the main thread's, without the interfaces' status.
    KynCrashHandler::InstallCrashHandler(nullptr);
    if (record.procedure != nullptr)
    {
        record.procedure(record.userData);
    }
    std::lock_guard<std::mutex> guard(finish->lock);
    finish->done = true;
    finish->ended.notify_all();
}

bool WorkerThread::IsRunning()
{
    ScopedCritSection guard(m_lock.get());
    return m_running;
}

void WorkerThread::SetRunning(bool running)
{
    ScopedCritSection guard(m_lock.get());
    m_running = running;
}

uint32_t WorkerThread::GetStopTimeout()
{
    ScopedCritSection guard(m_lock.get());
    return m_stopTimeoutMs;
}

void WorkerThread::SetStopTimeout(uint32_t timeoutMs)
{
    ScopedCritSection guard(m_lock.get());
    m_stopTimeoutMs = timeoutMs;
}

bool WorkerThread::Stop()
{
    SetRunning(false);
    if (!m_thread)
    {
        return false;
    }
    std::unique_lock<std::mutex> guard(m_finish->lock);
    return m_finish->ended.wait_for(guard, std::chrono::milliseconds(GetStopTimeout()),
                                    [this] { return m_finish->done; });
}

uint32_t WorkerThread::Suspend()
{
    return 0;
}

uint32_t WorkerThread::Resume()
{
    return 0;
}

void WorkerThread::Close()
{
    if (!m_thread)
    {
        return;
    }
    bool done = false;
    {
        std::lock_guard<std::mutex> guard(m_finish->lock);
        done = m_finish->done;
    }
    if (done)
    {
        m_thread->join();
    }
    else
    {
        m_thread->detach();
    }
    m_thread.reset();
}
