/*
 * Places emitters, placeholders, enemies and sounds in a recording world, drives them as the
 * editor would and checks the messages they post and the config they save. The world structs
 * answer the requests an object makes, such as those for a new id, an effect or a texture, and
 * keep what was asked, while other messages gather in the posted lists of the interfaces. Each
 * test makes its world before its objects, so the objects are destroyed first and can still send
 * while they go. The enemy tests also decide when a texture request completes, since an enemy's
 * rings do not exist before that.
 */
#include "PlacedObjectTestSupport.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/QMMsg7088.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynrender/RenderHideObjectEffectsMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderShowObjectEffectsMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/RenderUpdateEffectPositionsMsg.h"
#include "kynrender/RenderUpdateEffectRotationsMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Adds to the placed object world the two answers that effects need: a new object id for each
// instance, and a play request that is accepted and noted down.
struct EffectWorld : PlacedObjectWorld
{
    EffectWorld()
    {
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // The counter is raised before it is handed out, so with a start of 500 the first
                // two ids are 501 and 502, the numbers the tests expect.
                id.newID = ++nextID;
                return true;
            });
        // The name and the group are copied out, so the tests can look at them after the message
        // is gone.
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
    // SetEffect adds an instance instead of replacing the one before: two calls leave two ids, in
    // the order of the calls.
    EXPECT_EQ(emitter->GetEffectInstances(), (std::vector<KYNOBJID>{501, 502}));
    // Group 0 never reaches the particle system: the scene emitters' group is the one that plays.
    EXPECT_EQ(world.groups, (std::vector<int32_t>{1, 1}));
    // The display name comes from the first effect and is the part after the backslash, so
    // "fx\a.psb" shows as "a.psb".
    EXPECT_EQ(emitter->GetDisplayName(), "a.psb (particles)");
    ResMgrLoadObjectMsg saved;
    emitter->GetLoadObjectMessage(saved, false);
    // Every name is followed by a semicolon, the last one too, so a reader of this text meets an
    // empty piece at its end.
    EXPECT_EQ(saved.configData.GetWString(u"name"), u"fx\\a.psb;fx\\b.psb;");

    // Forgets the two plays of the first emitter, so the list below holds just what loading
    // started.
    world.played.clear();
    auto loaded = MakePlacedObject<QMParticleObject>(71, 1409, QMObjectKind::kParticle);
    loaded->InitFromConfigData(&saved.configData);
    EXPECT_EQ(world.played, (std::vector<std::string>{"fx\\a.psb"}));

    emitter->OnDelete();
    // The count covers the whole world. It is 2 because the deleted emitter had two instances and
    // the loaded one, still alive, has removed nothing.
    EXPECT_EQ(world.render.Posted<RenderRemoveEffectMsg>().size(), 2u);
}

// Gives the effect ids of one message type in the order they were posted, so a comparison with the
// expected list checks the count, the ids and the order at once. The message type must have an
// effectId field.
template <typename Message> std::vector<KYNOBJID> PostedEffects(const JournalInterface& render)
{
    std::vector<KYNOBJID> effects;
    for (const Message* message : render.Posted<Message>())
        effects.push_back(message->effectId);
    return effects;
}

