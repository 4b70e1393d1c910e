// The network client's handlers of the chat server's answers about the connection, a renamed character and
// the chat mode, and of the world server's check of a typed line.
#include "kynnetclient/KynNetClient.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/GuildUpdatePlayerName.h"
#include "gamemessages/TeamUpdatePlayerNameMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"

#include "KynSocialPacket.h"

#include <memory>

using KynSocialPacket::SendTo;

// Decodes short answers and hands them on in two ways. Name changes and the connection state go to
// the local character through SendTo, while the two chat line answers are built as heap-allocated
// UI messages and posted with a 1.0f argument. The reads follow the packet's field order, so they
// can't be rearranged, and an answer that ends early delivers nothing.
void KynNetClient::Process_Chat_UpdateCharacterName(BitStream& body)
{
    std::u16string oldName;
    std::u16string newName;
    // Both names are read before the first send, so the team and guild messages go out as a pair
    // or not at all.
    if (!KYNReplicaWString::Read(body, oldName) || !KYNReplicaWString::Read(body, newName))
    {
        return;
    }
    SendTo<TeamUpdatePlayerNameMsg>(mTable, mLocalCharacter,
                                    [&](TeamUpdatePlayerNameMsg& msg)
                                    {
                                        msg.wsOldName = oldName;
                                        msg.wsNewName = newName;
                                    });
    SendTo<GuildUpdatePlayerName>(mTable, mLocalCharacter,
                                  [&](GuildUpdatePlayerName& msg)
                                  {
                                      msg.wsOldName = oldName;
                                      msg.wsNewName = newName;
                                  });
}

void KynNetClient::Process_Chat_ConnectResponse(BitStream& body)
{
    uint8_t connected = 0;
    if (!body.Read(connected))
    {
        return;
    }
    // The flag travels as a whole byte, and any non-zero value counts as connected: 2 gives true
    // just as 1 does.
    SendTo<ChatConnectionUpdate>(mTable, mLocalCharacter,
                                 [&](ChatConnectionUpdate& msg) { msg.bIsConnected = connected != 0; });
}

// isPrivate must match the packet's layout. With true, a recipient has to follow the channel or
// the answer is dropped; with false, no name is read and the UI arguments have no wsRecipient
// member.
void KynNetClient::Process_Chat_MinimumChatModeResponse(bool isPrivate, BitStream& body)
{
    uint8_t mode = 0;
    uint8_t channel = 0;
    std::u16string recipient;
    if (!body.Read(mode) || !body.Read(channel) || (isPrivate && !KYNReplicaWString::Read(body, recipient)))
    {
        return;
    }
    // Ownership passes to the table with the post at the end, so every argument has to be set
    // before the move.
    auto answer = std::make_unique<UISendMessage>();
    answer->name.SetString("MinimumChatModeResponse");
    answer->args.GetOrCreateMember("ucChatMode").SetNumber(mode);
    answer->args.GetOrCreateMember("ucChatChannel").SetNumber(channel);
    if (isPrivate)
    {
        answer->args.GetOrCreateMember("wsRecipient").SetStringW(recipient.c_str());
    }
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(answer), KYN_MSG_SITE);
}

void KynNetClient::Process_World_StringCheckResponse(BitStream& body)
{
    uint8_t acceptable = 0;
    uint8_t mode = 0;
    uint8_t channel = 0;
    std::u16string whisperName;
    uint16_t count = 0;
    // A word takes at least four bytes, so three words need 12 unread bytes. The largest count
    // gives 65535 * 4 = 262140, which fits 32 bits without a wider type.
    if (!body.Read(acceptable) || !body.Read(mode) || !body.Read(channel) ||
        !KYNReplicaWString::Read(body, whisperName) || !body.Read(count) ||
        uint32_t(count) * 4 > body.GetNumberOfUnreadBits() / 8)
    {
        // An oversized count reads without trouble, so the stream has to be marked as failed by
        // hand.
        body.SetReadError();
        return;
    }
    auto answer = std::make_unique<UISendMessage>();
    answer->name.SetString("StringAcceptableResponse");
    // Created before the loop, so the member exists even when the count is zero.
    GFxValue& words = answer->args.GetOrCreateMember("words");
    for (uint16_t i = 0; i < count; ++i)
    {
        std::u16string word;
        if (!KYNReplicaWString::Read(body, word))
        {
            // The half-built answer is freed by its unique_ptr, and the UI gets no partial word
            // list.
            return;
        }
        words.GetOrCreateElement(i).SetStringW(word.c_str());
    }
    answer->args.GetOrCreateMember("ucChatMode").SetNumber(mode);
    answer->args.GetOrCreateMember("ucChatChannel").SetNumber(channel);
    answer->args.GetOrCreateMember("wsWhisperName").SetStringW(whisperName.c_str());
    // This is the first byte of the packet, passed on as a boolean, unlike the mode and channel,
    // which stay numbers.
    answer->args.GetOrCreateMember("bAcceptable").SetBoolean(acceptable != 0);
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(answer), KYN_MSG_SITE);
}
