#include "platform/system/SystemSleeper.h"

#include <chrono>
#include <thread>

void SystemSleeper::Sleep(uint32_t milliseconds)
{
    // A zero sleep still gives other ready threads a turn, as the frame loop expects.
    if (milliseconds == 0)
    {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SystemSleeper::Yield()
{
    std::this_thread::yield();
}

SystemSleeper& SystemSleeper::Default()
{
    static SystemSleeper sleeper;
    return sleeper;
}
