// The destroyable's stats: the record's clamps and change groups, the HUD and the triggers, loading from the
// game data and the configuration, the replicated block, the stat messages, and the report and editor rows.
#include "DestroyableWorld.h"

#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/AddDamageReduction.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetMaxArmor.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/ModifyDamageAbsorption.h"
#include "gamemessages/ModifyHealth.h"
#include "gamemessages/ModifyMaxArmor.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RemoveDamageReduction.h"
#include "gamemessages/SetHealth.h"
#include "gamemessages/SetMaxHealth.h"
#include "gamemessages/SetOnTeam.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The ids appear as text in expected lines such as "900 SetFaction" and "902
// SetRegistrationForUIUpdate", so the two have to change together.
constexpr KYNOBJID kCrate = 900;
constexpr KYNOBJID kPlayer = 901;
constexpr KYNOBJID kTeammate = 902;

// Builds a record whose base maxima equal its maxima. Fields not named here, such as faction and
// damageAbsorption, keep the defaults of sEntity.
sEntity Record(int32_t health, float maxHealth, int32_t armor = 0, float maxArmor = 0.0f,
               int32_t imagination = 0, float maxImagination = 0.0f)
{
    sEntity record;
    record.health = health;
    record.maxHealth = maxHealth;
    record.baseMaxHealth = maxHealth;
    record.armor = armor;
    record.maxArmor = maxArmor;
    record.baseMaxArmor = maxArmor;
    record.imagination = imagination;
    record.maxImagination = maxImagination;
    record.baseMaxImagination = maxImagination;
    return record;
}

// The replicated block as the server writes it: rows 1 to 12, then the dead bit and the explode factor when
// the update is the first one.
struct Block
{
    // These values differ from those of the template row (health 30, armour 7, imagination 12), so
    // a stat that was not read from the block shows up as a wrong number. The faction is the row's
    // own 4, and cases about the faction set another.
    int32_t health = 20;
    float maxHealth = 25.0f;
    int32_t armor = 3;
    float maxArmor = 4.0f;
    int32_t imagination = 5;
    float maxImagination = 6.0f;
    int32_t absorption = 2;
    bool immune = true;
    bool shielded = false;
    int32_t faction = 4;
    bool smashable = false;
    bool dead = false;
    float explodeFactor = 2.5f;

    void Write(BitStream& stream, bool initial) const
    {
        // A single bit ahead of the values; it counts towards the block's length.
        stream.Write(true);
        stream.Write(health);
        stream.Write(maxHealth);
        stream.Write(armor);
        stream.Write(maxArmor);
        stream.Write(imagination);
        stream.Write(maxImagination);
        stream.Write(absorption);
        stream.Write(immune);
        stream.Write(shielded);
        stream.Write(faction);
        stream.Write(smashable);
        if (initial)
        {
            stream.Write(dead);
            // The factor is there only for a smashable object, so a reader has to know the
            // smashable bit before it can tell how long the first block is.
            if (smashable)
            {
                stream.Write(explodeFactor);
            }
        }
    }
};

// The first bits of the written stream.
std::vector<uint8_t> Prefix(BitStream& whole, uint32_t bits)
{
    // Rounds up to whole bytes: 8 bits give 1 byte and 9 give 2. The last byte may therefore hold
    // bits beyond the cut, and the caller has to set the exact length itself.
    return std::vector<uint8_t>(whole.GetData(), whole.GetData() + (bits + 7) / 8);
}

class DestroyableStatsTest : public DestroyableWorldTest
{
protected:
    KYNDestroyableComponent* Crate(const KynNameValue& config = KynNameValue())
    {
        Recipe recipe;
        recipe.id = kCrate;
        recipe.configData = config;
        return MakeDestroyable(recipe);
    }
    KYNDestroyableComponent* Player(bool local = true)
    {
        Recipe recipe;
        // The id follows the flag, so a local player and a teammate can exist side by side in one
        // case. Both are human players.
        recipe.id = local ? kPlayer : kTeammate;
        recipe.localPlayer = local;
        recipe.humanPlayer = true;
        return MakeDestroyable(recipe);
    }
};

