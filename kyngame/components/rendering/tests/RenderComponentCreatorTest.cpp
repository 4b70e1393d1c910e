#include "RenderDataWorld.h"

#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"

#include "gamemessages/GetGameObjectPointer.h"

#include "platform/engine/NiModelLoader.h"

#include <algorithm>
#include <list>
#include <optional>

namespace
{
// The object loader's type 2 over the kit's render rows, with the resource manager recorded.
class RenderComponentCreatorTest : public RenderDataWorld
{
protected:
    RenderComponentCreatorTest()
    {
        RenderComponentCreator::Register(registry, &table);
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            }
        };
    }

    KYNBaseRenderComponent* RendererOf(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        if (pointer.msg.pGameObj == nullptr)
        {
            return nullptr;
        }
        for (const auto& component : pointer.msg.pGameObj->GetComponents())
        {
            if (auto* renderer = dynamic_cast<KYNBaseRenderComponent*>(component.get()))
            {
                return renderer;
            }
        }
        return nullptr;
    }

    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
    std::vector<ResMgrRequestResourceMsg> requests;
};

TEST_F(RenderComponentCreatorTest, PlainModelsGetARenderComponentAndTheirModelIsAskedFor)
{
    struct Case
    {
        const char* what;
        ZIM templateID;
        std::function<void(KynNameValue&)> configure;
        bool component;
        std::optional<std::string> model;
    };
    const Case cases[] = {
        {"a plain model", 21, nullptr, true, "mesh/plain.nif"},
        {"nif_name in its place", 21, [](KynNameValue& c) { c.SetWString(u"nif_name", u"mesh/other.nif"); },
         true, "mesh/other.nif"},
        {"without a model request", 21, [](KynNameValue& c) { c.SetBool(u"CreateNULLRender", true); }, true,
         std::nullopt},
        {"switched off", 21, [](KynNameValue& c) { c.SetBool(u"renderDisabled", false); }, false,
         std::nullopt},
        {"a blocking volume", 20, nullptr, false, std::nullopt},
        {"an animation model (the skinned component)", 22, nullptr, true, "mesh/walker.kfm"},
        {"no render row", 23, nullptr, false, std::nullopt},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        requests.clear();
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = c.templateID;
        request.scale = 1.5f;
        if (c.configure)
        {
            c.configure(request.configData);
        }
        ASSERT_TRUE(loader.LoadObject(request)) << c.what;
        KYNBaseRenderComponent* renderer = RendererOf(id++);
        EXPECT_EQ(renderer != nullptr, c.component) << c.what;
        ASSERT_EQ(requests.size(), c.model ? 1u : 0u) << c.what;
        if (c.model)
        {
            EXPECT_EQ(requests[0].fileName, *c.model) << c.what;
            EXPECT_EQ(requests[0].requesterID, request.objectID);
            EXPECT_FLOAT_EQ(requests[0].scale, 1.5f);
        }
    }
}

