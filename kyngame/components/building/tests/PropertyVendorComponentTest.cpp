/*
 * Drives the vendor component through game messages and judges it by the window lines, tooltips
 * and network packets it leaves behind. The fixture scripts the zone and the player's mission
 * states and money. A case adds a vendor, usually downloads a property record to it, and then
 * opens it. The vendor that holds the window is known process-wide, so cases with two vendors or a
 * deleted one also check how that shared state is kept.
 */
#include "PropertyWorld.h"

#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyVendorComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"

#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/OpenPropertyVendor.h"
#include "gamemessages/PropertyRentalResponse.h"
#include "gamemessages/QueryPropertyData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
constexpr KYNOBJID kVendor = 3001;
constexpr KYNOBJID kOtherVendor = 3002;

class PropertyVendorTest : public PropertyWorld
{
protected:
    PropertyVendorTest()
    {
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = 1150;
                zone.zoneID.instanceID = 3;
                zone.zoneID.cloneID = 77;
                return true;
            });
        PlayerAnswers<GetMissionState>(
            [this](GetMissionState& state)
            {
                // A mission that a case has not set is inserted here with state 0, so it answers
                // as not completed instead of failing.
                state.missionState = completed[state.missionID];
                return true;
            });
        PlayerAnswers<GetCurrency>(
            [](GetCurrency& currency)
            {
                currency.currency = 1234;
                return true;
            });
    }

    KYNPropertyVendorComponent* AddVendor(KYNOBJID id, const KynNameValue& config = KynNameValue())
    {
        auto object = Make(id, 0, 10, config);
        auto property = std::make_unique<KYNPropertyComponent>(1, &table, &translator);
        // The raw pointer is taken before the move, because StartComponent needs it after the
        // object has become the owner.
        KYNPropertyComponent* p = property.get();
        object->AddComponent(std::move(property));
        object->StartComponent(p);
        auto owned = std::make_unique<KYNPropertyVendorComponent>(5, &table, &translator);
        KYNPropertyVendorComponent* vendor = owned.get();
        // The configuration is loaded before the vendor starts, so a required mission is already
        // known when the first open arrives.
        vendor->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(vendor);
        Enter(std::move(object));
        // The object owns the vendor, so the pointer is good until the objects are deleted, at the
        // latest in TearDown.
        return vendor;
    }

    bool Open(KYNOBJID id)
    {
        GameMsgWrapper<OpenPropertyVendor> open(id);
        return Send(open);
    }

    PropertyData Data(int32_t achievement)
    {
        PropertyData data;
        data.zoneID.cloneID = 77;
        data.templateName = u"Pine Lane";
        data.description = u"By the lake";
        data.rentCost = 300;
        // A duration of 4 with type 2 is what the window shows as "2 days".
        data.rentDuration = 4;
        data.rentDurationType = 2;
        data.requiredAchievement = achievement;
        return data;
    }

    std::map<int32_t, int32_t> completed;
};

TEST_F(PropertyVendorTest, ARequiredMissionNotCompletedOpensNothing)
{
    KynNameValue config;
    config.SetUInt32(u"property_required_mission", 500u);
    AddVendor(kVendor, config);
    Download(kVendor, Data(0));
    // State 2 lacks the bit 8 and is refused; 8 | 2 = 10 has it and opens, so the bit is tested
    // and not the whole value.
    completed[500] = 2;
    EXPECT_FALSE(Open(kVendor));
    EXPECT_TRUE(registry.Lines("TogglePropertyVendor").empty());
    completed[500] = 8 | 2;
    EXPECT_TRUE(Open(kVendor));
    EXPECT_EQ(1u, registry.Lines("TogglePropertyVendor").size());
}

TEST_F(PropertyVendorTest, TheWindowShowsTheRentalAndASecondVendorIsRefused)
{
    KYNPropertyVendorComponent* vendor = AddVendor(kVendor);
    AddVendor(kOtherVendor);
    Download(kVendor, Data(11));
    ASSERT_TRUE(Open(kVendor));
    EXPECT_EQ(1150, vendor->GetMapID());
    EXPECT_EQ(77u, vendor->GetCloneID());
    EXPECT_EQ(
        std::vector<std::string>{"TogglePropertyVendor{visible=true,isReady=1,playersMoney=1234,zoneID="
                                 "\"1150\",propertyName=\"Pine Lane\",address=\"77 Pine Lane\","
                                 "propertyDescription=\"By the lake\",rentDurationType=2,rentDuration="
                                 "\"2 days\",cost=300,reqMissionID=0,hasAchievement=true,__UI_OPTIONS__={"
                                 "release_input=true}}"},
        registry.Lines("TogglePropertyVendor"))
        << "achievement index 11 counts as none";
    EXPECT_EQ(kVendor, KYNPropertyVendorComponent::GetOpenVendorID());
    // The refusal comes from the first vendor's open window, not from this vendor's lack of data:
    // a vendor without data does open when no other window is up.
    EXPECT_FALSE(Open(kOtherVendor));
    EXPECT_EQ(1u, registry.Lines("TogglePropertyVendor").size());
}

