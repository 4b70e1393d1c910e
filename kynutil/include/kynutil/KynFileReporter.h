#pragma once

#include "kynutil/HighResTimer.h"
#include "kynutil/KynLogFile.h"
#include "kynutil/KynLogger.h"

#include <ctime>
#include <string>

class SystemClock;

// Writes each message as a line "time\tlevel\ttext\n" into a log file named after the program, the date, the
// time and the process, optionally starting a new file after a fixed interval. Each line is written out as it
// is logged, so the file is as far as the program's own output when the run ends, however it ends. A line
// answers whether it reached the file: on a full disk it answers false and is lost, and writing goes on with
// the next line once there is room.
class KynLogger::FileReporter : public KynLogger::Reporter, public KynLogFile
{
public:
    using LocalTimeSource = std::tm (*)();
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
    bool mRotate = false;
    LocalTimeSource mLocalTime;
    std::u16string mCurrentPath;
};
