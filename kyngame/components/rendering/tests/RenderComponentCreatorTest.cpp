/*
 * Checks how a load request becomes an object with the right render component, and how its model
 * then reaches it. Most tests drive the object loader directly against a recorded resource
 * manager: the model request is captured, and the test completes it by hand with or without a
 * model. The last two put a real resource manager into the interface table instead, so that
 * fixture files are read and delivered through its frame run. These have to put the recorder back
 * before they end.
 */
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
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "kynlevel/LevelMsg7178.h"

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
        // Each model request is copied, with its completion callback, and left unanswered. A test
        // decides when it completes and with what model by calling that callback on the copy.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            }
        };
    }

    // Finds an object's render component through the world, not through the loader. It returns
    // null both for an unknown object and for one without such a component; the dynamic_cast also
    // accepts derived kinds such as the skinned component.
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

    // Has to stay declared before the loader, because members are built in order of declaration
    // and the loader is given the registry on construction.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
    std::vector<ResMgrRequestResourceMsg> requests;
};

TEST_F(RenderComponentCreatorTest, PlainModelsGetARenderComponentAndTheirModelIsAskedFor)
{
    // The component and the model request are separate expectations, since a component can exist
    // without asking for a model. An empty model means that no request may be made.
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
        // The id moves on only after the lookup, so later checks in this round use
        // request.objectID and not id.
        KYNBaseRenderComponent* renderer = RendererOf(id++);
        EXPECT_EQ(renderer != nullptr, c.component) << c.what;
        // Asserted and not merely expected, because the checks below read the first request and
        // would run past the end of an empty list.
        ASSERT_EQ(requests.size(), c.model ? 1u : 0u) << c.what;
        if (c.model)
        {
            EXPECT_EQ(requests[0].fileName, *c.model) << c.what;
            EXPECT_EQ(requests[0].requesterID, request.objectID);
            EXPECT_FLOAT_EQ(requests[0].scale, 1.5f);
        }
    }
}

