#include "RenderDataWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIMsg14136.h"

#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTimeController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace
{
// Render components given the fixture models of the real scene graph.
class RenderModelTest : public RenderDataWorld
{
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. A missing fixture is reported by file name and the null pointer
    // still goes back to the caller.
    static NiNodePtr Load(const char* file)
    {
        NiNodePtr model = NiModelLoader::LoadModel(std::string("fixtures/") + file);
        EXPECT_NE(model, nullptr) << file;
        return model;
    }
    // The result is a plain pointer into the model's tree, so the caller must keep the model
    // referenced while using it. It is null when the name is not found or the object is no
    // geometry.
    static NiGeometry* Block(NiNode* model)
    {
        return NiDynamicCast<NiGeometry>(model->GetObjectByName("BlockMesh"));
    }
    // Red carries the requested ID, so a test can tell which colour was asked for: ID 3 gives 0.3
    // and ID 2 gives 0.2. Alpha is captured by value because the handler runs long after this
    // function has returned.
    void AnswerBrickColour(float alpha)
    {
        bbb.Answer<BBBGetRGBForBRIKColorIDMsg>(
            [alpha](BBBGetRGBForBRIKColorIDMsg& colour)
            {
                colour.red = 0.1f * static_cast<float>(colour.brickColorID);
                colour.green = 0.5f;
                colour.blue = 0.25f;
                colour.alpha = alpha;
                return true;
            });
    }
};

TEST_F(RenderModelTest, TheFirstModelStaysAndAMissingOneIsLogged)
{
    // This number has to turn up in the failure message checked below.
    templateID = 4321;
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100});
    // A null model counts as an answer to the load request but leaves the main node empty, so the
    // real model that follows is still accepted.
    renderer.OnGfxLoaded(nullptr);
    EXPECT_TRUE(renderer.IsLoadMessageReceived());
    EXPECT_EQ(renderer.GetMainNode(), nullptr);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to load render component for (4321)", 2));

    NiNodePtr first = Load("block.glb");
    renderer.OnGfxLoaded(first);
    ASSERT_EQ(renderer.GetMainNode(), first);
    // OnGfxLoaded leaves this record on the model. It carries the object ID given to Renderer, and
    // a model with nothing animated starts out static with no flags set.
    auto* record = ShaderObjectData::Get(first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_gameObjectId, 1u);
    EXPECT_EQ(record->m_iEnvironmentId, 1);
    EXPECT_TRUE(record->m_bStatic);
    EXPECT_EQ(record->m_usObjectFlags, 0);

    // Emptied so that the match below can only come from the second load.
    LogCapture::Get().Clear();
    renderer.OnGfxLoaded(Load("block.glb"));
    EXPECT_EQ(renderer.GetMainNode(), first);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Render component already loaded for this object", 4));
}

TEST_F(RenderModelTest, LevelsOfDetailStayForTheLocalPlayerAndWhenSwitchedOff)
{
    // The last field is the expected state: switching by distance stays on only if the object is
    // neither the local player nor configured with disable_lod.
    struct Case
    {
        const char* what;
        bool local;
        bool disabled;
        bool active;
    };
    const Case cases[] = {
        {"another object", false, false, true},
        {"the local player", true, false, false},
        {"disable_lod", false, true, false},
    };
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        KynNameValue configData;
        // The key is written only for the case that needs it, so the other two also cover a config
        // without it.
        if (c.disabled)
        {
            configData.SetBool(u"disable_lod", true);
        }
        KYNBaseRenderComponent& renderer =
            Renderer(id++, {.componentID = 100}, configData,
                     [&c](KYNGameObject& object) { object.SetIsLocalPlayer(c.local); });
        NiNodePtr model = Load("block.glb");
        // Two levels are nested to show two things: GetLODNode must return the outer, named group,
        // while the active state has to reach the inner one as well. Both are attached before
        // OnGfxLoaded so the component meets them at load.
        NiLODNodePtr lod = new NiLODNode;
        lod->SetName("lodGroup1");
        NiLODNodePtr inner = new NiLODNode;
        lod->AttachChild(inner);
        model->AttachChild(lod);
        renderer.OnGfxLoaded(model);
        EXPECT_EQ(renderer.GetLODNode(), lod) << c.what;
        EXPECT_EQ(lod->GetLODActive(), c.active) << c.what;
        EXPECT_EQ(inner->GetLODActive(), c.active) << c.what;
    }
}

