#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

// How much memory a piece of work makes the program hold at its peak: the work runs in a child process (the
// program's own operator new is taken, so allocations cannot be counted there), twice, and the resident size
// at the start of the second run is compared with the most it held. Tests show with it that hostile input is refused before it makes
// the program grow.
class KynPeakMemory
{
public:
    struct Result
    {
        // False when the child could not be made or did not report.
        bool measured = false;
        // What the work answered.
        bool answer = false;
        // The growth of the resident size at its peak, in bytes.
        uint64_t peakBytes = 0;
    };

    static Result Measure(const std::function<bool()>& work)
    {
        Result result;
        int channel[2];
        if (::pipe(channel) != 0)
            return result;
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(channel[0]);
            // The work runs once unmeasured, so that the code it runs is paged in: the program's code is one
            // large shared library, whose pages the first run would fault in and count as held.
            work();
            // Free memory the parent left resident would be reused unseen: it goes back first, and the peak
            // starts again from what is resident then.
            ::malloc_trim(0);
            bool cleared = false;
            if (FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w"))
            {
                cleared = std::fputs("5", clearRefs) >= 0;
                cleared = std::fclose(clearRefs) == 0 && cleared;
            }
            const uint64_t start = StatusBytes("VmRSS:");
            const bool answer = work();
            const uint64_t peak = StatusBytes("VmHWM:");
            const uint64_t report[2] = {answer ? 1u : 0u, peak > start ? peak - start : 0};
            const bool written =
                cleared && start > 0 &&
                ::write(channel[1], report, sizeof report) == static_cast<ssize_t>(sizeof report);
            ::_exit(written ? 0 : 1);
        }
        ::close(channel[1]);
        uint64_t report[2] = {};
        const bool read =
            child > 0 && ::read(channel[0], report, sizeof report) == static_cast<ssize_t>(sizeof report);
        ::close(channel[0]);
        int status = 0;
        if (child > 0)
            ::waitpid(child, &status, 0);
        result.measured = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result.answer = report[0] != 0;
        result.peakBytes = report[1];
        return result;
    }

    // A size line of /proc/self/status ("VmHWM:", "VmRSS:"), in bytes; 0 when it cannot be read.
    static uint64_t StatusBytes(const char* name)
    {
        uint64_t kib = 0;
        if (FILE* status = std::fopen("/proc/self/status", "r"))
        {
            char line[256];
            const size_t length = std::strlen(name);
            while (std::fgets(line, sizeof line, status) != nullptr)
            {
                if (std::strncmp(line, name, length) == 0)
                {
                    kib = std::strtoull(line + length, nullptr, 10);
                    break;
                }
            }
            std::fclose(status);
        }
        return kib * 1024;
    }
};
