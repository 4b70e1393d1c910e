#include "kyngame/testing/SkillWorldFixture.h"
#include "kyngame/testing/StatusEffectRunner.h"

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckTargetingRequirements.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RespondsToFaction.h"
#include "gamemessages/SyncSkill.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ImmunityEffect.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// What one object answers to the target filter's queries; an object that is not in the world answers none.
struct Probe
{
    bool targetable = true;
    bool isSwitch = false;
    bool responds = false;
    bool dead = false;
    int32_t faction = 0;
    std::set<KYNOBJID> enemies;
};

class SkillBehaviorUtilsTest : public SkillWorldTest
{
protected:
    // An object that answers the filter's queries from its probe and notes the other messages it gets.
    void Place(KYNOBJID id, const Probe& probe)
    {
        static const CheckTargetingRequirements targeting;
        static const HasComponentType component;
        static const RespondsToFaction responds;
        static const IsDead dead;
        static const GetFaction faction;
        static const IsEnemy enemy;
        static const AddOutstandingBehavior pause;
        static const PlayFXEffect play;
        static const GetEquippedItems equipped;
        Enter(id, "probe",
              {&targeting, &component, &responds, &dead, &faction, &enemy, &pause, &play, &equipped});
        probes[id] = probe;
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            const Probe& p = probes[id];
            heard.push_back({message.messageID, message.flags});
            switch (message.messageID)
            {
            case CheckTargetingRequirements::kID:
                static_cast<CheckTargetingRequirements&>(message).bAllowTargeting = p.targetable;
                break;
            case HasComponentType::kID:
            {
                auto& has = static_cast<HasComponentType&>(message);
                has.bHasComponent = p.isSwitch && has.iComponent == 49;
                break;
            }
            case RespondsToFaction::kID:
                static_cast<RespondsToFaction&>(message).bResponds = p.responds;
                break;
            case IsDead::kID:
                static_cast<IsDead&>(message).bDead = p.dead;
                break;
            case GetFaction::kID:
                static_cast<GetFaction&>(message).faction = p.faction;
                break;
            case IsEnemy::kID:
            {
                auto& enemy = static_cast<IsEnemy&>(message);
                enemy.enemy = p.enemies.count(enemy.targetID) != 0;
                break;
            }
            case AddOutstandingBehavior::kID:
            {
                auto& a = static_cast<AddOutstandingBehavior&>(message);
                notes.push_back("pause " + std::to_string(a.action) + " " +
                                std::to_string(a.uiBehaviorHandle) + " " + std::to_string(a.uiWaitTimeMS) +
                                " " + std::to_string(a.iTemplateID) + (a.ba == &args ? " args" : " other") +
                                " flags " + std::to_string(a.flags & GameMessageBase::kKeepLocal));
                break;
            }
            case PlayFXEffect::kID:
            {
                auto& f = static_cast<PlayFXEffect&>(message);
                notes.push_back("play " + std::to_string(id) + " " +
                                std::string(f.effectType.begin(), f.effectType.end()) + " " + f.name + " " +
                                std::to_string(f.effectID));
                break;
            }
            case GetEquippedItems::kID:
                static_cast<GetEquippedItems&>(message).equippedList = equipment;
                break;
            default:
                break;
            }
            return true;
        };
    }

    std::map<KYNOBJID, Probe> probes;
    std::vector<std::pair<int32_t, uint32_t>> heard; // id and flags of each query
    std::vector<std::string> notes;
    TMapEquipped equipment;
    BehaviorArgs args;
    BitStream stream;
};

