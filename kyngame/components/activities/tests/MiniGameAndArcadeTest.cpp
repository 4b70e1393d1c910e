/*
 * Tests the client side of two activity components through the messages they receive. The minigame
 * tests pack server commands as raw bytes, send them in MiniGameUpdateClient and read the result
 * back through query messages and accessors. Probes on the player objects record the name redraws
 * and skill changes that come out of it. The arcade tests send score events and follow the
 * scoreboard either through a recording services object or through the render pipe. Both fixtures
 * name player 301 as the local character before the tested component starts.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/KYNArcadeComponent.h"
#include "kyngame/components/activities/KYNMiniGameControlComponent.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/ArcadeScoreEvent.h"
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
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/RemoveActivityUser.h"
#include "gamemessages/RemoveSkill.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/StopFXEffect.h"
#include "kyngame/KYNMsg5031.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ProceduralServices.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <cstring>

namespace
{
// A command payload: the command, then its fields little-endian without padding.
class Payload
{
public:
    // The command number is an ordinary 32-bit field, so a payload without further fields is four
    // bytes long.
    explicit Payload(int32_t command) { Put(command); }
    // The argument's type sets the width, so ids must be written as KYNOBJID{302} and scores as
    // 2.5f; a plain 302 would go in as an int. The bytes are copied in the host's order. Returning
    // the payload lets calls be chained.
    template <typename Value> Payload& Put(Value value)
    {
        char bytes[sizeof(Value)];
        std::memcpy(bytes, &value, sizeof(Value));
        mBytes.append(bytes, sizeof(Value));
        return *this;
    }
    // Appends ten consecutive values, 40 bytes: Floats(5.0f) writes 5, 6 and so on up to 14.
    // Distinct values let a test tell which slot it reads.
    Payload& Floats(float first)
    {
        for (int i = 0; i < 10; ++i)
        {
            Put(first + static_cast<float>(i));
        }
        return *this;
    }
    std::string Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

// A minigame object (id 110) beside eight players (301-308), each of whose probes notes the name redraws
// and skill messages it gets; player 301 is the local player and holds skills 11 and 12.
class MiniGameTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kLocal = 301;

    MiniGameTest()
    {
        // Sample messages that tell Enter what the probes listen for; being static, they outlive
        // every fixture that passes their addresses on.
        static const PVPRenderName redraw;
        static const GetSkills getSkills;
        static const RemoveSkill removeSkill;
        static const AddSkill addSkill;
        for (KYNOBJID id = 301; id <= 308; ++id)
        {
            KYNGameObject* player =
                Enter(id, "player" + std::to_string(id), {&redraw, &getSkills, &removeSkill, &addSkill});
            // Name displays belong to characters, which the interface keeps a list of.
            KYNMsg5031 character;
            character.objectID = id;
            character.object = player;
            character.registerObject = true;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &character, KYN_MSG_SITE);
            // The id is captured by value, so each player's handler reports its own id and not the
            // loop's last one.
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            {
                switch (message.messageID)
                {
                case PVPRenderName::kID:
                    redraws.push_back(id);
                    break;
                case GetSkills::kID:
                    // Any player that is asked gives the same two skills. Command 0 has to remove
                    // them before it adds new ones.
                    static_cast<GetSkills&>(message).skills = {SkillInfo{11}, SkillInfo{12}};
                    break;
                case RemoveSkill::kID:
                    skillLog.push_back("remove " +
                                       std::to_string(static_cast<RemoveSkill&>(message).skillID));
                    break;
                case AddSkill::kID:
                {
                    auto& add = static_cast<AddSkill&>(message);
                    // The suffixes expose the flags: a temporary skill 5 that replaces the attack
                    // reads "add 5 t r". An expected plain "add 5" therefore also checks that both
                    // flags are off.
                    skillLog.push_back("add " + std::to_string(add.skillID) + (add.temporary ? " t" : "") +
                                       (add.temporaryReplaceAttack ? " r" : ""));
                    break;
                }
                default:
                    break;
                }
                return true;
            };
        }
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kLocal;
        Send(local);
        auto object = Make(110);
        auto owned = std::make_unique<KYNMiniGameControlComponent>(&table);
        // Kept before ownership moves to the object, which the world then holds; the pointer is
        // valid as long as that object is.
        minigame = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(minigame);
        owner = Enter(std::move(object));
    }

    // Drops the teams but leaves the users in place, which
    // ReloadScriptDropsTheTeamsAndKeepsTheUsers relies on.
    void Reload()
    {
        ReloadScript reload;
        owner->iSendMessage(reload);
    }
    // The teams and every user gone, as a new round starts.
    void Restart()
    {
        // Both steps are needed, as a reload alone keeps the users. The removal message names no
        // player, and in that form it clears them all.
        Reload();
        RemoveActivityUser everyone;
        owner->iSendMessage(everyone);
    }
    // Sends the bytes as they are, so tests can also pass payloads that are cut short or too long.
    void Command(const std::string& data)
    {
        MiniGameUpdateClient update;
        update.data = data;
        owner->iSendMessage(update);
    }
    void Command(const Payload& payload) { Command(payload.Bytes()); }
    void Teams(int32_t teams, int32_t players) { Command(Payload(7).Put(teams).Put(players)); }
    // Team numbers count from 1. With 0 the component picks the team itself.
    void SetTeam(KYNOBJID player, int32_t team) { Command(Payload(3).Put(player).Put(team)); }
    // Gives 0 for a player who is in no team, whether it is a user or not.
    uint32_t TeamOf(KYNOBJID player)
    {
        MiniGameGetTeam query;
        query.playerID = player;
        owner->iSendMessage(query);
        return query.teamID;
    }
    std::vector<KYNOBJID> Members(uint32_t team)
    {
        MiniGameGetTeamPlayers query;
        query.teamID = team;
        owner->iSendMessage(query);
        return {query.objects.begin(), query.objects.end()};
    }
    std::pair<uint32_t, uint32_t> Parameters()
    {
        MiniGameGetParameters query;
        owner->iSendMessage(query);
        return {query.numTeams, query.playersPerTeam};
    }
    // Everything the commands can change, as one text.
    std::string State()
    {
        // Two teams of three with one member start as "2x3 players 1 max 6", followed by teams,
        // users and the skill log. The log has to be part of it: command 0 shows its effect in
        // messages to the local player, and without them its case would look like no change.
        std::string state = std::to_string(minigame->GetNumberOfTeams()) + "x" +
                            std::to_string(minigame->GetPlayersPerTeam()) + " players " +
                            std::to_string(minigame->GetNumberOfPlayers()) + " max " +
                            std::to_string(minigame->GetMaxUsers());
        for (const auto& team : minigame->GetTeams())
        {
            state += " | colour " + std::to_string(team->colour) + " scores";
            for (float score : team->scores)
            {
                state += " " + std::to_string(score);
            }
            state += " members";
            for (KYNOBJID id : team->players)
            {
                state += " " + std::to_string(id);
            }
        }
        for (const auto& user : minigame->GetUsers())
        {
            state += " | user " + std::to_string(user.first);
            for (float value : user.second->values)
            {
                state += " " + std::to_string(value);
            }
        }
        for (const std::string& line : skillLog)
        {
            state += " | " + line;
        }
        return state;
    }

    KYNMiniGameControlComponent* minigame = nullptr;
    KYNGameObject* owner = nullptr;
    // One entry for each redraw message, in the order of arrival, so repeated redraws of one
    // player are visible.
    std::vector<KYNOBJID> redraws;
    std::vector<std::string> skillLog;
};

// Each command is sent one byte short, one byte long and at its exact length, and only the last
// may change State(). The table needs values that differ from the prepared round, or the final
// check would fail for a command that did work.
TEST_F(MiniGameTest, EachCommandRunsOnlyAtItsExactLength)
{
    struct Case
    {
        const char* name;
        Payload payload;
    };
    // Lengths follow from the fields: command 0 has five ints after the command, 24 bytes in all;
    // command 1 has 16; command 4 is the bare four bytes; command 8 has 8 plus 40.
    const Case cases[] = {
        {"0 skills", Payload(0).Put(5).Put(0).Put(-1).Put(7).Put(0)},
        {"1 team score", Payload(1).Put(1).Put(2).Put(2.5f)},
        {"2 player value", Payload(2).Put(KYNOBJID{302}).Put(3).Put(4.0f)},
        {"3 set team", Payload(3).Put(KYNOBJID{303}).Put(2)},
        {"4 swap teams", Payload(4)},
        {"5 remove player", Payload(5).Put(KYNOBJID{302})},
        {"6 colour", Payload(6).Put(2).Put(0xFF00)},
        {"7 parameters", Payload(7).Put(3).Put(2)},
        {"8 team scores", Payload(8).Put(2).Floats(1.0f)},
        {"9 player values", Payload(9).Put(KYNOBJID{302}).Floats(5.0f)},
    };
    for (const Case& c : cases)
    {
        Restart();
        // Gives every command something to act on: player 302 can be removed or given values, and
        // the colour and member on team 1 alone make a swap of the two teams visible.
        Command(Payload(7).Put(2).Put(3));
        Command(Payload(6).Put(1).Put(0x12));
        SetTeam(302, 1);
        // Restart does not touch the log, so lines from earlier cases would otherwise pile up in
        // the compared text.
        skillLog.clear();
        const std::string before = State();
        const std::string exact = c.payload.Bytes();
        // For command 4 the short form is three bytes, which does not even hold a whole command
        // number.
        for (const std::string& wrong : {exact.substr(0, exact.size() - 1), exact + std::string(1, '\0')})
        {
            Command(wrong);
            EXPECT_EQ(State(), before) << c.name << " at " << wrong.size() << " bytes";
        }
        Command(exact);
        // Without this check the comparisons above would also pass for a command that never does
        // anything.
        EXPECT_NE(State(), before) << c.name;
    }
    // The last case's values, and the skills of command 0: every skill the local player has goes, and the
    // ids above 0 come, for good.
    float value = 0.0f;
    // Command 9 wrote 5 to 14 for player 302, so slot 9 holds 14. The round is still in place,
    // because Restart runs only at the start of each case.
    EXPECT_TRUE(minigame->GetUserValue(302, 9, value));
    EXPECT_EQ(value, 14.0f);
    Command(Payload(0).Put(5).Put(0).Put(-1).Put(7).Put(0));
    // Of the ids 5, 0, -1, 7 and 0 only 5 and 7 are added, after both old skills have gone.
    EXPECT_EQ(skillLog, (std::vector<std::string>{"remove 11", "remove 12", "add 5", "add 7"}));
    // Short payloads, unknown commands and a 23-byte command 0 do nothing.
    const std::string before = State();
    // The length 3 is passed explicitly because a string made from the literal alone would end at
    // its first zero byte. The last entry is 20 bytes of fields plus 3, one short of command 0's
    // 24.
    for (const std::string& ignored :
         {std::string(), std::string("\x07\x00\x00", 3), Payload(10).Put(1).Put(1).Bytes(),
          Payload(-1).Put(1).Put(1).Bytes(),
          Payload(0).Put(5).Put(0).Put(-1).Put(7).Bytes() + std::string(3, '\0')})
    {
        Command(ignored);
    }
    EXPECT_EQ(State(), before);
}

TEST_F(MiniGameTest, PlayersFillTheEmptyTeamsFirstThenTheFewest)
{
    Teams(2, 3);
    EXPECT_EQ(Parameters(), std::make_pair(2u, 3u));
    EXPECT_EQ(minigame->GetMaxUsers(), 6);
    // With team 0 the players are spread: 301 takes empty team 1, 302 empty team 2, 303 goes to
    // team 1 on a tie of one each, 304 to team 2 with one against two, and so on until both hold
    // three.
    for (KYNOBJID id = 301; id <= 306; ++id)
    {
        SetTeam(id, 0);
    }
    EXPECT_EQ(Members(1), (std::vector<KYNOBJID>{301, 303, 305}));
    EXPECT_EQ(Members(2), (std::vector<KYNOBJID>{302, 304, 306}));
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 6);

    // A seventh player finds no room and does not become a user, by any team number.
    for (int32_t team : {0, 1})
    {
        SetTeam(307, team);
        EXPECT_EQ(TeamOf(307), 0u) << team;
        EXPECT_EQ(minigame->FindUser(307), nullptr) << team;
    }
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 6);

    // Team numbers outside the list change nothing.
    MiniGameGetTeamPlayers none;
    none.teamID = 3;
    // The list starts with one entry, so a size of 1 afterwards shows that nothing was added and
    // that the list was not cleared either.
    none.objects.push_back(1);
    owner->iSendMessage(none);
    EXPECT_EQ(none.objects.size(), 1u);
}

TEST_F(MiniGameTest, MovesKeepTheCountAndAFullTeamLeavesThePlayerInNone)
{
    Teams(2, 3);
    // Puts 301 and 303 in team 1, and 302 and 304 in team 2.
    for (KYNOBJID id = 301; id <= 304; ++id)
    {
        SetTeam(id, 0);
    }
    SetTeam(301, 2);
    EXPECT_EQ(TeamOf(301), 2u);
    // Player 301 joined last yet comes first: members are listed by id and not by time of joining.
    EXPECT_EQ(Members(2), (std::vector<KYNOBJID>{301, 302, 304}));
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 4);
    // Team 2 is full with 301, 302 and 304. Player 303 has left team 1 by the time it is turned
    // away, so it ends in no team but stays a user.
    SetTeam(303, 2);
    EXPECT_EQ(TeamOf(303), 0u);
    EXPECT_NE(minigame->FindUser(303), nullptr);
    // A move never changes the count, even one that ends in no team: it is still 4 while the teams
    // hold three members.
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 4);
    // Removing a player in no team fails and leaves it a user; one in a team goes as a user too.
    EXPECT_FALSE(minigame->RemovePlayer(303));
    EXPECT_NE(minigame->FindUser(303), nullptr);
    EXPECT_TRUE(minigame->RemovePlayer(304));
    EXPECT_EQ(minigame->FindUser(304), nullptr);
    // Only the removal of 304 counted, 4 minus 1; the failed one for 303 left the number alone.
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 3);

    // Teams 1 and 2 change places; with one team there is nothing to swap.
    Command(Payload(4));
    // Team 1 was empty and team 2 held 301 and 302, so the members show up under the other number.
    EXPECT_EQ(Members(1), (std::vector<KYNOBJID>{301, 302}));
    Restart();
    Teams(1, 2);
    SetTeam(305, 1);
    Command(Payload(4));
    EXPECT_EQ(Members(1), (std::vector<KYNOBJID>{305}));
}

TEST_F(MiniGameTest, ScoresTruncateTowardsZero)
{
    Teams(2, 3);
    SetTeam(302, 1);
    Command(Payload(1).Put(1).Put(0).Put(2.9f));
    // -2.9 must become -2; rounding down would give -3. It is stored at slot 9, the last of the
    // ten.
    Command(Payload(1).Put(2).Put(9).Put(-2.9f));
    Command(Payload(2).Put(KYNOBJID{302}).Put(1).Put(-7.5f));
    struct Case
    {
        uint32_t team;
        uint32_t scoreType;
        int32_t score;
    };
    // The first two are the stored scores. The others ask for slot 10, team 3 and team 0, all
    // outside the valid range, and must leave the -99 in the query untouched.
    for (const Case& c : {Case{1, 0, 2}, Case{2, 9, -2}, Case{1, 10, -99}, Case{3, 0, -99}, Case{0, 0, -99}})
    {
        MiniGameGetTeamScore query;
        query.teamID = c.team;
        query.scoreType = c.scoreType;
        query.score = -99;
        owner->iSendMessage(query);
        EXPECT_EQ(query.score, c.score) << c.team << "/" << c.scoreType;
    }
    MiniGameGetPlayerScore player;
    player.playerID = 302;
    player.scoreType = 1;
    owner->iSendMessage(player);
    EXPECT_EQ(player.score, -7);

    // Colours and skills of a team; the client never sets team skills.
    Command(Payload(6).Put(2).Put(0x00FF00));
    MiniGameGetTeamColor colour;
    colour.teamID = 2;
    owner->iSendMessage(colour);
    EXPECT_EQ(colour.color, 0x00FF00);
    MiniGameGetTeamSkills skills;
    skills.teamID = 1;
    // Set to something other than the expected 0, which proves that the component wrote the field.
    skills.skill3 = 4;
    owner->iSendMessage(skills);
    EXPECT_EQ(skills.skill3, 0);
}

TEST_F(MiniGameTest, ReloadScriptDropsTheTeamsAndKeepsTheUsers)
{
    Teams(2, 3);
    SetTeam(302, 1);
    SetTeam(303, 2);
    // The player count falls to 0 with the teams, while the two users and the limit of 2 * 3 = 6
    // stay. The component also keeps listening for updates, so the next round's commands still
    // reach it.
    Reload();
    EXPECT_TRUE(minigame->GetTeams().empty());
    EXPECT_EQ(Parameters(), std::make_pair(0u, 0u));
    EXPECT_EQ(minigame->GetNumberOfPlayers(), 0);
    EXPECT_EQ(minigame->GetUsers().size(), 2u);
    EXPECT_EQ(minigame->GetMaxUsers(), 6);
    EXPECT_TRUE(minigame->IsMessageRegistered(MiniGameUpdateClient::kID));
}

TEST_F(MiniGameTest, TheServersTeamCountsAreChecked)
{
    Teams(2, 3);
    struct Case
    {
        int32_t teams;
        int32_t players;
        bool accepted;
    };
    // The limits are 64 teams and 1000 players a team: both pass together, and 65 or 1001 is
    // refused. The pair of 2147483647 has a product that does not fit in 32 bits. No teams at all
    // is a valid setting.
    for (const Case& c : {Case{-1, 3, false}, Case{2, -1, false}, Case{2147483647, 2147483647, false},
                          Case{65, 1, false}, Case{1, 1001, false}, Case{64, 1000, true}, Case{0, 0, true}})
    {
        // Restores 2 by 3 before each case, so a refusal can be recognised by these values still
        // being there.
        Teams(2, 3);
        // Cleared after the setup, so a matching line can only stem from the counts under test.
        LogCapture::Get().Clear();
        Teams(c.teams, c.players);
        if (c.accepted)
        {
            EXPECT_EQ(Parameters(),
                      std::make_pair(static_cast<uint32_t>(c.teams), static_cast<uint32_t>(c.players)));
            EXPECT_EQ(minigame->GetMaxUsers(), c.teams * c.players);
            EXPECT_EQ(minigame->GetTeams().size(), static_cast<size_t>(c.teams));
        }
        else
        {
            EXPECT_EQ(Parameters(), std::make_pair(2u, 3u)) << c.teams << "x" << c.players;
            EXPECT_EQ(minigame->GetMaxUsers(), 6);
            EXPECT_TRUE(LogCapture::Get().Contains(u"refused", 3)) << c.teams << "x" << c.players;
        }
    }
}

TEST_F(MiniGameTest, TheLocalPlayerJoiningRedrawsEveryNameAndAnyOtherOnlyItsOwn)
{
    Teams(2, 3);
    SetTeam(303, 1);
    EXPECT_EQ(redraws, (std::vector<KYNOBJID>{303}));
    redraws.clear();
    // The local player's team bears on how all the others are shown, so each of the eight
    // registered characters is redrawn, and not just 301.
    SetTeam(kLocal, 2);
    EXPECT_EQ(redraws.size(), 8u);
    // A player the world does not hold yet gets no redraw.
    redraws.clear();
    // The player still joins the team without an object in the world; only the redraw is left out.
    SetTeam(999, 1);
    EXPECT_EQ(TeamOf(999), 1u);
    EXPECT_TRUE(redraws.empty());
}

// Records the render calls of the scoreboard.
class RecordingServices : public ProceduralServices
{
public:
    // True marks an object added and false one removed, so one list shows the order of both. The
    // ids are not recorded.
    void AddRenderObject(NiAVObject* node, int32_t, int32_t) override { calls.push_back({true, node}); }
    void RemoveRenderObject(NiAVObject* node) override { calls.push_back({false, node}); }
    // Answers at once, within the request, and with no texture, so the scoreboard is built without
    // any image files.
    void RequestTexture(const std::u16string&, TextureDone done) override { done(nullptr); }
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

    std::vector<std::pair<bool, const NiAVObject*>> calls;
};

// Fixture for the arcade component: a probe on local player 301 records the effects played and
// stopped on it, and Arcade() creates the component on object 120. The choice of services, or
// none, is left to each test.
class ArcadeTest : public GameObjWorldTest
{
protected:
    ArcadeTest()
    {
        static const PlayFXEffect play;
        static const StopFXEffect stop;
        Enter(301, "player", {&play, &stop});
        components[301]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == PlayFXEffect::kID)
            {
                auto& effect = static_cast<PlayFXEffect&>(message);
                // The effect type is a wide string and is narrowed character by character, which
                // suits plain ASCII names. std::to_string writes six decimals, hence "1.070000" in
                // the expected line.
                effects.push_back("play " + effect.name + " " +
                                  std::string(effect.effectType.begin(), effect.effectType.end()) + " " +
                                  std::to_string(effect.effectID) + " " + std::to_string(effect.priority));
            }
            else
            {
                effects.push_back("stop " + static_cast<StopFXEffect&>(message).name);
            }
            return true;
        };
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = 301;
        Send(local);
    }

    // Null services make the component post its scoreboard to the render pipe. Services that are
    // passed in must outlive the component's use of them.
    KYNArcadeComponent& Arcade(ProceduralServices* services)
    {
        auto object = Make(120);
        auto owned = std::make_unique<KYNArcadeComponent>(services, &table);
        KYNArcadeComponent& arcade = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&arcade);
        owner = Enter(std::move(object));
        return arcade;
    }

    // The object with the arcade component; score events are sent to it and not to the player.
    KYNGameObject* owner = nullptr;
    std::vector<std::string> effects;
};

TEST_F(ArcadeTest, ScoreEventsAddFiveHundredOnTheScoreboard)
{
    RecordingServices services;
    KYNArcadeComponent& arcade = Arcade(&services);
    EXPECT_FALSE(arcade.IsActive());
    // The effect starts as soon as the arcade enters the world, although the arcade is not active
    // yet.
    EXPECT_EQ(effects, (std::vector<std::string>{"play arccomp arcade 169 1.070000"}));
    EXPECT_TRUE(arcade.IsEffectPlaying());
    const NiAVObject* root = arcade.GetScoreboard().GetNode();
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0], std::make_pair(true, root));
    EXPECT_EQ(arcade.GetScoreboard().GetShownDigits(), (std::vector<int32_t>(6, 0)));
    // Three events of 500 points each make 1500. The sender's id 77 belongs to no object in this
    // world.
    for (int i = 0; i < 3; ++i)
    {
        ArcadeScoreEvent score;
        score.objectID = 77;
        EXPECT_GT(owner->iSendMessage(score), 0);
    }
    EXPECT_EQ(arcade.GetScoreboard().GetValue(), 1500);
    // Digits are stored lowest first: 1500 gives 0, 0, 5, 1 and two leading zeros to fill the six
    // places.
    EXPECT_EQ(arcade.GetScoreboard().GetShownDigits(), (std::vector<int32_t>{0, 0, 5, 1, 0, 0}));
    std::vector<std::string> names;
    // The child nodes carry the digit in their names and stand in the same order, so this checks
    // what is drawn and not just the stored numbers.
    const auto* board = static_cast<const NiNode*>(root);
    for (unsigned int i = 0; i < board->GetArrayCount(); ++i)
    {
        names.push_back(board->GetAt(i)->GetName());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Scoreboard digit 0", "Scoreboard digit 0", "Scoreboard digit 5",
                                        "Scoreboard digit 1", "Scoreboard digit 0", "Scoreboard digit 0"}));
    // Shut down while services still exists: it is local to this test and is destroyed before the
    // fixture's objects are.
    arcade.Shutdown();
    EXPECT_EQ(effects.back(), "stop arccomp");
    EXPECT_FALSE(arcade.IsEffectPlaying());
    EXPECT_EQ(services.calls.back(), std::make_pair(false, root));
}

TEST_F(ArcadeTest, WithoutServicesTheScoreboardGoesToTheRenderPipe)
{
    // No services here, so adding and removing must show up as one posted message each, both for
    // the same node.
    KYNArcadeComponent& arcade = Arcade(nullptr);
    const auto added = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->node.data(), arcade.GetScoreboard().GetNode());
    EXPECT_EQ(added[0]->objectID, 120u);
    arcade.Shutdown();
    const auto removed = render.Posted<RenderRemoveObjectMsg>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->node.data(), arcade.GetScoreboard().GetNode());
}

TEST_F(ArcadeTest, TheObjectLoaderMakesTheArcadeAndTheMinigame)
{
    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    auto object = Make(130);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 55};
    // The first creator registered for the type is called directly. The result is not added to the
    // object; the unique_ptr owns it and destroys it before the object and the registry, which
    // were declared earlier.
    std::unique_ptr<KYNComponent> arcade =
        registry.Find(KYNArcadeComponent::kComponentType)->front()(context);
    EXPECT_NE(dynamic_cast<KYNArcadeComponent*>(arcade.get()), nullptr);
    std::unique_ptr<KYNComponent> made =
        registry.Find(KYNMiniGameControlComponent::kComponentType)->front()(context);
    auto* minigame = dynamic_cast<KYNMiniGameControlComponent*>(made.get());
    // Stops the test here if the creator made another type, since the lines below use the pointer.
    ASSERT_NE(minigame, nullptr);
    // The request was left as constructed, and both ids come out as -1.
    EXPECT_EQ(minigame->GetComponentID(), -1);
    EXPECT_EQ(minigame->GetActivityID(), -1);
}
} // namespace
