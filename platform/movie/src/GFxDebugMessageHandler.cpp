#include "platform/movie/GFxDebugMessageHandler.h"

#include <atomic>

namespace
{
// Set once on the main thread and read by whichever thread a loader logs on.
std::atomic<GFxDebugMessageHandler::Handler> installed{nullptr};
} // namespace

void GFxDebugMessageHandler::Set(Handler handler)
{
    installed.store(handler);
}

GFxDebugMessageHandler::Handler GFxDebugMessageHandler::Get()
{
    return installed.load();
}

bool GFxDebugMessageHandler::Dispatch(int32_t type, const char* format, va_list args)
{
    const Handler handler = installed.load();
    if (handler == nullptr)
        return false;
    handler(type, format, args);
    return true;
}
