// Error markers for objects that failed to load: only for game masters of level 6, of the template of the
// error kind, with the failed object's place and keys.
#include "LevelTestSupport.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kynlevel/LevelMsg7178.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace
{
// Posts load failures to the level manager and checks which error marker, if any, it asks the
// resource manager to place. The fixture plays both neighbours: the game object side supplies the
// local character, the game master level and a new object id, and the resource side stores the
// load request in placed. The members start with values that allow a marker, so each test changes
// just what should prevent it.
constexpr KYNOBJID kPlayer = 0x1122334455ull;
constexpr KYNOBJID kMarkerID = 900;

class LevelErrorMarkerTest : public ::testing::Test
{
protected:
    LevelErrorMarkerTest()
    {
        fixture.gameobj.answer = [this](BaseMessage& message)
        {
            if (message.msgID == KYNMsg5004::kID)
            {
                static_cast<KYNMsg5004&>(message).localCharacterID = player;
                return true;
            }
            if (message.msgID == KYNGetNewObjectIDMsg::kID)
            {
                static_cast<KYNGetNewObjectIDMsg&>(message).newID = kMarkerID;
                return true;
            }
            // Any message other than the two above is taken for the level question. If the manager
            // asks something new here, it needs its own branch before this cast.
            auto& wrapper = static_cast<GameMsgWrapper<GetGMLevel>&>(message);
            ++levelsAsked;
            EXPECT_EQ(wrapper.targetID, kPlayer);
            wrapper.msg.bIsGM = isGM;
            wrapper.msg.ucGMLevel = gmLevel;
            return true;
        };
        fixture.resmgr.answer = [this](BaseMessage& message)
        {
            auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
            // Starts from an empty request, so nothing from an earlier marker remains. The fields
            // are copied because the tests read them after the frame has ended.
            placed.emplace();
            placed->objectID = load.objectID;
            placed->templateID = load.templateID;
            placed->position = load.position;
            placed->rotation = load.rotation;
            placed->scale = load.scale;
            placed->loadKind = load.loadKind;
            load.configData.CopyInto(placed->configData);
            return true;
        };
    }

    static std::unique_ptr<LevelMsg7178> Failure(int32_t kind, int32_t templateID)
    {
        auto failure = LevelMsg7178::Create();
        failure->errorKind = kind;
        failure->errorText = u"no such model";
        failure->templateID = templateID;
        failure->objectID = 4242;
        failure->position = NiPoint3(1.0f, 2.0f, 3.0f);
        // The quaternion takes w first, so 0.5 is w here and comes last in the load request.
        failure->rotation = NiQuaternion(0.5f, 0.1f, 0.2f, 0.3f);
        failure->scale = 2.0f;
        return failure;
    }

    // Runs the frame as well, so the marker has been placed or refused when this returns.
    void Fail(int32_t kind, int32_t templateID)
    {
        fixture.Post(Failure(kind, templateID), 0.1f);
        fixture.RunFrame();
    }

    LevelFixture fixture;
    KYNOBJID player = kPlayer;
    int levelsAsked = 0;
    bool isGM = true;
    uint8_t gmLevel = 6;
    // Stays empty until a load request arrives and is not reset between failures, so a check for
    // no marker means something only before the first one is placed.
    std::optional<ResMgrLoadObjectMsg> placed;
};

TEST_F(LevelErrorMarkerTest, AGameMasterOfLevelSixGetsTheKindsMarkerWithItsKeys)
{
    Fail(2, 3333);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->objectID, kMarkerID);
    // The template follows the error kind: kind 2 gives 1842, and kind 0 in the next test gives
    // 1840. The failed object's own template, 3333, is passed on as objtype.
    EXPECT_EQ(placed->templateID, 1842);
    EXPECT_EQ(placed->position, NiPoint3(1.0f, 2.0f, 3.0f));
    // The load request keeps w last.
    EXPECT_EQ(placed->rotation, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(placed->scale, 2.0f);
    EXPECT_EQ(placed->loadKind, 14);
    EXPECT_EQ(placed->configData.GetWString(u"name"), u"no such model");
    EXPECT_EQ(placed->configData.GetInt64(u"objid"), 4242);
    EXPECT_EQ(placed->configData.GetInt32(u"error_type"), 2);
    EXPECT_EQ(placed->configData.GetInt32(u"placeholder_transform_flags"), 7);
    EXPECT_EQ(placed->configData.GetInt32(u"objtype"), 3333);
}

TEST_F(LevelErrorMarkerTest, NoMarkerBelowLevelSixForNonGameMastersOrForAFailedMarker)
{
    gmLevel = 5;
    Fail(2, 3333);
    EXPECT_FALSE(placed.has_value());
    // Level 7 is refused just like 5: the level must be exactly 6, not at least 6.
    gmLevel = 7;
    Fail(2, 3333);
    EXPECT_FALSE(placed.has_value());
    gmLevel = 6;
    isGM = false;
    Fail(2, 3333);
    EXPECT_FALSE(placed.has_value());
    isGM = true;
    // These templates are markers themselves. A marker that fails to load must not ask for another
    // one, or the failures could go on without end.
    for (const int32_t markerTemplate : {1840, 1843, 1845})
    {
        Fail(3, markerTemplate);
        EXPECT_FALSE(placed.has_value());
    }
    // Template 1846 lies just past the markers, so its failure is treated like that of any other
    // object.
    Fail(0, 1846);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->templateID, 1840);
}

// The character selection's objects load before any character: nobody is asked for a level, nothing placed.
TEST_F(LevelErrorMarkerTest, WithoutALocalCharacterNoMarkerIsPlacedAndNoLevelAsked)
{
    player = 0;
    Fail(2, 3333);
    EXPECT_FALSE(placed.has_value());
    EXPECT_EQ(levelsAsked, 0);
}

TEST_F(LevelErrorMarkerTest, AKindWithoutATemplatePlacesNoneAndIsLoggedOncePerKind)
{
    KynLogCapture::Get().Clear();
    Fail(9, 3333);
    Fail(9, 3333);
    Fail(-1, 3333);
    EXPECT_FALSE(placed.has_value());
    int lines = 0;
    for (const auto& line : KynLogCapture::Get().lines)
    {
        lines += line.second.find(u"error kind") != std::u16string::npos ? 1 : 0;
    }
    // Three failures but two kinds, 9 and -1, so the repeated 9 adds no line.
    EXPECT_EQ(lines, 2);
}
} // namespace
