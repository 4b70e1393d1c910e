#pragma once

#include "gamemessages/GameMessageCreatorBase.h"
#include "gamemessages/GameMsgWrapper.h"

// The creator of the game message class Msg; it holds nothing, its facts are the class's constants.
template <typename Msg> class GameMessageCreator final : public GameMessageCreatorBase
{
public:
    std::unique_ptr<GameMsgWrapperBase> Create(KYNOBJID target) const override
    {
        return std::make_unique<GameMsgWrapper<Msg>>(target);
    }
    int32_t GetID() const override { return Msg::kID; }
    uint32_t& GetFlags(uint32_t& flags) const override
    {
        flags = Msg::kFlags;
        return flags;
    }
    const char* GetName() const override
    {
        return (Msg::kFlags & GameMessageBase::kConversionMask) ? Msg::getStaticName() : nullptr;
    }
};
