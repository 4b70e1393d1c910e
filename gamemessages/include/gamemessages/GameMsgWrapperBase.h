#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMessageBase.h"

#include "kyninterface/BaseMessage.h"

// The view of a game-message wrapper that code holding one of unknown class uses: the target object and the
// embedded message through its base.
class GameMsgWrapperBase : public BaseMessage
{
public:
    static constexpr uint32_t kMessageID = 5003;

    explicit GameMsgWrapperBase(KYNOBJID target) : BaseMessage(kMessageID), targetID(target) {}

    virtual GameMessageBase& GetGameMessage() = 0;
    virtual const GameMessageBase& GetGameMessage() const = 0;

    // A wrapper prints as its game message, without the interface message's own header line.
    void toString(std::u16string& out) const override { GetGameMessage().toString(out); }

    KYNOBJID targetID;
};