TEST_F(RenderModelTest, ABrickBlendsUnlessItsColourIsFullyOpaque)
{
    // 0.99 lies just under the limit: anything short of exactly 1 has to turn blending on.
    for (float alpha : {1.0f, 0.99f})
    {
        AnswerBrickColour(alpha);
        NiNodePtr model = Load("block.glb");
        NiGeometry* block = Block(model);
        ASSERT_NE(block, nullptr);
        // Checked beforehand so that the missing material after the call is known to be the
        // fixup's work.
        ASSERT_NE(block->GetProperty(NiProperty::MATERIAL), nullptr);
        KYNBaseRenderComponent::BrickNIFFixup(model, 3, &table);
        EXPECT_EQ(block->GetProperty(NiProperty::MATERIAL), nullptr);
        ASSERT_NE(block->GetColors(), nullptr);
        // With the material gone the colour lives in the vertices, so each one must carry it.
        // Colour ID 3 gives red 3 * 0.1 = 0.3.
        for (unsigned short i = 0; i < block->GetVertexCount(); ++i)
        {
            EXPECT_EQ(block->GetColors()[i], NiColorA(0.3f, 0.5f, 0.25f, alpha));
        }
        // The alpha property sits on the model's root, not on the block, and is there for opaque
        // bricks too. Only its blending switch depends on alpha; the two blend modes are the same
        // in both passes.
        auto* blending = NiDynamicCast<NiAlphaProperty>(model->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(blending, nullptr);
        EXPECT_EQ(blending->GetAlphaBlending(), alpha != 1.0f) << alpha;
        EXPECT_EQ(blending->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
        EXPECT_EQ(blending->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    }
    // Colour 0 is the default brick colour, asked of nobody.
    NiNodePtr model = Load("block.glb");
    // Cleared so that an empty log afterwards proves the next call sent nothing. The handler from
    // the loop is still installed and would have given (0, 0.5, 0.25, 0.99), so the colour
    // expected below cannot have come from it.
    log.Clear();
    KYNBaseRenderComponent::BrickNIFFixup(model, 0, &table);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Block(model)->GetColors()[0], NiColorA(0.8f, 0.4f, 0.8f, 1.0f));
    // Carries no expectation: a null model only has to be tolerated.
    KYNBaseRenderComponent::BrickNIFFixup(nullptr, 3, &table);
}

TEST_F(RenderModelTest, ABrickTranslatedModelIsRecentredOnItsGeometry)
{
    KynNameValue configData;
    // The value is false and the block is still recentred, whereas the second object, which lacks
    // the key, keeps its block at the origin.
    configData.SetBool(u"render_BRIK_Translate", false);
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100}, configData);
    NiNodePtr model = Load("block.glb");
    // The negative scale is set before loading because the recentring works on it: it comes back
    // as its magnitude, 2, along with the new translation.
    Block(model)->SetScale(-2.0f);
    renderer.OnGfxLoaded(model);
    EXPECT_EQ(Block(model)->GetTranslate(), NiPoint3(-2.0f, -1.0f, -2.0f));
    EXPECT_FLOAT_EQ(Block(model)->GetScale(), 2.0f);

    KYNBaseRenderComponent& plain = Renderer(2, {.componentID = 100});
    NiNodePtr untouched = Load("block.glb");
    plain.OnGfxLoaded(untouched);
    EXPECT_EQ(Block(untouched)->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST_F(RenderModelTest, TheBrickColourBecomesTheShaderAttributeOfItsType)
{
    // Must come before the components are built and loaded, as they ask for the colour of their
    // brickColorID.
    AnswerBrickColour(1.0f);
    struct Case
    {
        int32_t componentID;
        const char* attribute;
    };
    // The component ID selects the attribute's name. 100 stands for a type that gets none.
    const Case cases[] = {{104, "attr_iconColor"}, {105, "attr_itemColor"}, {100, nullptr}};
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++, {.componentID = c.componentID, .brickColorID = 2});
        NiNodePtr model = Load("block.glb");
        renderer.OnGfxLoaded(model);
        NiGeometry* block = Block(model);
        auto* material = NiDynamicCast<NiMaterialProperty>(block->GetProperty(NiProperty::MATERIAL));
        ASSERT_NE(material, nullptr);
        // The diffuse colour is set for all three types, including the one without a shader
        // attribute.
        EXPECT_EQ(material->GetDiffuseColor(), NiColor(0.2f, 0.5f, 0.25f)) << c.componentID;
        // Both names are tried for every type, so an attribute under the wrong name, or a second
        // one beside the right one, fails the test.
        for (const char* name : {"attr_iconColor", "attr_itemColor"})
        {
            auto* attribute = NiDynamicCast<NiColorExtraData>(block->GetExtraData(name));
            if (c.attribute != nullptr && std::string(name) == c.attribute)
            {
                ASSERT_NE(attribute, nullptr) << name;
                EXPECT_EQ(attribute->GetValue(), NiColorA(0.2f, 0.5f, 0.25f, 1.0f));
            }
            else
            {
                EXPECT_EQ(attribute, nullptr) << c.componentID << " " << name;
            }
        }
        // A second colour replaces the attribute's value rather than adding one.
        renderer.SetShaderAttr(4);
        // For ID 4 the answer is red 0.4. Type 100 also goes through the call above, but it has no
        // attribute to read back.
        if (c.attribute != nullptr)
        {
            EXPECT_EQ(NiDynamicCast<NiColorExtraData>(block->GetExtraData(c.attribute))->GetValue(),
                      NiColorA(0.4f, 0.5f, 0.25f, 1.0f));
        }
    }
}

