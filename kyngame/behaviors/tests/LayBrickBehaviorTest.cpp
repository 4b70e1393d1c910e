/*
 * Checks where a brick is laid, how it is turned and when it is deleted. The fixture records each
 * load message as a Laid entry instead of creating the object, and answers height queries with a
 * ground level the case sets. A case places a scenario, has object 1 cast a behaviour and compares
 * the entries. Only the last case puts the brick into the world itself, to watch the timer remove
 * it.
 */
#include "SkillStreamWorld.h"

#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/LayBrickBehavior.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

// Filled by position from the load message, so the order of the members must match the list in the
// fixture's constructor.
struct Laid
{
    KYNOBJID objectID = 0;
    KYNOBJID spawnerID = 0;
    ZIM templateID = -1;
    NiPoint3 position;
    std::array<float, 4> rotation{}; // x, y, z, w as the message carries it
    uint8_t flag1 = 0, flag3 = 0;
    bool stampRequest = false;
};

class LayBrickTest : public SkillStreamWorld
{
protected:
    LayBrickTest()
    {
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<const ResMgrLoadObjectMsg&>(message);
                laid.push_back({load.objectID, load.spawnerID, load.templateID, load.position, load.rotation,
                                load.flag1, load.flag3, load.stampRequest});
            }
        };
        physics.Answer<PhysicsGetHeightMsg>(
            [this](PhysicsGetHeightMsg& height)
            {
                // Notes every height query, so the length of the list also tells how often the
                // ground was asked for.
                heightsWithRay.push_back(height.useRay);
                height.y = ground;
                return true;
            });
    }
    // The handler captures this fixture, whose members are gone by the time the base class is
    // destroyed. Clearing it keeps a late message from reaching them.
    ~LayBrickTest() override { resources.onMessage = nullptr; }

    bool Exists(KYNOBJID id)
    {
        KYNObjectExistsMsg exists;
        exists.objectID = id;
        return iface.iSendMessage(&exists);
    }

    std::vector<Laid> laid;
    std::vector<bool> heightsWithRay;
    // Below the objects at height 0, so by default the ground does not raise a brick.
    float ground = -1.0f;
};

TEST_F(LayBrickTest, ABrickContinuesTheRowOrStackOfItsKindOrLiesOnTheGround)
{
    // A brick at (1, 0, 2) is about 2.24 from the origin, inside 2.25, so the new one goes on top,
    // 0.9 higher. One at (3, 0, 2) is about 3.61 away, so the new one goes 3.6 further along its
    // facing, to z 5.6. A ground of 5 changes neither, but without a brick a ground of 1 lifts the
    // spot to 1.05. Of the ids 11 to 16, the last is not considered although it is farthest, so 13
    // at z 5 leads to z 8.6.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        const char* scenario;
        float ground;
        int32_t result;
        NiPoint3 at;
    } cases[] = {
        {"alone: the originator's spot raised to the ground", 2801, "1 pos 0 0 0", 1.0f, 1, {0, 1.05f, 0}},
        {"alone above the ground", 2801, "1 pos 0 3 0", 1.0f, 1, {0, 3, 0}},
        {"a brick within 2.25: on top",
         2802,
         "1 pos 0 0 0\n 10 pos 1 0 2 template 4711",
         5.0f,
         1,
         {1, 0.9f, 2}},
        {"a brick 3 away: the next in its row",
         2802,
         "1 pos 0 0 0\n 10 pos 3 0 2 template 4711",
         5.0f,
         1,
         {3, 0.9f, 5.6f}},
        {"another kind is no brick", 2802, "1 pos 0 0 0\n 10 pos 1 0 2 template 4712", -1.0f, 1, {0, 0, 2}},
        {"forcelay never stacks", 2803, "1 pos 0 0 0\n 10 pos 1 0 2 template 4711", 5.0f, 1, {1, 0.9f, 5.6f}},
        {"forcestack: on the highest",
         2804,
         "1 pos 0 0 0\n 10 pos 3 0 2 template 4711\n 11 pos 5 1.8 2 template 4711\n 12 pos 1 0 1 template "
         "4711",
         5.0f,
         1,
         {5, 2.7f, 2}},
        {"forcestack 0.5 is not set",
         2805,
         "1 pos 0 0 0\n 10 pos 3 0 2 template 4711",
         5.0f,
         1,
         {3, 0.9f, 5.6f}},
        {"forceflat", 2807, "1 pos 0 0 0\n 10 pos 3 0 2 template 4711", 5.0f, 1, {3, 0, 5.6f}},
        {"forceflat on the brick itself: taken",
         2807,
         "1 pos 0 0 0\n 10 pos 1 0 2 template 4711",
         5.0f,
         0,
         {}},
        {"the five smallest ids of six: the farthest of them",
         2806,
         "1 pos 0 0 0\n 11 pos 0 0 1 template 4711\n 12 pos 0 0 2 template 4711\n 13 pos 0 0 5 template "
         "4711\n"
         " 14 pos 0 0 3 template 4711\n 15 pos 0 0 4 template 4711\n 16 pos 0 0 9 template 4711",
         -1.0f,
         1,
         {0, 0.9f, 8.6f}},
        {"the spot is taken",
         2809,
         "1 pos 0 0 0\n 10 pos 1 0 2 template 4711\n 11 pos 1 0.9 2.1 template 4711",
         -1.0f,
         0,
         {}},
    };
    for (const auto& c : cases)
    {
        Replace(c.scenario);
        // Must be set before the cast, because the height handler reads it while the cast runs.
        ground = c.ground;
        laid.clear();
        heightsWithRay.clear();
        const Role cast = Decide(c.behaviorID, 1, 0);
        EXPECT_EQ(cast.result, c.result) << c.label;
        EXPECT_TRUE(cast.bits.empty()) << c.label;
        // The ground is asked for once, with a ray, even where a brick decides the height or
        // nothing is laid.
        EXPECT_EQ(heightsWithRay, std::vector<bool>{true}) << c.label;
        if (c.result == 0)
        {
            EXPECT_TRUE(laid.empty()) << c.label;
            // The rest of the loop reads the first entry, which a refused brick does not have.
            continue;
        }
        ASSERT_EQ(laid.size(), 1u) << c.label;
        ExpectNear(laid[0].position, c.at, c.label);
        EXPECT_EQ(laid[0].templateID, 4711) << c.label;
        EXPECT_EQ(laid[0].rotation, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f})) << c.label;
        EXPECT_EQ(laid[0].spawnerID, 1u) << c.label;
        EXPECT_EQ(laid[0].flag1, 0) << c.label;
        EXPECT_EQ(laid[0].flag3, 1) << c.label;
        EXPECT_TRUE(laid[0].stampRequest) << c.label;
        EXPECT_NE(laid[0].objectID, 0u) << c.label;
    }
}

