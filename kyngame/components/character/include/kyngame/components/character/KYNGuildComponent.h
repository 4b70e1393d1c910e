#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GuildData.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// The local player's copy of its guild, which the chat server owns: the guild's name and dates and the roster
// of members with rank, online state and zone, kept from the server's guild messages and handed to the guild
// window; guild invitations are answered by a dialog, or declined at once when the sender is ignored.
class KYNGuildComponent : public KYNComponent
{
public:
    // Null table: the process's.
    explicit KYNGuildComponent(KYNInterfaceTable* table = nullptr);
    ~KYNGuildComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;

    void GetGuildDataFromServer() const;
    void SortGuildMembers();
    bool IsInGuild() const { return !mGuild.members.empty(); }

    const GuildData& GetGuildData() const { return mGuild; }

private:
    bool OnInvited(const std::u16string& sender, const std::u16string& guildName);
    void OnPopulate(GameMessageBase& message);
    // The guild's data asked for when the character says it is in a guild.
    void AskWhenInGuild();
    void SendRefresh() const;

    KYNInterfaceTable* mTable = nullptr;
    GuildData mGuild;
};