TEST_F(PropertyVendorTest, AnAchievementIsAskedOfItsMission)
{
    AddVendor(kVendor);
    Download(kVendor, Data(3));
    completed[271] = 8;
    Open(kVendor);
    ASSERT_EQ(1u, registry.Lines("TogglePropertyVendor").size());
    EXPECT_NE(std::string::npos,
              registry.Lines("TogglePropertyVendor")[0].find("reqMissionID=271,hasAchievement=true"));
    // Indexes outside the list give mission 0, which the window takes as no requirement. Index 3
    // gives 271 and 10, the last one with a mission, gives 279.
    EXPECT_EQ(0, KYNPropertyVendorComponent::AchievementMission(-1));
    EXPECT_EQ(279, KYNPropertyVendorComponent::AchievementMission(10));
}

TEST_F(PropertyVendorTest, ConfirmingBuysAndTheAnswerIsATooltip)
{
    AddVendor(kVendor);
    Download(kVendor, Data(0));
    Open(kVendor);
    GFxValue no;
    no.SetObject();
    no.GetOrCreateMember("confirmed").SetNumber(0);
    // Counted after opening, so that packets sent by the opening itself are not taken for a
    // purchase.
    const size_t sent = network.received.size();
    // A refusal is still a handled call, hence true, but nothing may go out. The zero comes as a
    // number here and the consent below as a boolean.
    EXPECT_TRUE(registry.Call("PropertyRentalConfirmed", no));
    EXPECT_EQ(sent, network.received.size());
    GFxValue yes;
    yes.SetObject();
    yes.GetOrCreateMember("confirmed").SetBoolean(true);
    EXPECT_TRUE(registry.Call("PropertyRentalConfirmed", yes));
    EXPECT_GT(network.received.size(), sent) << "the purchase goes to the server";

    GameMsgWrapper<PropertyRentalResponse> response(kVendor);
    response.msg.code = 12;
    Send(response);
    EXPECT_EQ(std::vector<std::string>{"ToggleTooltip{strDialogText=\"You could not rent it:something went "
                                       "wrong.\",iTime=10000,bShow=true}"},
              registry.Lines("ToggleTooltip"));
}

TEST_F(PropertyVendorTest, WhileTheDataIsMissingItIsAskedForEveryThreeSeconds)
{
    KYNPropertyVendorComponent* vendor = AddVendor(kVendor);
    int queries = 0;
    iface.onGameMessage = [&](GameMsgWrapperBase& wrapper)
    { queries += wrapper.GetGameMessage().messageID == QueryPropertyData::kID ? 1 : 0; };
    RunFrame(0.1f);
    ASSERT_TRUE(Open(kVendor));
    EXPECT_TRUE(vendor->IsWaitingForData());
    const int afterOpen = queries;
    EXPECT_GE(afterOpen, 1);
    // 100 frames of 0.02 s make 2 s, short of the retry; the 60 frames further down bring the
    // total to 3.2 s, just past it.
    for (int frame = 0; frame < 100; ++frame)
    {
        RunFrame(0.02f);
    }
    EXPECT_EQ(afterOpen, queries) << "two seconds of frames ask nothing more";
    for (int frame = 0; frame < 60; ++frame)
    {
        RunFrame(0.02f);
    }
    EXPECT_GT(queries, afterOpen);
    EXPECT_LE(queries, afterOpen + 2) << "one retry after three seconds";
    const size_t windows = registry.Lines("TogglePropertyVendor").size();
    // One window line comes from the opening and one from the retry that still found no data.
    EXPECT_EQ(2u, windows);
    Download(kVendor, Data(0));
    // Four seconds are long enough for one more retry, which finds the record, shows the window a
    // third time and ends the waiting.
    for (int frame = 0; frame < 200; ++frame)
    {
        RunFrame(0.02f);
    }
    EXPECT_FALSE(vendor->IsWaitingForData());
    EXPECT_EQ(3u, registry.Lines("TogglePropertyVendor").size()) << "the last retry finds the data";
}

TEST_F(PropertyVendorTest, AConfirmationAfterTheVendorIsGoneReachesNothing)
{
    AddVendor(kVendor);
    Download(kVendor, Data(0));
    Open(kVendor);
    // A copy of the delegate outlives its registration, as a movie's late call would. Invoking it
    // must notice that the vendor is gone and return false.
    const UIDelegate kept = registry.handlers.at("PropertyRentalConfirmed");
    DeleteAllObjects();
    EXPECT_EQ(0u, registry.handlers.count("PropertyRentalConfirmed")) << "the removal is sent, not posted";
    GFxValue yes;
    yes.SetObject();
    yes.GetOrCreateMember("confirmed").SetBoolean(true);
    EXPECT_FALSE(kept.Invoke(yes));
}
} // namespace
