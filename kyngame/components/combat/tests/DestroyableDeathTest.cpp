// The destroyable's life cycle: death by behaviour and kill type, the client death waiting for the server,
// the undone local smash, resurrection, the respawn point, coin loss and the attack stance.
#include "DestroyableWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5006.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynRandom.h"

#include "gamemessages/Die.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/PerformSpecialDeath.h"
#include "gamemessages/RequestResurrect.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetRespawnGroup.h"
#include "gamemessages/ShowAttack.h"
#include "gamemessages/Smash.h"
#include "gamemessages/ToggleTacArc.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// The test ids. The expected message texts spell out 920, 921 and 922 as literals, so a changed id
// needs those strings changed as well.
constexpr KYNOBJID kVictim = 920;
constexpr KYNOBJID kKiller = 921;
constexpr KYNOBJID kZoneControl = 922;
constexpr KYNOBJID kNear = 923;
constexpr KYNOBJID kFar = 924;

// Records what a dying destroyable posts and loads. Both lists gather entries for the length of
// one test, so a test that loops over cases has to clear the list it reads between cases.
class DestroyableDeathTest : public DestroyableWorldTest
{
protected:
    DestroyableDeathTest()
    {
        // Collects the ids of posted deletions in order. The priority check sits inside the hook,
        // so a deletion posted at another priority than 1.0 fails whichever test caused it.
        iface.onPost = [this](float priority, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
                EXPECT_FLOAT_EQ(priority, 1.0f);
            }
        };
        // Notes the currency value in the config data of every object load, from which the coin
        // test adds up what was dropped.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                created.push_back(load.configData.GetInt32(u"currency"));
            }
        };
    }

    // Builds kVictim from the fixture row for the wanted behaviour. The id is fixed, so a test
    // that wants a second victim calls DeleteAllObjects first.
    KYNDestroyableComponent* Victim(int32_t deathBehavior, bool human = false, bool local = false,
                                    bool smashable = false)
    {
        KynNameValue config;
        // The key is left out, not set to false, when the victim is not smashable, so those tests
        // run with an empty config.
        if (smashable)
        {
            config.SetBool(u"is_smashable", true);
        }
        Recipe recipe;
        recipe.id = kVictim;
        recipe.componentID = RowOf(deathBehavior);
        recipe.humanPlayer = human;
        recipe.localPlayer = local;
        recipe.configData = config;
        KYNDestroyableComponent* victim = MakeDestroyable(recipe);
        // Guards the mapping in RowOf: if a fixture row changed its behaviour, or an unlisted
        // behaviour fell into the default branch, the test would fail here and not further on with
        // a puzzling result.
        EXPECT_EQ(victim->GetDeathBehavior(), deathBehavior);
        return victim;
    }
    // The fixture rows of the four death behaviours, alike in everything else.
    static int32_t RowOf(int32_t deathBehavior)
    {
        switch (deathBehavior)
        {
        case KYNDestroyableComponent::kDeathStay:
            return 70;
        case KYNDestroyableComponent::kDeathImmediate:
            return 72;
        case KYNDestroyableComponent::kDeathInvulnerable:
            return 73;
        default:
            // Row 74 is the fade row. Other unlisted values land here too, and the check in Victim
            // catches them.
            return 74;
        }
    }

    // Hands back what die returns, which does not say whether the victim died: an invulnerable one
    // returns true on a violent kill and lives on. Tests ask IsDead for that.
    bool Kill(KYNDestroyableComponent& victim, KillType kind, bool clientDeath = false, KYNOBJID killer = 0)
    {
        Die die;
        die.killType = kind;
        die.bClientDeath = clientDeath;
        die.killerID = killer;
        return victim.die(die);
    }

    std::vector<KYNOBJID> deleted;
    std::vector<int32_t> created;
};

