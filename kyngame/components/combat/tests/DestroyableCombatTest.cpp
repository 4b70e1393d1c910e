// The destroyable's combat side: friend or enemy by faction, player-versus-player and enemy preconditions,
// the enemies' pick type, the tactical-arc highlight, the damage calculation and the hits.
#include "DestroyableWorld.h"

#include "kyngame/KYNMsg5007.h"

#include "gamemessages/AddDamageReduction.h"
#include "gamemessages/CheckDamageResults.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetImmunity.h"
#include "gamemessages/SetShielded.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/ToggleTacArc.h"

#include <gtest/gtest.h>

namespace
{
// The numbers also stand as literals in the expected texts, such as "911 EnableHighlight" or
// dealer=913, so changing one here means changing those as well.
constexpr KYNOBJID kSelf = 910;
constexpr KYNOBJID kTarget = 911;
constexpr KYNOBJID kOther = 912;
constexpr KYNOBJID kAttacker = 913;

// Self is the destroyable under test; targets and attackers are probes that only answer or record
// messages. The recorded lines begin with the receiver's ID, which shows who got what.
class DestroyableCombatTest : public DestroyableWorldTest
{
protected:
    // Each flag switches on one part of the recipe. Without any of them it is a plain object that
    // is neither a player nor able to hold status effects.
    KYNDestroyableComponent* Self(bool local = false, bool human = false, bool effects = false)
    {
        Recipe recipe;
        recipe.id = kSelf;
        recipe.localPlayer = local;
        recipe.humanPlayer = human;
        recipe.statusEffects = effects;
        return MakeDestroyable(recipe);
    }
    // A target that answers its faction and its enemy preconditions.
    void Target(KYNOBJID id, int32_t faction, const std::u16string& preconditions = u"")
    {
        MakeProbe(id);
        // The handlers capture the faction and the conditions by value, since they are called long
        // after Target has returned.
        AnswerOn<GetFaction>(id,
                             [faction](GetFaction& ask)
                             {
                                 ask.faction = faction;
                                 return true;
                             });
        AnswerOn<::GetEnemyPreconditions>(id,
                                          [preconditions](::GetEnemyPreconditions& ask)
                                          {
                                              ask.conditions = preconditions;
                                              return true;
                                          });
    }
    // A source faction of -2 stands for the object's own. The message is always expected to be
    // handled: the return value says that there was an answer, and the enemy field says what it
    // was.
    bool AskEnemy(KYNDestroyableComponent& self, KYNOBJID target, int32_t sourceFaction = -2,
                  int32_t targetsFaction = 0)
    {
        IsEnemy ask;
        ask.targetID = target;
        ask.sourceFaction = sourceFaction;
        ask.targetsFaction = targetsFaction;
        EXPECT_TRUE(self.isEnemy(ask));
        return ask.enemy;
    }
};

// The lists work in two ways: that of faction 1 names its enemies and that of faction 8 its
// friends.
TEST_F(DestroyableCombatTest, CheckEnemyReadsTheFactionLists)
{
    KYNDestroyableComponent* self = Self();
    struct Case
    {
        int32_t source, target;
        bool enemy;
        const char* why;
    };
    // Having no faction is not the same as having a faction without a row: source -1 is nobody's
    // enemy, while source 5, which has no row, is the enemy of every valid faction. Faction 8
    // names 1 as a friend, so 3 is an enemy, and so is 99 without a row of its own.
    const Case cases[] = {
        {1, 4, true, "listed as an enemy"},
        {1, 6, true, "listed as an enemy"},
        {1, 7, false, "not listed"},
        {4, 4, false, "the same faction"},
        {-1, 4, false, "no source faction"},
        {1, -1, false, "no target faction"},
        {5, 1, true, "a source without a row is every valid faction's enemy"},
        {8, 1, false, "a friendly list names friends"},
        {8, 3, true, "a friendly list makes every faction not listed an enemy"},
        {8, 99, true, "also one without a row"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(self->checkEnemy(c.source, c.target), c.enemy) << c.source << " against " << c.target << ": " << c.why;
    }
    // Still three entries after lookups for 5 and 99, so asking about an unknown faction must not
    // insert one.
    EXPECT_EQ(KYNDestroyableComponent::GetFactionTable().size(), 3u) << "filled once from the table";
}

// With target 0 no other object is asked, and the two factions in the message decide.
TEST_F(DestroyableCombatTest, IsEnemyWithoutATargetComparesTheGivenFactions)
{
    KYNDestroyableComponent* self = Self(); // faction 4 from its row
    EXPECT_TRUE(AskEnemy(*self, 0, -2, 1)) << "-2 stands for the object's own faction";
    EXPECT_FALSE(AskEnemy(*self, 0, 1, 7));
    EXPECT_TRUE(AskEnemy(*self, 0, 1, 6));
    // Factions 1 and 7 alone would give false, as above. The flag that was already set has to
    // survive, so several answers to one message can only add enmity.
    IsEnemy already;
    already.enemy = true;
    already.sourceFaction = 1;
    already.targetsFaction = 7;
    self->isEnemy(already);
    EXPECT_TRUE(already.enemy) << "an enemy is never made a friend";
}

// The same pair gives different results as answers are added: kOther shares faction 4 with the
// object and is no enemy until the player-versus-player answer names it as a valid target.
TEST_F(DestroyableCombatTest, IsEnemyAsksPVPFirstThenPreconditionsThenFactions)
{
    KYNDestroyableComponent* self = Self(false, true);
    Target(kTarget, 1);
    EXPECT_TRUE(AskEnemy(*self, kTarget)) << "faction 4 against 1";
    Target(kOther, 4);
    EXPECT_FALSE(AskEnemy(*self, kOther));
    AnswerOn<IsValidPVPTarget>(kSelf,
                               [](IsValidPVPTarget& pvp)
                               {
                                   pvp.bValid = pvp.targetID == kOther;
                                   return true;
                               });
    EXPECT_TRUE(AskEnemy(*self, kOther)) << "a valid player-versus-player target";
    // The handler above answers false for 999, and no object is there to give a faction, so the
    // result stays false.
    EXPECT_FALSE(AskEnemy(*self, 999)) << "nobody answers for an object that is not there";
}

// The text "1|2,3" has two groups, split by the comma: 1 or 2, and 3. Passing both groups makes
// the target no enemy; failing either makes it one. So {1, 3} gives false, and {3} gives true
// because the first group fails.
TEST_F(DestroyableCombatTest, EnemyPreconditionsOfTwoGroupsDecideWithoutTheFactions)
{
    KYNDestroyableComponent* self = Self();
    // The target has the object's own faction, 4, so by the factions it would never be an enemy;
    // each true below comes from the preconditions.
    Target(kTarget, 4, u"1|2,3");
    struct Case
    {
        std::set<int32_t> passing;
        bool enemy;
    };
    const Case cases[] = {
        {{1, 3}, false}, {{2, 3}, false}, {{1, 2, 3}, false}, {{3}, true}, {{1}, true}, {{}, true},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> asked;
        // Installed anew in each round, because the handler refers to the case and the list of
        // that round.
        AnswerOn<CheckPrecondition>(kSelf,
                                    [&c, &asked](CheckPrecondition& check)
                                    {
                                        asked.push_back(check.PreconditionID);
                                        check.bPass = c.passing.count(check.PreconditionID) != 0;
                                        return true;
                                    });
        EXPECT_EQ(AskEnemy(*self, kTarget), c.enemy) << ::testing::PrintToString(c.passing);
        if (c.passing == std::set<int32_t>{1, 3})
        {
            // The first group is settled by 1, so 2 is never asked and the second group follows at
            // once with 3.
            EXPECT_EQ(asked, (std::vector<int32_t>{1, 3})) << "the first passing id of a group is enough";
        }
    }
}

// An object that is the local player's enemy offers pick type 7 at priority 0.2, but only where
// the message does not already carry a higher priority.
TEST_F(DestroyableCombatTest, EnemiesOfTheLocalPlayerTakeTheEnemyPickType)
{
    KYNDestroyableComponent* self = Self();
    Target(kTarget, 1);
    GetPriorityPickListType pick;
    self->iSendMessage(pick);
    EXPECT_EQ(pick.ePickType, -1) << "no local player";
    SetLocalPlayer(kTarget);
    // The same message can be sent again, because the first send changed nothing in it.
    self->iSendMessage(pick);
    EXPECT_EQ(pick.ePickType, 7);
    EXPECT_FLOAT_EQ(pick.fCurrentPickTypePriority, 0.2f);
    GetPriorityPickListType higher;
    // 0.5 is above the 0.2 on offer, so the pick type stays at -1.
    higher.fCurrentPickTypePriority = 0.5f;
    self->iSendMessage(higher);
    EXPECT_EQ(higher.ePickType, -1);
}

// Enabling the arc makes the component look for targets in it on its own clock. Enemies that come
// in are highlighted once and get the highlight removed when they are no longer inside.
TEST_F(DestroyableCombatTest, TheTacArcHighlightsEnemiesInsideAndLetsGoOfThemEvery1500Ms)
{
    KYNDestroyableComponent* self = Self(true, true);
    Target(kTarget, 1);
    Target(kOther, 4);
    std::set<KYNOBJID> inside = {kTarget, kOther};
    // The handler refers to the set itself, so clearing the set later empties the arc for the next
    // check.
    iface.answers[KYNMsg5007::kID] = [&inside](BaseMessage& message)
    {
        auto& arc = static_cast<KYNMsg5007&>(message);
        for (KYNOBJID id : inside)
        {
            arc.results[id] = {0.0f, 1.0f};
        }
        return true;
    };
    ToggleTacArc toggle;
    self->iSendMessage(toggle);
    ASSERT_TRUE(self->IsTacArcEnabled());
    // Takes the highlight lines and then empties the whole record, so each call returns only what
    // came since the previous one.
    auto highlights = [this]
    {
        std::vector<std::string> lines;
        for (const std::string& line : heard)
        {
            if (line.find("Highlight{") != std::string::npos)
            {
                lines.push_back(line);
            }
        }
        heard.clear();
        return lines;
    };
    RunFrame(0.1f); // the clock starts
    // Exactly 1,500 ms after the clock's start is not enough, as the interval has to be exceeded.
    // The next 0.1 seconds bring it to 1,600 and the check runs.
    RunFrame(1.5f);
    EXPECT_TRUE(highlights().empty()) << "not more than 1,500 ms yet";
    RunFrame(0.1f);
    EXPECT_EQ(highlights(), (std::vector<std::string>{"911 EnableHighlight{ alpha=1; blue=0; green=0; red=1;  }"})) << "the friend stays plain";
    // The check runs again with the same objects inside, and an enemy that is already highlighted
    // gets no second message.
    RunFrame(1.6f);
    EXPECT_TRUE(highlights().empty()) << "highlighted once";
    inside.clear();
    // The target has left, so this check takes the highlight off and drops it from the component's
    // list of targets.
    RunFrame(1.6f);
    EXPECT_EQ(highlights(), (std::vector<std::string>{"911 DisableHighlight{  }"}));
    EXPECT_TRUE(self->GetTacArcTargets().empty());
}

// Immunity or a shield stops the damage first. Then the reduction applies with a floor of 1, then
// absorption, then armour, and the rest comes off the health. The result separates these parts:
// damage is only what reached the health.
TEST_F(DestroyableCombatTest, TheDamageCalculationTakesShieldReductionAbsorptionAndArmourInOrder)
{
    struct Case
    {
        const char* name;
        int32_t health, armor, absorption, reduction;
        float maxHealth;
        bool immune, shielded;
        StatusChangeInfo in;
        int32_t damage, armorDamage, absorbed, heal, healthAfter, armorAfter, absorptionAfter;
    };
    auto info = [](int32_t damage, int32_t heal = 0)
    {
        StatusChangeInfo i;
        i.damage = damage;
        i.healing = heal;
        return i;
    };
    // In "absorption then armour" the 9 points lose 2 to absorption and 4 to armour, so 3 reach
    // the health: 20 becomes 17. In "reduction floor 1" 5 less 9 still leaves 1. In "heal capped
    // by the maximum" 9 points are offered at 15 of 20, and only the 5 that fit are reported. In
    // "heal and damage" 15 plus 2 less 3 gives 14.
    const Case cases[] = {
        {"plain", 20, 0, 0, 0, 20.0f, false, false, info(5), 5, 0, 0, 0, 15, 0, 0},
        {"shielded", 20, 0, 0, 0, 20.0f, false, true, info(5), 0, 0, 0, 0, 20, 0, 0},
        {"immune before reduction", 20, 0, 0, 9, 20.0f, true, false, info(5), 0, 0, 0, 0, 20, 0, 0},
        {"reduction floor 1", 20, 0, 0, 9, 20.0f, false, false, info(5), 1, 0, 0, 0, 19, 0, 0},
        {"absorption takes it all", 20, 4, 10, 0, 20.0f, false, false, info(6), 0, 0, 6, 0, 20, 4, 4},
        {"absorption then armour", 20, 4, 2, 0, 20.0f, false, false, info(9), 3, 4, 2, 0, 17, 0, 0},
        {"armour counts only what it lost", 20, 3, 0, 0, 20.0f, false, false, info(2), 0, 2, 0, 0, 20, 1, 0},
        {"heal capped by the maximum", 15, 0, 0, 0, 20.0f, false, false, info(0, 9), 0, 0, 0, 5, 20, 0, 0},
        {"heal and damage", 15, 0, 0, 0, 20.0f, false, false, info(3, 2), 3, 0, 0, 2, 14, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new object for each case, since immunity, shield and reduction are sent as messages
        // and would otherwise carry over and add up.
        DeleteAllObjects();
        KYNDestroyableComponent* self = Self();
        // The statistics are changed in a copy and written back in one go, before any of the
        // modifiers below.
        sEntity stats = self->GetStats();
        stats.health = c.health;
        stats.maxHealth = c.maxHealth;
        stats.armor = c.armor;
        stats.maxArmor = 10.0f;
        stats.damageAbsorption = c.absorption;
        self->SetEntity(stats, false);
        SetImmunity immunity;
        immunity.immunity = c.immune;
        self->iSendMessage(immunity);
        SetShielded shield;
        shield.bShielded = c.shielded;
        self->iSendMessage(shield);
        AddDamageReduction reduction;
        reduction.reductionToAdd = c.reduction;
        self->iSendMessage(reduction);

        // The prediction gets its own copy of the input and runs before the real change, so both
        // start from the same statistics and must give the same result.
        CheckDamageResults predicted;
        predicted.statusChangeInfo = c.in;
        self->iSendMessage(predicted);
        EXPECT_EQ(self->GetStats().health, c.health) << c.name << ": the prediction changes nothing";

        // The call writes its results into the structure that it is given, so it needs a copy; the
        // case itself is constant.
        StatusChangeInfo applied = c.in;
        self->ApplyStatusChangeInfo(applied, true);
        for (const StatusChangeInfo* result : {&predicted.statusChangeInfo, &applied})
        {
            EXPECT_EQ(result->damage, c.damage) << c.name;
            EXPECT_EQ(result->armorDamage, c.armorDamage) << c.name;
            EXPECT_EQ(result->absorbedDamage, c.absorbed) << c.name;
            EXPECT_EQ(result->healing, c.heal) << c.name;
        }
        EXPECT_EQ(self->GetStats().health, c.healthAfter) << c.name;
        EXPECT_EQ(self->GetStats().armor, c.armorAfter) << c.name;
        EXPECT_EQ(self->GetStats().damageAbsorption, c.absorptionAfter) << c.name;
    }
}

// Neither damage nor healing has an effect on a dead object: the health stays at 30 and both
// amounts are reported as 0.
TEST_F(DestroyableCombatTest, AHitOnADeadObjectChangesNothingAndIsStillReported)
{
    KynNameValue dead;
    dead.SetBool(u"dead", true);
    Recipe recipe;
    recipe.id = kSelf;
    recipe.configData = dead;
    KYNDestroyableComponent* self = MakeDestroyable(recipe);
    MakeProbe(kAttacker);
    // Drops what was recorded while the objects were made, as the whole list is compared below.
    heard.clear();
    OnHit hit;
    hit.attacker = kAttacker;
    hit.statusChangeInfo.damage = 5;
    hit.statusChangeInfo.healing = 3;
    self->iSendMessage(hit);
    EXPECT_EQ(self->GetStats().health, 30);
    const std::string result = "HitOrHealResult{ armorDamageDealt=0; dealer=913; healingDealt=0; "
                               "lifeDamageDealt=0; receiver=910; statusChangeInfo=StatusChangeInfo (];  }";
    // The object leaves standby even for a hit without effect. After that the same result goes
    // first to the receiver, 910, and then to the dealer, 913.
    EXPECT_EQ(heard, (std::vector<std::string>{"910 LeaveStandbyMode{  }", "910 " + result, "913 " + result}));
    EXPECT_EQ(hit.statusChangeInfo.targetWasDead, 1);
}

// The first hit of 4 is taken wholly by the 7 points of armour and leaves 3. The second of 10 uses
// up those 3, and the other 7 reach the health: 30 becomes 23.
TEST_F(DestroyableCombatTest, AHitThatHurtsGivesImmunityHelpAndResultsToBothSides)
{
    KYNDestroyableComponent* self = Self(true, true, true);
    MakeProbe(kAttacker);
    // Fixes the time that the hit is expected to be recorded with.
    clock.SetMs(500);
    heard.clear();
    OnHit hit;
    hit.attacker = kAttacker;
    hit.statusChangeInfo.damage = 4;
    hit.statusChangeInfo.changeType = 0;
    self->iSendMessage(hit);
    EXPECT_EQ(self->GetStats().health, 30) << "the armour of 7 takes it";
    EXPECT_EQ(hit.statusChangeInfo.armorDamage, 4);
    EXPECT_EQ(self->GetRecentHitTimes(), (std::list<uint32_t>{500}));
    // The immunity arrives as a live status effect, so the object has to be made with its
    // status-effect component.
    ASSERT_EQ(statusEffects[kSelf]->runner.Live().size(), 1u) << "immunity after armour damage";
    EXPECT_TRUE(Heard(kSelf, "Help").empty()) << "no life damage, no hint";
    EXPECT_EQ(Heard(kAttacker, "HitOrHealResult").size(), 1u);

    // The first hit wrote its results into this structure. It is reset so that the second hit
    // starts from clean input.
    hit.statusChangeInfo = StatusChangeInfo();
    hit.statusChangeInfo.damage = 10;
    self->iSendMessage(hit);
    EXPECT_EQ(self->GetStats().health, 23);
    // The hint comes only now, with the first damage to life.
    EXPECT_EQ(Heard(kSelf, "Help"), (std::vector<std::string>{"910 Help{ iHelpID=9;  }"}));
    // The record was not emptied between the hits, so two results on each side mean one per hit.
    EXPECT_EQ(Heard(kSelf, "HitOrHealResult").size(), 2u);
    EXPECT_EQ(Heard(kAttacker, "HitOrHealResult").size(), 2u);
}

// A killing hit that is flagged as the client's own smashes the object at once, without result
// messages to either side.
TEST_F(DestroyableCombatTest, TheLocalPlayersKillingHitSmashesASmashableAtOnceAndSendsNoResults)
{
    KynNameValue smashable;
    smashable.SetBool(u"is_smashable", true);
    Recipe recipe;
    recipe.id = kSelf;
    recipe.configData = smashable;
    KYNDestroyableComponent* self = MakeDestroyable(recipe);
    MakeProbe(kAttacker);
    clock.SetMs(200);
    heard.clear();
    OnHit hit;
    hit.attacker = kAttacker;
    hit.bClientHit = true;
    // Far above the object's health, so the hit is certain to kill.
    hit.statusChangeInfo.damage = 100;
    self->iSendMessage(hit);
    EXPECT_EQ(hit.statusChangeInfo.killed, 1);
    EXPECT_TRUE(self->IsLocallySmashed());
    // The time is the clock's value when the hit was handled, set to 200 above.
    EXPECT_EQ(self->GetLocalSmashTime(), 200u);
    // The smashed object's physics are switched off exactly once.
    EXPECT_EQ(Heard(kSelf, "ActivatePhysics"), (std::vector<std::string>{"910 ActivatePhysics{ bActivate=false;  }"}));
    EXPECT_TRUE(Heard(kSelf, "HitOrHealResult").empty());
    EXPECT_TRUE(Heard(kAttacker, "HitOrHealResult").empty());
    ::IsDead dead;
    // Asked by message as other components would ask, so the local smash has to show in the answer
    // and not only in the component's own flag.
    self->iSendMessage(dead);
    EXPECT_TRUE(dead.bDead) << "a local smash counts as dead";
}
} // namespace
