/*
 * Formats UTF-16 reports and hands them to a single callback, through a singleton that is created
 * on first use. Reports pass only while the kSetUp flag is set and their level is at least the
 * threshold; otherwise they are dropped and the caller gets false. SetUp must therefore come
 * before the first report that matters. After DestroyInstance, the next GetInstance makes a new
 * reporter that has to be set up again.
 */
#include "KVAudioCommon/KVAudioReporter.h"

#include "kynutil/KynFormat.h"

#include <memory>

namespace KVAudio
{
namespace
{
std::unique_ptr<CKVAudioReporter>& Instance()
{
    static std::unique_ptr<CKVAudioReporter> instance;
    return instance;
}
} // namespace

CKVAudioReporter* CKVAudioReporter::GetInstance()
{
    std::unique_ptr<CKVAudioReporter>& instance = Instance();
    if (!instance)
        instance.reset(new CKVAudioReporter());
    return instance.get();
}

void CKVAudioReporter::DestroyInstance()
{
    std::unique_ptr<CKVAudioReporter>& instance = Instance();
    if (!instance)
        return;
    // Pointers obtained earlier from GetInstance dangle once the instance is reset.
    instance->ShutDown();
    instance.reset();
}

bool CKVAudioReporter::SetUp(ReportCallback callback)
{
    // A repeated SetUp changes nothing and still returns true, even for a null callback;
    // SetCallback is the way to replace the callback.
    if (GetIsSetUp())
        return true;
    if (callback)
    {
        m_callback = callback;
        m_flags |= kSetUp;
    }
    else
    {
        m_flags &= uint8_t(~kSetUp);
    }
    return GetIsSetUp();
}

void CKVAudioReporter::ShutDown()
{
    // Clears the flag alone. The callback stays stored but is not called, because ReportV tests
    // the flag first.
    m_flags &= uint8_t(~kSetUp);
}

bool CKVAudioReporter::SetCallback(ReportCallback callback)
{
    if (!GetIsSetUp() || !callback)
        return false;
    m_callback = callback;
    return true;
}

bool CKVAudioReporter::Report(int32_t level, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    bool reported = ReportV(level, format, args);
    va_end(args);
    return reported;
}

bool CKVAudioReporter::ReportV(int32_t level, const char16_t* format, va_list args)
{
    if (!GetIsSetUp() || level < m_threshold)
        return false;
    char16_t text[kTextUnits];
    int written = KynSnprintfV(text, kTextUnits - 1, format, args);
    // The formatter is given one unit less than the buffer, which keeps room for the terminator. A
    // negative result is treated as text that filled the buffer, so the terminator goes into the
    // last unit.
    text[written < 0 ? kTextUnits - 1 : size_t(written)] = u'\0';
    m_callback(level, text);
    return true;
}
} // namespace KVAudio