TEST_F(RenderModelTest, TheImmediateScaleHasAFloorAndTakesNoTimedScaling)
{
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100});
    NiNodePtr model = Load("block.glb");
    // Without a main node there is nothing to scale, and the call reports that by returning false.
    EXPECT_FALSE(renderer.SetScale(2.0f, 0.0f)) << "no model yet";
    renderer.OnGfxLoaded(model);
    struct Step
    {
        float scale;
        float time;
        float expected;
    };
    // The steps run on one model, so each starts from the scale the last one left. 0 is raised to
    // 0.0001, -3 becomes 3, then 2 over half a second is accepted but leaves 3 in place, and
    // 0.00001 is raised to 0.0001 again.
    const Step steps[] = {
        {0.0f, 0.0f, 0.0001f}, {-3.0f, 0.0f, 3.0f}, {2.0f, 0.5f, 3.0f}, {0.00001f, 0.0f, 0.0001f}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(renderer.SetScale(step.scale, step.time));
        EXPECT_FLOAT_EQ(model->GetScale(), step.expected) << step.scale;
    }
    // The test never updates the model itself, so SetScale must also have brought the world
    // transform up to date.
    EXPECT_FLOAT_EQ(model->GetWorldScale(), 0.0001f);

    // Type 106 refuses scaling even with a model loaded: the call returns false and the scale
    // stays 1.
    KYNBaseRenderComponent& brick = Renderer(2, {.componentID = 106});
    NiNodePtr brickModel = Load("block.glb");
    brick.OnGfxLoaded(brickModel);
    EXPECT_FALSE(brick.SetScale(2.0f, 0.0f));
    EXPECT_FLOAT_EQ(brickModel->GetScale(), 1.0f);
}
TEST_F(RenderModelTest, TheArrivedModelIsPlacedThenWaitsForItsCreationEffectOrGlintsAsAnEnemySmashable)
{
    struct Case
    {
        const char* what;
        bool creationEffect;
        bool delayAnswer;
        bool smashable;
        bool destructible;
        bool enemy;
        bool submitted;
        bool glint;
    };
    // An object is held back only if a creation effect exists and bShouldDelay is answered false;
    // answered true, it is submitted at once. The glint needs a smashable that is an enemy and has
    // no destructible component, which is why only the fourth row expects it.
    const Case cases[] = {
        {"a plain object", false, false, false, false, false, true, false},
        {"a creation effect to wait for", true, false, false, false, false, false, false},
        {"a creation effect not delayed", true, true, false, false, false, true, false},
        {"an enemy smashable", false, false, true, false, true, true, true},
        {"a friendly smashable", false, false, true, false, false, true, false},
        {"a smashable with its own destructible", false, false, true, true, true, true, false},
    };
    // These instances only tell Listen which message types to register. Being static, they outlive
    // every component built in the loop.
    static const GetPosition position;
    static const GetRotation rotation;
    static const GetFXExistEffect creation;
    static const DelayCreateEffect delay;
    static const IsObjectSmashable smashable;
    static const HasComponentType hasComponent;
    static const IsEnemy enemy;
    static const UpdateFXAllCreateEffects told;
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        // Stays empty until UpdateFXAllCreateEffects arrives, so a message that was never sent
        // differs from one that carried false. Declared inside the loop to start empty for each
        // case.
        std::optional<bool> waiting;
        KYNBaseRenderComponent& renderer = Renderer(
            id, {.componentID = 100}, KynNameValue(),
            [&](KYNGameObject& object)
            {
                // The answering component joins the game object in the setup hook, so it is
                // listening before the model arrives.
                TestComponent& answers = AddComponent(object, "answers");
                // The casts give the braced list a single element type; without them the range
                // could not be deduced from eight different message classes.
                for (const GameMessageBase* heard : {static_cast<const GameMessageBase*>(&position),
                                                     static_cast<const GameMessageBase*>(&rotation),
                                                     static_cast<const GameMessageBase*>(&creation),
                                                     static_cast<const GameMessageBase*>(&delay),
                                                     static_cast<const GameMessageBase*>(&smashable),
                                                     static_cast<const GameMessageBase*>(&hasComponent),
                                                     static_cast<const GameMessageBase*>(&enemy),
                                                     static_cast<const GameMessageBase*>(&told)})
                {
                    answers.Listen(*heard);
                }
                answers.onHandle = [&c, &waiting](TestComponent&, GameMessageBase& message)
                {
                    switch (message.messageID)
                    {
                    case GetPosition::kID:
                        static_cast<GetPosition&>(message).pos = NiPoint3(1.0f, 2.0f, 3.0f);
                        break;
                    case GetRotation::kID:
                    {
                        auto& turn = static_cast<GetRotation&>(message);
                        // w = 0 with y = 1 is a half turn about the Y axis.
                        turn.w = 0.0f;
                        turn.y = 1.0f;
                        break;
                    }
                    case GetFXExistEffect::kID:
                        static_cast<GetFXExistEffect&>(message).outExist = c.creationEffect;
                        break;
                    case DelayCreateEffect::kID:
                        static_cast<DelayCreateEffect&>(message).bShouldDelay = c.delayAnswer;
                        break;
                    case IsObjectSmashable::kID:
                        static_cast<IsObjectSmashable&>(message).smashable = c.smashable;
                        break;
                    case HasComponentType::kID:
                    {
                        auto& has = static_cast<HasComponentType&>(message);
                        // Only a question about component 1 can be answered with yes; any other
                        // type is reported as absent.
                        has.bHasComponent = has.iComponent == 1 && c.destructible;
                        break;
                    }
                    case IsEnemy::kID:
                        static_cast<IsEnemy&>(message).enemy = c.enemy;
                        break;
                    case UpdateFXAllCreateEffects::kID:
                        waiting = static_cast<UpdateFXAllCreateEffects&>(message).bpCreate;
                        break;
                    }
                    return true;
                };
            });
        // Drops what building the component posted, so the count below covers the model's arrival
        // alone.
        render.posts.clear();
        NiNodePtr model = Load("block.glb");
        renderer.OnGfxLoaded(model);
        EXPECT_EQ(model->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f)) << c.what;
        // The world position must match without the test updating the model, so placing it
        // includes refreshing the world transform.
        EXPECT_EQ(model->GetWorldTranslate(), NiPoint3(1.0f, 2.0f, 3.0f)) << c.what;
        NiQuaternion turned;
        model->GetRotate(turned);
        // A quaternion and its negation describe the same rotation, so Y may come back as 1 or -1
        // and only its size is compared.
        EXPECT_NEAR(std::fabs(turned.GetY()), 1.0f, 1e-5f) << c.what;
        EXPECT_EQ(render.Posted<RenderAddObjectMsg>().size(), c.submitted ? 1u : 0u) << c.what;
        EXPECT_EQ(renderer.IsWaitingForCreationEffect(), !c.submitted) << c.what;
        // The message is expected in every case, with bpCreate true exactly when the object was
        // held back.
        EXPECT_EQ(waiting, std::optional<bool>(!c.submitted)) << c.what;
        EXPECT_EQ(renderer.IsGlintWanted(), c.glint) << c.what;
        ++id;
    }
}

