/*
 * Hands fixture models to render components and checks what the component does to the scene graph:
 * which model it keeps, how detail levels are switched, how brick colours reach vertices,
 * materials and shader attributes, and how scaling is limited. Brick colours come from a scripted
 * answer, so the expected numbers follow from the colour id a case uses. Most cases make a
 * renderer first and then call OnGfxLoaded with a model, which is the step that applies the
 * settings. Anything the component is to find in the model must therefore be attached before that
 * call.
 */
#include "RenderDataWorld.h"

#include "kyngame/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiModelLoader.h"

namespace
{
// Render components given the fixture models of the real scene graph.
class RenderModelTest : public RenderDataWorld
{
protected:
    static NiNodePtr Load(const char* file)
    {
        NiNodePtr model = NiModelLoader::LoadModel(std::string("fixtures/") + file);
        // EXPECT is used because ASSERT would return without a value; a missing file is recorded
        // as a failure and null goes back to the caller.
        EXPECT_NE(model, nullptr) << file;
        return model;
    }
    static NiGeometry* Block(NiNode* model)
    {
        // Gives null when the named object is not geometry.
        return NiDynamicCast<NiGeometry>(model->GetObjectByName("BlockMesh"));
    }
    void AnswerBrickColour(float alpha)
    {
        // The answer runs later, when the component asks, so alpha is captured by value. Red
        // carries the id that was asked for: colour 3 gives 0.3, so a wrong id shows up as a wrong
        // red.
        bbb.Answer<BBBGetRGBForBRIKColorIDMsg>(
            [alpha](BBBGetRGBForBRIKColorIDMsg& colour)
            {
                colour.red = 0.1f * static_cast<float>(colour.colorID);
                colour.green = 0.5f;
                colour.blue = 0.25f;
                colour.alpha = alpha;
                return true;
            });
    }
};

TEST_F(RenderModelTest, TheFirstModelStaysAndAMissingOneIsLogged)
{
    // Has to be set before Renderer builds the object, because the number in the expected log line
    // comes from it.
    templateID = 4321;
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100});
    // A null model still counts as the load message having arrived, but it does not take the place
    // of a model: the next one is accepted.
    renderer.OnGfxLoaded(nullptr);
    EXPECT_TRUE(renderer.IsLoadMessageReceived());
    EXPECT_EQ(renderer.GetMainNode(), nullptr);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to load render component for (4321)", 2));

    NiNodePtr first = Load("block.glb");
    renderer.OnGfxLoaded(first);
    ASSERT_EQ(renderer.GetMainNode(), first);
    auto* record = ShaderObjectData::Get(first);
    ASSERT_NE(record, nullptr);
    // Keeping the model also gives its root node a record that carries the id of the object it
    // belongs to.
    EXPECT_EQ(record->m_gameObjectId, 1u);
    EXPECT_EQ(record->m_iEnvironmentId, 1);
    EXPECT_TRUE(record->m_bStatic);
    EXPECT_EQ(record->m_usObjectFlags, 0);

    // Removes the earlier failure line, so the check below sees only what the second model causes.
    LogCapture::Get().Clear();
    // The second model is turned away with a log line, and the first stays the main node.
    renderer.OnGfxLoaded(Load("block.glb"));
    EXPECT_EQ(renderer.GetMainNode(), first);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Render component already loaded for this object", 4));
}