// Each value is capped by the maximum as given, before that maximum is itself held to 9,999. A
// stored value can therefore be larger than its stored maximum, and code that divides one by the
// other must allow for it.
TEST_F(DestroyableStatsTest, SetEntityClampsTheMaximaAndCapsEachValueByTheMaximumTheRecordGave)
{
    struct Case
    {
        const char* name;
        sEntity in;
        int32_t health, armor, imagination, absorption;
        float maxHealth, maxArmor, maxImagination;
    };
    sEntity huge = Record(20000, 20000.0f, 5, 10.0f, 3, 3.0f);
    sEntity negative = Record(-5, 10.0f, -1, 10.0f, -9, 10.0f);
    negative.damageAbsorption = -3;
    // Health meets NaN and armour plus infinity, while imagination meets minus infinity, which
    // counts as a negative maximum and leaves 0 for both the value and its maximum.
    sEntity notNumbers =
        Record(50, std::numeric_limits<float>::quiet_NaN(), 7000, std::numeric_limits<float>::infinity(), 4,
               -std::numeric_limits<float>::infinity());
    sEntity absorbing = Record(8, 10.0f);
    absorbing.damageAbsorption = 6;
    // In the case below the maximum given, armour of 12,000 against a maximum of 11,000 is stored
    // as 11,000, while the maximum itself goes down to 9,999.
    const Case cases[] = {
        // The maximum of 20,000 is held to 9,999; the health of 20,000 is capped by the 20,000 given.
        {"over the ceiling", huge, 20000, 5, 3, 0, 9999.0f, 10.0f, 3.0f},
        {"negatives", negative, 0, 0, 0, 0, 10.0f, 10.0f, 10.0f},
        // A maximum of no number caps at 0; an infinite one caps nothing.
        {"NaN and infinite maxima", notNumbers, 0, 7000, 0, 0, 0.0f, 9999.0f, 0.0f},
        {"below the maximum given", Record(150, 150.0f, 12000, 11000.0f), 150, 11000, 0, 0, 150.0f, 9999.0f,
         0.0f},
        {"absorption kept", absorbing, 8, 0, 0, 6, 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        KYNDestroyableComponent* crate = Crate();
        crate->SetEntity(c.in, false);
        const sEntity& stored = crate->GetStats();
        EXPECT_EQ(stored.health, c.health) << c.name;
        EXPECT_EQ(stored.armor, c.armor) << c.name;
        EXPECT_EQ(stored.imagination, c.imagination) << c.name;
        EXPECT_EQ(stored.damageAbsorption, c.absorption) << c.name;
        EXPECT_FLOAT_EQ(stored.maxHealth, c.maxHealth) << c.name;
        EXPECT_FLOAT_EQ(stored.maxArmor, c.maxArmor) << c.name;
        EXPECT_FLOAT_EQ(stored.maxImagination, c.maxImagination) << c.name;
        // Record sets the base maximum equal to the maximum, so the same clamp must show in both.
        EXPECT_FLOAT_EQ(stored.baseMaxHealth, c.maxHealth) << c.name;
    }
}

// An initial record tells all three groups even when no value differs. A later one tells the
// groups that changed, always health, then armour, then imagination. A changed faction touches
// neither HUD nor triggers but still redraws the name billboard, and the return value says whether
// that happened.
TEST_F(DestroyableStatsTest, SetEntityTellsTheChangedGroupsInOrderAndTheHudOnlyForTheLocalPlayer)
{
    struct Case
    {
        const char* name;
        bool local;
        sEntity change;
        bool initial;
        std::vector<std::string> hud;
        std::vector<std::string> triggers;
        bool billboard;
    };
    // Each group has its own number, so a value told under the wrong stat would show.
    const sEntity start = Record(10, 10.0f, 4, 4.0f, 2, 2.0f);
    sEntity armourOnly = start;
    armourOnly.armor = 1;
    sEntity factionOnly = start;
    factionOnly.faction = 9;
    const std::string healthTrigger =
        "CheckTriggersAndFireIfNeeded{ Stat=HEALTH; StatValue=10; TotalValue=10;  }";
    const std::string armourTrigger =
        "CheckTriggersAndFireIfNeeded{ Stat=ARMOR; StatValue=4; TotalValue=4;  }";
    const std::string imaginationTrigger =
        "CheckTriggersAndFireIfNeeded{ Stat=IMAGINATION; StatValue=2; TotalValue=2;  }";
    const Case cases[] = {
        {"initial local",
         true,
         start,
         true,
         {"SetHealth health=10 healthMax=10", "SetArmor armor=4 armorMax=4",
          "SetImagination imagination=2 imaginationMax=2"},
         {healthTrigger, armourTrigger, imaginationTrigger},
         true},
        {"initial other", false, start, true, {}, {healthTrigger, armourTrigger, imaginationTrigger}, true},
        {"armour only",
         true,
         armourOnly,
         false,
         {"SetArmor armor=1 armorMax=4"},
         {"CheckTriggersAndFireIfNeeded{ Stat=ARMOR; StatValue=1; TotalValue=4;  }"},
         true},
        {"faction only", true, factionOnly, false, {}, {}, true},
        {"nothing", true, start, false, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        KYNDestroyableComponent* object = c.local ? Player() : Crate();
        const KYNOBJID id = c.local ? kPlayer : kCrate;
        // Brings the object to the starting record first. What this call tells is cleared below,
        // so just the change under test is counted.
        object->SetEntity(start, false);
        hud.clear();
        heard.clear();
        AnswerOn<ReRenderNameBillboard>(id, [](ReRenderNameBillboard&) { return true; });
        EXPECT_EQ(object->SetEntity(c.change, c.initial), c.billboard) << c.name;
        EXPECT_EQ(hud, c.hud) << c.name;
        std::vector<std::string> triggers;
        for (const std::string& line : Heard(id, "CheckTriggersAndFireIfNeeded"))
        {
            // Cuts off the leading object id: "901 CheckTriggersAndFireIfNeeded{...}" becomes the
            // part after the space, so one expected text serves both the player and the crate.
            triggers.push_back(line.substr(line.find(' ') + 1));
        }
        EXPECT_EQ(triggers, c.triggers) << c.name;
        EXPECT_EQ(Heard(id, "ReRenderNameBillboard").size(), c.billboard ? 1u : 0u) << c.name;
    }
}

// Each SetEntity keeps the record it replaces if that one still had health. Going from 10 to 4
// keeps 10, going from 4 to 0 keeps 4, and going from 0 to 7 keeps nothing new, so 4 remains.
TEST_F(DestroyableStatsTest, SetEntityKeepsTheLastRecordThatStillHadHealth)
{
    KYNDestroyableComponent* crate = Crate();
    crate->SetEntity(Record(10, 10.0f), false);
    crate->SetEntity(Record(4, 10.0f), false);
    EXPECT_EQ(crate->GetSavedStats().health, 10);
    crate->SetEntity(Record(0, 10.0f), false);
    EXPECT_EQ(crate->GetSavedStats().health, 4);
    crate->SetEntity(Record(7, 10.0f), false);
    EXPECT_EQ(crate->GetSavedStats().health, 4) << "a record without health is not kept";
}

TEST_F(DestroyableStatsTest, TheStatMessagesChangeTheRecordThroughSetEntity)
{
    KYNDestroyableComponent* crate = Crate();
    crate->SetEntity(Record(10, 20.0f, 2, 8.0f), false);
    SetHealth set;
    set.health = 15;
    EXPECT_TRUE(crate->iSendMessage(set));
    ModifyHealth hurt;
    // 15 - 40 would be -25; the clamp in SetEntity makes it 0.
    hurt.amount = -40;
    crate->iSendMessage(hurt);
    EXPECT_EQ(crate->GetStats().health, 0) << "never below 0";
    SetMaxHealth maximum;
    maximum.health = 12;
    crate->iSendMessage(maximum);
    EXPECT_FLOAT_EQ(crate->GetStats().maxHealth, 12.0f);
    // SetMaxHealth moves the current maximum alone, whereas ModifyMaxArmor below raises the
    // current and the base maximum together, from 8 to 11.
    EXPECT_FLOAT_EQ(crate->GetStats().baseMaxHealth, 20.0f) << "the base maximum stays";
    ModifyMaxArmor more;
    more.amount = 3;
    crate->iSendMessage(more);
    EXPECT_FLOAT_EQ(crate->GetStats().maxArmor, 11.0f);
    EXPECT_FLOAT_EQ(crate->GetStats().baseMaxArmor, 11.0f);
    ModifyDamageAbsorption absorb;
    // The absorption starts at 0, so taking 5 away has to stop at 0.
    absorb.modifyAmount = -5;
    crate->iSendMessage(absorb);
    EXPECT_EQ(crate->GetStats().damageAbsorption, 0);

    GetMaxArmor askArmor;
    crate->iSendMessage(askArmor);
    EXPECT_EQ(askArmor.armor, 11);
    AddDamageReduction reduce;
    reduce.reductionToAdd = 3;
    crate->iSendMessage(reduce);
    RemoveDamageReduction unreduce;
    // Takes away more than the 3 added before, to reach the lower limit instead of -2.
    unreduce.reductionToRemove = 5;
    crate->iSendMessage(unreduce);
    EXPECT_EQ(crate->GetDamageReduction(), 0) << "never below 0";
    HasComponentType has;
    has.iComponent = 7;
    crate->iSendMessage(has);
    EXPECT_TRUE(has.bHasComponent);

    GetConfigData config;
    crate->iSendMessage(config);
    // The configuration gives the base maximum of 20, not the current 12 set above. For armour the
    // two are equal, so health is the stat that shows the difference.
    EXPECT_EQ(config.configData.GetInt32(u"health.max"), 20);
    EXPECT_EQ(config.configData.GetInt32(u"armor.max"), 11);
    EXPECT_FALSE(config.configData.GetBool(u"dead"));
    // Tells a stored false from a key that is missing.
    EXPECT_TRUE(config.configData.HasKey(u"dead"));
}

// Loading ---------------------------------------------------------------------------------------------------

TEST_F(DestroyableStatsTest, TheTemplateRowGivesTheStatsAndSettings)
{
    // Nothing is configured and no setter is called, so what follows is what loading took from the
    // game data for the default recipe.
    KYNDestroyableComponent* crate = Crate();
    const sEntity& stats = crate->GetStats();
    EXPECT_EQ(stats.health, 30);
    EXPECT_FLOAT_EQ(stats.maxHealth, 30.0f);
    EXPECT_EQ(stats.armor, 7) << "the armour column is a float, truncated";
    EXPECT_FLOAT_EQ(stats.baseMaxArmor, 7.0f);
    EXPECT_EQ(stats.imagination, 12);
    EXPECT_EQ(stats.faction, 4);
    EXPECT_EQ(stats.level, 3);
    EXPECT_EQ(crate->GetCurrencyIndex(), 2);
    EXPECT_EQ(crate->GetLootMatrixIndex(), 5);
    EXPECT_EQ(crate->GetDeathBehavior(), KYNDestroyableComponent::kDeathStay);
    EXPECT_TRUE(crate->IsNPC());
    EXPECT_EQ(crate->GetAttackPriority(), 6);
    EXPECT_FALSE(crate->IsSmashable());
    EXPECT_FLOAT_EQ(crate->GetGlobalImmunityTime(), 1.5f);
    EXPECT_TRUE(crate->IsActive());
    EXPECT_FLOAT_EQ(crate->GetBaseFloat(), 0.2f);
}

TEST_F(DestroyableStatsTest, ConfigurationDataWinsOverTheRow)
{
    // The row gives health 30, faction 4, loot matrix 5 and not smashable. The values here all
    // differ from it, so each check shows which source won.
    KynNameValue config;
    config.SetInt32(u"health.max", 50);
    // Above the configured maximum on purpose: the current value has to come down to 50.
    config.SetInt32(u"health.cur", 80);
    config.SetInt32(u"set_faction", 11);
    config.SetBool(u"is_smashable", true);
    config.SetInt32(u"smashable_loot_matrix", 42);
    config.SetFloat(u"explode_factor", 3.0f);
    config.SetBool(u"startsQBActivator", true);
    config.SetWString(u"grpNameQBShowBricks", u"bridge");
    config.SetWString(u"EnemyPrecondition", u"1|2,3");
    KYNDestroyableComponent* crate = Crate(config);
    EXPECT_FLOAT_EQ(crate->GetStats().maxHealth, 50.0f) << "a configured maximum keeps the row's away";
    EXPECT_EQ(crate->GetStats().health, 50) << "the current value within the maximum";
    EXPECT_EQ(crate->GetStats().faction, 11);
    EXPECT_TRUE(crate->IsSmashable());
    EXPECT_EQ(crate->GetLootMatrixIndex(), 42);
    EXPECT_FLOAT_EQ(crate->GetExplodeFactor(), 3.0f);
    EXPECT_TRUE(crate->StartsQBActivator());
    EXPECT_EQ(crate->GetQBShowBricksGroup(), u"bridge");
    EXPECT_EQ(crate->GetEnemyPreconditions(), u"1|2,3");
}

TEST_F(DestroyableStatsTest, WithoutGameDataTheDefaultsStand)
{
    Recipe recipe;
    recipe.id = kCrate;
    // The object has no template to load from. Its health maximum becomes 1 and its faction -1,
    // which is also how a faction that was never set can be told from a configured one.
    recipe.noTemplate = true;
    recipe.componentID = 7001;
    KYNDestroyableComponent* crate = MakeDestroyable(recipe);
    EXPECT_EQ(crate->GetStats().faction, -1);
    EXPECT_FLOAT_EQ(crate->GetStats().maxHealth, 1.0f);
    EXPECT_FLOAT_EQ(crate->GetStats().baseMaxHealth, 1.0f);
    EXPECT_FLOAT_EQ(crate->GetStats().maxArmor, 0.0f);
    EXPECT_EQ(crate->GetStats().level, 0);
    EXPECT_EQ(crate->GetCurrencyIndex(), 0);
    EXPECT_EQ(crate->GetLootMatrixIndex(), -1);
    EXPECT_EQ(crate->GetDeathBehavior(), KYNDestroyableComponent::kDeathFade);
    EXPECT_FALSE(crate->IsNPC());
    EXPECT_TRUE(crate->IsNoTemplate());

    // The first object has to go before the same id is made again; the recipe is kept and gains a
    // configured faction, which must replace the -1.
    DeleteAllObjects();
    recipe.configData.SetInt32(u"set_faction", 3);
    EXPECT_EQ(MakeDestroyable(recipe)->GetStats().faction, 3) << "a configured faction stays";
}

TEST_F(DestroyableStatsTest, AMissingRowIsLoggedAndLeavesTheDefaults)
{
    Recipe recipe;
    recipe.id = kCrate;
    // The game data has no row with this id. The template id is given as well because the log text
    // names both.
    recipe.componentID = 999;
    recipe.templateID = 7001;
    KYNDestroyableComponent* crate = MakeDestroyable(recipe);
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"Object ZIM 7001 couldn't find DestructibleComponent 999 in database", 4));
    // Loading stopped before a death behaviour was set, so it stays -1. An object without a
    // template ends with kDeathFade instead, so code must not treat the two situations alike.
    EXPECT_EQ(crate->GetDeathBehavior(), -1);
    EXPECT_EQ(crate->GetAttackPriority(), 1);
}

