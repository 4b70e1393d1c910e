#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <cstring>

class GameMessageBase;

// A component's call-back for a game message that another object handled: the component (not owned) and
// the member that takes the handling object's id and the message.
struct KYNNotificationDelegate
{
    using Operation = bool (KYNComponent::*)(KYNOBJID handlerID, GameMessageBase& message);

    KYNComponent* receiver = nullptr;
    Operation operation = nullptr;

    template <typename Component>
    static KYNNotificationDelegate Make(Component* component,
                                        bool (Component::*op)(KYNOBJID, GameMessageBase&))
    {
        return {component, static_cast<Operation>(op)};
    }

    bool Call(KYNOBJID handlerID, GameMessageBase& message) const
    {
        return receiver != nullptr && operation != nullptr && (receiver->*operation)(handlerID, message);
    }

    bool operator==(const KYNNotificationDelegate& other) const
    {
        return receiver == other.receiver && operation == other.operation;
    }

    // By the receiver's address as a number, then the operation's bytes.
    bool operator<(const KYNNotificationDelegate& other) const
    {
        const auto mine = reinterpret_cast<uintptr_t>(receiver);
        const auto theirs = reinterpret_cast<uintptr_t>(other.receiver);
        if (mine != theirs)
        {
            return mine < theirs;
        }
        return std::memcmp(&operation, &other.operation, sizeof(Operation)) < 0;
    }
};