TEST_F(DestroyableDeathTest, EachBehaviourAndKillTypeDiesOrNotAndIsDeletedOrNot)
{
    struct Case
    {
        const char* name;
        int32_t behavior;
        KillType kind;
        bool dies;
        // Used to pick a branch, not as an exact time: a value above 0 and up to 0.1 must be
        // deleted in the first frame, a larger one between 11.9 s and 12.2 s, a negative one not
        // within the frames run.
        float secondsUntilDeleted; // below 0: never
    };
    // The kill type matters for two behaviours. Invulnerable resists a violent kill but not a
    // silent one, and a fading object waits 12 s after a violent kill but goes at once after a
    // silent one. A staying object dies either way and is kept.
    const Case cases[] = {
        {"Invulnerable, VIOLENT", -1, KillType::VIOLENT, false, -1.0f},
        {"Invulnerable, SILENT", -1, KillType::SILENT, true, -1.0f},
        {"Fade, VIOLENT", 0, KillType::VIOLENT, true, 12.1f},
        {"Fade, SILENT", 0, KillType::SILENT, true, 0.1f},
        {"Stay, VIOLENT", 1, KillType::VIOLENT, true, -1.0f},
        {"Stay, SILENT", 1, KillType::SILENT, true, -1.0f},
        {"Immediate", 2, KillType::VIOLENT, true, 0.1f},
    };
    for (const Case& c : cases)
    {
        // The cases share one id, one list and one clock, so all three are put back. The list is
        // cleared after the old objects are gone, so that nothing from the previous case is
        // counted.
        DeleteAllObjects();
        deleted.clear();
        clock.SetMs(1000);
        KYNDestroyableComponent* victim = Victim(c.behavior);
        EXPECT_TRUE(Kill(*victim, c.kind)) << c.name;
        EXPECT_EQ(victim->IsDead(), c.dies) << c.name;
        RunFrame(0.1f);
        // Both sides hold the same float literal 0.1f, so the comparison with the table's value is
        // exact. These cases are finished after one frame and skip the long wait.
        if (c.secondsUntilDeleted > 0.0f && c.secondsUntilDeleted <= 0.1f)
        {
            EXPECT_EQ(deleted, (std::vector<KYNOBJID>{kVictim})) << c.name;
            continue;
        }
        EXPECT_TRUE(deleted.empty()) << c.name;
        // With the first 0.1 s this makes 11.9 s, just short of the 12 s wait. The next 0.3 s
        // brings it to 12.2 s, just past it.
        RunFrame(11.8f);
        EXPECT_TRUE(deleted.empty()) << c.name << ": not 12 s yet";
        RunFrame(0.3f);
        // Comparing the size with 1 also shows that the deletion is posted once and not again in a
        // later frame.
        EXPECT_EQ(deleted.size(), c.secondsUntilDeleted > 0.0f ? 1u : 0u) << c.name;
    }
}

TEST_F(DestroyableDeathTest, AFadeClientDeathWaitsForTheServersDie)
{
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade);
    clock.SetMs(100);
    // The third argument marks this as the client's own prediction of the death. Without it, a
    // silent kill of a fading object would delete it in the next frame.
    Kill(*victim, KillType::SILENT, true);
    EXPECT_TRUE(victim->IsClientDeath());
    // 13 s is longer than both the immediate deletion of a silent kill and the 12 s wait of a
    // violent one, so an empty list means the deletion is really held back.
    RunFrame(13.0f);
    EXPECT_TRUE(deleted.empty()) << "the server has not confirmed it";
    // The victim is already dead here, yet the second Die must not be dropped as a duplicate: it
    // is what confirms the death and releases the deletion.
    Kill(*victim, KillType::SILENT, false);
    EXPECT_TRUE(victim->IsClientDeathConfirmed());
    RunFrame(0.1f);
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{kVictim}));
}