TEST_F(RenderModelTest, BrickShadedGeometryKeepsItsArraysAndTakesTheLightEnvironment)
{
    level.Answer<LevelGetLightEnvDataMsg>(
        [](LevelGetLightEnvDataMsg& light)
        {
            light.ambient = NiColor(0.1f, 0.2f, 0.3f);
            light.lightColor = NiColor(0.9f, 0.9f, 0.9f);
            light.specular = NiColor(0.4f, 0.5f, 0.6f);
            return true;
        });
    // The component ID doubles as the object ID, which keeps the two objects distinct.
    for (int32_t componentID : {106, 100})
    {
        KYNBaseRenderComponent& renderer = Renderer(componentID, {.componentID = componentID});
        NiNodePtr model = Load("block.glb");
        renderer.OnGfxLoaded(model);
        NiGeometry* block = Block(model);
        // Expected of both types, unlike the light environment, which only type 106 takes over.
        EXPECT_EQ(block->GetModelData()->GetKeepFlags(), 63u);
        auto* material = NiDynamicCast<NiMaterialProperty>(block->GetProperty(NiProperty::MATERIAL));
        if (componentID == 106)
        {
            EXPECT_EQ(material->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
            EXPECT_EQ(material->GetSpecularColor(), NiColor(0.4f, 0.5f, 0.6f));
        }
        else
        {
            // The other type must keep its own ambient colour, so the level's answer must not show
            // up here.
            EXPECT_NE(material->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
        }
    }
}

TEST_F(RenderModelTest, FlashTexturesOfTheRowAreDrawnAndDroppedWithTheComponent)
{
    std::vector<UIMsg14067> textures;
    // Installed before loading because the texture requests go out during OnGfxLoaded. Each
    // message is copied, since the handler only has a reference to it.
    ui.onMessage = [&textures](BaseMessage& message)
    {
        if (message.msgID == UIMsg14067::kID)
        {
            textures.push_back(static_cast<UIMsg14067&>(message));
        }
    };
    KYNBaseRenderComponent& renderer = Renderer(3, {.componentID = 100});
    NiNodePtr model = Load("block.glb");
    renderer.OnGfxLoaded(model);
    EXPECT_TRUE(renderer.HasFlashTextures());
    ASSERT_EQ(textures.size(), 2u);
    // Each request is flattened into one string, such as "Screen ui/screens/news news shown
    // animated", and the strings are sorted so that the order of sending does not matter.
    std::vector<std::string> seen;
    for (const UIMsg14067& texture : textures)
    {
        EXPECT_EQ(texture.textureNode, model);
        EXPECT_EQ(texture.objectID, 3u);
        seen.push_back(texture.nodeName + " " + texture.movieName + " " + texture.elementName + " " +
                       (texture.interactive ? "interactive" : "shown") +
                       (texture.animated ? " animated" : ""));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Panel ui/screens/panel buttons interactive",
                                              "Screen ui/screens/news news shown animated"}));
    // An interactive texture makes the object pickable in the Flash list.
    EXPECT_TRUE(renderer.IsPickable());

    KYNBaseRenderComponent& plain = Renderer(4, {.componentID = 101});
    plain.OnGfxLoaded(Load("block.glb"));
    EXPECT_FALSE(plain.HasFlashTextures());

    // Forgets the messages sent while loading, leaving only those caused by the deletions.
    ui.received.clear();
    for (KYNOBJID gone : {KYNOBJID{3}, KYNOBJID{4}})
    {
        DeleteObjectMsg deletion;
        deletion.objectID = gone;
        iface.iSendMessage(&deletion);
    }
    // Two objects are deleted but one message is expected: the object without Flash textures has
    // nothing to drop.
    EXPECT_EQ(ui.Count(UIMsg14136::kID), 1u);
}
TEST_F(RenderModelTest, AnimatedPartsMakeTheModelUpdatableAndMovingNodesKeepItFromBeingStatic)
{
    struct Case
    {
        const char* what;
        std::function<void(NiNode& model)> animate;
        bool animated;
        bool moving;
    };
    // Three controller kinds make a model updatable, but only the transform one moves a node and
    // so costs the model its static state. Material colour and texture animation leave it static,
    // and a controller of another kind counts for neither.
    const Case cases[] = {
        {"nothing animated", [](NiNode&) {}, false, false},
        {"a moving node",
         [](NiNode& model) {
             model.GetObjectByName("Block")->AddController(new NiTimeController(NiTimeController::TRANSFORM));
         },
         true, true},
        {"a material colour",
         [](NiNode& model)
         {
             Block(&model)
                 ->GetProperty(NiProperty::MATERIAL)
                 ->AddController(new NiTimeController(NiTimeController::MATERIAL_COLOR));
         },
         true, false},
        {"a scrolling texture",
         [](NiNode& model)
         {
             // The texturing property is created here to carry the controller, then attached to
             // the block so that the component can find it there.
             NiTexturingPropertyPtr texturing = new NiTexturingProperty;
             texturing->AddController(new NiTimeController(NiTimeController::TEXTURE_TRANSFORM));
             Block(&model)->AttachProperty(texturing);
         },
         true, false},
        {"a controller of another kind",
         [](NiNode& model)
         { model.GetObjectByName("Block")->AddController(new NiTimeController(NiTimeController::OTHER)); },
         false, false},
    };
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++, {.componentID = 100});
        NiNodePtr model = Load("block.glb");
        // The controllers have to be in place before OnGfxLoaded, which derives the updatable
        // state and the record from them.
        c.animate(*model);
        renderer.OnGfxLoaded(model);
        EXPECT_EQ(renderer.IsUpdatable(), c.animated) << c.what;
        const ShaderObjectData* record = ShaderObjectData::Get(model);
        ASSERT_NE(record, nullptr);
        // The two marks are independent: a scrolling texture sets kAnimated while m_bStatic stays
        // true.
        EXPECT_EQ((record->m_usObjectFlags & ShaderObjectData::kAnimated) != 0, c.animated) << c.what;
        EXPECT_EQ(record->m_bStatic, !c.moving) << c.what;
    }
}
} // namespace

