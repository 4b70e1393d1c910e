#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include <cstdint>
#include <memory>

// Makes the game messages of one class for code that knows only the message id or name, and tells the
// class's constant facts without making a message.
class GameMessageCreatorBase
{
public:
    virtual ~GameMessageCreatorBase() = default;

    // A new wrapper for the target, embedding a default-constructed message; never null.
    virtual std::unique_ptr<GameMsgWrapperBase> Create(KYNOBJID target) const = 0;
    virtual int32_t GetID() const = 0;
    virtual uint32_t& GetFlags(uint32_t& flags) const = 0;
    // The class's name when it converts to or from script tables or UI values; null otherwise.
    virtual const char* GetName() const = 0;
};
