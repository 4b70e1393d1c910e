#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/GetInventoryItemInSlot.h"
#include "gamemessages/GetItemInfo.h"
#include "gamemessages/SlashCommandFeedbackText.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
// The mail requests the world server takes, and their body sizes.
enum MailRequest : uint32_t
{
    kMailCreate = 0,
    kMailList = 3,
    kMailTakeAttachments = 5,
    kMailDelete = 7,
};
constexpr size_t kCreateBodySize = 984;
constexpr size_t kListBodySize = 4;
constexpr size_t kMailIdBodySize = 24;

// The create body's fields: offsets and UTF-16 capacities, the terminator included.
constexpr size_t kSubjectAt = 4;
constexpr size_t kSubjectUnits = 50;
constexpr size_t kTextAt = 104;
constexpr size_t kTextUnits = 400;
constexpr size_t kRecipientAt = 904;
constexpr size_t kRecipientUnits = 32;
constexpr size_t kCurrencyAt = 968;
constexpr size_t kItemAt = 976;
// The mail id and issuer of the take and delete bodies.
constexpr size_t kMailIdAt = 8;
constexpr size_t kIssuerAt = 16;

constexpr size_t kNoItemLineLength = 127;

struct InventoryTypeWord
{
    const char16_t* word;
    int32_t type;
};
constexpr std::array<InventoryTypeWord, 10> kInventoryTypes = {{
    {u"normal", 0},
    {u"default", 0},
    {u"backpack", 0},
    {u"brick", 2},
    {u"bricks", 2},
    {u"model", 5},
    {u"models", 5},
    {u"module", 6},
    {u"modules", 6},
    {u"property", 8},
}};

// A zero-filled mail packet: the world-server header, then the body with its request type first.
class MailPacket
{
public:
    MailPacket(uint32_t request, size_t bodySize) : mBytes(PacketHeader::kSize + bodySize, 0)
    {
        PacketHeader header;
        header.InitWorldServer(MSG_WORLD_CLIENT_MAIL);
        header.Write(mBytes.data());
        Put(0, request);
    }
    template <typename Value> void Put(size_t bodyOffset, Value value)
    {
        // Little-endian on every host the client runs on, as the server reads it.
        std::memcpy(mBytes.data() + PacketHeader::kSize + bodyOffset, &value, sizeof(value));
    }
    void PutText(size_t bodyOffset, const std::u16string& text, size_t units)
    {
        WritePacketText(mBytes.data() + PacketHeader::kSize + bodyOffset, text, units);
    }
    void Send()
    {
        NetworkSendPacketMsg send;
        send.packet = mBytes.data();
        send.length = static_cast<int32_t>(mBytes.size());
        SendToInterface(KYN_INTERFACE_NETWORK, send);
    }

private:
    std::vector<uint8_t> mBytes;
};

void SendCreate(const std::u16string& recipient, const std::u16string& subject, const std::u16string& text,
                int64_t currency, KYNOBJID item)
{
    MailPacket packet(kMailCreate, kCreateBodySize);
    packet.PutText(kSubjectAt, subject, kSubjectUnits);
    packet.PutText(kTextAt, text, kTextUnits);
    packet.PutText(kRecipientAt, recipient, kRecipientUnits);
    packet.Put(kCurrencyAt, currency);
    packet.Put(kItemAt, item);
    packet.Send();
}

void SendMailIdRequest(KYNOBJID issuer, const std::u16string& line, uint32_t request)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    MailPacket packet(request, kMailIdBodySize);
    packet.Put(kMailIdAt, SlashCommandReadInt64(words[1]));
    packet.Put(kIssuerAt, issuer);
    packet.Send();
}

// The rest of the line after the word that ends at the given count of words, the blanks before each word
// skipped, and the one character after that word.
std::u16string TextAfterWords(const std::u16string& line, size_t words)
{
    size_t at = 0;
    for (size_t word = 0; word < words; ++word)
    {
        while (at < line.size() && line[at] == u' ' && word > 0)
        {
            ++at;
        }
        while (at < line.size() && line[at] != u' ')
        {
            ++at;
        }
    }
    return at + 1 < line.size() ? line.substr(at + 1) : std::u16string();
}

// The inventory type of a typed word; an unknown word is said to the player and the default kept.
int32_t ReadInventoryType(KYNOBJID issuer, const std::u16string& word)
{
    const std::u16string lowered = ToLowerAsciiW(word);
    for (const InventoryTypeWord& type : kInventoryTypes)
    {
        if (lowered == type.word)
        {
            return type.type;
        }
    }
    GameMsgWrapper<SlashCommandFeedbackText> feedback(issuer);
    feedback.msg.wsText = u"Sorry, don't recognize inventory type: (" + word + u"), using default inventory.";
    SendToObject(feedback);
    return 0;
}

// True when the item's template is a unique one. The template comes from the inventory's own record of the
// item: a bag item has no game object of its own to ask, so asking the item would let unique items go.
bool IsUniqueItem(KYNOBJID issuer, KYNOBJID item, int32_t inventoryType)
{
    GameMsgWrapper<FindInventoryItem> record(issuer);
    record.msg.invType = inventoryType;
    record.msg.itemID = item;
    SendToObject(record);
    GameMsgWrapper<GetItemInfo> info(issuer);
    info.msg.itemZIM = record.msg.item.templateID;
    SendToObject(info);
    return info.msg.outIsUnique;
}
} // namespace

void SlashCommandCheckMail(KYNOBJID, const std::u16string&)
{
    MailPacket(kMailList, kListBodySize).Send();
}

void SlashCommandSendMail(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 4))
    {
        return;
    }
    SendCreate(words[1], words[2], TextAfterWords(line, 3), 0, 0);
}

void SlashCommandMailItem(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    const int32_t slot = SlashCommandReadInt(words[2]);
    const int32_t inventoryType = words.size() > 3 ? ReadInventoryType(issuer, words[3]) : 0;
    GameMsgWrapper<GetInventoryItemInSlot> inSlot(issuer);
    inSlot.msg.slot = slot;
    inSlot.msg.inventoryType = inventoryType;
    SendToObject(inSlot);
    if (inSlot.msg.itemID == 0)
    {
        std::array<char16_t, kNoItemLineLength + 1> text{};
        KynSnprintf(text.data(), kNoItemLineLength, u"No item found in slot %d", slot);
        PrintChatText(text.data());
        return;
    }
    if (IsUniqueItem(issuer, inSlot.msg.itemID, inventoryType))
    {
        PrintChatText(u"You cannot mail a unique item to another player.", kSlashChannelCommands);
        return;
    }
    SendCreate(words[1], u"", u"", 0, inSlot.msg.itemID);
}

void SlashCommandMailMoney(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    SendCreate(words[1], u"", u"", SlashCommandReadInt64(words[2]), 0);
}

void SlashCommandDeleteMail(KYNOBJID issuer, const std::u16string& line)
{
    SendMailIdRequest(issuer, line, kMailDelete);
}

void SlashCommandTakeMailAttachments(KYNOBJID issuer, const std::u16string& line)
{
    SendMailIdRequest(issuer, line, kMailTakeAttachments);
}