TEST_F(SkillBehaviorUtilsTest, TheTargetFilterKeepsWhatItsFlagsAndFactionsAllow)
{
    Probe reference;
    reference.faction = 1;
    reference.enemies = {2, 3, 6};
    Place(1, reference);
    Place(2, {true, false, false, false, 4, {}});  // a living enemy
    Place(3, {true, false, false, true, 4, {}});   // a dead enemy
    Place(4, {true, false, false, false, 5, {}});  // a friend
    Place(5, {true, true, true, true, 9, {}});     // a dead switch that responds
    Place(6, {false, false, false, false, 4, {}}); // an enemy that cannot be targeted
    // 7 is not in the world: every query keeps its default (faction 0).
    const std::set<KYNOBJID> all = {1, 2, 3, 4, 5, 6, 7};
    const struct
    {
        const char* label;
        KYNBehavior::Parameters parameters;
        std::set<KYNOBJID> kept;
    } cases[] = {
        {"no flag", {{u"ignore_faction", 4.0f}}, all},
        {"target_enemy 2 is not set", {{u"target_enemy", 2.0f}}, all},
        {"self, and a switch that responds", {{u"target_self", 1.0f}}, {1, 5}},
        {"enemies", {{u"target_enemy", 1.0f}}, {2, 5}},
        {"dead despite include_faction", {{u"target_enemy", 1.0f}, {u"include_faction", 4.0f}}, {2, 5}},
        {"friends", {{u"target_friend", 1.0f}}, {4, 5, 7}},
        {"ignore_faction 0 meets the unanswered",
         {{u"target_friend", 1.0f}, {u"ignore_faction", 0.0f}},
         {4, 5}},
        {"include_faction takes an enemy",
         {{u"target_friend", 1.0f}, {u"include_faction", 4.0f}},
         {2, 4, 5, 7}},
        {"everyone but self", {{u"target_friend", 1.0f}, {u"target_enemy", 1.0f}}, {2, 4, 5, 7}},
    };
    for (const auto& c : cases)
    {
        std::set<KYNOBJID> targets = all;
        filterTargets(targets, c.parameters, 1);
        EXPECT_EQ(targets, c.kept) << c.label;
    }
    ASSERT_FALSE(heard.empty());
    for (const auto& [id, flags] : heard)
    {
        EXPECT_NE(flags & GameMessageBase::kKeepLocal, 0u) << id;
    }
}

