#pragma once

#include "gamemessages/GameMsgWrapperBase.h"

// Interface message 5003 to the game-object interface: carries one game message of class Msg, held by value,
// to one target object. Senders build it on their stack and read the answer fields from msg after the send.
template <typename Msg> class GameMsgWrapper final : public GameMsgWrapperBase
{
public:
    explicit GameMsgWrapper(KYNOBJID target) : GameMsgWrapperBase(target) {}

    GameMessageBase& GetGameMessage() override { return msg; }
    const GameMessageBase& GetGameMessage() const override { return msg; }

    Msg msg;
};
