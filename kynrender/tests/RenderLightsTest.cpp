/*
 * Checks where light and fog values end up once the render manager has received them. The
 * environment is fetched from the level and becomes global shader constants, the fog message
 * changes base render states, the shaders' fog distance and the camera's far plane, and light
 * messages attach effects to fixed-function nodes and report some lights back to the level. The
 * fixture's level object is both the source of the environment and the recorder of those reports.
 * Nothing is drawn; the results are read from the shader library, the state group and the nodes'
 * effect lists.
 */
#include "RenderManagerTestRig.h"

#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10002.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"

#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiDirectionalLight.h"

#include <gtest/gtest.h>

#include <cmath>

using RenderLightsTest = RenderManagerFixture;

namespace
{
using G = NiRenderStateGroup;

// Reads the constant from the library of the current ShaderManager. An unknown name gives an empty
// vector, which then fails the size comparison in ExpectNear instead of reading through a null
// pointer.
std::vector<float> Global(RenderManager&, const char* name)
{
    unsigned int count = 0;
    const float* values = ShaderManager::Get()->GetLibrary().GetGlobalConstant(name, count);
    return values ? std::vector<float>(values, values + count) : std::vector<float>{};
}

// The sizes are asserted first because the loop indexes both vectors. A failed assertion leaves
// only this helper, and the calling test goes on with its next constant.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& expected, const char* name)
{
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6f) << name << "[" << i << "]";
}

// The start value 0xDEAD is one that no test expects, so a state the group does not hold cannot
// pass for a 0.
uint32_t State(const RenderManager& manager, unsigned int state)
{
    uint32_t value = 0xDEADu;
    manager.GetBaseStates()->GetRenderState(state, value);
    return value;
}
} // namespace

TEST_F(RenderLightsTest, TheFrameEnvironmentBecomesTheLightConstants)
{
    RenderManager& manager = Make();
    level.environment.ambient = NiColor(0.1f, 0.2f, 0.3f);
    level.environment.specular = NiColor(0.4f, 0.5f, 0.6f);
    level.environment.upperHemi = NiColor(0.7f, 0.8f, 0.9f);
    level.environment.lightColor = NiColor(1.0f, 0.9f, 0.8f);
    level.extraLights.color1 = NiColor(0.25f, 0.5f, 0.75f);
    level.extraLights.color2 = NiColor(0.5f, 0.5f, 0.5f);
    // The first direction has length 10 and must arrive as (0, 1, 0). The second has no length and
    // must stay zero, not turn into NaN through a division by zero.
    level.extraLights.direction1 = NiPoint3(0, 10, 0);
    level.extraLights.direction2 = NiPoint3(0, 0, 0);
    struct Case
    {
        NiPoint3 position;
        std::vector<float> lightVec;
    };
    const float s = 1.0f / std::sqrt(2.0f);
    // The light vector is the negated position brought to length one: (3, 0, -3) has length 3 *
    // sqrt(2) and gives (-s, 0, s). A light at the origin gives a zero vector.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, 10, 0}, {0, -1, 0}}, {{3, 0, -3}, {-s, 0, s}}};
    for (const Case& c : cases)
    {
        level.environment.lightPosition = c.position;
        // The constants follow the level only when this is called, so it comes after each change
        // of the position.
        manager.SetFrameEnvironmentalData();
        ExpectNear(Global(manager, "g_lightVec"), c.lightVec, "g_lightVec");
        // The position goes through at its full length with a fourth component of 1, unlike the
        // vector above.
        ExpectNear(Global(manager, "g_lightPos"), {c.position.x, c.position.y, c.position.z, 1.0f},
                   "g_lightPos");
    }
    ExpectNear(Global(manager, "g_ambientLight"), {0.1f, 0.2f, 0.3f, 1.0f}, "g_ambientLight");
    ExpectNear(Global(manager, "g_specularLight"), {0.4f, 0.5f, 0.6f, 1.0f}, "g_specularLight");
    ExpectNear(Global(manager, "g_upperHemiLight"), {0.7f, 0.8f, 0.9f, 1.0f}, "g_upperHemiLight");
    ExpectNear(Global(manager, "g_lightColor"), {1.0f, 0.9f, 0.8f, 1.0f}, "g_lightColor");
    ExpectNear(Global(manager, "g_lightVec1"), {0, 1, 0}, "g_lightVec1");
    ExpectNear(Global(manager, "g_lightVec2"), {0, 0, 0}, "g_lightVec2");
    // The two extra lights have three components, while the four environment colours above carry a
    // 1.0 as their fourth.
    ExpectNear(Global(manager, "g_lightColor1"), {0.25f, 0.5f, 0.75f}, "g_lightColor1");
    ExpectNear(Global(manager, "g_lightColor2"), {0.5f, 0.5f, 0.5f}, "g_lightColor2");
    // Each of the three calls asks the level anew, with one message of either kind.
    EXPECT_EQ(level.Count(LevelGetLightEnvDataMsg::kID), 3u);
    EXPECT_EQ(level.Count(LevelMsg7144::kID), 3u);
}