TEST_F(RenderComponentCreatorTest, TheRequestsValuesReachTheComponentAndTheModelReachesTheObject)
{
    ResMgrLoadObjectMsg request;
    request.objectID = 9;
    request.templateID = 21;
    request.loadKind = 14;
    request.dynamicPhysics2 = true;
    request.glomID = 33;
    request.brickColorID = 4;
    request.scale = 2.0f;
    ASSERT_TRUE(loader.LoadObject(request));
    KYNBaseRenderComponent* renderer = RendererOf(9);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetComponentID(), 100);
    EXPECT_EQ(renderer->GetEditorObjectType(), 14);
    EXPECT_TRUE(renderer->IsUpdatable());
    EXPECT_EQ(renderer->GetGlomID(), 33);
    EXPECT_EQ(renderer->GetBrickColorID(), 4);
    EXPECT_EQ(renderer->GetMappedShaderValue(), 20);
    ASSERT_EQ(requests.size(), 1u);

    ResMgrRequestResourceMsg& done = requests[0];
    NiNodePtr model = NiModelLoader::LoadModel("fixtures/block.glb");
    ASSERT_NE(model, nullptr);
    done.model = model.data();
    ASSERT_NE(done.completion, nullptr);
    done.completion(&done);
    EXPECT_EQ(renderer->GetMainNode(), model);
    EXPECT_FLOAT_EQ(model->GetScale(), 2.0f);
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->glomID, 33);

    // Nothing loaded: the object hears of it and logs it.
    ResMgrLoadObjectMsg second = request;
    second.objectID = 10;
    requests.clear();
    ASSERT_TRUE(loader.LoadObject(second));
    requests[0].completion(&requests[0]);
    KYNBaseRenderComponent* empty = RendererOf(10);
    EXPECT_TRUE(empty->IsLoadMessageReceived());
    EXPECT_EQ(empty->GetMainNode(), nullptr);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Failed to load render component for " + empty->GetOwner()->GetName() + u"(21)", 2));
}
TEST_F(RenderComponentCreatorTest, AnObjectReachesTheRenderPipeThroughTheResourceManager)
{
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.components = &registry;
    setup.resourceFolder = "fixtures";
    KYNResMgr2Interface resmgr(std::move(setup));
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    ASSERT_TRUE(table.RegisterInterface(&resmgr));
    resmgr.Startup();

    ResMgrLoadObjectMsg request;
    request.objectID = 12;
    request.templateID = 21;
    request.configData.SetWString(u"nif_name", u"block.nif");
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    KYNBaseRenderComponent* renderer = RendererOf(12);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(resmgr.WaitUntilIdle(5000));
    // The loading screen lets one frame complete every finished load.
    ResMgrMsg11036 screen;
    screen.loadingScreenUp = true;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    resmgr.Run(1000, 0.016f);

    ASSERT_NE(renderer->GetMainNode(), nullptr);
    EXPECT_NE(renderer->GetMainNode()->GetObjectByName("BlockMesh"), nullptr);
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->objectID, 12u);
    ASSERT_TRUE(Confirm(12));
    EXPECT_TRUE(renderer->IsShaderApplied());

    resmgr.Shutdown();
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    table.RegisterInterface(&resources);
}
// Two objects of one animated model: the resource manager reads it once into an actor of the program's kind,
// and each object plays a clone of it that shares its sequence names.
TEST_F(RenderComponentCreatorTest, EveryObjectOfAnAnimatedModelPlaysACloneOfTheCachedActor)
{
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.components = &registry;
    setup.resourceFolder = "fixtures";
    KYNResMgr2Interface resmgr(std::move(setup));
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    ASSERT_TRUE(table.RegisterInterface(&resmgr));
    resmgr.Startup();

    std::vector<KYNSkinnedRenderComponent*> skinned;
    for (KYNOBJID id : {30, 31})
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = 22;
        request.configData.SetWString(u"nif_name", u"walker.kfm");
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        skinned.push_back(dynamic_cast<KYNSkinnedRenderComponent*>(RendererOf(id)));
        ASSERT_NE(skinned.back(), nullptr);
        // The second request finds the first's actor in the cache.
        ASSERT_TRUE(resmgr.WaitUntilIdle(5000));
    }
    ResMgrMsg11036 screen;
    screen.loadingScreenUp = true;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    resmgr.Run(1000, 0.016f);

    const NiPointer<NiRefObject> kept =
        resmgr.GetResourceManager().Find(ResourceManager2::kAnimationModelCache, "walker.kfm", 0);
    const auto* cached = dynamic_cast<const KYNActorManager*>(kept.data());
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->GetCacheMarker(), nullptr);
    std::list<std::string> cachedNames;
    ASSERT_TRUE(cached->GetSequenceNames(cachedNames));
    EXPECT_NE(std::find(cachedNames.begin(), cachedNames.end(), "CHEER"), cachedNames.end());
    for (KYNSkinnedRenderComponent* component : skinned)
    {
        const KYNActorManager* actor = component->GetActorManager();
        ASSERT_NE(actor, nullptr);
        EXPECT_NE(actor, cached);
        EXPECT_NE(actor->GetNIFRoot(), cached->GetNIFRoot());
        EXPECT_EQ(actor->GetCacheMarker(), cached->GetCacheMarker());
        EXPECT_EQ(actor->GetSequenceNameTable(), cached->GetSequenceNameTable());
        std::list<std::string> names;
        EXPECT_TRUE(actor->GetSequenceNames(names));
        EXPECT_EQ(names, cachedNames);
    }
    // Each object still moves bones of its own.
    EXPECT_NE(skinned[0]->GetActorManager()->GetNIFRoot(), skinned[1]->GetActorManager()->GetNIFRoot());

    resmgr.Shutdown();
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    table.RegisterInterface(&resources);
}
} // namespace