// Objects of one model get clones that share its geometry and properties: a colour given to one object
// reaches no other.
TEST_F(RenderModelTest, ClonesOfOneModelKeepTheirOwnColours)
{
    AnswerBrickColour(0.5f);
    NiNodePtr read = Load("block.glb");
    // Clone returns a temporary smart pointer to a base type. Wrapping the cast result in a
    // NiNodePtr within the same expression takes a second reference before the temporary lets go
    // of its own.
    const auto clone = [&read] { return NiNodePtr(NiDynamicCast<NiNode>(read->Clone().data())); };

    NiNodePtr brick = clone(), other = clone();
    // The precondition of the whole test: both clones point at the same geometry data, so a colour
    // written into it directly would show up in each of them.
    ASSERT_EQ(Block(brick)->GetModelData(), Block(other)->GetModelData());
    KYNBaseRenderComponent::BrickNIFFixup(brick, 3, &table);
    ASSERT_NE(Block(brick)->GetColors(), nullptr);
    EXPECT_EQ(Block(brick)->GetColors()[0], NiColorA(0.3f, 0.5f, 0.25f, 0.5f));
    // Both the model as read and the second clone are checked, so neither the source nor a sibling
    // may pick up the brick's colour.
    for (NiNode* untouched : {read.data(), other.data()})
    {
        const NiColorA* colours = Block(untouched)->GetColors();
        // No colour array at all is as good as a different colour: either way the brick's value
        // has not leaked.
        EXPECT_TRUE(colours == nullptr || colours[0] != NiColorA(0.3f, 0.5f, 0.25f, 0.5f));
    }

    const auto diffuse = [](NiNode* model)
    {
        return NiDynamicCast<NiMaterialProperty>(Block(model)->GetProperty(NiProperty::MATERIAL))
            ->GetDiffuseColor();
    };
    // Taken before the component runs, as the reference for the two models that must not change.
    const NiColor before = diffuse(read);
    // The second half covers the other route, where OnGfxLoaded writes the diffuse colour into a
    // material. Colour ID 2 gives red 0.2 on the tinted clone, while the model as read and the
    // other clone keep the earlier value.
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100, .brickColorID = 2});
    NiNodePtr tinted = clone();
    renderer.OnGfxLoaded(tinted);
    EXPECT_EQ(diffuse(tinted), NiColor(0.2f, 0.5f, 0.25f));
    EXPECT_EQ(diffuse(read), before);
    EXPECT_EQ(diffuse(other), before);
}
