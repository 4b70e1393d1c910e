/*
 * Checks that a model file is read once and that later requests are served from the cache with
 * copies. A request goes to TakeFromCache first and, on a miss, to Load with the file's bytes;
 * both work on the same ResourceManager2. Copies share geometry data but have their own nodes,
 * bones, actor managers and sequences, which the tests show by comparing addresses. The last test
 * plugs in a registered actor kind to count the clones.
 */
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrModelLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/system/SystemClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// A file that cannot be opened gives an object with no bytes, not null, which is why the fixture
// checks that block is not empty.
NiPointer<ResMgrFileData> ReadFixture(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return new ResMgrFileData(
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

NiGeometry* Mesh(const ResMgrRequestResourceMsg& request)
{
    return NiDynamicCast<NiGeometry>(request.model->GetObjectByName("BlockMesh"));
}

// True when the scene holds a skin and every skin's bones are nodes of the scene itself.
bool SkinsPointIntoTheirOwnScene(NiAVObject& root)
{
    bool skinned = false;
    bool own = true;
    std::vector<NiAVObject*> pending{&root};
    while (!pending.empty())
    {
        NiAVObject* current = pending.back();
        pending.pop_back();
        if (auto* geometry = NiDynamicCast<NiGeometry>(current); geometry && geometry->GetSkinInstance())
        {
            skinned = true;
            for (unsigned int bone = 0; bone < geometry->GetSkinInstance()->GetBoneCount(); ++bone)
            {
                NiAVObject* node = geometry->GetSkinInstance()->GetBone(bone);
                // A bone of another copy has the same name but a different address, so the name is
                // looked up in this scene and the pointers are compared. One mismatch keeps own
                // false to the end.
                own = own && node != nullptr && root.GetObjectByName(node->GetName()) == node;
            }
        }
        if (auto* node = NiDynamicCast<NiNode>(current))
        {
            for (unsigned int child = 0; child < node->GetArrayCount(); ++child)
            {
                if (node->GetAt(child) != nullptr)
                {
                    pending.push_back(node->GetAt(child));
                }
            }
        }
    }
    // Without any skin the answer is false, so a fixture that lost its skin cannot pass unnoticed.
    return skinned && own;
}

class ResMgrModelCacheTest : public ::testing::Test
{
protected:
    ResMgrModelCacheTest()
    {
        block = ReadFixture("fixtures/res/models/block.glb");
        EXPECT_FALSE(block->GetBytes().empty());
    }

    // What the loading thread does for one request: the cache first, else the file.
    ResMgrRequestResourceMsg Request(const char* fileName, const NiPointer<ResMgrFileData>& file)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = fileName;
        if (!loader.TakeFromCache(request))
        {
            // Counts cache misses, including those where Load then fails for lack of a usable
            // file.
            ++reads;
            loader.Load(request, file);
        }
        return request;
    }

    ResourceManager2 caches;
    ResMgrModelLoader loader{caches, SystemClock::Default()};
    NiPointer<ResMgrFileData> block;
    int reads = 0;
};

TEST_F(ResMgrModelCacheTest, AModelIsReadOnceAndEveryRequestGetsItsOwnNodes)
{
    ResMgrRequestResourceMsg first = Request("models/block.nif", block);
    // Later requests do not need the file at all, under either spelling of the name.
    ResMgrRequestResourceMsg second = Request("models\\block.nif", nullptr);
    ASSERT_NE(first.model, nullptr);
    ASSERT_NE(second.model, nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kModelCache), 1u);
    // A .nif request yields a bare scene with no actor manager, unlike the .kfm requests below.
    EXPECT_EQ(second.actorManager, nullptr);

    ASSERT_NE(Mesh(first), nullptr);
    ASSERT_NE(Mesh(second), nullptr);
    EXPECT_NE(second.model.data(), first.model.data());
    EXPECT_NE(Mesh(second), Mesh(first));
    EXPECT_EQ(Mesh(second)->GetModelData(), Mesh(first)->GetModelData()) << "the geometry is shared";

    // What the first requester does to its nodes reaches neither the second nor a later request.
    first.model->SetTranslate(5.0f, 0.0f, 0.0f);
    // The mesh is detached as well as the root moved, to cover changes to the tree's shape and not
    // just to a node's values.
    NiNode* parent = Mesh(first)->GetParent();
    ASSERT_NE(parent, nullptr);
    parent->DetachChild(Mesh(first));
    ResMgrRequestResourceMsg third = Request("models/block.nif", nullptr);
    EXPECT_EQ(reads, 1);
    for (const ResMgrRequestResourceMsg* later : {&second, &third})
    {
        ASSERT_NE(later->model, nullptr);
        // The root of first now has x 5, so a 0 here shows that neither copy shares that root.
        EXPECT_EQ(later->model->GetTranslate().x, 0.0f);
        EXPECT_NE(Mesh(*later), nullptr);
    }
}

