/*
 * Passes a quit and its exit code to the main loop, which can take each post only once.
 */
#include "client/KYNQuitRequest.h"

#include <atomic>

namespace
{
std::atomic<bool> g_quitPosted{false};
std::atomic<int> g_quitCode{0};
} // namespace

void PostClientQuit(int exitCode)
{
    // Stored before the flag, so a taker that sees the flag finds the code already there.
    g_quitCode = exitCode;
    g_quitPosted = true;
}

bool TakeClientQuit(int& exitCode)
{
    if (!g_quitPosted.exchange(false))
    {
        return false;
    }
    exitCode = g_quitCode;
    return true;
}