// Every instance of the emitter follows it, one message per instance: moved to and turned as the game scene
// root stands in the world (the game moves that node), shown and hidden.
TEST(QMParticleObject, EveryEffectInstanceFollowsTheEmitter)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(72, 1409, QMObjectKind::kParticle);
    emitter->SetEffect(u"fx\\a.psb");
    emitter->SetEffect(u"fx\\b.psb");
    const std::vector<KYNOBJID> both{501, 502};
    NiNode* root = emitter->GetSceneRoot();
    // The root stands at (7, 8, 9) while the object is later told to move to (3, 4, 5). The two
    // differ on purpose: the position in the messages shows which of them was used.
    root->SetTranslate(NiPoint3(7.0f, 8.0f, 9.0f));
    NiMatrix3 turned;
    turned.FromEulerAnglesXYZ(0.0f, 0.5f, 0.0f);
    root->SetRotate(turned);
    // Update carries the local translation and rotation into the node's world transform, which the
    // emitter is expected to report.
    root->Update(0.0f);

    emitter->TranslateObject(NiPoint3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(PostedEffects<RenderUpdateEffectPositionsMsg>(world.render), both);
    for (const RenderUpdateEffectPositionsMsg* move : world.render.Posted<RenderUpdateEffectPositionsMsg>())
        EXPECT_EQ(move->position, NiPoint3(7.0f, 8.0f, 9.0f));
    // A move sends positions only and a turn sends rotations only; the posted list is emptied
    // between the steps so that each can be checked alone.
    EXPECT_TRUE(world.render.Posted<RenderUpdateEffectRotationsMsg>().empty());
    world.render.posted.clear();

    emitter->RotateObject(0.0f, 0.5f, 0.0f);
    EXPECT_EQ(PostedEffects<RenderUpdateEffectRotationsMsg>(world.render), both);
    // The expected quaternion is made from the matrix set on the root, not from the angles given
    // to RotateObject.
    NiQuaternion expected;
    expected.FromRotation(turned);
    for (const RenderUpdateEffectRotationsMsg* turn : world.render.Posted<RenderUpdateEffectRotationsMsg>())
    {
        EXPECT_NEAR(turn->w, expected.m_fW, 1e-6f);
        EXPECT_NEAR(turn->x, expected.m_fX, 1e-6f);
        EXPECT_NEAR(turn->y, expected.m_fY, 1e-6f);
        EXPECT_NEAR(turn->z, expected.m_fZ, 1e-6f);
    }
    // Guards the comparison above: a half radian about y gives a y part of sin(0.25), about 0.247.
    // Were the expected rotation the identity, the checks would prove little.
    EXPECT_GT(std::fabs(expected.m_fY), 0.1f);
    EXPECT_TRUE(world.render.Posted<RenderUpdateEffectPositionsMsg>().empty());
    world.render.posted.clear();

    emitter->OnHide();
    EXPECT_EQ(PostedEffects<RenderHideObjectEffectsMsg>(world.render), both);
    EXPECT_TRUE(world.render.Posted<RenderShowObjectEffectsMsg>().empty());
    emitter->OnShow();
    EXPECT_EQ(PostedEffects<RenderShowObjectEffectsMsg>(world.render), both);
}

