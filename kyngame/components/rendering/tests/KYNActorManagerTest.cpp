#include "kyngame/components/rendering/KYNActorManager.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace
{
// A manager that holds no model and has read no header yet.
class BareManager : public KYNActorManager
{
};

KYNActorManagerPtr WithHeader(const std::string& header)
{
    KYNActorManagerPtr manager = new BareManager();
    EXPECT_TRUE(manager->LoadSequenceNames(header));
    return manager;
}
} // namespace

TEST(KYNActorManagerTest, HeaderBodyGivesNamesInAnyLetterCase)
{
    KYNActorManagerPtr manager = WithHeader(
        "enum Sequences\r\n    {\r\n        IDLE = 0,\r\n\r\n        WALK = 1,\r\n        IDLE = 7,\r\n"
        "        walk = 2,\r\n        // comment\r\n        RUN = 3,\r\n    };\r\n");
    EXPECT_EQ(manager->GetSequenceID("walk"), 1);
    EXPECT_EQ(manager->GetSequenceID("Idle"), 0);
    // Lower-case names of the header can never be asked for; a comment ends the body.
    EXPECT_EQ(manager->GetSequenceID("RUN"), KYNActorManager::kNoSequence);
    EXPECT_EQ(manager->GetSequenceID(nullptr), KYNActorManager::kNoSequence);
    std::list<std::string> names;
    EXPECT_TRUE(manager->GetSequenceNames(names));
    EXPECT_EQ(names, (std::list<std::string>{"IDLE", "WALK", "walk"}));
}

TEST(KYNActorManagerTest, WithoutTheOpeningLineTheTableStaysEmpty)
{
    for (const char* opening : {"\t{", "   {", "{", "     {"})
    {
        KYNActorManagerPtr manager = WithHeader(std::string(opening) + "\n        IDLE = 0,\n");
        EXPECT_EQ(manager->GetSequenceID("IDLE"), KYNActorManager::kNoSequence) << opening;
        std::list<std::string> names;
        EXPECT_TRUE(manager->GetSequenceNames(names));
        EXPECT_TRUE(names.empty());
    }
    // "IDLE= 0" has no blank before the sign, so the body ends there.
    EXPECT_EQ(WithHeader("    {\n    IDLE= 0\n    WALK = 1\n")->GetSequenceID("WALK"),
              KYNActorManager::kNoSequence);
}

// A model as the resource manager hands it over, from a pack and not from disk: its clone copies the scene
// and the sequences instead of reading the file again.
TEST(KYNActorManagerTest, AClonePlaysACopyOfTheSceneAndSharesTheNames)
{
    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::Load("fixtures/walker.glb", scene));
    scene.m_kPath = "mesh/walker.kfm";
    const NiActorManagerPtr loaded = NiActorManager::Create(scene);
    ASSERT_NE(loaded, nullptr);
    const KYNActorManagerPtr manager = KYNActorManager::CreateOver(*loaded);
    ASSERT_NE(manager, nullptr);
    manager->AttachCacheMarker();
    const int32_t cheer = manager->GetSequenceID("cheer");
    ASSERT_NE(cheer, KYNActorManager::kNoSequence);

    const KYNActorManagerPtr clone = manager->Clone();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetNIFRoot(), nullptr);
    EXPECT_NE(clone->GetNIFRoot(), manager->GetNIFRoot());
    EXPECT_EQ(clone->GetSequenceNameTable(), manager->GetSequenceNameTable());
    EXPECT_EQ(clone->GetCacheMarker(), manager->GetCacheMarker());
    EXPECT_EQ(clone->GetSequenceID("CHEER"), cheer);
    const auto id = static_cast<NiActorManager::SequenceID>(cheer);
    ASSERT_NE(clone->GetSequence(id), nullptr);
    EXPECT_NE(clone->GetSequence(id), manager->GetSequence(id));
    EXPECT_EQ(clone->GetSequence(id)->GetName(), manager->GetSequence(id)->GetName());
}

// What the resource manager keeps of a model it read from a pack: named, marked, and copied as its own kind
// even through the engine's actor.
TEST(KYNActorManagerTest, TheCachedActorIsNamedAndMarkedAndItsCopiesKeepTheKind)
{
    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::Load("fixtures/walker.glb", scene));
    scene.m_kPath = "mesh/walker.kfm";
    const KYNActorManagerPtr cached = KYNActorManager::CreateForCache(scene);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->GetCacheMarker(), nullptr);
    EXPECT_NE(cached->GetSequenceID("cheer"), KYNActorManager::kNoSequence);

    const NiActorManager& engine = *cached;
    const NiActorManagerPtr copy = engine.Clone();
    const auto* own = dynamic_cast<const KYNActorManager*>(copy.data());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetCacheMarker(), cached->GetCacheMarker());
    EXPECT_EQ(own->GetSequenceNameTable(), cached->GetSequenceNameTable());

    EXPECT_EQ(KYNActorManager::CreateForCache(NiModelLoader::Scene{}), nullptr);
}

TEST(KYNActorManagerTest, ClonesShareTheTableAndTheMarker)
{
    KYNActorManagerPtr manager = new BareManager();
    std::list<std::string> names;
    EXPECT_FALSE(manager->GetSequenceNames(names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(manager->GetSequenceID("IDLE"), KYNActorManager::kNoSequence);
    manager->LoadSequenceNames("    {\n    IDLE = 4\n");
    manager->AttachCacheMarker();
    KYNActorManagerPtr clone = manager->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSequenceNameTable(), manager->GetSequenceNameTable());
    EXPECT_EQ(clone->GetCacheMarker(), manager->GetCacheMarker());
    EXPECT_EQ(clone->GetSequenceID("idle"), 4);
}

// Without files from disk the model file is still read, so that a missing one gives no manager.
TEST(KYNActorManagerTest, CreateGivesNoManagerForAModelFileThatDoesNotLoad)
{
    EXPECT_EQ(KYNActorManager::Create("missing/model.kfm"), nullptr);
    EXPECT_EQ(KYNActorManager::Create("missing/model.kfm", false, false), nullptr);
    const KYNActorManagerPtr unloaded = KYNActorManager::Create("fixtures/walker.kfm", false, false);
    ASSERT_NE(unloaded, nullptr);
    EXPECT_EQ(unloaded->GetNIFRoot(), nullptr);
    const KYNActorManagerPtr loaded = KYNActorManager::Create("fixtures/walker.kfm");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->GetNIFRoot(), nullptr);
}
