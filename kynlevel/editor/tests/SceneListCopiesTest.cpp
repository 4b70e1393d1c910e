// The scene manager's list copies: the load requests of the scene left are gathered from the placed objects,
// handed to the zone (7156) in the order objects, particles, sounds, and shared by every copy, not duplicated.
#include "PlacedObjectTestSupport.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Joins a real object editor and scene manager and records what the manager hands to the zone. A
// case adds placed objects, loads scenes and picks another one; the manager then gathers its
// requests, and they arrive in handed.
struct ListWorld : PlacedObjectWorld
{
    ListWorld()
    {
        level.Answer<LevelMsg7161>(
            [](LevelMsg7161& scene)
            {
                scene.sceneID = 4;
                return true;
            });
        level.Answer<QMMsg7055>(
            [this](QMMsg7055& find)
            {
                // Ids are resolved by the same object manager the case fills.
                find.object = objects.GetObjectManager().FindObject(find.objectID);
                return true;
            });
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // New ids start at 1001, clear of the 30 to 32 the case places.
                id.newID = ++nextID;
                return true;
            });
        level.Answer<LevelMsg7180>([](LevelMsg7180&) { return true; });
        level.Answer<LevelSetScenePropertiesMsg>(
            [this](LevelSetScenePropertiesMsg& record)
            {
                // The lists are copied but their entries are pointers, so the addresses can be
                // compared later.
                handed.push_back({record.objects, record.particleObjects, record.soundObjects});
                return true;
            });
        // Connects the manager to the editor whose objects it gathers.
        scenes.SetObjectEditor(&objects);
    }

    KYNOBJID nextID = 1000;
    QMObjectEditor objects;
    // Declared after objects and so destroyed first, while the editor it points to still exists.
    QMSceneManager scenes;
    // One entry per store, indexed by call, then kind (0 objects, 1 particles, 2 sounds), then
    // position.
    std::vector<std::array<QMSceneManager::LoadMessages, 3>> handed;
};
} // namespace

TEST(QMSceneManager, TheListCopiesShareTheirRequests)
{
    ListWorld w;
    w.objects.GetObjectManager().AddObject(PlacedObjectAdded(30, QMObjectKind::kDefault, {}, 300));
    // The sound is added before the particle, so the order handed over must come from the kind.
    w.objects.GetObjectManager().AddObject(PlacedObjectAdded(31, QMObjectKind::kSound, {}, 301));
    w.objects.GetObjectManager().AddObject(PlacedObjectAdded(32, QMObjectKind::kParticle, {}, 302));
    w.scenes.LoadScenes({{u"", 0}, {u"Caves", 4}});
    ASSERT_EQ(w.scenes.GetCurrentScene(), 0);
    // Leaving scene 0 stores it.
    w.scenes.PickScene(4, true);
    ASSERT_EQ(w.handed.size(), 1u);

    const QMSceneManager::LoadMessages objects = w.scenes.GetObjectList();
    const QMSceneManager::LoadMessages particles = w.scenes.GetParticleObjectList();
    const QMSceneManager::LoadMessages sounds = w.scenes.GetSoundObjectList();
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(particles.size(), 1u);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(objects[0]->objectID, 30u);
    EXPECT_EQ(particles[0]->objectID, 32u);
    EXPECT_EQ(sounds[0]->objectID, 31u);
    // Comparing addresses tells a shared request from an equal duplicate.
    EXPECT_EQ(w.handed[0][0][0].get(), objects[0].get());
    EXPECT_EQ(w.handed[0][1][0].get(), particles[0].get());
    EXPECT_EQ(w.handed[0][2][0].get(), sounds[0].get());
    EXPECT_EQ(w.scenes.GetObjectList()[0].get(), objects[0].get());

    // The copies outlive the manager's lists.
    w.scenes.Shutdown();
    // The manager has let go of its lists, yet the requests live on through the copies taken
    // above.
    EXPECT_TRUE(w.scenes.GetObjectList().empty());
    EXPECT_EQ(objects[0]->objectID, 30u);
    EXPECT_EQ(sounds[0]->objectID, 31u);
}