TEST_F(DestroyableStatsTest, AReloadEmptiesTheFactionTableAndShowsTheStatsAgain)
{
    KYNDestroyableComponent* player = Player();
    // Called for its side effect: asking about two factions fills the shared table. Without it the
    // check after the reload would pass on a table that had been empty all along.
    player->checkEnemy(1, 4);
    ASSERT_FALSE(KYNDestroyableComponent::GetFactionTable().empty());
    hud.clear();
    player->LoadDataFromTemplate(true);
    EXPECT_TRUE(KYNDestroyableComponent::GetFactionTable().empty());
    // One HUD update each for health, armour and imagination, although no stat has changed.
    EXPECT_EQ(hud.size(), 3u);
}

TEST_F(DestroyableStatsTest, TheSmashSettingsComeFromTheConfigurationAndTheZoneWhileStoredZero)
{
    // Both settings lie outside their range: 150 percent is held to a fraction of 1, and a count
    // of -4 becomes 0.
    settings.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", 150);
    settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", -4);
    level.Answer<LevelGetCurrentZoneIDMsg>(
        [](LevelGetCurrentZoneIDMsg& zone)
        {
            // The two distances checked below, 15 and 125, come with this zone and not from the
            // settings.
            zone.zoneID.mapID = 1000;
            zone.zoneID.instanceID = 2;
            return true;
        });
    // Made for its loading alone, which is what fills the shared settings.
    Crate();
    // A reference to the values shared by all destroyables, so the checks after the second load
    // see the new state without asking again.
    const KYNDestroyableComponent::SmashSettings& smash = KYNDestroyableComponent::GetSmashSettings();
    EXPECT_FLOAT_EQ(smash.brickFraction, 1.0f);
    EXPECT_EQ(smash.maxBrickCount, 0);
    EXPECT_FLOAT_EQ(smash.minDistance, 15.0f);
    EXPECT_FLOAT_EQ(smash.maxDistance, 125.0f);

    // A count still 0 is asked again by the next load; the fraction already read stays.
    settings.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", 40);
    // The stored count is 0, so the next load takes this 12. The stored fraction is 1, so the 40
    // percent set above is ignored.
    settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 12);
    DeleteAllObjects();
    Crate();
    EXPECT_FLOAT_EQ(smash.brickFraction, 1.0f);
    EXPECT_EQ(smash.maxBrickCount, 12);
}

