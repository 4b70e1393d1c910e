#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BRIK
{

// An event that releases one waiter per signal and then resets itself; a signal with nobody waiting stays
// set until the next wait.
class AutoResetEvent
{
public:
    void Set()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_signalled = true;
        }
        m_changed.notify_one();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] { return m_signalled; });
        m_signalled = false;
    }

    // False when the time ran out without a signal.
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        if (!m_changed.wait_for(hold, timeout, [this] { return m_signalled; }))
            return false;
        m_signalled = false;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

} // namespace BRIK