TEST_F(DestroyableDeathTest, AViolentDeathTellsTheKillerAndPlaysTheAnimation)
{
    // The killer needs an object of its own for its messages to be heard. It is also the
    // controlled object, so this test covers a kill by the local player's object and says nothing
    // of other killers.
    MakeProbe(kKiller);
    SetControlledObject(kKiller);
    Recipe recipe;
    recipe.id = kVictim;
    // The fade row, given directly because Victim has no parameter for a template id.
    recipe.componentID = 74;
    recipe.templateID = 7002; // an "Enemies" object
    KYNDestroyableComponent* victim = MakeDestroyable(recipe);
    // Drops what was sent while the victim was being made, so the exact lists and counts below
    // hold the death's messages alone.
    heard.clear();
    Die die;
    die.killerID = kKiller;
    die.deathType = u"explode";
    victim->die(die);
    EXPECT_EQ(Heard(kKiller, "SmashedObject"), (std::vector<std::string>{"921 SmashedObject{ templateID=7002;  }"}));
    EXPECT_EQ(Heard(kKiller, "ModifyPlayerZoneStatistic").size(), 1u);
    EXPECT_NE(Heard(kKiller, "ModifyPlayerZoneStatistic")[0].find("statName=EnemiesSmashed; statValue=1"),
              std::string::npos);
    EXPECT_NE(Heard(kVictim, "PlayFXEffect")[0].find("effectType=explode"), std::string::npos);
    EXPECT_NE(Heard(kVictim, "BlendPrimaryAnimation")[0].find("animationID=explode"), std::string::npos);
    ASSERT_EQ(Heard(kVictim, "TerminateInteraction").size(), 1u);
    // The interaction is ended in the name of the victim itself, 920, and not of the killer, 921.
    EXPECT_NE(Heard(kVictim, "TerminateInteraction")[0].find("ObjIDTerminator=920"), std::string::npos);
}

TEST_F(DestroyableDeathTest, APlayersDeathStartsItsSpecialDeathTimerAndTellsTheZone)
{
    MakeProbe(kZoneControl);
    // The player's component learns through this message which object controls the zone.
    // PlayerDied is then expected at the id answered here.
    iface.answers[KYNMsg5005::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5005&>(message).zoneControlID = kZoneControl;
        return true;
    };
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade, true, true);
    // Gives any animation asked about a length of 0.5 s, which sets how long the special death
    // timer runs.
    AnswerOn<GetAnimationTime>(kVictim,
                               [](GetAnimationTime& time)
                               {
                                   time.time = 0.5f;
                                   return true;
                               });
    AdvanceTimers(0.0f);
    Kill(*victim, KillType::VIOLENT, false, kKiller);
    // The same behaviour and kill type would schedule a deletion after 12 s for an ordinary
    // object. A death time of 0 means that none is scheduled.
    EXPECT_EQ(victim->GetDeathTime(), 0u) << "players are never deleted";
    EXPECT_EQ(Heard(kZoneControl, "PlayerDied"),
              (std::vector<std::string>{"922 PlayerDied{ killerID=921; playerID=920;  }"}));
    // Cleared after the death itself, so the SetVisible found below must come from the timer. 0.6
    // s is just past the 0.5 s animation.
    heard.clear();
    AdvanceTimers(0.6f);
    EXPECT_EQ(Heard(kVictim, "SetVisible"), (std::vector<std::string>{"920 SetVisible{ fadeTime=0; visible=false;  }"}));
}

TEST_F(DestroyableDeathTest, AResurrectionCancelsTheDeathTimer)
{
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade, true, true);
    AnswerOn<GetAnimationTime>(kVictim,
                               [](GetAnimationTime& time)
                               {
                                   time.time = 0.5f;
                                   return true;
                               });
    AdvanceTimers(0.0f);
    Kill(*victim, KillType::VIOLENT);
    Resurrect now;
    // Skips the resurrection animation, so the victim is alive as soon as the call returns, with
    // no frame run in between.
    now.bRezImmediately = true;
    victim->msgResurrect(now);
    EXPECT_FALSE(victim->IsDead());
    heard.clear();
    // Twice the 0.5 s the timer was set for. A timer left running would have hidden the living
    // player by now.
    AdvanceTimers(1.0f);
    EXPECT_TRUE(Heard(kVictim, "SetVisible").empty());
}