TEST_F(DestroyableStatsTest, TheMessagesAreRegisteredInTheirGroups)
{
    const std::vector<int32_t> outside = KYNDestroyableComponent::RegisteredMessageIDs(false);
    const std::vector<int32_t> editor = KYNDestroyableComponent::RegisteredMessageIDs(true);
    // The sizes are asserted first because the ranges below step up to ten places into the
    // vectors, which would be undefined on shorter ones.
    ASSERT_EQ(outside.size(), 58u);
    ASSERT_EQ(editor.size(), 56u);
    // Compares the ids in sequence, so a message registered in another order fails as well as one
    // that is missing.
    EXPECT_EQ(std::vector<int32_t>(outside.begin(), outside.begin() + 10),
              (std::vector<int32_t>{31, 146, 136, 589, 926, 82, 921, 227, 1135, 916}));
    EXPECT_EQ(std::vector<int32_t>(editor.begin() + 5, editor.begin() + 8),
              (std::vector<int32_t>{858, 859, 860}));
    EXPECT_EQ(outside.back(), 1158);
    KYNDestroyableComponent* crate = Crate();
    for (int32_t id : outside)
    {
        EXPECT_TRUE(crate->IsMessageRegistered(id)) << id;
    }
}

// Replicated state ------------------------------------------------------------------------------------------

