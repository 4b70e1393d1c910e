#include "PlacedObjectTestSupport.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/QMMsg7088.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct EffectWorld : PlacedObjectWorld
{
    EffectWorld()
    {
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                id.newID = ++nextID;
                return true;
            });
        render.Answer<RenderPlayParticleEffectMsg>(
            [this](RenderPlayParticleEffectMsg& play)
            {
                played.emplace_back(play.effectName);
                groups.push_back(play.group);
                return true;
            });
    }
    KYNOBJID nextID = 500;
    std::vector<std::string> played;
    std::vector<int32_t> groups;
};
} // namespace

// Saved with a and b, the emitter names both; loaded again it plays only the first.
TEST(QMParticleObject, SavesEveryEffectAndPlaysTheFirstWhenLoaded)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(70, 1409, QMObjectKind::kParticle);
    emitter->SetEffect(u"fx\\a.psb");
    emitter->SetEffect(u"fx\\b.psb");
    EXPECT_EQ(emitter->GetEffectInstances(), (std::vector<KYNOBJID>{501, 502}));
    // Group 0 never reaches the particle system: the scene emitters' group is the one that plays.
    EXPECT_EQ(world.groups, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(emitter->GetDisplayName(), "a.psb (particles)");
    ResMgrLoadObjectMsg saved;
    emitter->GetLoadObjectMessage(saved, false);
    EXPECT_EQ(saved.configData.GetWString(u"name"), u"fx\\a.psb;fx\\b.psb;");

    world.played.clear();
    auto loaded = MakePlacedObject<QMParticleObject>(71, 1409, QMObjectKind::kParticle);
    loaded->InitFromConfigData(&saved.configData);
    EXPECT_EQ(world.played, (std::vector<std::string>{"fx\\a.psb"}));

    emitter->OnDelete();
    EXPECT_EQ(world.render.Posted<RenderRemoveEffectMsg>().size(), 2u);
}

TEST(QMParticleObject, ANameWithoutABackslashOrNoEffectShowsUnknown)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(72, 1409, QMObjectKind::kParticle);
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
    emitter->SetEffect(u"smoke.psb");
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
}

// A name of 260 characters or more would run past the render message's field: it is cut to 259, logged.
TEST(QMParticleObject, ANameTooLongForTheRenderMessageIsCutWithALine)
{
    for (size_t length : {259u, 260u, 400u})
    {
        EffectWorld world;
        KynLogCapture& log = KynLogCapture::Get();
        log.lines.clear();
        auto emitter = MakePlacedObject<QMParticleObject>(73, 1409, QMObjectKind::kParticle);
        emitter->SetEffect(std::u16string(length, u'x'));
        ASSERT_EQ(world.played.size(), 1u);
        EXPECT_EQ(world.played[0].size(), std::min<size_t>(length, 259)) << length;
        EXPECT_EQ(log.Contains(u"cut to 259", 3), length >= 260) << length;
    }
}

namespace
{
// The resource manager keeps each request; a case completes it when it wants.
struct EnemyWorld : PlacedObjectWorld
{
    EnemyWorld()
    {
        resmgr.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = ++lastRequest;
                requests.push_back(std::make_unique<ResMgrRequestResourceMsg>(request));
                return true;
            });
        resmgr.Answer<ResMgrCancelRequestMsg>(
            [this](ResMgrCancelRequestMsg& cancel)
            {
                cancelled.push_back(cancel.requestID);
                return true;
            });
    }
    void CompleteAll()
    {
        for (const auto& request : requests)
            request->completion(request.get());
        requests.clear();
    }
    int32_t lastRequest = 0;
    std::vector<std::unique_ptr<ResMgrRequestResourceMsg>> requests;
    std::vector<int32_t> cancelled;
};

KynNameValue Radii(float wander, float aggro, float tether)
{
    KynNameValue config;
    config.SetFloat(u"wanderRadius", wander);
    config.SetFloat(u"aggroRadius", aggro);
    config.SetFloat(u"tetherRadius", tether);
    return config;
}
} // namespace

TEST(QMEnemyObject, RadiiAreHeldUnderTheTetherAndSavedAtLeast2)
{
    EnemyWorld world;
    auto enemy = MakePlacedObject<QMEnemyObject>(80, 4000, QMObjectKind::kEnemy);
    const KynNameValue config = Radii(5.0f, 10.0f, 12.0f);
    enemy->InitFromConfigData(&config);
    world.CompleteAll();
    ASSERT_TRUE(enemy->HasIndicators());
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kAggro), 10.0f);

    enemy->SetTetherRadius(3.0f);
    EXPECT_EQ(enemy->GetWanderRadius(), 3.0f);
    EXPECT_EQ(enemy->GetAggroRadius(), 3.0f);
    EXPECT_EQ(enemy->GetTetherRadius(), 3.0f);
    // Only the tether ring is rescaled.
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kTether), 3.0f);
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kAggro), 10.0f);

    enemy->SetTetherRadius(15.0f);
    enemy->SetWanderRadius(20.0f);
    EXPECT_EQ(enemy->GetWanderRadius(), 15.0f);

    enemy->SetWanderRadius(0.5f);
    enemy->SetAggroRadius(7.0f);
    ResMgrLoadObjectMsg saved;
    enemy->GetLoadObjectMessage(saved, false);
    EXPECT_EQ(saved.configData.GetFloat(u"wanderRadius"), 2.0f);
    EXPECT_EQ(saved.configData.GetFloat(u"aggroRadius"), 7.0f);
    EXPECT_EQ(saved.templateID, QMBaseObject::kSpawnerTemplate);
    EXPECT_EQ(saved.configData.GetInt32(u"spawntemplate"), 4000);
}

