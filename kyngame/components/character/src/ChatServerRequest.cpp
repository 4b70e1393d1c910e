/*
 * Builds one request to the chat server in a fixed byte buffer and sends it through the network
 * interface. The table of kinds decides which body follows the header: none, a fixed-width name or
 * a single byte. The constructor writes the header and settles the length from that kind, SetName
 * or SetByte then fills the body, and Send passes on only the bytes that belong to the kind.
 */
#include "kyngame/components/character/ChatServerRequest.h"

#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include <algorithm>

namespace
{
using R = ChatServerRequest;
// Find returns the first row whose id matches, so a second row with the same id would never be
// reached.
constexpr R::Kind kRequests[] = {
    {R::MSG_CHAT_ADD_FRIEND, R::Body::Name, "MSG_CHAT_ADD_FRIEND"},
    {R::MSG_CHAT_REMOVE_FRIEND, R::Body::Name, "MSG_CHAT_REMOVE_FRIEND"},
    {R::MSG_CHAT_GET_FRIENDS_LIST, R::Body::None, "MSG_CHAT_GET_FRIENDS_LIST"},
    {R::MSG_CHAT_ADD_IGNORE, R::Body::Name, "MSG_CHAT_ADD_IGNORE"},
    {R::MSG_CHAT_REMOVE_IGNORE, R::Body::Name, "MSG_CHAT_REMOVE_IGNORE"},
    {R::MSG_CHAT_GET_IGNORE_LIST, R::Body::None, "MSG_CHAT_GET_IGNORE_LIST"},
    {R::MSG_CHAT_TEAM_INVITE, R::Body::Name, "MSG_CHAT_TEAM_INVITE"},
    {R::MSG_CHAT_TEAM_INVITE_RESPONSE, R::Body::Byte, "MSG_CHAT_TEAM_INVITE_RESPONSE"},
    {R::MSG_CHAT_TEAM_KICK, R::Body::Name, "MSG_CHAT_TEAM_KICK"},
    // The leave names nobody: its name field stays zero.
    {R::MSG_CHAT_TEAM_LEAVE, R::Body::Name, "MSG_CHAT_TEAM_LEAVE"},
    {R::MSG_CHAT_TEAM_SET_LOOT, R::Body::Byte, "MSG_CHAT_TEAM_SET_LOOT"},
    {R::MSG_CHAT_TEAM_SET_LEADER, R::Body::Name, "MSG_CHAT_TEAM_SET_LEADER"},
    {R::MSG_CHAT_TEAM_GET_STATUS, R::Body::None, "MSG_CHAT_TEAM_GET_STATUS"},
    {R::MSG_CHAT_GUILD_INVITE, R::Body::Name, "MSG_CHAT_GUILD_INVITE"},
    {R::MSG_CHAT_GUILD_INVITE_RESPONSE, R::Body::Byte, "MSG_CHAT_GUILD_INVITE_RESPONSE"},
    // The leave names nobody either.
    {R::MSG_CHAT_GUILD_LEAVE, R::Body::Name, "MSG_CHAT_GUILD_LEAVE"},
    {R::MSG_CHAT_GUILD_KICK, R::Body::Name, "MSG_CHAT_GUILD_KICK"},
    {R::MSG_CHAT_GUILD_GET_ALL, R::Body::None, "MSG_CHAT_GUILD_GET_ALL"},
};
} // namespace

const ChatServerRequest::Kind* ChatServerRequest::begin()
{
    // The std:: is needed: inside this scope a plain begin would name this method.
    return std::begin(kRequests);
}

const ChatServerRequest::Kind* ChatServerRequest::end()
{
    return std::end(kRequests);
}

const ChatServerRequest::Kind* ChatServerRequest::Find(uint32_t id)
{
    const Kind* found = std::find_if(begin(), end(), [id](const Kind& kind) { return kind.id == id; });
    return found != end() ? found : nullptr;
}

ChatServerRequest::ChatServerRequest(PacketID id) : mID(id), mKind(Find(id))
{
    // Every id of the enumeration has its row; anything else would go out as a bare header.
    static constexpr Kind kBare{MSG_CHAT_GET_FRIENDS_LIST, Body::None, "?"};
    if (mKind == nullptr)
    {
        // With this row the length is the header alone and both setters leave the buffer
        // untouched.
        mKind = &kBare;
    }
    mBytes[0] = static_cast<uint8_t>(kChatServer & 0xFF);
    mBytes[1] = static_cast<uint8_t>(kChatServer >> 8);
    for (int i = 0; i < 4; ++i)
    {
        // Lowest byte first whatever the host order: an id of 0x0102 gives 02 01 00 00.
        mBytes[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
    }
    // Byte 6 and the u64 at 7 stay zero.
    switch (mKind->body)
    {
    case Body::None:
        mSize = kHeaderSize;
        break;
    case Body::Name:
        // The name takes its full width on the wire, two bytes for each unit, however short it is.
        mSize = kHeaderSize + 2 * kNameUnits;
        break;
    case Body::Byte:
        mSize = kHeaderSize + 1;
        break;
    }
}

bool ChatServerRequest::SetName(const std::u16string& name)
{
    // The copy loop below has no bound but the length of the name, so FitsName must keep it within
    // kNameUnits.
    if (mKind->body != Body::Name || !FitsName(name))
    {
        return false;
    }
    // Clears the tail of an earlier name: "Bo" set after "Alice" would otherwise read "Boice".
    std::fill(mBytes.begin() + kHeaderSize, mBytes.begin() + kHeaderSize + 2 * kNameUnits, uint8_t{0});
    for (size_t i = 0; i < name.size(); ++i)
    {
        // UTF-16, low byte first: 'A' becomes 41 00.
        mBytes[kHeaderSize + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
        mBytes[kHeaderSize + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
    return true;
}

// Any other kind ignores the value without telling the caller.
void ChatServerRequest::SetByte(uint8_t value)
{
    if (mKind->body == Body::Byte)
    {
        mBytes[kHeaderSize] = value;
    }
}

bool ChatServerRequest::Send(KYNInterfaceTable* table) const
{
    NetworkSendPacketMsg send;
    // Points into this request, which must outlive the call.
    send.packet = mBytes.data();
    send.length = static_cast<int32_t>(mSize);
    return TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
}