TEST_F(DestroyableStatsTest, TheReplicaBlocksOf260261And293BitsAreRead)
{
    struct Case
    {
        const char* name;
        bool initial;
        bool smashable;
        uint32_t bits;
    };
    // One leading bit, seven 32-bit stats, the immune and shielded bits, the 32-bit faction and
    // the smashable bit make 1 + 224 + 2 + 32 + 1 = 260. The dead bit makes 261, and the 32-bit
    // explode factor 293.
    const Case cases[] = {
        {"update", false, false, 260},
        {"first, not smashable", true, false, 261},
        {"first, smashable", true, true, 293},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        KYNDestroyableComponent* crate = Crate();
        Block block;
        block.smashable = c.smashable;
        // An update has no dead bit, so the object must stay alive there, while a first block has
        // to bring the true across.
        block.dead = c.initial;
        BitStream stream;
        block.Write(stream, c.initial);
        // Checks the length this test wrote before the component reads it, so a mistake in Block
        // is not taken for one in Unserialize.
        ASSERT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.name;
        crate->Unserialize(stream, c.initial);
        // The read has to end exactly at the block's end, or whatever follows in the same stream
        // would be read from the wrong bit.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << c.name;
        const sEntity& stats = crate->GetStats();
        EXPECT_EQ(stats.health, 20) << c.name;
        EXPECT_FLOAT_EQ(stats.maxHealth, 25.0f) << c.name;
        EXPECT_EQ(stats.armor, 3) << c.name;
        EXPECT_EQ(stats.imagination, 5) << c.name;
        EXPECT_EQ(stats.damageAbsorption, 2) << c.name;
        EXPECT_TRUE(stats.immune) << c.name;
        EXPECT_EQ(stats.faction, 4) << c.name;
        EXPECT_EQ(stats.level, 3) << c.name << ": the level is the template's";
        // The block carries current maxima but no base ones, so 30 from the template row has to
        // survive the update.
        EXPECT_FLOAT_EQ(stats.baseMaxHealth, 30.0f) << c.name << ": the base maxima stay";
        EXPECT_EQ(crate->IsSmashable(), c.smashable) << c.name;
        EXPECT_EQ(crate->IsDead(), c.initial) << c.name;
        // Without a factor in the block the object keeps 1.
        EXPECT_FLOAT_EQ(crate->GetExplodeFactor(), c.smashable ? 2.5f : 1.0f) << c.name;
    }
}