TEST_F(RenderLightsTest, FogStatesFarPlaneAndColour)
{
    RenderManager& manager = Make();
    // The first states: fog on, ranged, linear from 50 to 800 in a pale blue; backs culled, depth on.
    EXPECT_EQ(State(manager, G::RS_FOGENABLE), 1u);
    EXPECT_EQ(State(manager, G::RS_RANGEFOGENABLE), 1u);
    EXPECT_EQ(State(manager, G::RS_FOGVERTEXMODE), unsigned(G::FOG_LINEAR));
    EXPECT_EQ(State(manager, G::RS_FOGCOLOR), 0xFFBFE0E8u);
    // Render states are 32-bit integers, so distances are stored and compared as the bit pattern
    // of the float.
    EXPECT_EQ(State(manager, G::RS_FOGSTART), G::FloatBits(50.0f));
    EXPECT_EQ(State(manager, G::RS_FOGEND), G::FloatBits(800.0f));
    EXPECT_EQ(State(manager, G::RS_CULLMODE), unsigned(G::CULL_CW));
    EXPECT_EQ(State(manager, G::RS_ZENABLE), 1u);
    EXPECT_EQ(State(manager, G::RS_ZWRITEENABLE), 1u);
    uint32_t value = 0;
    ASSERT_TRUE(manager.GetFogOffStates()->GetRenderState(G::RS_FOGENABLE, value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(ShaderManager::Get()->fogDistance, 800.0f);

    // The camera comes with a far plane of 1000, and handing it over pulls that in to the current
    // fog distance of 800.
    NiCameraPtr camera = ShaderFixture::MakeCamera(1000.0f);
    manager.SetCamera(camera);
    EXPECT_EQ(camera->GetViewFrustum().m_fNear, 0.5f);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, 800.0f);

    // The colour is packed as alpha, red, green, blue with alpha fixed at FF. A red of 2.0 gives
    // 510 = 0x1FE and keeps FE, and NaN gives 0.
    struct Case
    {
        float red, green, blue;
        uint32_t colour;
    };
    // Each channel times 255, truncated: 0.5 gives 127; channels past 1.0 keep their low byte.
    const Case cases[] = {{1.0f, 0.5f, 0.0f, 0xFFFF7F00u},
                          {0.75f, 0.88f, 0.91f, 0xFFBFE0E8u},
                          {2.0f, 0.0f, 1.0f, 0xFFFE00FFu},
                          {NAN, 0.0f, 0.0f, 0xFF000000u}};
    for (const Case& c : cases)
    {
        RenderMsg10003 fog;
        fog.fogStart = 20.0f;
        fog.fogEnd = 800.0f;
        // The extra distances are added to the fog end to give the far distance, 800 + 100 + 50 =
        // 950. The fog end state itself stays at 800.
        fog.extraDistance1 = 100.0f;
        fog.extraDistance2 = 50.0f;
        fog.red = c.red;
        fog.green = c.green;
        fog.blue = c.blue;
        manager.iSendMessage(&fog);
        EXPECT_EQ(State(manager, G::RS_FOGCOLOR), c.colour) << c.red << " " << c.green << " " << c.blue;
    }
    EXPECT_EQ(manager.GetFarDistance(), 950.0f);
    EXPECT_EQ(ShaderManager::Get()->fogDistance, 950.0f);
    // The camera set earlier follows the message without being handed over again.
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, 950.0f);
    EXPECT_EQ(camera->GetViewFrustum().m_fNear, 0.5f);
    EXPECT_EQ(State(manager, G::RS_FOGSTART), G::FloatBits(20.0f));
    EXPECT_EQ(State(manager, G::RS_FOGEND), G::FloatBits(800.0f));
    EXPECT_EQ(State(manager, G::RS_FOGENABLE), 1u);
}

