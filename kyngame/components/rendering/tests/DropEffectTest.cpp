/*
 * Runs drop components on a real physics world and checks how they are thrown, which collision
 * group their body gets, what the loader reads for them and when they fade and disappear. The
 * fixture owns the world and answers the physics interface with it. Its Drop builds an object with
 * a probe and a drop component, then sends the loaded model, after which the drop has its body.
 * Time moves in two separate ways: RunFrame advances the game clock that lifetimes run on, while
 * the last test steps the physics world by itself.
 */
#include "ReportTree.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/rendering/KYNDropEffectComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetVisible.h"
#include "platform/engine/ProceduralShapes.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpRigidBody.h"

#include <cstdio>
#include <functional>

namespace
{
// A drop on the game world of the physics stand-in, the physics interface answering that world; its probe
// hears the fades and the physics-ready notice.
class DropEffectTest : public GameObjWorldTest
{
protected:
    // The physics base system has to be up before the world is made, and the world has to be there
    // before a drop asks for it. The answer reads the member when asked, so it hands out whatever
    // world holds at that moment.
    DropEffectTest()
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(31.36f, 10000.0f);
        physics.Answer<PhysicsGetWorldMsg>(
            [this](PhysicsGetWorldMsg& ask)
            {
                ask.world = world.get();
                return true;
            });
        // A model of 2 x 1 x 2 whose box sits 0.5 above its origin.
        model = CreateBoxNode(-1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, "loot", false);
    }
    // The order matters: the drops go first, since their bodies are in the world, then the plane's
    // body, then the world, and the base system last. Leaving this to the members' own destruction
    // would shut the base system down while the world still exists.
    ~DropEffectTest() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        plane.reset();
        world.reset();
        hkBaseSystem::quit();
    }

    // Builds a drop, puts it in the game world and, unless load is false, sends it the model. The
    // reference returned stays good as long as the object lives, because the component sits on the
    // heap and only its owning pointer is moved.
    KYNDropEffectComponent& Drop(KYNOBJID id, const KYNDropEffectComponent::Settings& settings,
                                 bool load = true)
    {
        auto object = Make(id);
        // The probe joins the object before the drop component starts, so it is already listening
        // when the drop sends its first notice.
        TestComponent& probe = AddComponent(*object, "drop");
        static const SetVisible visible;
        static const PhysicsComponentReady ready;
        probe.Listen(visible);
        probe.Listen(ready);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == SetVisible::kID)
            {
                // The probe listens to two messages only, so whatever is not SetVisible must be
                // the ready notice. The clock time goes into the line to let a test check when the
                // fade came.
                const auto& fade = static_cast<SetVisible&>(message);
                char line[64];
                std::snprintf(line, sizeof(line), "visible %d fade %g at %u", fade.visible ? 1 : 0,
                              fade.fadeTime, clock.NowMs());
                heard.push_back(line);
            }
            else
            {
                heard.push_back("physics ready");
            }
            return true;
        };
        auto owned = std::make_unique<KYNDropEffectComponent>(settings, &table);
        KYNDropEffectComponent& drop = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&drop);
        Enter(std::move(object));
        if (load)
        {
            GameMsgWrapper<NIFLoaded> loaded(id);
            loaded.msg.objNode = model;
            Send(loaded);
        }
        return drop;
    }

    // The start velocity is fixed at (1, 2, 3), which lets a test subtract it from a body's
    // velocity to get the random part of the throw.
    static KYNDropEffectComponent::Settings At(const NiPoint3& position, float explodeFactor = 1.0f)
    {
        KYNDropEffectComponent::Settings settings;
        settings.startPosition = position;
        settings.startVelocity = NiPoint3(1.0f, 2.0f, 3.0f);
        settings.explodeFactor = explodeFactor;
        return settings;
    }

    bool Exists(KYNOBJID id)
    {
        KYNObjectExistsMsg exists;
        exists.objectID = id;
        // The result of the send is the answer itself; no field of the message is read back.
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
    }

    std::unique_ptr<PeGameWorld> world;
    std::unique_ptr<PeRigidBodyBase> plane;
    NiNodePtr model;
    std::vector<std::string> heard;
};

