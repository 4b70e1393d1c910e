#pragma once

#include "bricklib/Object.h"
#include "bricklib/String.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class SystemClock;

namespace BRIK
{

// The library's one trace writer: diagnostic lines to the debugger output and, when switched on, to
// "KRLTrace.txt"; timed lines carry the milliseconds since the hook began, less the time spent tracing.
class TraceHook : public virtual Object
{
public:
    static constexpr uint32_t kDebuggerOutput = 1;
    static constexpr uint32_t kFileOutput = 2;
    static constexpr uint32_t kVerbose = 4;

    // Receives each debugger entry (already narrowed, with its line end when timed).
    using LineSink = std::function<void(const std::string& entry)>;

    // The process-wide hook, created on first use with debugger output only.
    static TraceHook& Instance();

    explicit TraceHook(uint32_t flags = kDebuggerOutput, const SystemClock* clock = nullptr,
                       LineSink sink = {}, const String& filePath = DefaultFilePath());
    ~TraceHook() override;

    // Callable from any thread; an untimed entry gets no line end.
    void Trace(const String& text, bool timed);
    void TraceVerbose(const String& text, bool timed);

    uint32_t GetFlags() const { return m_flags; }
    // The trace file in the project's folder of the user's data directory; empty when there is none.
    static String DefaultFilePath();

private:
    uint64_t Now() const;

    uint32_t m_flags;
    const SystemClock* m_clock;
    LineSink m_sink;
    String m_filePath;
    uint64_t m_start;
    std::FILE* m_file = nullptr;
    std::mutex m_lock;
};

} // namespace BRIK
