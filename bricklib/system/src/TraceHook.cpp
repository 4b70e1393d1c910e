#include "bricklib/TraceHook.h"

#include "bricklib/OpenFileByName.h"
#include "bricklib/RefPointer.h"
#include "bricklib/TextEncoding.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemFolders.h"

#include <sys/stat.h>

#include <charconv>

namespace BRIK
{

namespace
{

void WriteToStandardError(const std::string& entry)
{
    std::fwrite(entry.data(), 1, entry.size(), stderr);
}

} // namespace

TraceHook& TraceHook::Instance()
{
    static RefPointer<TraceHook> instance(new TraceHook());
    return *instance;
}

TraceHook::TraceHook(uint32_t flags, const SystemClock* clock, LineSink sink, const String& filePath)
    : m_flags(flags), m_clock(clock ? clock : &SystemClock::Default()),
      m_sink(sink ? std::move(sink) : LineSink(WriteToStandardError)), m_filePath(filePath.Unshared()),
      m_start(Now())
{
}

TraceHook::~TraceHook()
{
    if (m_file)
        std::fclose(m_file);
}

String TraceHook::DefaultFilePath()
{
    const std::string data = SystemFolders::GetLocalAppDataFolder();
    if (data.empty())
        return String();
    std::string folder = data;
    if (folder.back() != '/')
        folder += '/';
    folder += "Tessar";
    ::mkdir(data.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    String path;
    DecodeText(path, kTextEncodingUtf8, folder.data(), static_cast<uint32_t>(folder.size()));
    path.AppendNarrow("/KRLTrace.txt");
    return path;
}

uint64_t TraceHook::Now() const
{
    return m_clock->ReadMilliseconds();
}

void TraceHook::Trace(const String& text, bool timed)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const uint64_t began = Now();
    std::string entry;
    if (timed)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), began - m_start).ptr;
        entry = "Elapsed(";
        entry.append(digits, end);
        entry += ") ";
    }
    // The trace is narrow: each unit keeps its low byte.
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        entry += static_cast<char>(text.CharAt(i) & 0xFF);
    if (timed)
        entry += "\r\n";
    if (m_flags & kDebuggerOutput)
        m_sink(entry);
    if (m_flags & kFileOutput)
    {
        // The trace grows entry by entry and is read while the library runs, so it is appended to in place
        // rather than replaced whole through a safe writer; each entry is flushed at once. Not created yet,
        // or creation failed before: try again with this entry.
        if (!m_file)
            m_file = OpenFileByName(m_filePath, "wb");
        if (m_file)
        {
            std::fwrite(entry.data(), 1, entry.size(), m_file);
            std::fflush(m_file);
        }
    }
    if (timed)
        m_start += Now() - began;
}

void TraceHook::TraceVerbose(const String& text, bool timed)
{
    if (m_flags & kVerbose)
        Trace(text, timed);
}

} // namespace BRIK
