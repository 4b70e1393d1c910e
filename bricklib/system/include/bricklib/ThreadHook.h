#pragma once

#include "bricklib/Object.h"

namespace BRIK
{

class Thread;

// The process-wide slot that binds each thread to the library's Thread object standing for it.
class ThreadHook : public Object
{
public:
    // Created on first use, released at process exit.
    static ThreadHook& Instance();

    // The calling thread's object, or null.
    Thread* GetCurrent() const;
    void SetCurrent(Thread* thread);
};

} // namespace BRIK
