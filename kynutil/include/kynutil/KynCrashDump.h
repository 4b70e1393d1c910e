#pragma once

#include <cstdint>
#include <string>

// The dump file written beside the crash report in place of a system minidump. Little-endian, in order:
//   "KYNDMP01"                          8 bytes
//   signal, code                        u32 each (code: the report's exception code)
//   fault address, instruction pointer  u64 each
//   thread id                           u32
//   register count n, then n registers  u32, n x u64 (the general registers of the failing thread, in the
//                                       order of the machine's signal context)
//   stack byte count m, then m bytes    u32, m bytes copied from the stack pointer upwards (at most 16 KiB)
// Only async-signal-safe calls are used, so the writer can run inside the signal handler.
class KynCrashDump
{
public:
    static constexpr uint32_t kMaxStackBytes = 16384;
    static constexpr uint32_t kMaxRegisters = 32;

    struct State
    {
        uint32_t signal = 0;
        uint32_t code = 0;
        uint64_t faultAddress = 0;
        uint64_t instructionPointer = 0;
        uint64_t stackPointer = 0;
        uint32_t threadId = 0;
        uint32_t registerCount = 0;
        uint64_t registers[kMaxRegisters] = {};
    };

    // Replaces the file; false when it cannot be created. Stack memory that cannot be read is left out.
    static bool Write(const char* hostPath, const State& state);
};
