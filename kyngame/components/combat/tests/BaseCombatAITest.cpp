// The base combat AI: its settings from the game data and the configuration, and its report.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/combat/KYNBaseCombatAIComponent.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds its component from the rows in destroyable.xml, so the expected numbers here
// have to follow that file.
class BaseCombatAITest : public GameObjWorldTest
{
protected:
    BaseCombatAITest() { LoadGameData("destroyable.xml"); }

    // Returns a raw pointer into an object that the world owns after Enter; DeleteAllObjects makes
    // it invalid. The configuration is loaded before the component is added and started.
    KYNBaseCombatAIComponent* MakeAI(int32_t componentID, const KynNameValue& config = KynNameValue())
    {
        auto object = Make(800, 0, 7002);
        auto owned = std::make_unique<KYNBaseCombatAIComponent>(componentID, &table);
        KYNBaseCombatAIComponent* ai = owned.get();
        ai->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(ai);
        Enter(std::move(object));
        return ai;
    }

    // Sends the component a report request and returns only its own section, so callers look
    // members up without the outer name.
    GFxValue Report(KYNBaseCombatAIComponent& ai)
    {
        GFxValue info;
        GetObjectReportInfo report;
        report.info = &info;
        EXPECT_TRUE(ai.msgGetObjectReportInfo(report));
        return info.GetMember("Base Combat AI");
    }
};

// Row 60 sets every value. Row 61 has values that are not above zero, so the round lengths stay at
// 2, the speeds at 15 and the ranges at -1, while its behaviour 7 and role 2 are taken. Component
// 99 has no row and keeps all the defaults.
TEST_F(BaseCombatAITest, TheRowReplacesTheDefaultsOnlyWithValuesAboveZero)
{
    struct Case
    {
        const char* name;
        int32_t componentID;
        int32_t behavior;
        float round, minimum, maximum, pursuit, tether, delay;
        int32_t role;
        float minRange, maxRange;
        const char* behaviorText;
        const char* roleText;
    };
    const Case cases[] = {
        {"set", 60, 2, 3.5f, 1.5f, 4.5f, 8.0f, 9.0f, 0.5f, 1, 4.0f, 12.0f, "Passive (Turret", "Ranged"},
        {"zeros and negatives", 61, 7, 2.0f, 2.0f, 2.0f, 15.0f, 15.0f, 0.0f, 2, -1.0f, -1.0f,
         "Unknown or Undefined", "Support"},
        {"no row", 99, 0, 2.0f, 2.0f, 2.0f, 15.0f, 15.0f, 0.0f, 0, -1.0f, -1.0f, "Passive", "Melee"},
    };
    for (const Case& c : cases)
    {
        // Each case makes an object with the same ID 800, so the previous one has to go first.
        DeleteAllObjects();
        KYNBaseCombatAIComponent* ai = MakeAI(c.componentID);
        EXPECT_EQ(ai->GetBehaviorType(), c.behavior) << c.name;
        EXPECT_FLOAT_EQ(ai->GetCombatRoundLength(), c.round) << c.name;
        EXPECT_FLOAT_EQ(ai->GetMinRoundLength(), c.minimum) << c.name;
        EXPECT_FLOAT_EQ(ai->GetMaxRoundLength(), c.maximum) << c.name;
        EXPECT_FLOAT_EQ(ai->GetPursuitSpeed(), c.pursuit) << c.name;
        EXPECT_FLOAT_EQ(ai->GetTetherSpeed(), c.tether) << c.name;
        EXPECT_FLOAT_EQ(ai->GetCombatStartDelay(), c.delay) << c.name;
        EXPECT_EQ(ai->GetCombatRole(), c.role) << c.name;
        EXPECT_FLOAT_EQ(ai->GetSpecificMinRange(), c.minRange) << c.name;
        EXPECT_FLOAT_EQ(ai->GetSpecificMaxRange(), c.maxRange) << c.name;
        const GFxValue report = Report(*ai);
        EXPECT_STREQ(report.FindMember("Current Combat Behavior State")->GetString(), c.behaviorText)
            << c.name;
        EXPECT_STREQ(report.FindMember("Current Combat Role")->GetString(), c.roleText) << c.name;
    }
    // The message names the object's template, 7002, and the component ID that was not found; it
    // comes from the last case.
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"Object ZIM 7002 couldn't find BaseCombatAIComponent 99 in database", 4));
}

// Both components use row 60, so the different radii can only come from the configuration.
TEST_F(BaseCombatAITest, TheRadiiComeFromTheConfigurationOrStayAtTheirDefaults)
{
    KYNBaseCombatAIComponent* plain = MakeAI(60);
    EXPECT_FLOAT_EQ(plain->GetTetherRadius(), 50.0f);
    EXPECT_FLOAT_EQ(plain->GetAggroRadius(), 30.0f);
    // Ends the life of plain, which must not be used below.
    DeleteAllObjects();
    KynNameValue config;
    config.SetFloat(u"tetherRadius", 70.0f);
    config.SetFloat(u"aggroRadius", 12.5f);
    KYNBaseCombatAIComponent* set = MakeAI(60, config);
    EXPECT_FLOAT_EQ(set->GetTetherRadius(), 70.0f);
    EXPECT_FLOAT_EQ(set->GetAggroRadius(), 12.5f);
}

// Settings from row 60 stand beside state that no fight has changed yet: target 0, the idling
// state and a tether point whose Y is 0.
TEST_F(BaseCombatAITest, TheReportGivesTheSettingsAndTheDefaultCombatState)
{
    KYNBaseCombatAIComponent* ai = MakeAI(60);
    EXPECT_TRUE(ai->IsActive());
    const GFxValue report = Report(*ai);
    EXPECT_EQ(report.FindMember("Component ID")->GetNumber(), 60.0);
    EXPECT_STREQ(report.FindMember("Current Target Info")->FindMember("Current Target ID")->GetString(), "0");
    // With target 0 the report leaves the name out altogether, so the lookup gives null rather
    // than an empty text.
    EXPECT_EQ(report.FindMember("Current Target Info")->FindMember("Name"), nullptr);
    EXPECT_DOUBLE_EQ(report.FindMember("Round Time Info")->FindMember("Combat Round Time")->GetNumber(), 3.5);
    // The selected time is still its default of 2.0, although the same row sets a round length of
    // 3.5.
    EXPECT_DOUBLE_EQ(report.FindMember("Round Time Info")->FindMember("Selected Time")->GetNumber(), 2.0);
    EXPECT_STREQ(report.FindMember("Current Combat State")->GetString(), "Idling");
    EXPECT_EQ(report.FindMember("Tether Point")->FindMember("Y")->GetNumber(), 0.0);
    // Aggro Speed in the report is the pursuit speed, 8.0 in row 60.
    EXPECT_DOUBLE_EQ(report.FindMember("Aggro Speed")->GetNumber(), 8.0);
    EXPECT_DOUBLE_EQ(report.FindMember("Specified Max Range")->GetNumber(), 12.0);
    // State 3 still has a name and 4 has none, so this pair fixes the upper end of the named
    // states.
    EXPECT_STREQ(KYNBaseCombatAIComponent::CombatStateName(3), "Returning to Tether");
    EXPECT_STREQ(KYNBaseCombatAIComponent::CombatStateName(4), "Unknown or Undefined");
    EXPECT_STREQ(KYNBaseCombatAIComponent::BehaviorTypeName(3), "Aggressive (Turret)");
}
} // namespace