TEST_F(DestroyableDeathTest, AnUnconfirmedLocalSmashIsUndoneAfter5000Ms)
{
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade, false, false, true);
    clock.SetMs(1000);
    OnHit hit;
    // Marks the hits as the client's own, which makes the deadly one a local smash that still
    // needs the server's word.
    hit.bClientHit = true;
    hit.statusChangeInfo.damage = 10;
    // A first, harmless hit, so that the stats to restore differ from a fresh object's. Of the 10
    // points 3 reach the health, taking it from 30 to 27; an undo that simply refilled the health
    // would give 30 and fail.
    victim->iSendMessage(hit);
    // Starts the second hit from default values, so that nothing left in the message by the first
    // one plays a part.
    hit.statusChangeInfo = StatusChangeInfo();
    hit.statusChangeInfo.damage = 100;
    victim->iSendMessage(hit);
    ASSERT_TRUE(victim->IsLocallySmashed());
    EXPECT_EQ(victim->GetStats().health, 0);
    heard.clear();
    // 4.9 s lies just before the 5000 ms limit, and the further 0.2 s makes 5.1 s, just after it.
    RunFrame(4.9f);
    EXPECT_TRUE(victim->IsLocallySmashed());
    RunFrame(0.2f);
    EXPECT_FALSE(victim->IsLocallySmashed());
    EXPECT_EQ(victim->GetStats().health, 27) << "the stats of before the killing hit";
    // Undoing the smash has to bring back more than the numbers: the object is solid and visible
    // again too.
    EXPECT_EQ(Heard(kVictim, "ActivatePhysics"), (std::vector<std::string>{"920 ActivatePhysics{ bActivate=true;  }"}));
    EXPECT_EQ(Heard(kVictim, "SetVisible"), (std::vector<std::string>{"920 SetVisible{ fadeTime=0; visible=true;  }"}));
}

TEST_F(DestroyableDeathTest, TheServersDieEndsTheLocalSmashPrediction)
{
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade, false, false, true);
    clock.SetMs(1000);
    OnHit hit;
    hit.bClientHit = true;
    hit.statusChangeInfo.damage = 100;
    victim->iSendMessage(hit);
    Kill(*victim, KillType::VIOLENT, true);
    EXPECT_TRUE(victim->IsLocallySmashed()) << "the client's own death does not end it";
    Kill(*victim, KillType::VIOLENT, false);
    EXPECT_FALSE(victim->IsLocallySmashed());
    EXPECT_TRUE(victim->IsDead());
    // Runs past the 5000 ms at which an open prediction would be undone. Health was full before
    // the single hit, so a late undo would show as 30 in place of 0.
    RunFrame(6.0f);
    EXPECT_EQ(victim->GetStats().health, 0) << "nothing is undone";
}

TEST_F(DestroyableDeathTest, SmashOnANonSmashableSendsNothing)
{
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathFade);
    heard.clear();
    Smash smash;
    // Values that a real smash would have something to do with, so the silence is not owed to an
    // empty message. The message still counts as handled.
    smash.force = 5.0f;
    smash.ghostOpacity = 0.3f;
    EXPECT_TRUE(victim->iSendMessage(smash));
    EXPECT_TRUE(heard.empty());
}

