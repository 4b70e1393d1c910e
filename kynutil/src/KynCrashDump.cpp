#include "kynutil/KynCrashDump.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

namespace
{
void Put(int file, const void* bytes, size_t count)
{
    const char* data = static_cast<const char*>(bytes);
    while (count > 0)
    {
        const ssize_t written = ::write(file, data, count);
        if (written <= 0)
        {
            return;
        }
        data += written;
        count -= static_cast<size_t>(written);
    }
}

// Reads through the kernel, so a stack end that is not mapped gives a short read instead of a second fault.
uint32_t CopyStack(uint64_t from, char* out, uint32_t size)
{
    if (from == 0)
    {
        return 0;
    }
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(from), size};
    while (remote.iov_len > 0)
    {
        const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (got > 0)
        {
            return static_cast<uint32_t>(got);
        }
        // Fall back to the part before the next page boundary.
        const uint64_t pageEnd = (from | 4095u) + 1;
        const uint64_t shorter = pageEnd - from;
        if (shorter >= remote.iov_len)
        {
            return 0;
        }
        remote.iov_len = local.iov_len = shorter;
    }
    return 0;
}
} // namespace

bool KynCrashDump::Write(const char* hostPath, const State& state)
{
    const int file = ::open(hostPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
    {
        return false;
    }
    Put(file, "KYNDMP01", 8);
    Put(file, &state.signal, 4);
    Put(file, &state.code, 4);
    Put(file, &state.faultAddress, 8);
    Put(file, &state.instructionPointer, 8);
    Put(file, &state.threadId, 4);
    const uint32_t registers = state.registerCount < kMaxRegisters ? state.registerCount : kMaxRegisters;
    Put(file, &registers, 4);
    Put(file, state.registers, registers * sizeof(uint64_t));
    static char stack[kMaxStackBytes];
    const uint32_t stackBytes = CopyStack(state.stackPointer, stack, kMaxStackBytes);
    Put(file, &stackBytes, 4);
    Put(file, stack, stackBytes);
    ::close(file);
    return true;
}
