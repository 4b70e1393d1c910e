#include "kynutil/KynFileReporter.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynProcess.h"
#include "kynutil/KynStringConvert.h"
#include "platform/system/SystemClock.h"

#include <unistd.h>

namespace
{

std::tm CurrentLocalTime()
{
    const time_t now = ::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

// Two-digit fields joined by a separator, as the runtime's short date and time texts are.
std::u16string TwoDigitFields(int a, int b, int c, char16_t separator)
{
    return KynFormat(u"%02d%c%02d%c%02d", a, separator, b, separator, c);
}

} // namespace

KynLogger::FileReporter::FileReporter(int32_t threshold, const std::u16string& folder,
                                      uint32_t rotationSeconds)
    : FileReporter(threshold, folder, rotationSeconds, SystemClock::Default(), CurrentLocalTime)
{
}

KynLogger::FileReporter::FileReporter(int32_t threshold, const std::u16string& folder,
                                      uint32_t rotationSeconds, const SystemClock& clock,
                                      LocalTimeSource localTime)
    : Reporter(threshold), mRotationIntervalMs(rotationSeconds), mStopwatch(clock), mLocalTime(localTime)
{
    SetFolder(folder);
    const std::tm local = mLocalTime();
    mPath =
        BuildFileName(GetFolder(), u"log", GetExecutableBaseName(), local, static_cast<uint32_t>(::getpid()));
    mCurrentPath = mPath;
    if (!Open(mPath))
        return;
    mStopwatch.Reset();
    mStopwatch.Start();
    if (rotationSeconds != 0)
    {
        mRotationIntervalMs = rotationSeconds * 1000u;
        mRotate = true;
    }
}

std::u16string KynLogger::FileReporter::BuildFileName(const std::u16string& folder,
                                                      const std::u16string& prefix,
                                                      const std::u16string& program, const std::tm& local,
                                                      uint32_t processId)
{
    std::u16string name;
    if (!folder.empty())
    {
        for (char16_t c : folder)
            name.push_back(c == u'/' ? u'\\' : c);
        if (name.back() != u'\\')
            name.push_back(u'\\');
    }
    if (!prefix.empty())
        name += prefix + u"_";
    name += program;
    name += u"_" + TwoDigitFields(local.tm_mon + 1, local.tm_mday, local.tm_year % 100, u'-');
    name += u"_" + TwoDigitFields(local.tm_hour, local.tm_min, local.tm_sec, u'-');
    if (processId != 0)
        name += KynFormat(u"__%u", processId);
    name += u".log";
    return name;
}

void KynLogger::FileReporter::OpenNewFile()
{
    const std::tm local = mLocalTime();
    mCurrentPath =
        BuildFileName(GetFolder(), u"log", GetExecutableBaseName(), local, static_cast<uint32_t>(::getpid()));
    Open(mCurrentPath);
    mStopwatch.Reset();
    mStopwatch.Start();
}

bool KynLogger::FileReporter::Log(const char16_t* text, int32_t level)
{
    if (mRotate && mStopwatch.GetElapsedMs() >= mRotationIntervalMs)
        OpenNewFile();
    if (!IsOpen())
        return false;
    const std::tm local = mLocalTime();
    const std::u16string time = TwoDigitFields(local.tm_hour, local.tm_min, local.tm_sec, u':');
    char16_t line[kMaxMessageChars + 1];
    const int length = KynSnprintf(line, kMaxMessageChars, u"%s\t%d\t%s\n", time.c_str(), level, text);
    const size_t units = length < 0 ? kMaxMessageChars : static_cast<size_t>(length);
    Append(WStringToUTF8(std::u16string_view(line, units)));
    // Each line is written through: a run that ends abruptly keeps its last lines, the ones that tell why.
    // A full disk is answered as a failure; the line it kept out is lost, and the next line writes again.
    return WriteOut();
}

void KynLogger::FileReporter::Flush()
{
    WriteOut();
}