// A placeholder tells its owner of each move, turn and scale with its id and whole transform; one without an
// owner tells nobody.
TEST(QMPlaceHolderObject, EveryChangeIsSentToTheOwner)
{
    EffectWorld world;
    // A copy of what one message said and to whom it went. The fields are copied because the
    // references in the handler are good for that call alone.
    struct Update
    {
        KYNOBJID target;
        KYNOBJID placeholderID;
        NiPoint3 pos;
        NiQuaternion rot;
        float scale;
    };
    std::vector<Update> updates;
    // The answer that was there before is kept and called at the end of the new one, so other game
    // messages are treated as they were.
    const auto before = world.gameobj.answers[GameMsgWrapperBase::kMessageID];
    world.gameobj.answers[GameMsgWrapperBase::kMessageID] = [&](BaseMessage& message)
    {
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        // The id is compared before the cast, since the wrapper can carry any game message and the
        // cast is right for this one type.
        if (wrapper.GetGameMessage().messageID == QMPlaceholderUpdate().messageID)
        {
            const auto& update = static_cast<QMPlaceholderUpdate&>(wrapper.GetGameMessage());
            updates.push_back({wrapper.targetID, update.placeholderID, update.pos, update.rot, update.scale});
        }
        return before(message);
    };
    // Made after the handler and the things it refers to, so the marker is destroyed while they
    // still exist.
    auto marker = MakePlacedObject<QMPlaceHolderObject>(90, 2181, QMObjectKind::kPlaceHolder);
    marker->TranslateObject(NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(updates.empty());

    KynNameValue config;
    // The owner arrives with the config, and loading it must not count as a change: the three
    // updates counted below are the move, the turn and the scale.
    config.SetUInt64(u"owner", 50);
    marker->InitFromConfigData(&config);
    ASSERT_EQ(marker->GetOwner(), 50u);
    marker->TranslateObject(NiPoint3(4.0f, 5.0f, 6.0f));
    marker->RotateObject(0.0f, 0.5f, 0.0f);
    marker->ScaleObject(0.5f);
    ASSERT_EQ(updates.size(), 3u);
    for (const Update& update : updates)
    {
        EXPECT_EQ(update.target, 50u);
        EXPECT_EQ(update.placeholderID, 90u);
    }
    EXPECT_EQ(updates[0].pos, NiPoint3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(updates[1].rot, marker->GetRotation());
    // Without this the comparison of rotations could pass with a turn that did nothing.
    EXPECT_NE(updates[1].rot, NiQuaternion::IDENTITY);
    EXPECT_EQ(updates[2].scale, marker->GetScale());
    // The last update was caused by the scale, yet it carries the position as well, so an owner
    // can take one message as the full state.
    EXPECT_EQ(updates[2].pos, marker->GetPosition());
}

TEST(QMParticleObject, ANameWithoutABackslashOrNoEffectShowsUnknown)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(72, 1409, QMObjectKind::kParticle);
    // Two ways to the same answer: no effect at all here, and below a name with no backslash to
    // cut after.
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
    emitter->SetEffect(u"smoke.psb");
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
}

// A name of 260 characters or more would run past the render message's field: it is cut to 259, logged.
TEST(QMParticleObject, ANameTooLongForTheRenderMessageIsCutWithALine)
{
    // The lengths stand around the border: 259 characters pass whole and unlogged, 260 is the
    // first length to be cut, and 400 is well past it.
    for (size_t length : {259u, 260u, 400u})
    {
        EffectWorld world;
        KynLogCapture& log = KynLogCapture::Get();
        // The log capture is shared by the whole process, so a line left from the previous length
        // would make the check for 259 fail.
        log.lines.clear();
        auto emitter = MakePlacedObject<QMParticleObject>(73, 1409, QMObjectKind::kParticle);
        emitter->SetEffect(std::u16string(length, u'x'));
        // A name that is too long is still played, in its cut form, instead of being dropped.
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
                // The id is set before the message is copied, so the stored copy carries it and a
                // later cancel can find the request by it.
                request.requestID = ++lastRequest;
                requests.push_back(std::make_unique<ResMgrRequestResourceMsg>(request));
                return true;
            });
        // As the resource manager does, a cancelled request is dropped with its completion.
        resmgr.Answer<ResMgrCancelRequestMsg>(
            [this](ResMgrCancelRequestMsg& cancel)
            {
                // An untaken cancel answers false and leaves the request in the list, so that its
                // completion can still run.
                if (!cancelTaken)
                    return false;
                cancelled.push_back(cancel.requestID);
                std::erase_if(requests, [&cancel](const auto& request)
                              { return request->requestID == cancel.requestID; });
                return true;
            });
    }
    // Runs each stored completion with its own request and then forgets them all. The loop walks
    // the list itself, so a completion must not add or cancel a request while it runs.
    void CompleteAll()
    {
        for (const auto& request : requests)
            request->completion(request.get());
        requests.clear();
    }
    int32_t lastRequest = 0;
    std::vector<std::unique_ptr<ResMgrRequestResourceMsg>> requests;
    std::vector<int32_t> cancelled;
    // A test sets this to false to play a resource manager that no longer takes the cancel.
    bool cancelTaken = true;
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
    // The rings are made when the texture request completes, so this has to come before anything
    // that asks for their scale.
    world.CompleteAll();
    ASSERT_TRUE(enemy->HasIndicators());
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kAggro), 10.0f);

    // Lowering the tether to 3 pulls the wander radius down from 5 and the aggro radius down from
    // 10.
    enemy->SetTetherRadius(3.0f);
    EXPECT_EQ(enemy->GetWanderRadius(), 3.0f);
    EXPECT_EQ(enemy->GetAggroRadius(), 3.0f);
    EXPECT_EQ(enemy->GetTetherRadius(), 3.0f);
    // Only the tether ring is rescaled.
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kTether), 3.0f);
    EXPECT_EQ(enemy->GetIndicatorScale(QMEnemyObject::kAggro), 10.0f);

    enemy->SetTetherRadius(15.0f);
    enemy->SetWanderRadius(20.0f);
    // The limit holds from the other side too: a wander radius of 20 is held at the tether of 15.
    EXPECT_EQ(enemy->GetWanderRadius(), 15.0f);

    enemy->SetWanderRadius(0.5f);
    enemy->SetAggroRadius(7.0f);
    ResMgrLoadObjectMsg saved;
    enemy->GetLoadObjectMessage(saved, false);
    // The small value is raised when saving: 0.5 is written as 2, while an aggro radius of 7 is
    // written unchanged.
    EXPECT_EQ(saved.configData.GetFloat(u"wanderRadius"), 2.0f);
    EXPECT_EQ(saved.configData.GetFloat(u"aggroRadius"), 7.0f);
    // An enemy is saved as a spawner. Its own template, 4000, goes into the config as the thing to
    // spawn.
    EXPECT_EQ(saved.templateID, QMBaseObject::kSpawnerTemplate);
    EXPECT_EQ(saved.configData.GetInt32(u"spawntemplate"), 4000);
}

