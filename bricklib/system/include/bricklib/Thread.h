#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/ErrorRoot.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace BRIK
{

// The system's scheduling classes that a library priority falls into.
enum class SystemThreadPriority
{
    Idle,
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest,
    TimeCritical
};

// A library thread: either one it starts itself or an existing thread attached to it, with the thread's
// error root and the objects kept alive on its behalf.
class Thread
{
public:
    // Makes the process's thread hook if nothing has yet, so that the hook outlives every thread object,
    // a process-wide one among them: a thread still attached at exit detaches through it.
    Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A thread that still runs is waited for, never cut off: its objects and locks stay whole.
    virtual ~Thread();

    virtual void OnBegin() {}
    virtual void OnEnd() {}
    virtual bool Run() { return true; }
    virtual void OnAttach() {}
    virtual void OnDetach() {}

    bool Start(int8_t priority);
    bool Attach();
    bool Detach();
    // Waits for a started thread to end; derived classes call it before their members go.
    void Join();

    // The priority is kept in its system class; reading gives the class's representative value.
    void SetPriority(int8_t priority);
    int8_t GetPriority() const;
    static SystemThreadPriority ToSystemPriority(int8_t priority);
    static int8_t FromSystemPriority(SystemThreadPriority priority);

    // Keeps the object alive until the thread's current round or the thread itself ends.
    void Hold(Object* object);
    void ReleaseHeld();

    bool IsRunning() const { return m_running.load(); }
    bool IsAttached() const { return m_attached; }
    // The calling thread's library thread, or null.
    static Thread* Current();

private:
    void Procedure();

    ErrorRoot m_errorRoot;
    std::atomic<uint32_t> m_threadId{0};
    std::atomic<bool> m_recorded{false};
    std::recursive_mutex m_lock;
    std::atomic<bool> m_result{false};
    bool m_attached = false;
    std::atomic<bool> m_running{false};
    BasicArray<RefPointer<Object>> m_held;
    std::thread m_handle;
    std::atomic<SystemThreadPriority> m_priority{SystemThreadPriority::Normal};
};

} // namespace BRIK
