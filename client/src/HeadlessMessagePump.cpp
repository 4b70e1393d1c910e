#include "client/HeadlessMessagePump.h"

#include "client/KYNQuitRequest.h"

#include <csignal>

namespace
{
// Written by the signal handler, so it can only be a flag of this type.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int)
{
    g_stopRequested = 1;
}
} // namespace

HeadlessMessagePump::HeadlessMessagePump(uint32_t frameLimit) : m_frameLimit(frameLimit)
{
    g_stopRequested = 0;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
}

HeadlessMessagePump::~HeadlessMessagePump()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool HeadlessMessagePump::DrainMessages(int& result)
{
    if (TakeClientQuit(result))
    {
        return false;
    }
    // A stop, or the last frame done, stands for the window being closed.
    if (g_stopRequested != 0 || (m_frameLimit != 0 && m_passes >= m_frameLimit))
    {
        result = 0;
        return false;
    }
    ++m_passes;
    return true;
}