// Selecting shows the rings at the object raised by 0.4, 0.6 and 0.2.
TEST(QMEnemyObject, SelectingSubmitsTheRingsAboveTheObject)
{
    EnemyWorld world;
    auto enemy = MakePlacedObject<QMEnemyObject>(81, 4000, QMObjectKind::kEnemy, NiPoint3(1, 2, 3));
    enemy->SelectObject(true);
    // Selected before the texture is there, the enemy has no rings to submit. The selection is
    // remembered, and the completion submits them.
    EXPECT_TRUE(world.render.Posted<RenderSubmitObjectToFFMsg>().empty());
    world.CompleteAll();
    const std::vector<RenderSubmitObjectToFFMsg*> submitted =
        world.render.Posted<RenderSubmitObjectToFFMsg>();
    ASSERT_EQ(submitted.size(), 3u);
    EXPECT_EQ(submitted[0]->submitKind, 2);
    // The enemy stands at y = 2, so the heights are 2.4, 2.6 and 2.2 in the order in which the
    // rings are submitted.
    EXPECT_NEAR(submitted[0]->node->GetTranslate().y, 2.4f, 1e-6f);
    EXPECT_NEAR(submitted[1]->node->GetTranslate().y, 2.6f, 1e-6f);
    EXPECT_NEAR(submitted[2]->node->GetTranslate().y, 2.2f, 1e-6f);
    enemy->SelectObject(false);
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 3u);
}

// An enemy gone before its texture leaves no request cell behind: a taken cancel drops the completion, so the
// enemy frees the cell; an untaken one leaves it to the completion, which touches nothing else (the sanitizer
// build catches a use after free).
TEST(QMEnemyObject, AnEnemyGoneBeforeItsTextureLeavesNoRequestCell)
{
    for (const bool taken : {true, false})
    {
        SCOPED_TRACE(taken ? "cancel taken" : "cancel not taken");
        EnemyWorld world;
        world.cancelTaken = taken;
        // The cell count is shared by all enemies, so the test compares with the count at its
        // start instead of with zero.
        const int32_t before = QMEnemyObject::GetRequestCellCount();
        auto enemy = MakePlacedObject<QMEnemyObject>(82, 4000, QMObjectKind::kEnemy);
        ASSERT_EQ(world.requests.size(), 1u);
        EXPECT_EQ(world.requests[0]->fileName, "ui/qm/DebugRadius.dds");
        EXPECT_EQ(QMEnemyObject::GetRequestCellCount(), before + 1);
        // Read now, because the enemy that knows the id is destroyed on the next line.
        const int32_t request = enemy->GetRequestID();
        enemy.reset();
        EXPECT_EQ(world.cancelled, taken ? std::vector<int32_t>{request} : std::vector<int32_t>{});
        // A taken cancel has erased the request, so CompleteAll finds nothing to run. An untaken
        // one leaves it, and CompleteAll then calls the completion of an enemy that is gone.
        EXPECT_EQ(world.requests.empty(), taken);
        world.CompleteAll();
        // The late completion must not build or submit rings for the dead enemy; it just gives up
        // its cell, as the count below shows.
        EXPECT_TRUE(world.render.posted.empty());
        EXPECT_EQ(QMEnemyObject::GetRequestCellCount(), before);
    }
}

// The panel's falloff is kept only when ordered and positive; switched off, both become -1 and are not saved.
TEST(QMSoundObject, FalloffIsKeptOnlyWhenOrderedAndPositive)
{
    // One request from the panel and the distances expected after it. The sound starts with 1 and
    // 4 from its config, so a refused request shows as those two values.
    struct Case
    {
        bool falloff;
        float nearDistance, farDistance;
        float nearAfter, farAfter;
    };
    // The far distance must lie beyond the near one, which may be zero: 0 and 2 is taken, while 5
    // and 2, -1 and 2, and 0 and 0 are refused. With the falloff switched off, 3 and 9 are ignored
    // and both become -1.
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
        // Loading submits both markers, one for each distance, before the sound is ever selected.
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
        // Both keys follow the same condition, so a saved sound has the pair or neither; the
        // sound's name is saved in either case.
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
    // The marker is already in the scene after loading but culled. Selecting and deselecting
    // changes this flag and does not create the node anew.
    EXPECT_TRUE(nearMarker->GetAppCulled());
    sound->SelectObject(true);
    EXPECT_FALSE(nearMarker->GetAppCulled());
    EXPECT_EQ(nearMarker->GetTranslate(), NiPoint3(2, 0, 3));
    // The scale is the falloff distance itself: 1.5 for the near marker and 6 for the far one.
    EXPECT_EQ(nearMarker->GetScale(), 1.5f);
    EXPECT_EQ(sound->GetMarker(QMSoundObject::kFar)->GetScale(), 6.0f);
    sound->SelectObject(false);
    EXPECT_TRUE(nearMarker->GetAppCulled());
    sound->OnDelete();
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 2u);
    // OnDelete also lets go of the markers, so asking for one afterwards gives null.
    EXPECT_FALSE(sound->GetMarker(QMSoundObject::kNear));
}
