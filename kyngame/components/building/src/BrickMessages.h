#pragma once

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "kynutil/KynRandom.h"

#include <memory>

// What the model brick helper and the brick visualisations send their brick objects.
namespace BrickMessages
{
// The process generator's float draw in [0, 1).
inline float RandomUnitFloat()
{
    return static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) * (1.0 / 4294967296.0));
}

// Deletes a brick object through the game-object interface's queue; nothing for the empty id.
inline void PostDeleteObject(KYNInterfaceTable& table, KYNOBJID id)
{
    if (id == 0)
    {
        return;
    }
    auto deletion = std::make_unique<DeleteObjectMsg>();
    deletion->objectID = id;
    table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(deletion), KYN_MSG_SITE);
}

// Sends one game message to an object; the answer lands in the wrapper's message.
template <typename Message, typename Fill> bool SendTo(KYNInterfaceTable& table, KYNOBJID target, Fill fill)
{
    GameMsgWrapper<Message> wrapper(target);
    fill(wrapper.msg);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}
} // namespace BrickMessages