// Selecting shows the rings at the object raised by 0.4, 0.6 and 0.2.
TEST(QMEnemyObject, SelectingSubmitsTheRingsAboveTheObject)
{
    EnemyWorld world;
    auto enemy = MakePlacedObject<QMEnemyObject>(81, 4000, QMObjectKind::kEnemy, NiPoint3(1, 2, 3));
    enemy->SelectObject(true);
    EXPECT_TRUE(world.render.Posted<RenderSubmitObjectToFFMsg>().empty());
    world.CompleteAll();
    const std::vector<RenderSubmitObjectToFFMsg*> submitted =
        world.render.Posted<RenderSubmitObjectToFFMsg>();
    ASSERT_EQ(submitted.size(), 3u);
    EXPECT_EQ(submitted[0]->submitKind, 2);
    EXPECT_NEAR(submitted[0]->node->GetTranslate().y, 2.4f, 1e-6f);
    EXPECT_NEAR(submitted[1]->node->GetTranslate().y, 2.6f, 1e-6f);
    EXPECT_NEAR(submitted[2]->node->GetTranslate().y, 2.2f, 1e-6f);
    enemy->SelectObject(false);
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 3u);
}

// The texture arriving after the enemy is gone finds an empty cell: nothing is touched (the sanitizer build
// catches a use after free) and the cell is freed.
TEST(QMEnemyObject, ATextureArrivingAfterTheEnemyIsGoneTouchesNothing)
{
    EnemyWorld world;
    auto enemy = MakePlacedObject<QMEnemyObject>(82, 4000, QMObjectKind::kEnemy);
    ASSERT_EQ(world.requests.size(), 1u);
    EXPECT_EQ(world.requests[0]->fileName, "ui/qm/DebugRadius.dds");
    const int32_t request = enemy->GetRequestID();
    enemy.reset();
    EXPECT_EQ(world.cancelled, (std::vector<int32_t>{request}));
    world.CompleteAll();
    EXPECT_TRUE(world.render.posted.empty());
}

// The panel's falloff is kept only when ordered and positive; switched off, both become -1 and are not saved.
TEST(QMSoundObject, FalloffIsKeptOnlyWhenOrderedAndPositive)
{
    struct Case
    {
        bool falloff;
        float nearDistance, farDistance;
        float nearAfter, farAfter;
    };
    const Case cases[] = {
        {true, 5.0f, 2.0f, 1.0f, 4.0f}, {true, 0.0f, 2.0f, 0.0f, 2.0f},    {true, -1.0f, 2.0f, 1.0f, 4.0f},
        {true, 0.0f, 0.0f, 1.0f, 4.0f}, {false, 3.0f, 9.0f, -1.0f, -1.0f},
    };
    for (const Case& test : cases)
    {
        PlacedObjectWorld world;
        auto sound = MakePlacedObject<QMSoundObject>(90, 1198, QMObjectKind::kSound, NiPoint3(2, 0, 0));
        KynNameValue config;
        config.SetFloat(u"soundFalloffNear", 1.0f);
        config.SetFloat(u"soundFalloffFar", 4.0f);
        config.SetWString(u"soundName", u"wind");
        sound->InitFromConfigData(&config);
        EXPECT_EQ(world.render.Posted<RenderSubmitObjectToFFMsg>().size(), 2u);
        QMMsg7088 falloff;
        falloff.falloff = test.falloff;
        falloff.nearDistance = test.nearDistance;
        falloff.farDistance = test.farDistance;
        sound->SetFalloff(falloff);
        EXPECT_EQ(sound->GetFalloffNear(), test.nearAfter) << test.nearDistance << " " << test.farDistance;
        EXPECT_EQ(sound->GetFalloffFar(), test.farAfter) << test.nearDistance << " " << test.farDistance;
        ResMgrLoadObjectMsg saved;
        sound->GetLoadObjectMessage(saved, false);
        EXPECT_EQ(saved.configData.HasKey(u"soundFalloffNear"), sound->HasValidFalloff());
        EXPECT_EQ(saved.configData.HasKey(u"soundFalloffFar"), sound->HasValidFalloff());
        EXPECT_EQ(saved.configData.GetWString(u"soundName"), u"wind");
    }
}

// Selected, the markers show at the object scaled to the falloff; deselected they hide.
TEST(QMSoundObject, MarkersShowAtTheFalloffWhileSelected)
{
    PlacedObjectWorld world;
    auto sound = MakePlacedObject<QMSoundObject>(91, 1198, QMObjectKind::kSound, NiPoint3(2, 0, 3));
    KynNameValue config;
    config.SetFloat(u"soundFalloffNear", 1.5f);
    config.SetFloat(u"soundFalloffFar", 6.0f);
    config.SetWString(u"soundName", u"birds");
    sound->InitFromConfigData(&config);
    EXPECT_EQ(sound->GetDisplayName(), "birds (sound)");
    const NiNodePtr nearMarker = sound->GetMarker(QMSoundObject::kNear);
    ASSERT_TRUE(nearMarker);
    EXPECT_TRUE(nearMarker->GetAppCulled());
    sound->SelectObject(true);
    EXPECT_FALSE(nearMarker->GetAppCulled());
    EXPECT_EQ(nearMarker->GetTranslate(), NiPoint3(2, 0, 3));
    EXPECT_EQ(nearMarker->GetScale(), 1.5f);
    EXPECT_EQ(sound->GetMarker(QMSoundObject::kFar)->GetScale(), 6.0f);
    sound->SelectObject(false);
    EXPECT_TRUE(nearMarker->GetAppCulled());
    sound->OnDelete();
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 2u);
    EXPECT_FALSE(sound->GetMarker(QMSoundObject::kNear));
}