// Tries each length from 1 bit to one short of the full 293. Unserialize must read the whole block
// before it applies any of it; setting values while reading would leave a half-updated object at
// some of these lengths.
TEST_F(DestroyableStatsTest, ABlockCutShortChangesNothing)
{
    Block block;
    block.smashable = true;
    // Differs from the row's 4, so a faction applied too early can be seen.
    block.faction = 9;
    BitStream whole;
    block.Write(whole, true);
    for (uint32_t bits = 1; bits < whole.GetNumberOfBitsUsed(); ++bits)
    {
        DeleteAllObjects();
        KYNDestroyableComponent* crate = Crate();
        // A copy and not a reference, so it still holds the old values after Unserialize.
        const sEntity before = crate->GetStats();
        heard.clear();
        const std::vector<uint8_t> bytes = Prefix(whole, bits);
        BitStream cut(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
        // The bytes were rounded up, so the length is set in bits: a cut at 9 bits sits in 2
        // bytes, and without this the reader would find 16.
        cut.SetWriteOffset(bits);
        crate->Unserialize(cut, true);
        EXPECT_EQ(crate->GetStats().health, before.health) << bits << " bits";
        EXPECT_EQ(crate->GetStats().faction, before.faction) << bits << " bits";
        EXPECT_FALSE(crate->IsSmashable()) << bits << " bits";
        EXPECT_FALSE(crate->IsDead()) << bits << " bits";
        // Others must not hear of the new faction either, so the message may not go out before the
        // block is known to be complete.
        EXPECT_TRUE(Heard(kCrate, "SetFaction").empty()) << bits << " bits";
    }
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"refused a destroyable update cut short", 3));
}