TEST_F(RenderLightsTest, LightsReachEntriesByTheirType)
{
    RenderManager& manager = Make();
    // Submits a fresh node and returns it in a smart pointer. In this test kind 0 makes an entry
    // that takes no lights and kind 1 one that does.
    auto submit = [&](int32_t kind, const char* name)
    {
        NiNodePtr node = MakeNode(name);
        RenderSubmitObjectToFFMsg message;
        message.submitKind = kind;
        message.node = node;
        manager.iSendMessage(&message);
        return node;
    };
    NiNodePtr unlit = submit(0, "unlit"), lit = submit(1, "lit");
    auto hasLight = [](NiNode* node, NiLight* light)
    {
        const auto& effects = node->GetEffectList();
        return std::find(effects.begin(), effects.end(), light) != effects.end();
    };

    // Another type lights only nodes submitted after it.
    NiAmbientLightPtr other = new NiAmbientLight;
    RenderMsg10000 add;
    add.lightKind = 3;
    add.light = other.data();
    manager.iSendMessage(&add);
    EXPECT_FALSE(hasLight(lit, other));
    NiNodePtr later = submit(1, "later");
    EXPECT_TRUE(hasLight(later, other));
    EXPECT_TRUE(level.setLights.empty());

    // The sun lights every lit entry at once and tells the level its colour and direction.
    NiDirectionalLightPtr sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.25f));
    // With the identity rotation the light shines along the x axis, which the level receives as
    // position (1, 0, 0). Update has to run first, because the direction is taken from the world
    // transform.
    sun->SetRotate(NiMatrix3::IDENTITY);
    sun->Update(0.0f);
    add.lightKind = 0;
    add.light = sun.data();
    manager.iSendMessage(&add);
    // This node was submitted before the sun was added; the light of kind 3 above did not reach it
    // in the same situation.
    EXPECT_TRUE(hasLight(lit, sun));
    EXPECT_TRUE(hasLight(later, sun));
    EXPECT_FALSE(hasLight(unlit, sun));
    ASSERT_EQ(level.setLights.size(), 1u);
    EXPECT_TRUE(level.setLights[0].hasLightColor);
    EXPECT_TRUE(level.setLights[0].hasLightPosition);
    EXPECT_FALSE(level.setLights[0].hasAmbient);
    EXPECT_EQ(level.setLights[0].lightColor, NiColor(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(level.setLights[0].lightPosition, NiPoint3(1, 0, 0));
    ASSERT_EQ(level.lightValues.size(), 1u);
    EXPECT_TRUE(level.lightValues[0].lightColor && level.lightValues[0].lightPosition);
    EXPECT_FALSE(level.lightValues[0].ambient);
    EXPECT_EQ(level.lightValues[0].progress, 1.0f);

    // An ambient light: its ambient colour.
    NiAmbientLightPtr ambient = new NiAmbientLight;
    ambient->SetAmbientColor(NiColor(0.2f, 0.3f, 0.4f));
    add.lightKind = 7;
    add.light = ambient.data();
    manager.iSendMessage(&add);
    ASSERT_EQ(level.setLights.size(), 2u);
    EXPECT_TRUE(level.setLights[1].hasAmbient);
    EXPECT_FALSE(level.setLights[1].hasLightColor);
    EXPECT_EQ(level.setLights[1].ambient, NiColor(0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(level.lightValues[1].ambient);
    EXPECT_EQ(level.lightValues[1].progress, 1.0f);
    EXPECT_TRUE(hasLight(lit, ambient));

    // The light position alone.
    RenderMsg10002 position;
    position.x = 1;
    position.y = 2;
    position.z = 3;
    manager.iSendMessage(&position);
    ASSERT_EQ(level.setLights.size(), 3u);
    EXPECT_TRUE(level.setLights[2].hasLightPosition);
    EXPECT_FALSE(level.setLights[2].hasLightColor || level.setLights[2].hasAmbient);
    EXPECT_EQ(level.setLights[2].lightPosition, NiPoint3(1, 2, 3));
    EXPECT_TRUE(level.lightValues[2].lightPosition);
    EXPECT_FALSE(level.lightValues[2].lightColor || level.lightValues[2].ambient);

    // A light added twice is listed twice and removed from every entry, lit or not, at once.
    add.lightKind = 0;
    add.light = sun.data();
    manager.iSendMessage(&add);
    // Attached by hand, since the manager gives this entry no lights; it shows that removal also
    // sweeps entries that do not receive any.
    unlit->AttachEffect(sun);
    // The list holds other, sun, ambient and sun again; the position message added nothing. One
    // removal takes both suns and leaves two.
    EXPECT_EQ(manager.GetLights().size(), 4u);
    RenderRemoveLightMsg remove;
    remove.light = sun.data();
    manager.iSendMessage(&remove);
    EXPECT_EQ(manager.GetLights().size(), 2u);
    EXPECT_FALSE(hasLight(lit, sun));
    EXPECT_FALSE(hasLight(unlit, sun));
    EXPECT_TRUE(hasLight(lit, ambient));
    // Removing a light never added changes nothing; null lights are ignored.
    NiDirectionalLightPtr stranger = new NiDirectionalLight;
    // The manager does not list this light, so the removal must leave the nodes alone even though
    // one of them carries it.
    lit->AttachEffect(stranger);
    remove.light = stranger.data();
    manager.iSendMessage(&remove);
    EXPECT_TRUE(hasLight(lit, stranger));
    add.light = nullptr;
    manager.iSendMessage(&add);
    remove.light = nullptr;
    manager.iSendMessage(&remove);
    EXPECT_EQ(manager.GetLights().size(), 2u);
}