// Thirty drops sample the random throw, each with its own id, so a failure names the drop that
// broke a bound.
TEST_F(DropEffectTest, ThrowsStayInsideTheirBoundsAndSpinsBetweenOneAndThree)
{
    for (KYNOBJID id = 10; id < 40; ++id)
    {
        const KYNDropEffectComponent& drop = Drop(id, At(NiPoint3(0.0f, 50.0f, 0.0f)));
        ASSERT_NE(drop.GetBody(), nullptr);
        // What is left after the subtraction is the explosion's share. Upwards it is 18 to 25, so
        // the body itself leaves at 20 to 27. The small tolerance absorbs the rounding of adding
        // the start velocity and taking it off again.
        const NiPoint3 thrown = drop.GetBody()->GetLinearVelocity() - NiPoint3(1.0f, 2.0f, 3.0f);
        EXPECT_GE(thrown.x, -8.25f - 1e-4f) << id;
        EXPECT_LE(thrown.x, 8.25f + 1e-4f) << id;
        EXPECT_GE(thrown.y, 18.0f - 1e-4f) << id;
        EXPECT_LE(thrown.y, 25.0f + 1e-4f) << id;
        EXPECT_GE(thrown.z, -8.25f - 1e-4f) << id;
        EXPECT_LE(thrown.z, 8.25f + 1e-4f) << id;
        const float spin = drop.GetBody()->GetAngularVelocity().Length();
        EXPECT_GE(spin, 1.0f - 1e-4f) << id;
        EXPECT_LE(spin, 3.0f + 1e-4f) << id;
        // The lifetime is drawn between the default limits of 2 and 3 s. No sum is involved, so it
        // is compared without a tolerance.
        EXPECT_GE(drop.GetLifetime(), 2.0f) << id;
        EXPECT_LE(drop.GetLifetime(), 3.0f) << id;
    }
    EXPECT_EQ(heard.front(), "physics ready");

    // No explosion: the throw is the start velocity, and the spin is still random.
    const KYNDropEffectComponent& still = Drop(50, At(NiPoint3(0.0f, 50.0f, 0.0f), 0.0f));
    const NiPoint3 velocity = still.GetBody()->GetLinearVelocity();
    EXPECT_FLOAT_EQ(velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(velocity.z, 3.0f);
    EXPECT_GE(still.GetBody()->GetAngularVelocity().Length(), 1.0f - 1e-4f);

    // A static drop gets its body but no throw.
    KYNDropEffectComponent::Settings fixed = At(NiPoint3(0.0f, 50.0f, 0.0f));
    fixed.isStatic = true;
    const KYNDropEffectComponent& placed = Drop(51, fixed);
    // The settings still carry the start velocity (1, 2, 3), so a length of 0 shows that a static
    // drop ignores that as well as the explosion.
    EXPECT_EQ(placed.GetBody()->GetLinearVelocity().Length(), 0.0f);
    GFxValue info;
    GameMsgWrapper<GetObjectReportInfo> report(51);
    report.msg.info = &info;
    Send(report);
    std::vector<std::string> lines;
    DumpReport(info, "", lines);
    EXPECT_EQ(lines.back(), "/Drop Effect/Is static = true");
}

TEST_F(DropEffectTest, TheBodyTakesTheOverridingGroupWhileTheReportShowsTheDropsKind)
{
    struct Case
    {
        bool moveable;
        int32_t override;
        uint32_t group;
        const char* reported;
    };
    // An override of -1 means none, and the group then follows the kind: 13 for a moveable drop,
    // 19 for the others. With an override of 7 the body gets 7, yet the report goes on showing 13
    // or 19.
    const Case cases[] = {
        {true, -1, 13, "\"13\""}, {false, -1, 19, "\"19\""}, {true, 7, 7, "\"13\""}, {false, 7, 7, "\"19\""}};
    KYNOBJID id = 10;
    std::vector<const KYNDropEffectComponent*> drops;
    for (const Case& c : cases)
    {
        KYNDropEffectComponent::Settings settings = At(NiPoint3(0.0f, 5.0f, 0.0f));
        settings.moveable = c.moveable;
        settings.collisionGroupOverride = c.override;
        const KYNDropEffectComponent& drop = Drop(id, settings);
        // The pointers are kept because the steps after the loop go on with the first drop, the
        // one with id 10.
        drops.push_back(&drop);
        EXPECT_EQ(drop.GetBody()->GetBody()->getCollisionFilterInfo(), c.group) << id;
        GFxValue info;
        GameMsgWrapper<GetObjectReportInfo> report(id);
        report.msg.info = &info;
        Send(report);
        std::vector<std::string> lines;
        DumpReport(info, "", lines);
        // The group is expected on the second line of the dump, in quotes because the report holds
        // it as text. Using at makes a report that is too short throw instead of reading past the
        // end.
        EXPECT_EQ(lines.at(1), std::string("/Drop Effect/Physics info/Collision Group = ") + c.reported)
            << id;
        ++id;
    }

    // A new group goes to the body at once; the same one changes nothing.
    GameMsgWrapper<SetCollisionGroup> group(10);
    // The first drop had no override and sits in 13, so 5 is a real change, and it must reach both
    // the body and the component's own value.
    group.msg.colGroup = 5;
    Send(group);
    EXPECT_EQ(drops[0]->GetBody()->GetBody()->getCollisionFilterInfo(), 5u);
    EXPECT_EQ(drops[0]->GetCollisionGroup(), 5);
    GameMsgWrapper<IsObjectStatic> isStatic(10);
    Send(isStatic);
    EXPECT_FALSE(isStatic.msg.bIsStaticObject);
    GameMsgWrapper<GetBoundingInfo> bounds(10);
    Send(bounds);
    // The height matches the model, whose box runs from 0 to 1 on the y axis.
    EXPECT_NEAR(bounds.msg.height, 1.0f, 0.01f);
    EXPECT_GT(bounds.msg.radius, 0.0f);

    // The velocity the body already has is not set again: setting it would wake a resting body.
    hkpRigidBody* body = drops[0]->GetBody()->GetBody();
    // The body is put to rest by hand so that its active flag can tell whether a velocity was
    // written to it.
    body->deactivate();
    GameMsgWrapper<GetLinearVelocity> get(10);
    Send(get);
    GameMsgWrapper<SetLinearVelocity> set(10);
    // The velocity sent is the one just read, so the two are equal to the last bit and the
    // component can see that nothing changes.
    set.msg.linVelocity = get.msg.linVelocity;
    Send(set);
    EXPECT_FALSE(body->isActive()) << "the same velocity leaves the body alone";
    // A different velocity is the counterpart: it has to wake the body and be what the next query
    // returns.
    set.msg.linVelocity = NiPoint3(0.0f, 1.0f, 0.0f);
    Send(set);
    EXPECT_TRUE(body->isActive());
    Send(get);
    EXPECT_FLOAT_EQ(get.msg.linVelocity.y, 1.0f);
}

// Only the static SettingsFrom is called here, so the test needs neither an object nor a body.
TEST_F(DropEffectTest, TheLoaderReadsTheDropsKeysOrTheirDefaults)
{
    struct Case
    {
        const char* what;
        std::function<void(KynNameValue&)> keys;
        float explodeFactor;
        bool moveable;
        bool isStatic;
        int32_t collisionGroup;
        bool lastsForever;
    };
    // Key names are matched as written, some with a dot and some with an underscore. The last row
    // separates a factor of 0 that was given from a missing one, which becomes 1.
    const Case cases[] = {
        {"no keys", nullptr, 1.0f, false, false, -1, false},
        {"every key",
         [](KynNameValue& c)
         {
             c.SetFloat(u"explode_factor", 2.5f);
             c.SetBool(u"dropeffect.moveable", true);
             c.SetBool(u"dropeffect_static", true);
             c.SetInt32(u"CollisionGroupID", 7);
             c.SetBool(u"dropeffect.lastforever", true);
         },
         2.5f, true, true, 7, true},
        {"an explode factor of 0 is kept", [](KynNameValue& c) { c.SetFloat(u"explode_factor", 0.0f); }, 0.0f,
         false, false, -1, false},
    };
    const float rotation[4] = {0.1f, 0.2f, 0.3f, 0.9f};
    for (const Case& c : cases)
    {
        KynNameValue config;
        config.SetBool(u"dropeffect", true);
        // The row without keys holds an empty function, and calling that would throw.
        if (c.keys)
        {
            c.keys(config);
        }
        const KYNDropEffectComponent::Settings settings = KYNDropEffectComponent::SettingsFrom(
            config, NiPoint3(1.0f, 2.0f, 3.0f), rotation, NiPoint3(4.0f, 5.0f, 6.0f));
        EXPECT_FLOAT_EQ(settings.explodeFactor, c.explodeFactor) << c.what;
        EXPECT_EQ(settings.moveable, c.moveable) << c.what;
        EXPECT_EQ(settings.isStatic, c.isStatic) << c.what;
        EXPECT_EQ(settings.collisionGroupOverride, c.collisionGroup) << c.what;
        EXPECT_EQ(settings.lastsForever, c.lastsForever) << c.what;
        EXPECT_FLOAT_EQ(settings.minimumLifetime, 2.0f) << c.what;
        EXPECT_FLOAT_EQ(settings.maximumLifetime, 3.0f) << c.what;
        EXPECT_EQ(settings.startPosition, NiPoint3(1.0f, 2.0f, 3.0f)) << c.what;
        EXPECT_EQ(settings.startVelocity, NiPoint3(4.0f, 5.0f, 6.0f)) << c.what;
        // The load request keeps x, y, z, w.
        EXPECT_EQ(settings.startRotation, NiQuaternion(0.9f, 0.1f, 0.2f, 0.3f)) << c.what;
    }
}

TEST_F(DropEffectTest, ACollisionGroupAskedForAgainChangesNothingAndANewOneHoldsForTheNextBody)
{
    KYNDropEffectComponent::Settings settings = At(NiPoint3(0.0f, 5.0f, 0.0f));
    settings.collisionGroupOverride = 7;
    const KYNDropEffectComponent& drop = Drop(10, settings);
    ASSERT_NE(drop.GetBody(), nullptr);
    // The body's group is changed behind the component's back: asking for the stored group again leaves it.
    drop.GetBody()->GetBody()->setCollisionFilterInfo(3);
    GameMsgWrapper<SetCollisionGroup> group(10);
    group.msg.colGroup = 7;
    EXPECT_TRUE(Send(group));
    EXPECT_EQ(drop.GetBody()->GetBody()->getCollisionFilterInfo(), 3u);

    // This differs from the stored 7, so it goes through to the body and replaces the marker.
    group.msg.colGroup = 5;
    EXPECT_TRUE(Send(group));
    EXPECT_EQ(drop.GetBody()->GetBody()->getCollisionFilterInfo(), 5u);

    // The model loaded again: a new body in the new group, thrown again.
    const PeRigidBodyBase* first = drop.GetBody();
    // The notice of the first load is dropped, so the one line expected below must come from the
    // second.
    heard.clear();
    GameMsgWrapper<NIFLoaded> loaded(10);
    loaded.msg.objNode = model;
    Send(loaded);
    ASSERT_NE(drop.GetBody(), nullptr);
    EXPECT_NE(drop.GetBody(), first);
    EXPECT_EQ(drop.GetBody()->GetBody()->getCollisionFilterInfo(), 5u);
    // The 2 is the upward part of the start velocity. At least 18 has to remain, which shows that
    // the explosion was applied again and not just the start velocity.
    EXPECT_GE(drop.GetBody()->GetLinearVelocity().y - 2.0f, 18.0f - 1e-4f);
    EXPECT_EQ(heard, std::vector<std::string>{"physics ready"});
}

TEST_F(DropEffectTest, ADropFadesBeforeItsLifetimeEndsAndIsDeletedAfterIt)
{
    KYNDropEffectComponent::Settings settings = At(NiPoint3(0.0f, 5.0f, 0.0f));
    // Equal limits take the chance out of the lifetime, so the times below can be worked out
    // exactly.
    settings.minimumLifetime = 2.2f;
    settings.maximumLifetime = 2.2f;
    Drop(10, settings);
    // The ready notice from loading is removed, leaving the fade as the only line that may turn
    // up.
    heard.clear();
    // The first run is at 100 ms; 1.65 s after it is 1,750 ms, and the first run after that fades. 2.2 s
    // after it is 2,300 ms: the run after that posts the deletion, which the next frame carries out.
    bool aliveAt2300 = false;
    for (int frame = 0; frame < 30; ++frame)
    {
        RunFrame(0.1f);
        // Existence has to be sampled inside the loop, since the drop is gone by its end at 3,000
        // ms. A clock that never read exactly 2,300 would leave the flag false and fail the test.
        if (clock.NowMs() == 2300)
        {
            aliveAt2300 = Exists(10);
        }
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "visible 0 fade 0.5 at 1800");
    EXPECT_TRUE(aliveAt2300) << "not before its lifetime is over";
    EXPECT_FALSE(Exists(10)) << "deleted after 2.2 s";

    // The limits of 2.2 s are still set, so the lifetime of 0 comes from lastsForever alone. The
    // 40 frames cover 4 s, well past the time at which the first drop was deleted.
    settings.lastsForever = true;
    const KYNDropEffectComponent& forever = Drop(11, settings);
    EXPECT_EQ(forever.GetLifetime(), 0.0f);
    EXPECT_FALSE(forever.IsActive());
    heard.clear();
    for (int frame = 0; frame < 40; ++frame)
    {
        RunFrame(0.1f);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Exists(11));
}

TEST_F(DropEffectTest, AThrownBodyFallsOntoAPlane)
{
    // The plane is a member, not a local, so that the destructor can release it before the world
    // it was added to.
    plane = std::make_unique<PeRigidBodyBase>();
    plane->Init(world.get(), 0);
    ASSERT_TRUE(plane->createRigidBodyFromShapeKind(NiPoint3(0.0f, -0.5f, 0.0f),
                                                    NiPoint3(200.0f, 0.5f, 200.0f), NiQuaternion::IDENTITY,
                                                    11, true, true, 1, false, nullptr));
    KYNDropEffectComponent::Settings settings = At(NiPoint3(0.0f, 2.0f, 0.0f));
    // The resting place is what counts here, so the drop must not have a lifetime that could end.
    settings.lastsForever = true;
    const KYNDropEffectComponent& drop = Drop(10, settings);
    float highest = 0.0f;
    for (int step = 0; step < 300; ++step)
    {
        // Only the physics advances: 300 steps of 1/30 s make 10 s, time enough to rise, fall and
        // settle. The highest point is tracked on the way because the final position no longer
        // shows that the drop went up.
        world->run(1.0f / 30.0f);
        highest = std::max(highest, drop.GetBody()->GetPosition().y);
    }
    GameMsgWrapper<GetPosition> position(10);
    Send(position);
    EXPECT_GT(highest, 5.0f) << "thrown up first";
    EXPECT_GT(position.msg.pos.y, -0.5f) << "resting on the plane, not through it";
    // The drop started at a height of 2, so ending below that shows that it came down again.
    EXPECT_LT(position.msg.pos.y, 2.0f);
}
} // namespace
