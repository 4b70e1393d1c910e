#include "platform/system/SystemThread.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32_t SystemThread::CurrentThreadId()
{
    // Cached per thread: the system call costs more than the profiler's per-scope budget.
    // At a fixed offset from the thread pointer, as the library is loaded with the program.
    [[gnu::tls_model("initial-exec")]] thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}
