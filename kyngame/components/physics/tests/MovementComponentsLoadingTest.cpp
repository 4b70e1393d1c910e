// The movement components as the object loader makes them and as the world editor reads and writes them.
#include "PlatformWorld.h"

#include "kyngame/components/physics/KYNBouncerComponent.h"
#include "kyngame/components/physics/KYNMovementAIComponent.h"
#include "kyngame/components/physics/KYNPathfindingControlComponent.h"
#include "kyngame/components/physics/KYNPlatformBoundaryComponent.h"
#include "kyngame/components/physics/KYNSpringpadComponent.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class MovementComponentsLoadingTest : public PlatformWorldTest
{
};

TEST_F(MovementComponentsLoadingTest, TheObjectLoaderMakesEachMovementComponentByType)
{
    // The path has to be known before the platform is made, or the lookup during construction
    // would find nothing and GetPath would be null.
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    KynNameValue config;
    config.SetWString(u"attached_path", u"P");
    config.SetUInt32(u"attached_path_start", 2u);
    // Makes a component as the loader would: finds the creators for the type number and calls the
    // last one registered. The config is given both on the object and in the request.
    auto make = [&](int32_t type)
    {
        auto object = Make(990, 0, -1, config);
        ResMgrLoadObjectMsg request;
        request.configData = config;
        return registry.Find(type)->back()({*object, request, 7});
    };
    auto platform = make(25);
    // The cast gives null when the creator made some other class. The assertion then ends the test
    // before the pointer is used.
    auto* made = dynamic_cast<KYNPlatformComponent*>(platform.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPathName(), u"P");
    EXPECT_EQ(made->GetPathIndex(), 2u);
    EXPECT_NE(made->GetPath(), nullptr) << "the path is asked for at construction";
    // The component is a temporary that lives until the end of the statement, long enough for the
    // cast to be checked.
    EXPECT_NE(dynamic_cast<KYNPlatformBoundaryComponent*>(make(27).get()), nullptr);
    EXPECT_NE(dynamic_cast<KYNBouncerComponent*>(make(6).get()), nullptr);
    EXPECT_NE(dynamic_cast<KYNSpringpadComponent*>(make(41).get()), nullptr);
    EXPECT_NE(dynamic_cast<KYNMovementAIComponent*>(make(31).get()), nullptr);
    // Three type numbers lead to the same class. The number is added to the message so that a
    // failure shows which one it was.
    for (const int32_t type : {5, 26, 60})
    {
        EXPECT_NE(dynamic_cast<KYNPathfindingControlComponent*>(make(type).get()), nullptr) << type;
    }

    // Made directly, without registry or object: the config alone sets the path and the waypoint,
    // and the component is active right after loading.
    KYNMovementAIComponent ai;
    ai.LoadConfigData(config);
    EXPECT_EQ(ai.GetAttachedPath(), u"P");
    EXPECT_EQ(ai.GetCurrentWaypoint(), 2u);
    EXPECT_TRUE(ai.IsActive());
}

TEST_F(MovementComponentsLoadingTest, ThePlatformsEditorRowsGoBothWays)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    QMAttributesPush push;
    push.attributes.SetBool(u"rotate_while_idle", true);
    push.attributes.SetFloat(u"rotX", 0.5f);
    push.attributes.SetFloat(u"rate", 8.0f);
    // Pushed as a plain distance, read as a square by the getter (3 * 3 = 9), and pulled again as
    // 3, so the editor does not see the squared value.
    push.attributes.SetFloat(u"maxLerpDist", 3.0f);
    platform->msgQMAttributesPush(push);
    EXPECT_TRUE(push.needsControlRefresh);
    EXPECT_FLOAT_EQ(platform->GetMaxLerpDistSq(), 9.0f);
    QMAttributesPull pull;
    platform->msgQMAttributesPull(pull);
    EXPECT_TRUE(pull.wantsSpawned);
    EXPECT_FLOAT_EQ(pull.attributes.GetFloat(u"rotX"), 0.5f);
    EXPECT_FLOAT_EQ(pull.attributes.GetFloat(u"maxLerpDist"), 3.0f);
    EXPECT_TRUE(pull.attributes.GetBool(u"rotate_while_idle"));

    QMControlManager controls;
    QMControlsPull rows;
    rows.controls = &controls;
    platform->msgQMControlsPull(rows);
    // The second pull is deliberate: the group must still hold 6 rows afterwards, which would fail
    // if each pull added its rows again.
    platform->msgQMControlsPull(rows);
    ASSERT_EQ(controls.GetGroups().count(u"Moving Obstacle"), 1u);
    EXPECT_EQ(controls.GetGroups().at(u"Moving Obstacle").size(), 6u) << "the spin rows while it spins";
}

TEST_F(MovementComponentsLoadingTest, TheBouncersEditorSavesItsDestinationAndShowsWhetherItReaches)
{
    KYNBouncerComponent bouncer(6, &table);
    KynNameValue config;
    // Given as 3:1 and expected back as 1:3, so the text is rebuilt in ascending order and not
    // echoed.
    config.SetWString(u"respond_to_faction", u"3:1");
    bouncer.LoadConfigData(config);
    for (const QMPullType type : {QMPullType::SAVE, QMPullType::UI})
    {
        QMAttributesPull pull;
        pull.pullType = type;
        bouncer.msgQMAttributesPull(pull);
        EXPECT_EQ(pull.attributes.GetWString(u"respond_to_faction"), u"1:3");
        EXPECT_EQ(pull.attributes.HasKey(u"bouncer_destination"), type == QMPullType::SAVE);
        EXPECT_EQ(pull.attributes.HasKey(u"bouncerCanHit"), type == QMPullType::UI);
        if (type == QMPullType::SAVE)
        {
            // No destination was configured, so the starting value shows: three coordinates with
            // four decimals, parted by the character 0x1f. The minus sign ends each hex escape; a
            // digit directly after \x1f would be read as part of it, so a positive number needs a
            // split literal.
            EXPECT_EQ(pull.attributes.GetWString(u"bouncer_destination"),
                      u"-100000.0000\x1f-100000.0000\x1f-100000.0000");
        }
    }
}
} // namespace
