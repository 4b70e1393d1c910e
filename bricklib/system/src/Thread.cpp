/*
 * Puts one object in front of either a new thread, begun by Start, or the calling thread, taken
 * over by Attach, and lets Current find that object through the thread hook. A nonzero m_threadId
 * marks the object as bound to a thread; Start and Attach refuse while it is set, and Procedure
 * and Detach clear it near their end. Objects given to Hold are released while the ending or
 * detaching thread is still current.
 */
#include "bricklib/Thread.h"

#include "bricklib/ThreadHook.h"
#include "platform/system/SystemThread.h"

namespace BRIK
{

Thread::Thread()
{
    // Builds the hook before this constructor ends, so a static Thread is destroyed before the
    // hook and can still detach through it.
    ThreadHook::Instance();
}

Thread::~Thread()
{
    Detach();
    Join();
}

Thread* Thread::Current()
{
    return ThreadHook::Instance().GetCurrent();
}

bool Thread::Start(int8_t priority)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_threadId.load() != 0 || m_handle.joinable())
        return false;
    try
    {
        m_handle = std::thread([this] { Procedure(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    // The new thread starts no lower than the one that starts it, until it is running.
    const Thread* caller = Current();
    // GetPriority gives the band's value, not the number set: a caller set to 59 reads 40, so a
    // thread asked for 0 begins at 40 and drops to 0 after the handshake.
    int8_t initial = priority;
    if (caller && caller->GetPriority() > initial)
        initial = caller->GetPriority();
    SetPriority(initial);
    while (!m_recorded.load())
        std::this_thread::yield();
    SetPriority(priority);
    return true;
}

void Thread::Procedure()
{
    ThreadHook::Instance().SetCurrent(this);
    m_running.store(true);
    m_threadId.store(SystemThread::CurrentThreadId());
    m_recorded.store(true);
    std::this_thread::yield();
    // An exception leaving a thread function would end the process. If Run throws, OnEnd is
    // skipped and m_result keeps its earlier value, but the cleanup below still happens.
    try
    {
        OnBegin();
        m_result.store(Run());
        OnEnd();
    }
    catch (...)
    {
    }
    try
    {
        ReleaseHeld();
    }
    catch (...)
    {
    }
    ThreadHook::Instance().SetCurrent(nullptr);
    m_threadId.store(0);
    m_running.store(false);
}

bool Thread::Attach()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_threadId.load() != 0 || m_handle.joinable() || Current() != nullptr)
        return false;
    m_threadId.store(SystemThread::CurrentThreadId());
    m_attached = true;
    m_running.store(true);
    ThreadHook::Instance().SetCurrent(this);
    OnAttach();
    return true;
}

bool Thread::Detach()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_attached || m_threadId.load() == 0 || m_threadId.load() != SystemThread::CurrentThreadId())
        return false;
    OnDetach();
    ReleaseHeld();
    ThreadHook::Instance().SetCurrent(nullptr);
    m_threadId.store(0);
    m_attached = false;
    m_running.store(false);
    return true;
}

void Thread::Join()
{
    if (m_handle.joinable() && m_handle.get_id() != std::this_thread::get_id())
        m_handle.join();
}

SystemThreadPriority Thread::ToSystemPriority(int8_t priority)
{
    if (priority < -100)
        return SystemThreadPriority::Idle;
    if (priority < -60)
        return SystemThreadPriority::Lowest;
    if (priority < -20)
        return SystemThreadPriority::BelowNormal;
    if (priority < 20)
        return SystemThreadPriority::Normal;
    if (priority < 60)
        return SystemThreadPriority::AboveNormal;
    if (priority < 100)
        return SystemThreadPriority::Highest;
    return SystemThreadPriority::TimeCritical;
}

// Each value lies inside the band it stands for, so converting back gives the same band: Lowest
// gives -80, which lies in -100 to -61.
int8_t Thread::FromSystemPriority(SystemThreadPriority priority)
{
    switch (priority)
    {
    case SystemThreadPriority::Idle:
        return -128;
    case SystemThreadPriority::Lowest:
        return -80;
    case SystemThreadPriority::BelowNormal:
        return -40;
    case SystemThreadPriority::Normal:
        return 0;
    case SystemThreadPriority::AboveNormal:
        return 40;
    case SystemThreadPriority::Highest:
        return 80;
    case SystemThreadPriority::TimeCritical:
        return 127;
    }
    return 0;
}

void Thread::SetPriority(int8_t priority)
{
    m_priority.store(ToSystemPriority(priority));
}

int8_t Thread::GetPriority() const
{
    return FromSystemPriority(m_priority.load());
}

void Thread::Hold(Object* object)
{
    m_held.push_back(RefPointer<Object>(object));
}

void Thread::ReleaseHeld()
{
    BasicArray<RefPointer<Object>> held;
    // Swapped out first, so a destructor that calls Hold again finds m_held already empty and not
    // in the middle of being cleared.
    held.swap(m_held);
}

} // namespace BRIK
