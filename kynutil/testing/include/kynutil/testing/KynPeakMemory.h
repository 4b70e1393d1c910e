#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>

// How much memory a piece of work makes the program hold at its peak: the work runs in a child process (the
// program's own operator new is taken, and the peak of a process only grows), whose resident size at the
// start is compared with the most it held. Tests show with it that hostile input is refused before it makes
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
            const uint64_t start = ResidentBytes();
            const bool answer = work();
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const uint64_t peak = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
            const uint64_t report[2] = {answer ? 1u : 0u, peak > start ? peak - start : 0};
            const bool written =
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

private:
    static uint64_t ResidentBytes()
    {
        unsigned long long pages = 0;
        unsigned long long resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%llu %llu", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    }
};