TEST_F(DestroyableDeathTest, TheResurrectionEndsAfterItsAnimation)
{
    struct Case
    {
        const char* name;
        float animationSeconds;
        uint32_t lengthMs;
    };
    // An animation length of 0 falls back to 1333 ms; a real length, here 2 s, is used as it is.
    const Case cases[] = {{"default", 0.0f, 1333}, {"animation", 2.0f, 2000}};
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        clock.SetMs(1000);
        KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathStay);
        const float seconds = c.animationSeconds;
        AnswerOn<GetAnimationTime>(kVictim,
                                   [seconds](GetAnimationTime& time)
                                   {
                                       // Other animations, such as the death's, report 0, so the
                                       // length measured below can come from the resurrection
                                       // alone.
                                       time.time = time.animationID == u"resurrect" ? seconds : 0.0f;
                                       return true;
                                   });
        Kill(*victim, KillType::VIOLENT);
        RequestResurrect request;
        victim->iSendMessage(request);
        // A start time of 0 stands for no resurrection running, which is also how its end is
        // checked below.
        ASSERT_NE(victim->GetResurrectStartTime(), 0u) << c.name;
        // The last effect is examined because the death may have played its own before it.
        EXPECT_EQ(Heard(kVictim, "PlayFXEffect").back().find("effectType=resurrect") != std::string::npos, true);
        // Stops 50 ms short of the end, and the next frame goes 50 ms beyond it: 1.283 s and 1.383
        // s for the default, 1.95 s and 2.05 s for the animation.
        RunFrame(static_cast<float>(c.lengthMs) / 1000.0f - 0.05f);
        EXPECT_TRUE(victim->IsDead()) << c.name;
        RunFrame(0.1f);
        EXPECT_FALSE(victim->IsDead()) << c.name;
        EXPECT_EQ(victim->GetStats().health, 30) << c.name << ": back at full health";
        EXPECT_EQ(victim->GetResurrectStartTime(), 0u) << c.name;
    }
}

TEST_F(DestroyableDeathTest, TheRespawnPointIsTheCheckpointTheClosestARandomMemberOrTheDefault)
{
    KYNDestroyableComponent* player = Victim(KYNDestroyableComponent::kDeathFade, true, true);
    // Both points belong to RespawnPoints, the group used when none has been set, and the far one
    // also to Solo. The steps below go from the weakest source to the strongest, since the
    // checkpoint would hide the others once it answers.
    MakeProbe(kNear, u"RespawnPoints");
    MakeProbe(kFar, u"RespawnPoints;Solo");
    auto place = [this](KYNOBJID id, const NiPoint3& at)
    {
        AnswerOn<::GetPosition>(id,
                                [at](::GetPosition& where)
                                {
                                    where.pos = at;
                                    return true;
                                });
    };
    place(kVictim, NiPoint3(0.0f, 0.0f, 0.0f));
    place(kFar, NiPoint3(50.0f, 0.0f, 0.0f));
    place(kNear, NiPoint3(1.0f, 0.0f, 0.0f));
    // The level's default spawn lies below the ground on purpose: its height of -3 is replaced by
    // the ground's 1.0 plus 2.1, which gives 3.1, while x and z are kept.
    level.Answer<LevelMsg7069>(
        [](LevelMsg7069& spawn)
        {
            spawn.position = NiPoint3(5.0f, -3.0f, 6.0f);
            return true;
        });
    physics.Answer<PhysicsGetHeightMsg>(
        [](PhysicsGetHeightMsg& ground)
        {
            ground.y = 1.0f;
            return true;
        });
    NiPoint3 position;
    NiQuaternion rotation;

    player->GetRespawnData(position, rotation);
    EXPECT_EQ(position, NiPoint3(1.0f, 0.0f, 0.0f)) << "the closest of the default group";

    SetRespawnGroup anywhere;
    anywhere.respawnGroup = u"Solo";
    anywhere.findClosest = false;
    player->iSendMessage(anywhere);
    // Repeated because the pick is random: with one member in the group, every draw has to land on
    // it.
    for (int i = 0; i < 3; ++i)
    {
        player->GetRespawnData(position, rotation);
        EXPECT_EQ(position, NiPoint3(50.0f, 0.0f, 0.0f)) << "the single member";
    }

    // A group without members must not leave the player without a place, so the level's default
    // spawn is taken.
    anywhere.respawnGroup = u"Nobody";
    player->iSendMessage(anywhere);
    heard.clear();
    player->GetRespawnData(position, rotation);
    EXPECT_EQ(position, NiPoint3(5.0f, 3.1f, 6.0f)) << "the default spawn on the ground, raised";
    EXPECT_EQ(Heard(kVictim, "SetLinearVelocity").size(), 1u);

    AnswerOn<GetLastRespawnCheckpoint>(kVictim,
                                       [](GetLastRespawnCheckpoint& checkpoint)
                                       {
                                           checkpoint.pos = NiPoint3(9.0f, 9.0f, 9.0f);
                                           return true;
                                       });
    // The checkpoint wins although a group is still set, and its position is used unchanged,
    // without the ground height or the raise.
    player->GetRespawnData(position, rotation);
    EXPECT_EQ(position, NiPoint3(9.0f, 9.0f, 9.0f)) << "the checkpoint first";
}

