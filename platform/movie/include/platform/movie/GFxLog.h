#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdarg>
#include <cstdint>

// The loader's log state: every message of the kit, with its type (the low four bits give the channel: 0 and
// 1 errors, 2 warnings, others information).
class GFxLog : public NiRefObject
{
public:
    enum MessageType
    {
        Log_Error = 0,
        Log_ScriptError = 1,
        Log_Warning = 2,
        Log_Message = 3,
    };
    virtual void LogMessageVarg(int32_t type, const char* format, va_list args) = 0;
    void LogMessage(int32_t type, const char* format, ...) __attribute__((format(printf, 3, 4)));
};
using GFxLogPtr = NiPointer<GFxLog>;
