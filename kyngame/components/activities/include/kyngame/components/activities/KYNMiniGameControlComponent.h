#pragma once

#include "kyngame/components/activities/KYNActivityComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One team of a minigame: its scores, skills, colour and players.
struct MiniGameTeam
{
    std::array<float, 10> scores{};
    std::array<int32_t, 5> skills{};
    int32_t colour = 0;
    std::set<KYNOBJID> players;
};

// A minigame (component type 50): an activity that sorts its users into teams, keeps scores per team and per
// player, team colours and skills, and answers queries about them; the server drives it with the commands
// of MiniGameUpdateClient.
class KYNMiniGameControlComponent : public KYNActivityComponent
{
public:
    static constexpr int32_t kComponentType = 50;
    // The most teams and players per team a command 7 may set up.
    static constexpr int32_t kMaxTeams = 64;
    static constexpr int32_t kMaxPlayersPerTeam = 1000;

    // Null table: the owner's.
    explicit KYNMiniGameControlComponent(KYNInterfaceTable* table = nullptr) : KYNActivityComponent(table) {}
    ~KYNMiniGameControlComponent() override;

    void Startup(KYNGameObject* owner) override;
    // Deletes the teams and their parameters; the users stay, and so do the registrations.
    void Shutdown() override;
    int32_t CalculateActivityRating(KYNOBJID) override { return 0; }

    // Runs the command the payload carries when the payload has exactly its length.
    void RunCommand(const std::string& data);

    // Team numbers count from 1; each answers the team number taken, 0 for none.
    uint32_t AddPlayer(KYNOBJID playerID, uint32_t team);
    uint32_t AssignTeam(KYNOBJID playerID);
    uint32_t AddPlayerToTeam(ActivityUser* user, KYNOBJID playerID, uint32_t team);
    void SetTeam(KYNOBJID playerID, uint32_t team);
    bool RemovePlayer(KYNOBJID playerID);
    ActivityUser* RemoveFromTeam(KYNOBJID playerID);
    void CreateTeams();
    void SetTeamSkills(const std::array<int32_t, 5>& skills);

    MiniGameTeam* FindTeam(uint32_t team) const;
    // The number of the first team the player is in, 0 for none.
    uint32_t TeamOf(KYNOBJID playerID) const;
    const std::vector<std::unique_ptr<MiniGameTeam>>& GetTeams() const { return mTeams; }
    int32_t GetNumberOfTeams() const { return mNumberOfTeams; }
    int32_t GetPlayersPerTeam() const { return mPlayersPerTeam; }
    int32_t GetNumberOfPlayers() const { return mNumberOfPlayers; }

private:
    bool msgMiniGameUpdateClient(GameMessageBase& message);
    bool msgMiniGameGetTeamColor(GameMessageBase& message);
    bool msgMiniGameGetTeamSkills(GameMessageBase& message);
    bool msgMiniGameGetTeamScore(GameMessageBase& message);
    bool msgMiniGameGetTeamPlayers(GameMessageBase& message);
    bool msgMiniGameGetPlayerScore(GameMessageBase& message);
    bool msgMiniGameGetTeam(GameMessageBase& message);
    bool msgReloadScript(GameMessageBase& message);
    bool msgMiniGameGetParameters(GameMessageBase& message);
    void SetParameters(int32_t teams, int32_t playersPerTeam);
    // Has every player's name display redrawn when the local player joined a team, else the player's own.
    void RedrawNames(KYNOBJID playerID);
    void Reset();

    std::vector<std::unique_ptr<MiniGameTeam>> mTeams;
    int32_t mNumberOfTeams = 0;
    int32_t mPlayersPerTeam = 0;
    int32_t mNumberOfPlayers = 0;
};