TEST_F(DestroyableDeathTest, ARandomRespawnPointIsAnyMemberAlike)
{
    KYNDestroyableComponent* player = Victim(KYNDestroyableComponent::kDeathFade, true, true);
    const KYNOBJID members[] = {kNear, kFar, kZoneControl};
    // Member i stands at x = i + 1, so a position can be turned back into its index. Starting at 1
    // keeps the origin free: an x of 0 would give index -1 and fail the check below.
    for (size_t i = 0; i < std::size(members); ++i)
    {
        MakeProbe(members[i], u"Anywhere");
        AnswerOn<::GetPosition>(members[i],
                                [i](::GetPosition& where)
                                {
                                    where.pos = NiPoint3(static_cast<float>(i + 1), 0.0f, 0.0f);
                                    return true;
                                });
    }
    SetRespawnGroup anywhere;
    anywhere.respawnGroup = u"Anywhere";
    anywhere.findClosest = false;
    player->iSendMessage(anywhere);
    // A fixed seed makes the counts the same on every run, so the tolerance below cannot fail by
    // chance now and then.
    KynRandom::Get().Seed(2718);
    constexpr int kRespawns = 3000;
    int picks[3] = {};
    for (int n = 0; n < kRespawns; ++n)
    {
        NiPoint3 position;
        NiQuaternion rotation;
        player->GetRespawnData(position, rotation);
        const int member = static_cast<int>(position.x) - 1;
        ASSERT_TRUE(member >= 0 && member < 3) << position.x;
        ++picks[member];
    }
    // Each member should get about 1000 of the 3000 draws, give or take 150. The spread expected
    // of a fair pick is about 26, so the margin is wide for chance yet far too narrow for a member
    // drawn 1500 times.
    for (int count : picks)
    {
        // A third each; a last member picked for every draw past the end would come up half the time.
        EXPECT_NEAR(count, kRespawns / 3, kRespawns / 20) << ::testing::PrintToString(picks);
    }
}

TEST_F(DestroyableDeathTest, APlayerLosesCoinsOnDeath)
{
    struct Case
    {
        int64_t coins;
        int32_t lost; // 0: nothing dropped
    };
    // WorldConfig: fraction 0.1, min 100, max 500.
    const Case cases[] = {{50, 50}, {1000, 100}, {3000, 300}, {9000, 500}, {0, 0}};
    // Traced: 50 coins give 5, raised to the minimum of 100 and then capped at the 50 owned; 1000
    // give 100; 3000 give 300; 9000 give 900, cut to the maximum of 500; none give nothing.
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        created.clear();
        KYNDestroyableComponent* player = Victim(KYNDestroyableComponent::kDeathFade, true, true);
        const int64_t coins = c.coins;
        AnswerOn<::GetCurrency>(kVictim,
                                [coins](::GetCurrency& currency)
                                {
                                    currency.currency = coins;
                                    return true;
                                });
        Kill(*player, KillType::VIOLENT);
        // The loss may be spread over several dropped objects, so the total is compared and the
        // way it is split is left open.
        int32_t sum = 0;
        for (int32_t value : created)
        {
            sum += value;
        }
        EXPECT_EQ(sum, c.lost) << c.coins << " coins";
    }
}

