#pragma once

#include <cstdint>
#include <string>

// The creation site every message shows until it is first sent or posted.
inline constexpr const char* kBaseMessageDefaultFile = __FILE__;
inline constexpr int32_t kBaseMessageDefaultLine = 125;
inline constexpr const char* kBaseMessageDefaultFunction = "BaseMessage::BaseMessage";

// Base of every interface message: the id the receiver switches on and the site that last sent or posted it.
class BaseMessage
{
public:
    explicit BaseMessage(uint32_t id)
        : msgID(id), sourceFile(kBaseMessageDefaultFile), sourceLine(kBaseMessageDefaultLine),
          sourceFunction(kBaseMessageDefaultFunction)
    {
    }
    virtual ~BaseMessage() = default;

    BaseMessage(const BaseMessage&) = default;
    BaseMessage& operator=(const BaseMessage&) = default;

    // Appends "MSGID:<id>" and a line feed; classes that print their fields add an "Args:" line after it.
    virtual void toString(std::u16string& out) const;

    uint32_t msgID;
    // Static texts of the site; never owned or copied.
    const char* sourceFile;
    int32_t sourceLine;
    const char* sourceFunction;
};
