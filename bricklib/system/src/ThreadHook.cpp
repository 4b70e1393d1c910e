/*
 * Keeps a thread-local pointer to the calling thread's Thread object, reached through one shared
 * instance that is built on first use.
 */
#include "bricklib/ThreadHook.h"

#include "bricklib/RefPointer.h"

namespace BRIK
{

namespace
{

thread_local Thread* t_current = nullptr;

} // namespace

ThreadHook& ThreadHook::Instance()
{
    static RefPointer<ThreadHook> instance(new ThreadHook());
    return *instance;
}

Thread* ThreadHook::GetCurrent() const
{
    return t_current;
}

void ThreadHook::SetCurrent(Thread* thread)
{
    t_current = thread;
}

} // namespace BRIK
