#pragma once

#include "kynutil/HighResTimer.h"
#include "kynutil/KynLogFile.h"
#include "kynutil/KynLogger.h"

#include <ctime>
#include <string>

class SystemClock;

// Writes each message as a line "time\tlevel\ttext\n" into a log file named after the program, the date, the
// time and the process, optionally starting a new file after a fixed interval. Information and notices are
// written out with the next warning or error, at least once a second, at a flush and when the file closes,
// rather than one system call each; a warning or an error is written out at once, with what came before it.
// A line that leads to a write-out answers whether the write-out reached the file: on a full disk it answers
// false, the lines that did not fit are lost, and writing goes on at the next write-out once there is room.
class KynLogger::FileReporter : public KynLogger::Reporter, public KynLogFile
{
public:
    using LocalTimeSource = std::tm (*)();
    static constexpr int32_t kFlushLevel = 3;
    static constexpr uint32_t kFlushIntervalMs = 1000;
    // Waiting lines are written out once they hold this much, whatever their levels.
    static constexpr size_t kMaxWaitingBytes = 64 * 1024;

    // rotationSeconds 0: one file for the whole run. The clock and time source are for tests.
    FileReporter(int32_t threshold, const std::u16string& folder, uint32_t rotationSeconds);
    FileReporter(int32_t threshold, const std::u16string& folder, uint32_t rotationSeconds,
                 const SystemClock& clock, LocalTimeSource localTime);
    bool Log(const char16_t* text, int32_t level) override;
    void Flush() override;

    // folder\prefix_program_MM-DD-YY_HH-MM-SS__pid.log, with "/" turned into "\" and one separator after the
    // folder.
    static std::u16string BuildFileName(const std::u16string& folder, const std::u16string& prefix,
                                        const std::u16string& program, const std::tm& local,
                                        uint32_t processId);
    // The file being written now (GetFileName keeps the first).
    const std::u16string& GetCurrentFileName() const { return mCurrentPath; }

private:
    void OpenNewFile();

    uint32_t mRotationIntervalMs;
    HighResTimer mStopwatch;
    uint32_t mFlushedAtMs = 0;
    bool mRotate = false;
    LocalTimeSource mLocalTime;
    std::u16string mCurrentPath;
};
