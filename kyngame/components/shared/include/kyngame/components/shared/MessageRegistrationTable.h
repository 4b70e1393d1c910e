#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameMessageBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A component's messages in the order it registers them, one row per message: its prototype and the member
// that answers it (null: the component's own iSendMessage).
template <typename Component> struct MessageRegistration
{
    const GameMessageBase& (*prototype)();
    bool (Component::*handler)(GameMessageBase&);
};

template <typename Message> const GameMessageBase& MessagePrototype()
{
    static const Message prototype;
    return prototype;
}

template <typename Component, size_t N>
void RegisterMessages(Component& component, const MessageRegistration<Component> (&rows)[N])
{
    for (const MessageRegistration<Component>& row : rows)
    {
        component.RegisterMessage(&row.prototype(), static_cast<KYNComponent::Handler>(row.handler));
    }
}

template <typename Component, size_t N>
std::vector<int32_t> RegisteredMessageIDs(const MessageRegistration<Component> (&rows)[N])
{
    std::vector<int32_t> ids;
    for (const MessageRegistration<Component>& row : rows)
    {
        ids.push_back(row.prototype().messageID);
    }
    return ids;
}