// The faults of the render side that the level marks for the world's game masters, where the object
// stands: a render component that names nothing it could draw (error kind 3), found while loading, and a
// model whose file never came (kind 1), found when the resource manager answers. Objects that are drawn on
// purpose without a model, and a model that arrives, are no fault.
TEST_F(RenderComponentCreatorTest, ARenderFaultIsReportedToTheLevelWithWhereTheObjectStands)
{
    struct Case
    {
        const char* what;
        ZIM templateID;
        const char16_t* nifName;
        bool renderDisabled;
        bool modelArrives;
        int32_t kind; // -1: nothing reported
    };
    const Case cases[] = {
        {"no render row", 23, nullptr, false, false, 3},
        {"a model name that is no model", 21, u"mesh/picture.dds", false, false, 3},
        {"switched off", 21, nullptr, true, false, -1},
        {"a blocking volume", 20, nullptr, false, false, -1},
        {"a model file that is missing", 21, nullptr, false, false, 1},
        {"an animation model file that is missing", 22, nullptr, false, false, 1},
        {"a model that arrives", 21, nullptr, false, true, -1},
    };
    // Loaded once and held here for the whole test, since the requests are given only the raw
    // pointer.
    NiNodePtr model = NiModelLoader::LoadModel("fixtures/block.glb");
    ASSERT_NE(model, nullptr);
    KYNOBJID id = 700;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        requests.clear();
        level.posts.clear();
        ResMgrLoadObjectMsg request;
        // Raised before use, so id names the current object for the rest of the round.
        request.objectID = ++id;
        request.templateID = c.templateID;
        request.position = NiPoint3(7.0f, 8.0f, 9.0f);
        // A quarter turn about y, with 0.70710678 as both sine and cosine of 45 degrees. The
        // request takes w last, while NiQuaternion's constructor further down takes it first; the
        // two lists differ but mean the same turn.
        request.rotation = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
        request.scale = 1.5f;
        request.configData.SetWString(u"name", u"Lamp");
        if (c.nifName != nullptr)
        {
            request.configData.SetWString(u"nif_name", c.nifName);
        }
        if (c.renderDisabled)
        {
            request.configData.SetBool(u"renderDisabled", true);
        }
        ASSERT_TRUE(loader.LoadObject(request));
        // The object's place and turn, as its physics would answer them.
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        ASSERT_NE(pointer.msg.pGameObj, nullptr);
        // Added only after loading, so a fault found during the load must have taken its place
        // from the request. A fault found on completion can ask the object. Both sources hold the
        // same values, so one set of checks serves both kinds.
        TestComponent& place = AddComponent(*pointer.msg.pGameObj, "place");
        place.Listen(GetPosition());
        place.Listen(GetRotation());
        place.onHandle = [](TestComponent&, GameMessageBase& message)
        {
            if (auto* position = dynamic_cast<GetPosition*>(&message))
            {
                position->pos = NiPoint3(7.0f, 8.0f, 9.0f);
            }
            else if (auto* rotation = dynamic_cast<GetRotation*>(&message))
            {
                rotation->w = 0.70710678f;
                rotation->x = 0.0f;
                rotation->y = 0.70710678f;
                rotation->z = 0.0f;
            }
            return true;
        };
        // Plays the resource manager's answer: a null model stands for a file that never came.
        // Cases that asked for nothing skip this loop, so their fault can only come from the load
        // itself.
        for (ResMgrRequestResourceMsg& done : requests)
        {
            done.model = c.modelArrives ? model.data() : nullptr;
            done.completion(&done);
        }
        const std::vector<LevelMsg7178*> failed = level.Posted<LevelMsg7178>();
        EXPECT_EQ(failed.size(), c.kind == -1 ? 0u : 1u);
        // A wrong count has already been recorded as a failure above; going on to the next case
        // keeps the checks below from reading an entry that is not there.
        if (c.kind == -1 || failed.size() != 1u)
        {
            continue;
        }
        EXPECT_EQ(level.posts[0].priority, 0.1f);
        EXPECT_EQ(failed[0]->errorKind, c.kind);
        EXPECT_EQ(failed[0]->objectID, id);
        EXPECT_EQ(failed[0]->templateID, c.templateID);
        EXPECT_EQ(failed[0]->position, NiPoint3(7.0f, 8.0f, 9.0f));
        EXPECT_EQ(failed[0]->rotation, NiQuaternion(0.70710678f, 0.0f, 0.70710678f, 0.0f));
        EXPECT_EQ(failed[0]->errorText, u"Lamp");
        EXPECT_EQ(failed[0]->configData.GetWString(u"name"), u"Lamp");
        if (c.templateID != 22)
        {
            EXPECT_EQ(failed[0]->scale, 1.5f);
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

    // Refers into the recorded list, so it must not be used once that list is cleared for the
    // second object.
    ResMgrRequestResourceMsg& done = requests[0];
    NiNodePtr model = NiModelLoader::LoadModel("fixtures/block.glb");
    ASSERT_NE(model, nullptr);
    done.model = model.data();
    ASSERT_NE(done.completion, nullptr);
    done.completion(&done);
    // The component takes over the very node it was handed, not a copy, so the request's scale can
    // be read from the test's own pointer.
    EXPECT_EQ(renderer->GetMainNode(), model);
    EXPECT_FLOAT_EQ(model->GetScale(), 2.0f);
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->glomID, 33);

    // Nothing loaded: the object hears of it and logs it.
    ResMgrLoadObjectMsg second = request;
    second.objectID = 10;
    requests.clear();
    ASSERT_TRUE(loader.LoadObject(second));
    // Completed without a model having been set. The component has to count the load as answered
    // while its main node stays null, which tells a failed load from one still pending.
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
    // The fixture's recorder holds this place in the table and has to leave it before the real
    // manager can be registered. Until it is put back, the requests list of this class receives
    // nothing.
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    ASSERT_TRUE(table.RegisterInterface(&resmgr));
    resmgr.Startup();

    ResMgrLoadObjectMsg request;
    request.objectID = 12;
    request.templateID = 21;
    request.configData.SetWString(u"nif_name", u"block.nif");
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // The component is already there when the load message returns; its main node is looked at
    // only after the manager has gone idle and run a frame.
    KYNBaseRenderComponent* renderer = RendererOf(12);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(resmgr.WaitUntilIdle(5000));
    // The loading screen lets one frame complete every finished load.
    ResMgrMsg11036 screen;
    screen.loadingScreenUp = true;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    // Finished loads are handed to their objects in this call. Being idle is not enough, so the
    // main node is checked only afterwards.
    resmgr.Run(1000, 0.016f);

    ASSERT_NE(renderer->GetMainNode(), nullptr);
    EXPECT_NE(renderer->GetMainNode()->GetObjectByName("BlockMesh"), nullptr);
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->objectID, 12u);
    ASSERT_TRUE(Confirm(12));
    EXPECT_TRUE(renderer->IsShaderApplied());

    // The manager is a local of this test, so the table must stop pointing to it before it is
    // destroyed. The recorder goes back in its place for the rest of the fixture's life.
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

    // This counted pointer keeps the cached actor alive while the plain pointer taken from it is
    // compared with the objects' actors.
    const NiPointer<NiRefObject> kept =
        resmgr.GetResourceManager().Find(ResourceManager2::kAnimationModelCache, "walker.kfm", 0);
    const auto* cached = dynamic_cast<const KYNActorManager*>(kept.data());
    ASSERT_NE(cached, nullptr);
    // Must not be null, or the comparison of markers below would also pass for two actors that
    // have none.
    ASSERT_NE(cached->GetCacheMarker(), nullptr);
    std::list<std::string> cachedNames;
    // Finding CHEER shows that the names were really read; otherwise two empty lists would count
    // as equal in the loop below.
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

    // The same restoring as in the test before: the local manager leaves the table and the
    // recorder returns.
    resmgr.Shutdown();
    table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    table.RegisterInterface(&resources);
}
} // namespace
