/*
 * Keeps a minigame's teams, with their members, scores and colours, as told by binary commands
 * from the server. A MiniGameUpdateClient message brings a payload to RunCommand, which checks its
 * length, decodes it and changes the team list or the activity's users. The MiniGameGet queries
 * read that state back into the message they came in. Teams are numbered from 1 in list order, and
 * 0 stands for no team. The list is empty until SetParameters creates it, so commands that come
 * earlier find no team to act on.
 */
#include "kyngame/components/activities/KYNMiniGameControlComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/MiniGameGetParameters.h"
#include "gamemessages/MiniGameGetPlayerScore.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/MiniGameGetTeamColor.h"
#include "gamemessages/MiniGameGetTeamPlayers.h"
#include "gamemessages/MiniGameGetTeamScore.h"
#include "gamemessages/MiniGameGetTeamSkills.h"
#include "gamemessages/MiniGameUpdateClient.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/RemoveSkill.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5032.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cstring>

namespace
{
// The little-endian fields of a command's payload, read in order; the length was checked before.
class CommandReader
{
public:
    // Keeps a reference, so the string must outlive the reader. Nothing here checks bounds: the
    // caller has to know that the data covers each read.
    explicit CommandReader(const std::string& data) : mData(data) {}
    // Builds the value from shifted bytes, so the result doesn't depend on the host's byte order.
    // The bytes FE FF FF FF give 0xFFFFFFFE, which as an int32_t is -2.
    template <typename Value> Value Next()
    {
        uint8_t bytes[sizeof(Value)];
        for (size_t i = 0; i < sizeof(Value); ++i)
        {
            bytes[i] = static_cast<uint8_t>(mData[mAt + i]);
        }
        mAt += sizeof(Value);
        if constexpr (std::is_floating_point_v<Value>)
        {
            // Holds 32 bits, so this branch suits float; memcpy carries the bit pattern over
            // without breaking the aliasing rules.
            uint32_t raw = 0;
            for (size_t i = 0; i < sizeof(Value); ++i)
            {
                raw |= static_cast<uint32_t>(bytes[i]) << (8 * i);
            }
            Value value;
            std::memcpy(&value, &raw, sizeof(Value));
            return value;
        }
        else
        {
            uint64_t raw = 0;
            for (size_t i = 0; i < sizeof(Value); ++i)
            {
                raw |= static_cast<uint64_t>(bytes[i]) << (8 * i);
            }
            return static_cast<Value>(raw);
        }
    }
    std::array<float, 10> TenFloats()
    {
        std::array<float, 10> values{};
        for (float& value : values)
        {
            value = Next<float>();
        }
        return values;
    }

private:
    const std::string& mData;
    size_t mAt = 0;
};

// A score as the queries answer it: truncated towards zero, and 0 for a value no int32 holds.
int32_t ScoreOf(float value)
{
    // The range test comes first because converting an out-of-range float to int32_t is undefined.
    // NaN fails both comparisons and gives 0 too. So 7.9 gives 7, -2.9 gives -2 and 3e9 gives 0.
    return value > -2147483648.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : 0;
}

// The payload length of each command, the command included.
constexpr size_t kCommandLengths[] = {24, 16, 20, 16, 4, 12, 12, 12, 48, 52};
} // namespace

KYNMiniGameControlComponent::~KYNMiniGameControlComponent()
{
    mTeams.clear();
}

void KYNMiniGameControlComponent::Startup(KYNGameObject* owner)
{
    KYNActivityComponent::Startup(owner);
    static const MiniGameUpdateClient update;
    static const MiniGameGetTeamColor colour;
    static const MiniGameGetTeamSkills skills;
    static const MiniGameGetTeamScore teamScore;
    static const MiniGameGetTeamPlayers players;
    static const MiniGameGetPlayerScore playerScore;
    static const MiniGameGetTeam team;
    static const ReloadScript reload;
    static const MiniGameGetParameters parameters;
    RegisterMessage(update, &KYNMiniGameControlComponent::msgMiniGameUpdateClient, true);
    RegisterMessage(colour, &KYNMiniGameControlComponent::msgMiniGameGetTeamColor, true);
    RegisterMessage(skills, &KYNMiniGameControlComponent::msgMiniGameGetTeamSkills, true);
    RegisterMessage(teamScore, &KYNMiniGameControlComponent::msgMiniGameGetTeamScore, true);
    RegisterMessage(players, &KYNMiniGameControlComponent::msgMiniGameGetTeamPlayers, true);
    RegisterMessage(playerScore, &KYNMiniGameControlComponent::msgMiniGameGetPlayerScore, true);
    RegisterMessage(team, &KYNMiniGameControlComponent::msgMiniGameGetTeam, true);
    RegisterMessage(reload, &KYNMiniGameControlComponent::msgReloadScript, true);
    RegisterMessage(parameters, &KYNMiniGameControlComponent::msgMiniGameGetParameters, true);
}

