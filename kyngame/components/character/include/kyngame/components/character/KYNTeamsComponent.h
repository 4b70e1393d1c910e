#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/TeamMember.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// The local player's view of its team, which the chat server manages: who is in it and who leads it, kept
// from the server's team messages and pushed to the HUD's team panel, with the invite, answer, kick, leave,
// loot and leader requests sent to the server and the team questions other code asks answered.
class KYNTeamsComponent : public KYNComponent
{
public:
    // Null table: the process's.
    explicit KYNTeamsComponent(KYNInterfaceTable* table = nullptr);
    ~KYNTeamsComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;

    void GetTeamStatusFromServer() const;
    bool IsInTeam() const { return !mMembers.empty(); }
    bool IsLocalPlayerLeader() const;
    // The gate of the leader's requests; false with its notice shown.
    bool CheckLeader() const;
    bool LeaveTeam() const;
    void SetTeamLoot(uint8_t value);
    void SendKickPlayerMsg(const std::u16string& name, KYNOBJID id) const;
    void SetLeader(const std::u16string& name) const;
    // A system line of the chat box: the phrase of the key, localised.
    void SendNetChatDialog(const char16_t* key) const;

    uint8_t GetLootFlag() const { return mLootFlag; }

private:
    void OnInvited(const std::u16string& inviter);
    void OnInviteFromUI(const std::u16string& invitee);
    void AddMember(const std::u16string& name, KYNOBJID id, bool leader);
    void RemoveMember(const std::u16string& name, KYNOBJID id);
    void Disband();
    void SendMembers() const;
    void Announce(const char* name) const;
    void SendChatChannel(const char* name) const;
    // SetOnTeam and then ReRenderNameBillboard to another member's object.
    void MarkOnTeam(KYNOBJID id, bool onTeam) const;
    void SendNameRequest(uint32_t packetID, const std::u16string& name) const;
    void SendAnswer(uint8_t answer) const;
    KYNOBJID LocalID() const;
    std::u16string OwnerName() const;

    KYNInterfaceTable* mTable = nullptr;
    uint8_t mLootFlag = 0;
    TeamVector mMembers;
};