// The server's numbers pass through the same limits as SetEntity. A NaN maximum becomes 0 and
// takes the health of 20 down with it; an infinite one becomes 9,999 but caps nothing, so armour
// of 20,000 stays.
TEST_F(DestroyableStatsTest, NotANumberAndInfiniteMaximaFromTheServerAreClamped)
{
    KYNDestroyableComponent* crate = Crate();
    Block block;
    block.maxHealth = std::numeric_limits<float>::quiet_NaN();
    block.maxArmor = std::numeric_limits<float>::infinity();
    block.armor = 20000;
    BitStream stream;
    block.Write(stream, false);
    crate->Unserialize(stream, false);
    EXPECT_FLOAT_EQ(crate->GetStats().maxHealth, 0.0f);
    EXPECT_EQ(crate->GetStats().health, 0);
    EXPECT_FLOAT_EQ(crate->GetStats().maxArmor, 9999.0f);
    EXPECT_EQ(crate->GetStats().armor, 20000);
}

TEST_F(DestroyableStatsTest, TheFactionChangeIsToldBeforeTheNewStats)
{
    Crate();
    heard.clear();
    Block block;
    // The row's faction is 4. An unchanged one could not show that the change is told.
    block.faction = 6;
    BitStream stream;
    block.Write(stream, false);
    FindComponent<KYNDestroyableComponent>(kCrate)->Unserialize(stream, false);
    ASSERT_FALSE(heard.empty());
    // Listeners hear SetFaction ahead of the triggers for the new stats, so moving the send behind
    // the stat update would break this order.
    EXPECT_EQ(heard[0], "900 SetFaction{ faction=6;  }") << "before anything of the new record";
    // Searched for anywhere in the list, since just the first place is fixed here.
    EXPECT_NE(std::find(heard.begin(), heard.end(),
                        "900 CheckTriggersAndFireIfNeeded{ Stat=HEALTH; StatValue=20; TotalValue=25;  }"),
              heard.end());
    EXPECT_EQ(FindComponent<KYNDestroyableComponent>(kCrate)->GetStats().faction, 6);
}

TEST_F(DestroyableStatsTest, RecentHitsKeepAServerRaiseFromANonPlayer)
{
    struct Case
    {
        const char* name;
        bool human;
        int hits;
        int32_t health;
    };
    // The server always sends health 20. After two hits on a non-player the lower local value
    // stays. After one hit, or on a player, the 20 is taken.
    const Case cases[] = {
        {"two hits on a non-player", false, 2, 11},
        {"one hit", false, 1, 20},
        {"two hits on a player", true, 2, 20},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        Recipe recipe;
        recipe.id = kCrate;
        recipe.humanPlayer = c.human;
        KYNDestroyableComponent* crate = MakeDestroyable(recipe);
        // Health 12 and armour 1 against two hits of 1 damage end at health 11, which fits armour
        // taking the first point. It also lies below the server's 20, so the update is a raise.
        crate->SetEntity(Record(12, 25.0f, 1, 4.0f), false);
        for (int i = 0; i < c.hits; ++i)
        {
            // The hits fall one millisecond apart, at 100 and 101, so both are recent when the
            // update arrives.
            clock.SetMs(100 + i);
            OnHit hit;
            hit.statusChangeInfo.damage = 1;
            crate->iSendMessage(hit);
        }
        Block block;
        BitStream stream;
        block.Write(stream, false);
        crate->Unserialize(stream, false);
        EXPECT_EQ(crate->GetStats().health, c.health) << c.name;
        // Just the health is held back; the other stats of the same block are applied as sent.
        EXPECT_EQ(crate->GetStats().imagination, 5) << c.name << ": the rest is taken";
    }
}

TEST_F(DestroyableStatsTest, ATeammateUpdateAsksForTheTeamPanel)
{
    // The panel request goes to the local player's object and not to the teammate's, so this
    // player has to exist although the case never uses the pointer.
    KYNDestroyableComponent* local = Player(true);
    (void)local;
    KYNDestroyableComponent* mate = Player(false);
    SetOnTeam team;
    team.isOnTeam = true;
    // Joining the team is what registers the teammate for UI updates; it has to come before the
    // update below for that one to count as a teammate's.
    mate->msgSetOnTeam(team);
    EXPECT_EQ(Heard(kTeammate, "SetRegistrationForUIUpdate"),
              (std::vector<std::string>{"902 SetRegistrationForUIUpdate{ bRegister=true; "
                                        "eEventType=POSITION_CHANGE; iMinimapObjType=4;  }"}));
    Block block;
    BitStream stream;
    block.Write(stream, false);
    mate->Unserialize(stream, false);
    EXPECT_EQ(Heard(kPlayer, "RequestTeamUIUpdate").size(), 1u);
}