TEST_F(ResMgrModelCacheTest, OnlyAModelThatWasReadIsKept)
{
    // A missing file and bytes that are no model give nothing, and the next request tries the file again.
    ResMgrRequestResourceMsg missing = Request("models/block.nif", nullptr);
    EXPECT_EQ(missing.model, nullptr);
    ResMgrRequestResourceMsg broken = Request("models/block.nif", new ResMgrFileData({1, 2, 3}));
    EXPECT_EQ(broken.model, nullptr);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kModelCache), 0u);
    ResMgrRequestResourceMsg loaded = Request("models/block.nif", block);
    EXPECT_NE(loaded.model, nullptr);
    // Three requests gave three misses: null, the bytes 1, 2, 3, and the real file. The failures
    // left nothing behind that would have answered the third.
    EXPECT_EQ(reads, 3);
}
TEST_F(ResMgrModelCacheTest, ASkinnedModelIsReadOnceAndEachCopyBendsWithItsOwnBones)
{
    NiPointer<ResMgrFileData> skinned = ReadFixture("fixtures/res/models/skinned.glb");
    ResMgrRequestResourceMsg first = Request("models/skinned.nif", skinned);
    // With a null file this model can come only from the cache.
    ResMgrRequestResourceMsg second = Request("models/skinned.nif", nullptr);
    ASSERT_NE(first.model, nullptr);
    ASSERT_NE(second.model, nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kModelCache), 1u);
    EXPECT_TRUE(SkinsPointIntoTheirOwnScene(*first.model));
    EXPECT_TRUE(SkinsPointIntoTheirOwnScene(*second.model));
}

TEST_F(ResMgrModelCacheTest, AnAnimatedModelIsReadOnceAndEveryRequestPlaysItsOwnCopy)
{
    NiPointer<ResMgrFileData> skinned = ReadFixture("fixtures/res/models/skinned.glb");
    ResMgrRequestResourceMsg first = Request("models/skinned.kfm", skinned);
    ResMgrRequestResourceMsg second = Request("models\\skinned.kfm", nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kAnimationModelCache), 1u);
    for (const ResMgrRequestResourceMsg* request : {&first, &second})
    {
        ASSERT_NE(request->actorManager, nullptr);
        // The request's model is the root of its own actor manager's scene and not a separate
        // copy.
        EXPECT_EQ(request->model.data(), request->actorManager->GetNIFRoot());
    }
    EXPECT_NE(first.actorManager.data(), second.actorManager.data());
    EXPECT_NE(first.model.data(), second.model.data());

    // Each copy's skins point at its own bones.
    EXPECT_TRUE(SkinsPointIntoTheirOwnScene(*first.model));
    EXPECT_TRUE(SkinsPointIntoTheirOwnScene(*second.model));
    const auto ids = first.actorManager->GetSequenceIDs();
    ASSERT_FALSE(ids.empty());
    // The same id must lead to a different sequence object in each copy.
    EXPECT_NE(first.actorManager->GetSequence(ids[0]), second.actorManager->GetSequence(ids[0]));

    // A missing file is not kept, and the next request reads the file.
    ResMgrRequestResourceMsg missing = Request("models/other.kfm", nullptr);
    EXPECT_EQ(missing.actorManager, nullptr);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kAnimationModelCache), 1u);
}
// An actor kind of a module above the resource manager, which counts its copies.
class CountedActor : public NiActorManager
{
public:
    // The way in for the registered maker; clones go through the private default constructor
    // instead.
    explicit CountedActor(const NiModelLoader::Scene& read) { LoadModelScene(read); }
    // Builds an empty actor, fills it with CopyFrom and notes its source. The caller takes over
    // the new object. The count goes up on the source, so the copy itself starts at 0.
    CountedActor* Clone() const override
    {
        auto* copy = new CountedActor();
        copy->CopyFrom(*this);
        copy->original = this;
        ++clones;
        return copy;
    }
    // Not owning: valid just as long as the source actor lives, here while the cache holds it.
    const CountedActor* original = nullptr;
    // Mutable because Clone is const yet counts on the source.
    mutable int clones = 0;

private:
    CountedActor() = default;
};

TEST_F(ResMgrModelCacheTest, TheRegisteredMakerGivesTheCachedActorAndItsClonesTheRequestsCopies)
{
    ObjectComponentRegistry makers;
    makers.RegisterActorMaker([](const NiModelLoader::Scene& read) -> NiActorManager*
                              { return new CountedActor(read); });
    // Works on the fixture's caches but with the makers, which the fixture's own loader is not
    // given.
    ResMgrModelLoader made{caches, SystemClock::Default(), &makers};
    NiPointer<ResMgrFileData> skinned = ReadFixture("fixtures/res/models/skinned.glb");
    std::vector<ResMgrRequestResourceMsg> requests(2);
    for (ResMgrRequestResourceMsg& request : requests)
    {
        request.fileName = "models/skinned.kfm";
        if (!made.TakeFromCache(request))
        {
            made.Load(request, skinned);
        }
    }
    // The pointer keeps the cached actor alive while its copies are compared with it.
    const NiPointer<NiRefObject> kept =
        caches.Find(ResourceManager2::kAnimationModelCache, "models/skinned.kfm", 0);
    const auto* cached = dynamic_cast<const CountedActor*>(kept.data());
    ASSERT_NE(cached, nullptr);
    // One miss and one hit give two clones: the first request also gets a copy, not the cached
    // actor itself.
    EXPECT_EQ(cached->clones, 2);
    for (const ResMgrRequestResourceMsg& request : requests)
    {
        const auto* copy = dynamic_cast<const CountedActor*>(request.actorManager.data());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->original, cached);
        EXPECT_EQ(request.model.data(), copy->GetNIFRoot());
    }
}
} // namespace
