#pragma once

// What the network client's handlers of social packets share: the interface message they send to the local
// player, the phrases they show with a player's name, and the unread rest of a packet that a list message
// hands on as it came.
#include "client/KYNTranslator.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <string>

namespace KynSocialPacket
{
template <typename Msg, typename Fill> bool SendTo(KYNInterfaceTable& table, KYNOBJID target, Fill&& fill)
{
    GameMsgWrapper<Msg> wrapper(target);
    fill(wrapper.msg);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// A phrase of the locale whose %(name) is a player's name.
inline std::u16string NamedPhrase(const char16_t* key, const std::u16string& name)
{
    KynNameValue params;
    params.SetWString(u"name", name);
    return GetKYNTranslator().TranslateWithParams(key, &params, nullptr);
}

// The unread rest of the stream, which a list message hands on as it came.
inline const uint8_t* Rest(const BitStream& body)
{
    return body.GetData() + body.GetReadOffset() / 8;
}

// How many whole bytes of it there are, so that the list's reader stays inside the packet.
inline uint32_t RestBytes(const BitStream& body)
{
    return static_cast<uint32_t>(body.GetNumberOfUnreadBits() / 8);
}
} // namespace KynSocialPacket