TEST_F(RenderModelTest, LevelsOfDetailStayForTheLocalPlayerAndWhenSwitchedOff)
{
    struct Case
    {
        const char* what;
        bool local;
        bool disabled;
        bool active;
    };
    // Detail levels stay active only when the object is not the local player and the setting is
    // absent; either one alone switches them off.
    const Case cases[] = {
        {"another object", false, false, true},
        {"the local player", true, false, false},
        {"disable_lod", false, true, false},
    };
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        KynNameValue configData;
        if (c.disabled)
        {
            configData.SetBool(u"disable_lod", true);
        }
        KYNBaseRenderComponent& renderer =
            Renderer(id++, {.componentID = 100}, configData,
                     [&c](KYNGameObject& object) { object.SetIsLocalPlayer(c.local); });
        NiNodePtr model = Load("block.glb");
        NiLODNodePtr lod = new NiLODNode;
        lod->SetName("lodGroup1");
        // A nested level node shows that the switch reaches below the outer one, while GetLODNode
        // still returns the outer.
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
    // The limit is exact: 1 leaves blending off, and 0.99 already turns it on.
    for (float alpha : {1.0f, 0.99f})
    {
        AnswerBrickColour(alpha);
        NiNodePtr model = Load("block.glb");
        NiGeometry* block = Block(model);
        ASSERT_NE(block, nullptr);
        // Makes sure there is a material to begin with; otherwise its absence after the fixup
        // would prove nothing.
        ASSERT_NE(block->GetProperty(NiProperty::MATERIAL), nullptr);
        KYNBaseRenderComponent::BrickNIFFixup(model, 3, &table);
        EXPECT_EQ(block->GetProperty(NiProperty::MATERIAL), nullptr);
        ASSERT_NE(block->GetColors(), nullptr);
        for (unsigned short i = 0; i < block->GetVertexCount(); ++i)
        {
            EXPECT_EQ(block->GetColors()[i], NiColorA(0.3f, 0.5f, 0.25f, alpha));
        }
        // The alpha property sits on the model's root, while the colours were written to the
        // block's vertices.
        auto* blending = NiDynamicCast<NiAlphaProperty>(model->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(blending, nullptr);
        EXPECT_EQ(blending->GetAlphaBlending(), alpha != 1.0f) << alpha;
        EXPECT_EQ(blending->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
        EXPECT_EQ(blending->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    }
    // Colour 0 is the default brick colour, asked of nobody.
    NiNodePtr model = Load("block.glb");
    // Cleared so that an empty log afterwards shows no neighbour was sent a message for colour 0.
    log.Clear();
    KYNBaseRenderComponent::BrickNIFFixup(model, 0, &table);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Block(model)->GetColors()[0], NiColorA(0.8f, 0.4f, 0.8f, 1.0f));
    // Nothing to compare here: the call only has to return when given no model.
    KYNBaseRenderComponent::BrickNIFFixup(nullptr, 3, &table);
}

TEST_F(RenderModelTest, ABrickTranslatedModelIsRecentredOnItsGeometry)
{
    KynNameValue configData;
    // The value is false and the model is still recentred, while the renderer without the setting
    // leaves its model alone. The presence of the key decides, not its value.
    configData.SetBool(u"render_BRIK_Translate", false);
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100}, configData);
    NiNodePtr model = Load("block.glb");
    // A negative scale comes out as its magnitude, 2, and the block is moved as well.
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
    AnswerBrickColour(1.0f);
    struct Case
    {
        int32_t componentID;
        const char* attribute;
    };
    // Type 104 writes only the icon attribute, 105 only the item attribute and 100 neither, yet
    // the diffuse colour is set for all three.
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
        EXPECT_EQ(material->GetDiffuseColor(), NiColor(0.2f, 0.5f, 0.25f)) << c.componentID;
        // Both names are tried on each model, so an attribute written for the wrong type is caught
        // too.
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
        if (c.attribute != nullptr)
        {
            // Colour 4 gives red 0.4, read back under the same name that held 0.2 before.
            EXPECT_EQ(NiDynamicCast<NiColorExtraData>(block->GetExtraData(c.attribute))->GetValue(),
                      NiColorA(0.4f, 0.5f, 0.25f, 1.0f));
        }
    }
}

TEST_F(RenderModelTest, TheImmediateScaleHasAFloorAndTakesNoTimedScaling)
{
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100});
    NiNodePtr model = Load("block.glb");
    // Without a model there is nothing to scale and the answer is false.
    EXPECT_FALSE(renderer.SetScale(2.0f, 0.0f)) << "no model yet";
    renderer.OnGfxLoaded(model);
    struct Step
    {
        float scale;
        float time;
        float expected;
    };
    // The steps share one model, so each starts from the last result. 0 is raised to the floor of
    // 0.0001, -3 becomes 3, 2 over half a second is answered with true but leaves 3 in place, and
    // 0.00001 is raised to the floor again.
    const Step steps[] = {
        {0.0f, 0.0f, 0.0001f}, {-3.0f, 0.0f, 3.0f}, {2.0f, 0.5f, 3.0f}, {0.00001f, 0.0f, 0.0001f}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(renderer.SetScale(step.scale, step.time));
        EXPECT_FLOAT_EQ(model->GetScale(), step.expected) << step.scale;
    }
    // The world scale already agrees, with no update of the node by the test.
    EXPECT_FLOAT_EQ(model->GetWorldScale(), 0.0001f);

    // A component of type 106 refuses the scale outright, and its model keeps 1.
    KYNBaseRenderComponent& brick = Renderer(2, {.componentID = 106});
    NiNodePtr brickModel = Load("block.glb");
    brick.OnGfxLoaded(brickModel);
    EXPECT_FALSE(brick.SetScale(2.0f, 0.0f));
    EXPECT_FLOAT_EQ(brickModel->GetScale(), 1.0f);
}
} // namespace