void KYNMiniGameControlComponent::Shutdown()
{
    Reset();
}

void KYNMiniGameControlComponent::Reset()
{
    mTeams.clear();
    mNumberOfPlayers = 0;
    mNumberOfTeams = 0;
    mPlayersPerTeam = 0;
}

// A number outside the list gives nullptr, and that includes negative ones cast by callers: -1
// becomes 4294967295. The list keeps ownership, so the pointer goes stale once CreateTeams or
// Reset clears the teams.
MiniGameTeam* KYNMiniGameControlComponent::FindTeam(uint32_t team) const
{
    return team >= 1 && team <= mTeams.size() ? mTeams[team - 1].get() : nullptr;
}

// Scans the rosters in order and returns the list index plus one, so a player found in mTeams[0]
// is in team 1.
uint32_t KYNMiniGameControlComponent::TeamOf(KYNOBJID playerID) const
{
    for (size_t i = 0; i < mTeams.size(); ++i)
    {
        if (mTeams[i]->players.count(playerID) != 0)
        {
            return static_cast<uint32_t>(i + 1);
        }
    }
    return 0;
}

// Returns the team joined, or 0 when the player is already a user, can't be added or finds no
// place. Team 0 leaves the choice to AssignTeam, which calls back with a real team number, so the
// two don't loop.
uint32_t KYNMiniGameControlComponent::AddPlayer(KYNOBJID playerID, uint32_t team)
{
    if (team == 0)
    {
        return AssignTeam(playerID);
    }
    if (FindUser(playerID) != nullptr || !AddUser(playerID))
    {
        return 0;
    }
    if (AddPlayerToTeam(FindUser(playerID), playerID, team) == 0)
    {
        return 0;
    }
    ++mNumberOfPlayers;
    return team;
}

// Takes the first empty team at once, otherwise the smallest one with room, the lowest number
// winning a tie. With 4 players per team and sizes 3, 2, 2, team 1 is noted first, team 2 beats
// it, and team 3 is no smaller, so the player joins team 2. If all are full the result is 0.
uint32_t KYNMiniGameControlComponent::AssignTeam(KYNOBJID playerID)
{
    uint32_t fewest = 0;
    for (size_t i = 0; i < mTeams.size(); ++i)
    {
        const size_t count = mTeams[i]->players.size();
        if (count == 0)
        {
            return AddPlayer(playerID, static_cast<uint32_t>(i + 1));
        }
        if (count < static_cast<uint32_t>(mPlayersPerTeam) &&
            (fewest == 0 || count < mTeams[fewest - 1]->players.size()))
        {
            fewest = static_cast<uint32_t>(i + 1);
        }
    }
    return fewest != 0 ? AddPlayer(playerID, fewest) : 0;
}

// Leaves mNumberOfPlayers alone, so that SetTeam can move a player between teams without counting
// them twice; AddPlayer does the counting. The size cast is sound since SetParameters refuses
// negative counts.
uint32_t KYNMiniGameControlComponent::AddPlayerToTeam(ActivityUser* user, KYNOBJID playerID, uint32_t team)
{
    MiniGameTeam* record = FindTeam(team);
    if (user == nullptr || record == nullptr ||
        record->players.size() >= static_cast<uint32_t>(mPlayersPerTeam))
    {
        return 0;
    }
    record->players.insert(playerID);
    RedrawNames(playerID);
    return team;
}

// When the local player changes team, the redraw is wrapped in KYNMsg5032 instead of being
// addressed to one object. For another player only that player's object is told, and only if it
// exists here.
void KYNMiniGameControlComponent::RedrawNames(KYNOBJID playerID)
{
    KYNInterfaceTable& table = Table();
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    PVPRenderName redraw;
    if (local.localCharacterID != 0 && local.localCharacterID == playerID)
    {
        KYNMsg5032 everyone;
        // Points at a message on this stack frame, which must stay alive until the send below
        // returns.
        everyone.message = &redraw;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &everyone, KYN_MSG_SITE);
        return;
    }
    KYNObjectExistsMsg exists;
    exists.objectID = playerID;
    if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE))
    {
        GameMsgWrapper<PVPRenderName> own(playerID);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &own, KYN_MSG_SITE);
    }
}

void KYNMiniGameControlComponent::SetTeam(KYNOBJID playerID, uint32_t team)
{
    ActivityUser* user = FindUser(playerID);
    if (user == nullptr)
    {
        AddPlayer(playerID, team);
        return;
    }
    // Leaving comes first so that a player set again to their own full team finds the place just
    // freed: with 4 of 4 taken, the roster drops to 3 and the insert passes. Team 0 matches no
    // record, so here it only takes the player off their team, while for an unknown player it
    // means an automatic choice.
    RemoveFromTeam(playerID);
    AddPlayerToTeam(user, playerID, team);
}

