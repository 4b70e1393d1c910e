#pragma once

#include "kynutil/KynLogger.h"

#include <cstdio>

// Writes each message as "level:text" to the debugger channel, which on this host is the standard error
// stream.
class KynLogger::DebugReporter : public KynLogger::Reporter
{
public:
    explicit DebugReporter(int32_t threshold, std::FILE* output = stderr)
        : Reporter(threshold), mOutput(output)
    {
    }
    bool Log(const char16_t* text, int32_t level) override;

private:
    std::FILE* mOutput;
};