TEST_F(SkillBehaviorUtilsTest, OnlyTheOriginatorOfASynchronisedCastSendsTheLaterStream)
{
    Place(1, {});
    args.casterID = 1;
    args.skillHandle = 12;
    const uint32_t handle = 7;
    const struct
    {
        bool isCaster, localOnly;
        size_t sends;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    std::vector<std::string> sent;
    network.onMessage = [&sent](BaseMessage& message)
    {
        if (message.msgID != NetworkSendGameMessageMsg::kID)
        {
            return;
        }
        auto& s = static_cast<SyncSkill&>(*static_cast<NetworkSendGameMessageMsg&>(message).message);
        sent.push_back("sync " + std::to_string(s.uiSkillHandle) + " " + std::to_string(s.uiBehaviorHandle) +
                       " " + std::to_string(s.sBitStream.size()) + " bytes");
    };
    for (const auto& c : cases)
    {
        sent.clear();
        args.isCaster = c.isCaster;
        args.localOnly = c.localOnly;
        BitStream later;
        later.Write(uint8_t{0xAB});
        later.Write1(); // 9 bits: two bytes once aligned
        BehaviorSyncSkill(&args, &later, &handle);
        ASSERT_EQ(sent.size(), c.sends) << c.isCaster << c.localOnly;
        if (c.sends != 0)
        {
            // Unmarked, so the caster's routing hands it to the server.
            EXPECT_EQ(sent[0], "sync 12 7 2 bytes");
            EXPECT_EQ(later.GetNumberOfBitsUsed(), 16u);
        }
    }
}

TEST_F(SkillBehaviorUtilsTest, APausedBehaviourWaitsTwentySecondsUnlessTold)
{
    Place(1, {});
    args.casterID = 1;
    const int32_t action = 33;
    const uint32_t handle = 4;
    EXPECT_TRUE(PauseSkill(&action, &args, &handle, 0, 56));
    EXPECT_TRUE(PauseSkill(&action, &args, &handle, 1500, 18));
    args.casterID = 99; // not in the world
    EXPECT_FALSE(PauseSkill(&action, &args, &handle, 1500, 18));
    EXPECT_EQ(notes, (std::vector<std::string>{"pause 33 4 20000 56 args flags 32768",
                                               "pause 33 4 1500 18 args flags 32768"}));
}

TEST_F(SkillBehaviorUtilsTest, EffectsPlayOnTheObjectAndOnItsSpecialSlots)
{
    Place(1, {});
    Place(20, {});
    Place(21, {});
    equipment[u"special_l"].id = 20;
    equipment[u"special_r"].id = 21;
    const struct
    {
        int32_t effectID;
        const char16_t* type;
        std::vector<std::string> plays;
    } cases[] = {
        {30,
         u"cast",
         {"play 1 cast puff 30", "play 20 special_l_cast puff 30", "play 21 special_r_cast puff 30"}},
        {31, u"cast", {"play 21 special_r_cast puff 31"}},
        {32, u"cast", {}},
        {31, u"onhit", {}},
    };
    for (const auto& c : cases)
    {
        notes.clear();
        HandleShowEffectWithEquipment(1, 5, c.effectID, u"puff", c.type, 0.5f);
        EXPECT_EQ(notes, c.plays) << c.effectID;
    }
    equipment.clear(); // an empty slot gets nothing
    notes.clear();
    HandleShowEffectWithEquipment(1, 5, 31, u"puff", u"cast", 0.5f);
    EXPECT_TRUE(notes.empty());
}

// A behaviour status effect that counts its runs and finishes when told.
class CountingEffect : public KYNStatusEffect
{
public:
    CountingEffect(int32_t repeats, uint32_t interval) : KYNStatusEffect(1, repeats, interval, 56, true) {}
    bool run() override
    {
        ++runs;
        return finish;
    }
    int runs = 0;
    bool finish = false;
};

TEST(KYNStatusEffectTest, TheRunOrderOfIntervalsRepeatsAndEnds)
{
    {
        StatusEffectRunner runner;
        auto* waiting = new CountingEffect(1, KYNStatusEffect::kNoInterval);
        runner.File(waiting);
        runner.Update(100);
        runner.Update(50000);
        EXPECT_EQ(waiting->runs, 0);
        const MovementHitInfo landed{true, MovementHitInfo::kOnGround, 0, 0};
        waiting->OnMovementHit(&landed);
        waiting->intervalMS = 0; // what the physics does after the notification
        runner.Update(50001);
        EXPECT_EQ(waiting->runs, 1);
        EXPECT_TRUE(waiting->ended);
        EXPECT_FALSE(waiting->endedEarly);
        runner.Update(50002);
        EXPECT_EQ(runner.Count(), 0u);
    }
    {
        StatusEffectRunner runner;
        auto* unlimited = new CountingEffect(-1, 10);
        runner.File(unlimited);
        for (uint32_t now = 10; now <= 100; now += 10)
        {
            runner.Update(now);
        }
        EXPECT_EQ(unlimited->runs, 9); // the first update only stamps it
        EXPECT_FALSE(unlimited->ended);
        unlimited->finish = true;
        runner.Update(110);
        EXPECT_TRUE(unlimited->ended);
    }
    CountingEffect fresh(3, 5);
    EXPECT_EQ(fresh.lastRunTime, 0u);
    fresh.SetLastRunTime(9);
    EXPECT_EQ(fresh.lastRunTime, 9u);
    fresh.MarkEnded(true);
    EXPECT_TRUE(fresh.ended && fresh.endedEarly);
}

TEST(ImmunityEffectTest, AnImmunityRunsOnceForItsWholeDuration)
{
    const ImmunityEffect immunity(7, 2.5f);
    EXPECT_EQ(immunity.ownerID, 7u);
    EXPECT_EQ(immunity.intervalMS, 2500u);
    EXPECT_EQ(immunity.repeatCount, 1);
    EXPECT_EQ(immunity.effectType, -1);
    EXPECT_TRUE(immunity.deleteOnEnd);
    EXPECT_EQ(ImmunityEffect(7, 0.0019f).intervalMS, 1u);
    EXPECT_EQ(ImmunityEffect(7, -3.0f).intervalMS, 0u);
}

} // namespace