// Only a player on a team can be removed; for others this returns false. The zero test keeps the
// counter from going negative.
bool KYNMiniGameControlComponent::RemovePlayer(KYNOBJID playerID)
{
    if (mNumberOfPlayers == 0 || TeamOf(playerID) == 0)
    {
        return false;
    }
    RemoveFromTeam(playerID);
    RemoveUser(playerID);
    --mNumberOfPlayers;
    return true;
}

// The player stays a user of the activity; this returns that record, or nullptr if they were on no
// team.
ActivityUser* KYNMiniGameControlComponent::RemoveFromTeam(KYNOBJID playerID)
{
    const uint32_t team = TeamOf(playerID);
    if (team == 0)
    {
        return nullptr;
    }
    mTeams[team - 1]->players.erase(playerID);
    return FindUser(playerID);
}

// Replaces the whole list with fresh teams, so old rosters, scores and colours are lost.
void KYNMiniGameControlComponent::CreateTeams()
{
    mTeams.clear();
    for (int32_t i = 0; i < mNumberOfTeams; ++i)
    {
        mTeams.push_back(std::make_unique<MiniGameTeam>());
    }
}

void KYNMiniGameControlComponent::SetParameters(int32_t teams, int32_t playersPerTeam)
{
    // The server's counts size the team list and the activity: counts past what any minigame uses are a
    // damaged payload, refused before they allocate or overflow.
    if (teams < 0 || teams > kMaxTeams || playersPerTeam < 0 || playersPerTeam > kMaxPlayersPerTeam)
    {
        GetKynLogger().LogF(3, u"Minigame %d: refused %d teams of %d players", GetActivityID(), teams,
                            playersPerTeam);
        return;
    }
    // CreateTeams reads mNumberOfTeams, so the counts have to be stored before it runs. A refused
    // command has returned by now and left the previous setup as it was.
    mNumberOfTeams = teams;
    mPlayersPerTeam = playersPerTeam;
    // Multiplied in 64 bits so the product itself can't overflow; 2 teams of 4 players allow 8
    // users.
    const int64_t maximum = static_cast<int64_t>(teams) * static_cast<int64_t>(playersPerTeam);
    SetMaxUsers(static_cast<int32_t>(maximum));
    CreateTeams();
}

// Replaces the local player's skills: those GetSkills reports are removed first, then the new ones
// are added. Without a local player nothing happens.
void KYNMiniGameControlComponent::SetTeamSkills(const std::array<int32_t, 5>& skills)
{
    KYNInterfaceTable& table = Table();
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    if (local.localCharacterID == 0)
    {
        return;
    }
    GameMsgWrapper<GetSkills> current(local.localCharacterID);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &current, KYN_MSG_SITE);
    for (const SkillInfo& skill : current.msg.skills)
    {
        GameMsgWrapper<RemoveSkill> remove(local.localCharacterID);
        remove.msg.skillID = skill.skillID;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    }
    for (int32_t skillID : skills)
    {
        // Entries of 0 or less are empty slots: {12, 0, 0, 0, 0} adds skill 12 alone.
        if (skillID <= 0)
        {
            continue;
        }
        GameMsgWrapper<AddSkill> add(local.localCharacterID);
        add.msg.skillID = skillID;
        add.msg.temporary = false;
        add.msg.temporaryReplaceAttack = false;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }
}