// 60 degrees about the vertical, w x y z: its forward is (sin 60, 0, cos 60).
const char* const kTurned = "rotation 0.8660254 0 0.5 0";

TEST_F(LayBrickTest, TheChosenBrickFacesTheRowOnAndTheLaidBrickCarriesItsRotation)
{
    // The scenario gives w first and the message gives it last, so "0.866 0 0.5 0" is expected as
    // {0, 0.5, 0, 0.866}. Alone, the brick lies 2 ahead of the originator: 2 * (0.866, 0.5) is x
    // 1.73 and z 1. Next to the turned brick, the step of 3.6 follows that brick's facing from (3,
    // 2) to about (6.12, 3.8).
    const struct
    {
        const char* label;
        std::string scenario;
        NiPoint3 at;
        std::array<float, 4> rotation; // x, y, z, w
    } cases[] = {
        {"alone: the originator's facing",
         std::string("1 pos 0 0 0 ") + kTurned,
         {1.7320508f, 1.05f, 1.0f},
         {0.0f, 0.5f, 0.0f, 0.8660254f}},
        {"a turned brick 3 away: along its own facing, not the originator's",
         std::string("1 pos 0 0 0\n 10 pos 3 0 2 template 4711 ") + kTurned,
         {3.0f + 3.6f * 0.8660254f, 0.9f, 2.0f + 3.6f * 0.5f},
         {0.0f, 0.5f, 0.0f, 0.8660254f}},
    };
    for (const auto& c : cases)
    {
        Replace(c.scenario);
        ground = 1.0f;
        laid.clear();
        ASSERT_EQ(Decide(2802, 1, 0).result, 1) << c.label;
        ASSERT_EQ(laid.size(), 1u) << c.label;
        ExpectNear(laid[0].position, c.at, c.label);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(laid[0].rotation[i], c.rotation[i], 1e-5f) << c.label << " [" << i << "]";
        }
    }
}

TEST_F(LayBrickTest, AHalfTemplateNumberRoundsUp)
{
    Place("1 pos 0 0 0");
    ASSERT_EQ(Decide(2810, 1, 0).result, 1);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].templateID, 4711);
}

// Without a template the cast fails before it asks for position, rotation, neighbours or ground.
// When only the stream is wanted, as the last argument of the second call says, the cast succeeds
// and still sends no load message.
TEST_F(LayBrickTest, WithoutATemplateNothingIsAskedAndOnlyTheStreamLaysNothing)
{
    Place("1 pos 0 0 0");
    EXPECT_EQ(Decide(2808, 1, 0).result, 0);
    EXPECT_EQ(HeardOf("GetPosition").size() + HeardOf("GetRotation").size(), 0u);
    EXPECT_TRUE(areaQueries.empty());
    EXPECT_TRUE(heightsWithRay.empty());
    EXPECT_EQ(Decide(2801, 1, 0, true).result, 1);
    EXPECT_TRUE(laid.empty());
}

TEST_F(LayBrickTest, TheLaidBrickIsDeletedAfterItsDuration)
{
    Place("1 pos 0 0 0");
    RunFrame(0.01f); // the timers' clock starts with the first frame
    ASSERT_EQ(Decide(2801, 1, 0).result, 1);
    ASSERT_EQ(laid.size(), 1u);
    const KYNOBJID brick = laid[0].objectID;
    // The fixture only records the load message, so the object has to be entered by hand under the
    // recorded id, the one the timer will delete.
    ASSERT_NE(Enter(Make(brick, 0, 4711)), nullptr); // as the resource manager creates it
    // Together the two steps enclose the duration: the timer has not run out after 9.9 seconds and
    // has after 10.1.
    RunFrame(9.9f);
    EXPECT_TRUE(Exists(brick));
    RunFrame(0.2f); // the timer posts the deletion, which the next frame handles
    EXPECT_TRUE(Exists(brick));
    RunFrame(0.01f);
    EXPECT_FALSE(Exists(brick));

    LayBrickBehavior::DeleteBrickTimer timer(brick);
    // The brick is already gone here, so the timer's return value does not depend on the object
    // still existing.
    EXPECT_EQ(timer.timerCall(), 1);
}

} // namespace