// Report and editor rows ------------------------------------------------------------------------------------

TEST_F(DestroyableStatsTest, TheReportShowsTheLastMatchingLootRowAndTheStats)
{
    KYNDestroyableComponent* crate = Crate();
    // The report fills this value through a pointer, so it has to outlive the call.
    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    crate->msgGetObjectReportInfo(report);
    const GFxValue& destroyable = info.GetMember("Destroyable");
    // The component id and the id of its table row are separate numbers, 7 and 70, and must not be
    // swapped in the report.
    EXPECT_EQ(destroyable.FindMember("Component ID")->GetNumber(), 7.0);
    EXPECT_EQ(destroyable.FindMember("DestructibleComponent DB Table Template ID")->GetNumber(), 70.0);
    EXPECT_EQ(destroyable.FindMember("Loot Currency ID")->GetNumber(), 2.0);
    const GFxValue& loot = *destroyable.FindMember("Loot Info");
    EXPECT_EQ(loot.FindMember("Loot Matrix ID")->GetNumber(), 5.0);
    // Several loot rows match matrix 5, and a later one overwrites what an earlier one wrote, so
    // the order of the rows decides what is shown.
    EXPECT_EQ(loot.FindMember("Rarity Table Index")->GetNumber(), 3.0) << "the later row's values";
    EXPECT_DOUBLE_EQ(loot.FindMember("Percent chance to drop")->GetNumber(), 0.5);
    EXPECT_EQ(loot.FindMember("Maximum amount to drop")->GetNumber(), 4.0);
    const GFxValue& drops = *loot.FindMember("Drop(s) Info");
    ASSERT_EQ(drops.GetMemberCount(), 1u);
    // The item's name is part of the member's name and the template id is its value, so a drop is
    // found by position here and not by a fixed key.
    EXPECT_EQ(drops.GetMemberName(0), "Name: Helmet, ZIM");
    EXPECT_EQ(drops.GetMemberValue(0).GetNumber(), 7004.0);
    EXPECT_EQ(destroyable.FindMember("Statistics")->FindMember("Armor")->GetNumber(), 7.0);
    EXPECT_STREQ(destroyable.FindMember("Death Info")->FindMember("Death Behavior")->GetString(), "Stay");
    EXPECT_FALSE(destroyable.FindMember("Is A Smashable")->GetBool());
    // FindMember gives null for a missing member: an object that is not smashable gets no such
    // section at all, not an empty one.
    EXPECT_EQ(destroyable.FindMember("Smashable Info"), nullptr);
}

TEST_F(DestroyableStatsTest, TheEditorRowsFollowTheSmashableSettings)
{
    KYNDestroyableComponent* crate = Crate();
    QMControlManager controls;
    QMControlsPull pull;
    pull.controls = &controls;
    crate->msgQMControlsPull(pull);
    EXPECT_TRUE(pull.wantsSpawned);
    EXPECT_EQ(controls.GetGroups().at(u"Destroyable").size(), 2u);
    EXPECT_EQ(controls.GetGroups().count(u"Smashable"), 0u);

    // The push turns on both the smashable state and the activator, and each adds rows to the
    // editor. That is why a control refresh is asked for.
    QMAttributesPush push;
    push.attributes.SetBool(u"is_smashable", true);
    push.attributes.SetBool(u"startsQBActivator", true);
    push.attributes.SetInt32(u"set_faction", 17);
    crate->msgQMAttributesPush(push);
    EXPECT_TRUE(push.needsControlRefresh);
    EXPECT_EQ(crate->GetStats().faction, 17);

    // A list that already has the Destroyable group is left alone, so the new rows can be seen
    // only in a fresh one.
    QMControlManager again;
    pull.controls = &again;
    crate->msgQMControlsPull(pull);
    EXPECT_EQ(again.GetGroups().at(u"Smashable").size(), 3u) << "the group name row comes with the activator";
    // Pulls into the same list a second time: the group must keep its 2 rows and not grow to 4.
    crate->msgQMControlsPull(pull);
    EXPECT_EQ(again.GetGroups().at(u"Destroyable").size(), 2u) << "a list with the group gets nothing more";

    // The way back: what was pushed above has to be read out again, the faction now coming from
    // the stats changed by the push.
    QMAttributesPull attributes;
    crate->msgQMAttributesPull(attributes);
    EXPECT_TRUE(attributes.wantsSpawned);
    EXPECT_EQ(attributes.attributes.GetInt32(u"set_faction"), 17);
    EXPECT_TRUE(attributes.attributes.GetBool(u"startsQBActivator"));
}
} // namespace