TEST_F(DestroyableDeathTest, TheAttackStanceIsEnteredOnceAndLeftAfter15SecondsUnlessItem6086IsWorn)
{
    for (const bool worn : {false, true})
    {
        DeleteAllObjects();
        // The stance flag is static and outlives the objects. The first pass ends with it true,
        // and without this reset that value would carry over into the second.
        KYNDestroyableComponent::ResetProcessValues();
        clock.SetMs(1000);
        KYNDestroyableComponent* player = Victim(KYNDestroyableComponent::kDeathFade, true, true);
        AnswerOn<GetIsItemEquippedByZIM>(kVictim,
                                         [worn](GetIsItemEquippedByZIM& equipped)
                                         {
                                             // Says yes for item 6086 alone, so asking about
                                             // another item cannot keep the stance by accident.
                                             equipped.bEquipped = worn && equipped.ItemID == 6086;
                                             return true;
                                         });
        heard.clear();
        ShowAttack attack;
        player->iSendMessage(attack);
        RunFrame(0.1f);
        // The second frame shows that the stance is entered once: the animation set must not be
        // pushed again while the stance goes on.
        RunFrame(0.1f);
        EXPECT_EQ(Heard(kVictim, "SetAnimationSet").size(), worn ? 0u : 1u) << worn;
        EXPECT_FALSE(KYNDestroyableComponent::GetAttackStanceFlag()) << worn;
        // Brings the total to 15.2 s, past the 15 s limit. Leaving the stance pops the pushed set,
        // which is the second message with bPush=false and an empty name.
        RunFrame(15.0f);
        const std::vector<std::string> sets = Heard(kVictim, "SetAnimationSet");
        if (worn)
        {
            EXPECT_TRUE(sets.empty());
            EXPECT_FALSE(KYNDestroyableComponent::GetAttackStanceFlag()) << "the stance stays";
        }
        else
        {
            EXPECT_EQ(sets, (std::vector<std::string>{"920 SetAnimationSet{ bPush=true; strSet=attack;  }",
                                                      "920 SetAnimationSet{ bPush=false; strSet=;  }"}));
            EXPECT_TRUE(KYNDestroyableComponent::GetAttackStanceFlag());
        }
        // Holds in both passes: the timing ends after 15 s even when the worn item keeps the
        // stance itself.
        EXPECT_EQ(player->GetAttackStanceTime(), 0u);
    }
}

// An idle destroyable rests out of its object's frame walk; each thing that gives its run something to time
// or scan wakes it (the attack stance, a damaging hit, the tactical arc, a resurrection), its run then does
// as before, and it rests again once that is over.
TEST_F(DestroyableDeathTest, AnIdleDestroyableRestsAndEachThingItTimesWakesIt)
{
    clock.SetMs(1000);
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathStay);
    RunFrame(0.1f);
    EXPECT_TRUE(victim->IsResting()) << "idle";

    ShowAttack attack;
    // Handling the message wakes the component at once; the check comes before any frame has run.
    victim->iSendMessage(attack);
    EXPECT_FALSE(victim->IsResting()) << "the stance";
    RunFrame(0.1f);
    EXPECT_FALSE(victim->IsResting()) << "the stance timed";
    RunFrame(15.0f);
    EXPECT_EQ(victim->GetAttackStanceTime(), 0u);
    EXPECT_TRUE(victim->IsResting()) << "the stance over";

    OnHit hit;
    hit.statusChangeInfo.damage = 1;
    victim->iSendMessage(hit);
    EXPECT_FALSE(victim->IsResting()) << "a recent hit";
    // The hit still counts after 0.5 s and no longer after 1.1 s, so the time it is remembered
    // lies between the two.
    RunFrame(0.5f);
    EXPECT_FALSE(victim->IsResting()) << "the hit still recent";
    RunFrame(0.6f);
    EXPECT_TRUE(victim->IsResting()) << "the hit forgotten";

    ToggleTacArc toggle;
    victim->iSendMessage(toggle);
    EXPECT_FALSE(victim->IsResting()) << "the arc on";
    RunFrame(0.1f);
    EXPECT_FALSE(victim->IsResting()) << "the arc scans";
    // The same message switches the arc off again. A frame has to follow, as the component goes
    // back to rest in its run.
    victim->iSendMessage(toggle);
    RunFrame(0.1f);
    EXPECT_TRUE(victim->IsResting()) << "the arc off";

    // The stay behaviour matters here: the body is not deleted, so there is still an object to
    // resurrect.
    Kill(*victim, KillType::VIOLENT);
    RunFrame(0.1f);
    RequestResurrect request;
    victim->iSendMessage(request);
    ASSERT_NE(victim->GetResurrectStartTime(), 0u);
    EXPECT_FALSE(victim->IsResting()) << "resurrecting";
    RunFrame(0.1f);
    EXPECT_TRUE(victim->IsDead());
    RunFrame(2.0f);
    EXPECT_FALSE(victim->IsDead());
    EXPECT_EQ(victim->GetResurrectStartTime(), 0u);
    EXPECT_TRUE(victim->IsResting()) << "alive again";
    DeleteAllObjects();
}

