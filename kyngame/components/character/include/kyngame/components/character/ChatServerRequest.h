#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class KYNInterfaceTable;

// One request of the local player's social components to the chat server, laid out as the server reads it:
// u16 connection type 2, u32 packet id, u8 0, u64 0, then the body (a name field of 33 UTF-16LE code units,
// one byte, or nothing), little-endian. The network interface sends it as it stands.
class ChatServerRequest
{
public:
    enum class Body : uint8_t
    {
        None,
        Name,
        Byte,
    };
    // The requests the chat server takes from this client, one row each.
    enum PacketID : uint32_t
    {
        MSG_CHAT_ADD_FRIEND = 7,
        MSG_CHAT_REMOVE_FRIEND = 8,
        MSG_CHAT_GET_FRIENDS_LIST = 9,
        MSG_CHAT_ADD_IGNORE = 10,
        MSG_CHAT_REMOVE_IGNORE = 11,
        MSG_CHAT_GET_IGNORE_LIST = 12,
        MSG_CHAT_TEAM_INVITE = 13,
        MSG_CHAT_TEAM_INVITE_RESPONSE = 14,
        MSG_CHAT_TEAM_KICK = 15,
        MSG_CHAT_TEAM_LEAVE = 16,
        MSG_CHAT_TEAM_SET_LOOT = 17,
        MSG_CHAT_TEAM_SET_LEADER = 18,
        MSG_CHAT_TEAM_GET_STATUS = 19,
        MSG_CHAT_GUILD_INVITE = 21,
        MSG_CHAT_GUILD_INVITE_RESPONSE = 22,
        MSG_CHAT_GUILD_LEAVE = 23,
        MSG_CHAT_GUILD_KICK = 24,
        MSG_CHAT_GUILD_GET_ALL = 26,
    };
    struct Kind
    {
        PacketID id;
        Body body;
        const char* name;
    };

    static constexpr uint16_t kChatServer = 2;
    static constexpr size_t kHeaderSize = 15;
    static constexpr size_t kNameUnits = 33;
    // A longer name would lose its end, and the rest could name another player.
    static constexpr size_t kMaxNameLength = kNameUnits - 1;
    static constexpr size_t kMaxSize = kHeaderSize + 2 * kNameUnits;

    // The row of a request; null for an id that is no request of this table.
    static const Kind* Find(uint32_t id);
    static const Kind* begin();
    static const Kind* end();
    // Whether a name fits the request's name field whole.
    static bool FitsName(const std::u16string& name) { return name.size() <= kMaxNameLength; }

    // A request of the table with its body zero: an empty name field or a byte 0.
    explicit ChatServerRequest(PacketID id);

    // False, and the field left as it was, for a name that does not fit whole.
    bool SetName(const std::u16string& name);
    void SetByte(uint8_t value);

    PacketID GetID() const { return mID; }
    const uint8_t* GetBytes() const { return mBytes.data(); }
    size_t GetSize() const { return mSize; }

    // Hands the request to the network interface (10); null table: the process's.
    bool Send(KYNInterfaceTable* table = nullptr) const;

private:
    PacketID mID;
    const Kind* mKind;
    size_t mSize = kHeaderSize;
    std::array<uint8_t, kMaxSize> mBytes{};
};