void KYNMiniGameControlComponent::RunCommand(const std::string& data)
{
    // The command number alone takes 4 bytes, so nothing shorter can be decoded.
    if (data.size() < 4)
    {
        return;
    }
    CommandReader reader(data);
    const int32_t command = reader.Next<int32_t>();
    // The range test must come before the table lookup. The exact length match is what lets the
    // cases read without further checks: command 2 takes 4 bytes for itself, 8 for the id, 4 for
    // the index and 4 for the value, which makes the 20 in the table.
    if (command < 0 || command > 9 || data.size() != kCommandLengths[command])
    {
        return;
    }
    switch (command)
    {
    case 0:
    {
        std::array<int32_t, 5> skills{};
        for (int32_t& skill : skills)
        {
            skill = reader.Next<int32_t>();
        }
        SetTeamSkills(skills);
        break;
    }
    case 1:
    {
        // Fields are read in payload order before they are checked, as each Next moves the
        // position. A negative index turns into a large unsigned one and fails the size test.
        MiniGameTeam* team = FindTeam(static_cast<uint32_t>(reader.Next<int32_t>()));
        const uint32_t index = static_cast<uint32_t>(reader.Next<int32_t>());
        const float value = reader.Next<float>();
        if (team != nullptr && index < team->scores.size())
        {
            team->scores[index] = value;
        }
        break;
    }
    case 2:
    {
        ActivityUser* user = FindUser(reader.Next<KYNOBJID>());
        const uint32_t index = static_cast<uint32_t>(reader.Next<int32_t>());
        const float value = reader.Next<float>();
        if (user != nullptr && index < ActivityUser::kValueCount)
        {
            user->values[index] = value;
        }
        break;
    }
    case 3:
    {
        // Read in its own statement because C++ leaves the order of argument evaluation open: two
        // Next calls in one argument list could swap the fields. Command 7 does the same.
        const KYNOBJID player = reader.Next<KYNOBJID>();
        SetTeam(player, static_cast<uint32_t>(reader.Next<int32_t>()));
        break;
    }
    case 4:
        // Teams 1 and 2 change places; with fewer teams there is nothing to swap.
        if (mTeams.size() >= 2)
        {
            // Exchanges the owning pointers, so roster, scores and colour move together: the
            // players of team 1 are in team 2 afterwards.
            std::swap(mTeams[0], mTeams[1]);
        }
        break;
    case 5:
        RemovePlayer(reader.Next<KYNOBJID>());
        break;
    case 6:
    {
        MiniGameTeam* team = FindTeam(static_cast<uint32_t>(reader.Next<int32_t>()));
        const int32_t colour = reader.Next<int32_t>();
        if (team != nullptr)
        {
            team->colour = colour;
        }
        break;
    }
    case 7:
    {
        const int32_t teams = reader.Next<int32_t>();
        SetParameters(teams, reader.Next<int32_t>());
        break;
    }
    case 8:
    {
        MiniGameTeam* team = FindTeam(static_cast<uint32_t>(reader.Next<int32_t>()));
        const std::array<float, 10> scores = reader.TenFloats();
        if (team != nullptr)
        {
            team->scores = scores;
        }
        break;
    }
    // Only command 9 gets here, since the range test above turned away numbers past it. The copy
    // writes ten values, so a user's values must have room for at least ten.
    default:
    {
        ActivityUser* user = FindUser(reader.Next<KYNOBJID>());
        const std::array<float, 10> values = reader.TenFloats();
        if (user != nullptr)
        {
            std::copy(values.begin(), values.end(), user->values.begin());
        }
        break;
    }
    }
}

bool KYNMiniGameControlComponent::msgMiniGameUpdateClient(GameMessageBase& message)
{
    RunCommand(static_cast<MiniGameUpdateClient&>(message).data);
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetTeamColor(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetTeamColor&>(message);
    // An unknown team leaves the field as the sender set it, and the message is still reported as
    // handled. The queries for team skills, score and players do likewise.
    if (const MiniGameTeam* team = FindTeam(static_cast<uint32_t>(query.teamID)))
    {
        query.color = team->colour;
    }
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetTeamSkills(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetTeamSkills&>(message);
    if (const MiniGameTeam* team = FindTeam(query.teamID))
    {
        query.skill1 = team->skills[0];
        query.skill2 = team->skills[1];
        query.skill3 = team->skills[2];
        query.skill4 = team->skills[3];
        query.skill5 = team->skills[4];
    }
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetTeamScore(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetTeamScore&>(message);
    const MiniGameTeam* team = FindTeam(query.teamID);
    if (query.scoreType < 10 && team != nullptr)
    {
        query.score = ScoreOf(team->scores[query.scoreType]);
    }
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetTeamPlayers(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetTeamPlayers&>(message);
    if (const MiniGameTeam* team = FindTeam(query.teamID))
    {
        // Appends, so entries the sender already had in the list are kept.
        query.objects.insert(query.objects.end(), team->players.begin(), team->players.end());
    }
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetPlayerScore(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetPlayerScore&>(message);
    const ActivityUser* user = FindUser(query.playerID);
    if (query.scoreType < ActivityUser::kValueCount && user != nullptr)
    {
        query.score = ScoreOf(user->values[query.scoreType]);
    }
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetTeam(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetTeam&>(message);
    // Written in each case, with 0 for a player who is on no team.
    query.teamID = TeamOf(query.playerID);
    return true;
}

bool KYNMiniGameControlComponent::msgReloadScript(GameMessageBase&)
{
    // Drops the teams and zeroes the counts, so team queries find nothing until command 7 sets the
    // game up again.
    Shutdown();
    return true;
}

bool KYNMiniGameControlComponent::msgMiniGameGetParameters(GameMessageBase& message)
{
    auto& query = static_cast<MiniGameGetParameters&>(message);
    query.numTeams = static_cast<uint32_t>(mNumberOfTeams);
    query.playersPerTeam = static_cast<uint32_t>(mPlayersPerTeam);
    return true;
}