// Counts the IsDead queries its object answers, as a notification request for them hears them.
class DeadQueries : public TestComponent
{
public:
    DeadQueries() : TestComponent("dead queries") {}
    bool Heard(KYNOBJID, GameMessageBase&)
    {
        ++count;
        return true;
    }
    int count = 0;
};

// Only a running attack stance or resurrection needs the owner's word on its death each frame; an idle
// object, alive or dead, asks nothing.
TEST_F(DestroyableDeathTest, TheOwnerIsAskedWhetherItIsDeadOnlyWhileAStanceOrAResurrectionIsTimed)
{
    clock.SetMs(1000);
    KYNDestroyableComponent* victim = Victim(KYNDestroyableComponent::kDeathStay);
    // Serves as the subscriber the notification request is registered under; it kills nobody in
    // this test.
    MakeProbe(kKiller);
    DeadQueries queries;
    victim->GetOwner()->receiveNotificationRequest(
        kKiller, IsDead::kID, KYNNotificationDelegate::Make(&queries, &DeadQueries::Heard));
    const auto queriesInAFrame = [this, &queries](float seconds)
    {
        // Set to zero right before the frame, so queries raised by the messages sent between
        // frames are left out.
        queries.count = 0;
        RunFrame(seconds);
        return queries.count;
    };
    EXPECT_EQ(queriesInAFrame(0.1f), 0) << "idle";

    ShowAttack attack;
    victim->iSendMessage(attack);
    EXPECT_EQ(queriesInAFrame(0.1f), 1) << "in the attack stance";
    // One query for a frame of 15 s as for one of 0.1 s: the cost goes by frames, not by time. The
    // frame that ends the stance still asks, because the stance was being timed when it began.
    EXPECT_EQ(queriesInAFrame(15.0f), 1) << "the stance's last frame";
    EXPECT_EQ(victim->GetAttackStanceTime(), 0u);
    EXPECT_EQ(queriesInAFrame(0.1f), 0) << "the stance over";

    Kill(*victim, KillType::VIOLENT);
    EXPECT_EQ(queriesInAFrame(0.1f), 0) << "dead";
    RequestResurrect request;
    victim->iSendMessage(request);
    ASSERT_NE(victim->GetResurrectStartTime(), 0u);
    EXPECT_EQ(queriesInAFrame(0.1f), 1) << "resurrecting";
    EXPECT_EQ(queriesInAFrame(2.0f), 1) << "the resurrection's last frame";
    EXPECT_FALSE(victim->IsDead());
    EXPECT_EQ(queriesInAFrame(0.1f), 0) << "alive again";
    // The delegate points at the local queries object, so the destroyable holding it is removed
    // before that object goes out of scope.
    DeleteAllObjects();
}
} // namespace
