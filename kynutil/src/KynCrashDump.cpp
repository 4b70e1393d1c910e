#include "kynutil/KynCrashDump.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

namespace
{
// Once a write failed the rest is not tried.
void Put(std::FILE* file, const void* bytes, size_t count, bool& ok)
{
    if (ok && count > 0)
    {
        ok = std::fwrite(bytes, 1, count, file) == count;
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
    // The dump replaces an earlier one only when complete, so a second fault or a kill while writing never
    // leaves a cut file behind.
    SafeFileWriter writer(UTF8ToWString(hostPath), u"wb", false);
    std::FILE* file = nullptr;
    if (writer.Open(&file) != 0)
    {
        return false;
    }
    bool ok = true;
    Put(file, "KYNDMP01", 8, ok);
    Put(file, &state.signal, 4, ok);
    Put(file, &state.code, 4, ok);
    Put(file, &state.faultAddress, 8, ok);
    Put(file, &state.instructionPointer, 8, ok);
    Put(file, &state.threadId, 4, ok);
    const uint32_t registers = state.registerCount < kMaxRegisters ? state.registerCount : kMaxRegisters;
    Put(file, &registers, 4, ok);
    Put(file, state.registers, registers * sizeof(uint64_t), ok);
    static char stack[kMaxStackBytes];
    const uint32_t stackBytes = CopyStack(state.stackPointer, stack, kMaxStackBytes);
    Put(file, &stackBytes, 4, ok);
    Put(file, stack, stackBytes, ok);
    if (!ok)
    {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}
