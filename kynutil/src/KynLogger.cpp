#include "kynutil/KynLogger.h"

#include "kynutil/KynDebugReporter.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"

#include <cstdarg>
#include <cstdlib>
#include <new>

KynLogger::~KynLogger()
{
    Shutdown();
}

void KynLogger::AddReporter(std::unique_ptr<Reporter> reporter)
{
    if (!reporter)
        return;
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mReporters.push_back(std::move(reporter));
}

bool KynLogger::Log(const char16_t* text, int32_t level)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (mShutDown)
        return false;
    if (mReporters.empty())
    {
        mReporters.push_back(std::make_unique<DebugReporter>(0));
    }
    if (text == nullptr)
        text = u"";
    bool allLogged = true;
    // By index: a reporter may add another while it is called.
    for (size_t i = 0; i < mReporters.size(); ++i)
    {
        Reporter* reporter = mReporters[i].get();
        if (reporter->GetThreshold() <= level && !reporter->Log(text, level))
            allLogged = false;
    }
    return allLogged;
}

bool KynLogger::LogF(int32_t level, const char16_t* format, ...)
{
    if (format == nullptr || format[0] == 0)
        return false;
    {
        std::lock_guard<std::recursive_mutex> hold(mLock);
        if (mShutDown)
            return false;
    }
    char16_t buffer[kMaxMessageChars + 1];
    va_list args;
    va_start(args, format);
    KynSnprintfV(buffer, kMaxMessageChars, format, args);
    va_end(args);
    buffer[kMaxMessageChars] = 0;
    return Log(buffer, level);
}

bool KynLogger::LogString(const std::u16string& text, int32_t level)
{
    return Log(text.c_str(), level);
}

bool KynLogger::LogNarrow(const std::string& text, int32_t level)
{
    return LogString(StringToWString(text), level);
}

void KynLogger::Flush()
{
    std::unique_lock<std::recursive_mutex> hold(mLock, std::try_to_lock);
    if (!hold.owns_lock())
        return;
    for (const std::unique_ptr<Reporter>& reporter : mReporters)
        reporter->Flush();
}

void KynLogger::Disable()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mShutDown = true;
}

void KynLogger::Shutdown()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mShutDown = true;
    mReporters.clear();
}

size_t KynLogger::GetReporterCount() const
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    return mReporters.size();
}

KynLogger& GetKynLogger()
{
    // The logger is never destroyed: a destructor that runs late in the exit (a global built before the
    // logger's first use) still finds its lock alive, and its message is ignored. What the destructor would
    // have done, shutting the reporters down, is an exit step registered where the destructor would have
    // been.
    alignas(KynLogger) static unsigned char storage[sizeof(KynLogger)];
    static KynLogger* const logger = []
    {
        KynLogger* made = new (storage) KynLogger();
        std::atexit([] { std::launder(reinterpret_cast<KynLogger*>(storage))->Shutdown(); });
        return made;
    }();
    return *logger;
}
