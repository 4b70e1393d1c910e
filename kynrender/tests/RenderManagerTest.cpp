/*
 * Covers the render manager from the draw order it builds, through the lists it keeps, to the
 * frames it draws. The order comes from the mapShaders rows while the manager is made, so a test
 * fills the rows before calling Make. Objects, lights and settings then arrive as messages, Update
 * prepares the visible roots for each kind, and RenderScene draws them pass by pass. Preparation
 * needs an active environment and an Update that flushes the pipe. Results are read from the
 * recording backend, the manager's lists, or the confirmations that the fixture's game objects
 * collect.
 */
#include "RenderManagerTestRig.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderDumpAllMsg.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderMsg10004.h"
#include "kynrender/RenderMsg10005.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10064.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "database/KYNDBXMLFile.h"
#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiScreenElements.h"

#include <gtest/gtest.h>

using RenderManagerTest = RenderManagerFixture;

namespace
{
// Reduces the entries to label and kind, so that an expected order can be written as a plain list
// and compared in one step.
std::vector<std::pair<std::string, int32_t>> Order(const RenderManager& manager)
{
    std::vector<std::pair<std::string, int32_t>> order;
    for (const RenderManager::ShaderOrderEntry& entry : manager.GetShaderOrder())
        order.emplace_back(entry.label, entry.kindIndex);
    return order;
}

// One drawn geometry together with the fog state that was in force at its draw call.
struct Drawn
{
    std::string name;
    bool fogged;
    bool operator==(const Drawn&) const = default;
};

// Lets a failed comparison print the names and fog states. It stands in the namespace of the type
// so that the test library finds it.
std::ostream& operator<<(std::ostream& out, const Drawn& drawn)
{
    return out << drawn.name << (drawn.fogged ? " fogged" : " clear");
}

// The geometry drawn, in order, each once (a technique of several passes draws a geometry more than once).
std::vector<Drawn> DrawTrace(const NiRecordingBackend& recorder)
{
    // Only neighbours that agree in name and fog state are merged. A geometry drawn again later,
    // or with the other fog state, gets its own entry, so neither can go unnoticed.
    std::vector<Drawn> trace;
    for (const NiRecordingBackend::Call* call : recorder.GetDraws())
    {
        Drawn drawn{call->m_pkGeometry->GetName(), call->m_kState.m_bFog};
        if (trace.empty() || !(trace.back() == drawn))
            trace.push_back(drawn);
    }
    return trace;
}
} // namespace

TEST_F(RenderManagerTest, MapShadersDecidesTheOrderOfTheKinds)
{
    // Each row holds a shader index, a priority and a label, and the index or the priority may be
    // null. The rows for 0, 97 and the null index must drop out. The terrain row also drops out,
    // as the manager brings its own terrain entry.
    gameObjects.rows = {
        {0, 5, u"sky"},         {1, 5, u"terrain"},
        {97, 5, u"none"},       {std::nullopt, 5, u"missing"},
        {38, 10, u"first tie"}, {39, 10, u"second tie"},
        {2, -5, u"early"},      {37, 10, u"third tie"},
        {71, 900, u"bubble"},   {40, std::nullopt, u"no priority"},
    };
    RenderManager& manager = Make();
    // Priorities ascend: -5 comes first, and the null priority sorts after it and before the 10s.
    // The three rows at 10 keep the order of the table, 38, 39, 37. The built-in terrain entry
    // follows them in spite of its row's priority 5, and the finisher closes the list after the
    // bubble at 900.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"early", 2},      {"no priority", 40},   {"first tie", 38}, {"second tie", 39},
        {"third tie", 37}, {"shader_terrain", 1}, {"bubble", 71},    {"Gray Bubble Finisher", 71}};
    EXPECT_EQ(Order(manager), expected);
    // Making a manager asks for the table once.
    EXPECT_EQ(gameObjects.Count(GameMsgWrapperBase::kMessageID), 1u);

    // Without the table only the two built-in kinds are drawn.
    gameObjects.tableExists = false;
    // A second manager is made because the change to the table shows only in an order that is
    // built anew.
    RenderManager& bare = Make();
    EXPECT_EQ(Order(bare), (std::vector<std::pair<std::string, int32_t>>{{"shader_terrain", 1},
                                                                         {"Gray Bubble Finisher", 71}}));
}

TEST_F(RenderManagerTest, TheSampleGameDataOrdersEveryDrawnKind)
{
    KYNDBXMLFile file(KYN_SAMPLE_GAME_DATA);
    ASSERT_TRUE(file.IsReady());
    TMapMappedObjects rows;
    file.Query(rows, {{u"mapShaders", 0}}, {}, nullptr, 0);
    // Replaces the hand-written rows with those read from the sample file.
    gameObjects.fileRows = rows;
    RenderManager& manager = Make();
    std::map<int32_t, int> seen;
    std::vector<int32_t> kinds;
    for (const RenderManager::ShaderOrderEntry& entry : manager.GetShaderOrder())
    {
        // Kinds that never occur have no element here; indexing the map below then yields 0 for
        // them.
        ++seen[entry.kindIndex];
        kinds.push_back(entry.kindIndex);
    }
    // Every kind 1 to 96 but the technique-only 40 to 47 (rows for sample objects may name a kind again); the
    // gray bubble twice at least, its own row before the finisher.
    for (int32_t kind = 1; kind < ShaderManager::kKindCount; ++kind)
    {
        if (kind >= 40 && kind <= 47)
            EXPECT_EQ(seen[kind], 0) << kind;
        else
            EXPECT_GE(seen[kind], kind == 71 ? 2 : 1) << kind;
    }
    const auto& order = manager.GetShaderOrder();
    // Gives the position of the first entry with the label, or the size of the order when there is
    // none.
    auto at = [&](const char* label)
    {
        return std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.label == label; }) -
               order.begin();
    };
    EXPECT_LT(at("Gray Bubble"), at("Gray Bubble Finisher"));
    // Guards the comparison above: it shows that the finisher was found, and so that the gray
    // bubble before it was found too.
    EXPECT_LT(at("Gray Bubble Finisher"), static_cast<ptrdiff_t>(order.size()));
    // The opaque world kinds come before the see-through ones.
    EXPECT_LT(std::find(kinds.begin(), kinds.end(), 38) - kinds.begin(),
              std::find(kinds.begin(), kinds.end(), 55) - kinds.begin());
}

TEST_F(RenderManagerTest, AFrameDrawsItsPassesInOrderWithTheSkyDomeNeverFogged)
{
    // The priorities count up in the order of the passes, while the nodes are added further down
    // in the reverse order. A trace in pass order can therefore not come from the order of
    // submission. The sky, kind 0, has no row and is still drawn.
    gameObjects.rows = {{38, 1, u"opaque"},  {54, 2, u"alphaTest"}, {82, 3, u"forced4"}, {90, 4, u"forced8"},
                        {55, 5, u"blended"}, {91, 6, u"clouds"},    {15, 7, u"screen"}};
    RenderManager& manager = Make();
    // Matches the environment that each object below is added with.
    manager.SetActiveEnvironment(1);
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    std::vector<NiNodePtr> keep;
    // Also keeps the node alive for the whole test. The index in keep is relied on further down,
    // so the order of these calls matters: 0 is the clouds node and 1 the blended one.
    auto add = [&](int32_t kind, NiNode* node)
    {
        RenderAddObjectMsg add;
        add.shaderType = kind;
        add.node = node;
        add.renderEnvironment = 1;
        manager.iSendMessage(&add);
        keep.push_back(node);
    };
    const std::pair<int32_t, const char*> kinds[] = {{91, "clouds"},  {55, "blended"},   {90, "forced8"},
                                                     {82, "forced4"}, {54, "alphaTest"}, {38, "opaque"},
                                                     {0, "sky"}};
    for (const auto& [kind, name] : kinds)
        add(kind, MakeNode(name));
    // The blending kind draws what is see-through.
    NiMaterialPropertyPtr glass = new NiMaterialProperty;
    glass->SetAlpha(0.5f);
    // Element 1 is the blended node. The property takes effect on its geometry only once
    // UpdateProperties has run.
    keep[1]->AttachProperty(glass);
    keep[1]->UpdateProperties();
    NiNodePtr overlay = new NiNode;
    NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData);
    quad->SetName("quad");
    // Insert(4) adds a polygon of four vertices and returns its index, which SetRectangle then
    // places on the screen.
    quad->SetRectangle(quad->Insert(4), 0.1f, 0.1f, 0.2f, 0.2f);
    overlay->AttachChild(quad);
    overlay->UpdateProperties();
    overlay->Update(0.0f);
    add(15, overlay);
    // Fixed-function nodes: opaque without a material and at alpha 0.9999, translucent below.
    auto addFixed = [&](const char* name, std::optional<float> alpha)
    {
        NiNodePtr node = MakeNode(name);
        // Without an alpha the node gets no material at all, which is a different case from a
        // material that is fully opaque.
        if (alpha)
        {
            NiMaterialPropertyPtr material = new NiMaterialProperty;
            material->SetAlpha(*alpha);
            node->AttachProperty(material);
        }
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = 1;
        submit.node = node;
        manager.iSendMessage(&submit);
        keep.push_back(node);
    };
    addFixed("ffGlass", 0.5f);
    addFixed("ffPlain", std::nullopt);
    addFixed("ffEdge", 0.9999f);
    // The culled bit of a fixed-function node with a render record tells whether its cull found anything.
    addFixed("ffBehind", std::nullopt);
    // Moves the node out of the camera's view; Update carries the new position into the world
    // transform that culling uses.
    keep.back()->SetTranslate(-20, 0, 0);
    keep.back()->Update(0.0f);
    ShaderObjectData* behind = GetOrCreateShaderObjectData(keep.back());
    // Set beforehand so that the frame has to clear it. If it began as false, a frame that never
    // touched the flag would pass as well.
    behind->SetCulledThisFrame(true);
    // The last four nodes are ffGlass, ffPlain, ffEdge and ffBehind, so the third from the end is
    // ffPlain.
    ShaderObjectData* plain = GetOrCreateShaderObjectData(keep[keep.size() - 3]);

    // Runs one complete frame and returns what it drew. The trace is cleared first so that it
    // holds this frame only, and Update comes before RenderScene because it prepares what the
    // scene draws.
    auto frame = [&]
    {
        recorder->ClearTrace();
        manager.Update(0.016f, true);
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager.RenderScene();
        renderer->EndFrame();
        renderer->DisplayFrame();
        return DrawTrace(*recorder);
    };
    // Opaque fixed-function nodes follow the opaque kind, and the translucent one comes between
    // the blended kind and the clouds. The sky and the two forced kinds after it are without fog
    // even while fog is on.
    const std::vector<Drawn> fogged = {{"opaque", true},    {"ffPlain", true}, {"ffEdge", true},
                                       {"alphaTest", true}, {"sky", false},    {"forced4", false},
                                       {"forced8", false},  {"blended", true}, {"ffGlass", true},
                                       {"clouds", true},    {"quad", true}};
    EXPECT_EQ(frame(), fogged);
    // Despite its name the flag is true for the node that was drawn and false for the one out of
    // view.
    EXPECT_TRUE(plain->GetCulledThisFrame());
    EXPECT_FALSE(behind->GetCulledThisFrame());

    // With fog switched off by render mode 5 or by the fog message the passes up to the sky dome are drawn
    // without fog; fog is switched on again after the dome whatever the scene's states hold.
    const std::vector<Drawn> clear = {{"opaque", false},    {"ffPlain", false}, {"ffEdge", false},
                                      {"alphaTest", false}, {"sky", false},     {"forced4", false},
                                      {"forced8", false},   {"blended", true},  {"ffGlass", true},
                                      {"clouds", true},     {"quad", true}};
    // For mode 5 a value of true switches the fog off and false switches it on again.
    RenderMsg10034 noFog;
    noFog.mode = 5;
    noFog.value = true;
    manager.iSendMessage(&noFog);
    EXPECT_EQ(frame(), clear);
    noFog.value = false;
    manager.iSendMessage(&noFog);
    EXPECT_EQ(frame(), fogged);
    RenderMsg10003 fog;
    // The fog message must lead to the same trace as mode 5 does.
    fog.fogOn = 0;
    manager.iSendMessage(&fog);
    EXPECT_EQ(frame(), clear);

    // A kind switched off is neither prepared nor drawn; without the sky dome's flag the dome is prepared
    // only; without the fixed-function flag its entries are left out.
    fog.fogOn = 1;
    manager.iSendMessage(&fog);
    // Kind 55 is switched off as a whole. Kind 0 and the fixed-function flag act differently,
    // which the trace and the two root counts below tell apart.
    manager.SetKindEnabled(55, false);
    manager.SetKindEnabled(0, false);
    manager.SetFeatureEnabled(RenderManager::FEATURE_FIXED_FUNCTION, false);
    const std::vector<Drawn> fewer = {{"opaque", true},   {"alphaTest", true}, {"forced4", false},
                                      {"forced8", false}, {"clouds", true},    {"quad", true}};
    EXPECT_EQ(frame(), fewer);
    // Nothing was prepared for the blended kind, while the sky dome still has its root although
    // the trace does not show it.
    EXPECT_TRUE(manager.GetVisibleRoots(55)->empty());
    EXPECT_EQ(manager.GetVisibleRoots(0)->size(), 1u);

    // Without a camera the scene draws nothing.
    manager.SetCamera(nullptr);
    // The frame still runs from Update to DisplayFrame; only the draw calls are absent.
    EXPECT_TRUE(frame().empty());
}

TEST_F(RenderManagerTest, ConfirmationsTellWhetherTheNodeIsDrawn)
{
    RenderManager& manager = Make();
    const KYNOBJID owner = 0x1234;
    // What is added, under which active environments, and what must follow: the success value told
    // to the owner and the number of nodes in pick list 4.
    struct Case
    {
        const char* name;
        std::vector<int32_t> environments;
        int32_t kind;
        int32_t environment;
        int32_t pickList;
        bool keep;
        bool success;
        size_t picked;
    };
    // The environment is 0 throughout, which makes the manager take an active one. Success and
    // picking are separate: a node that is not kept is drawn but cannot be picked, and kind 200
    // fails yet enters the list. With 23 as the list the node is drawn and list 4 stays empty.
    const Case cases[] = {
        {"drawn and pickable", {1}, 38, 0, 4, true, true, 1},
        {"not kept: not pickable", {1}, 38, 0, 4, false, true, 0},
        {"no list for 23", {1}, 38, 0, 23, true, true, 0},
        {"no active environment", {}, 38, 0, 4, true, false, 0},
        {"a kind number without a kind", {1}, 200, 0, 4, true, false, 1},
    };
    for (const Case& c : cases)
    {
        // ReleaseAll keeps the active environments, so they are emptied separately before the case
        // sets its own.
        manager.ReleaseAll();
        manager.SetActiveEnvironment(-1);
        manager.AddActiveEnvironments(c.environments);
        gameObjects.applied.clear();
        NiNodePtr node = MakeNode("node");
        RenderAddObjectMsg add;
        add.shaderType = c.kind;
        add.node = node;
        add.renderEnvironment = c.environment;
        add.pickListType = c.pickList;
        add.keep = c.keep;
        add.objectID = owner;
        manager.iSendMessage(&add);
        // The owner hears exactly once for each add, on failure as well as on success.
        ASSERT_EQ(gameObjects.applied.size(), 1u) << c.name;
        EXPECT_EQ(gameObjects.applied[0], std::make_pair(owner, c.success)) << c.name;
        EXPECT_EQ(manager.GetPickList(4).size(), c.picked) << c.name;
        // The manager writes the environment it chose, the first active one, back into the
        // message.
        if (!c.environments.empty())
            EXPECT_EQ(add.renderEnvironment, c.environments[0]) << c.name;
    }
    // Without an owner nobody is told.
    gameObjects.applied.clear();
    RenderAddObjectMsg anonymous;
    anonymous.shaderType = 38;
    anonymous.node = MakeNode("anonymous");
    manager.iSendMessage(&anonymous);
    EXPECT_TRUE(gameObjects.applied.empty());
}

TEST_F(RenderManagerTest, FixedFunctionSubmitKinds)
{
    RenderManager& manager = Make();
    NiAmbientLightPtr light = new NiAmbientLight;
    RenderMsg10000 addLight;
    addLight.lightKind = 3;
    addLight.light = light.data();
    manager.iSendMessage(&addLight);
    const KYNOBJID owner = 77;
    // What is submitted, then the number of entries it makes, whether they get the light, whether
    // they enter the pick list and what the owner is told.
    struct Case
    {
        int32_t submitKind;
        size_t entries;
        bool receivesLights;
        bool picked;
        bool success;
    };
    // Kind 0 makes an entry without lights or picking, and kind 4 one that is lit but not picked
    // although pick is set. Kind 3 makes one entry for each node of the array. The numbers 5 and
    // -1 make nothing and report failure.
    const Case cases[] = {{0, 1, false, false, true},  {1, 1, true, true, true},  {2, 1, true, true, true},
                          {3, 2, true, true, true},    {4, 1, true, false, true}, {5, 0, false, false, false},
                          {-1, 0, false, false, false}};
    for (const Case& c : cases)
    {
        manager.ReleaseAll();
        // ReleaseAll has just emptied the light list as well, so the light has to be added again
        // before the submission it should reach.
        manager.iSendMessage(&addLight);
        gameObjects.applied.clear();
        NiNodePtr first = MakeNode("first"), second = MakeNode("second");
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = c.submitKind;
        // The single node and the array are both filled in, so the number of entries shows which
        // of them the kind used.
        submit.node = first;
        submit.nodes = {first, second};
        submit.nodeCount = 2;
        submit.pick = true;
        submit.pickListType = 6;
        submit.objectID = owner;
        manager.iSendMessage(&submit);
        const auto& entries = manager.GetFixedFunctionEntries();
        ASSERT_EQ(entries.size(), c.entries) << c.submitKind;
        for (const RenderManager::FixedFunctionEntry& entry : entries)
        {
            EXPECT_EQ(entry.receivesLights, c.receivesLights) << c.submitKind;
            EXPECT_EQ(entry.node->GetEffectList().size(), c.receivesLights ? 1u : 0u) << c.submitKind;
        }
        // With kind 3 both nodes must be in the list, so the expected size follows the number of
        // entries.
        EXPECT_EQ(manager.GetPickList(6).size(), c.picked ? c.entries : 0u) << c.submitKind;
        ASSERT_EQ(gameObjects.applied.size(), 1u) << c.submitKind;
        EXPECT_EQ(gameObjects.applied[0].second, c.success) << c.submitKind;
    }
    // Kind 3 takes the array from its last node to its first, and never more than the array holds.
    manager.ReleaseAll();
    NiNodePtr a = MakeNode("a"), b = MakeNode("b");
    RenderSubmitObjectToFFMsg several;
    several.submitKind = 3;
    several.nodes = {a, b};
    // Claims nine nodes while the array holds two.
    several.nodeCount = 9;
    manager.iSendMessage(&several);
    ASSERT_EQ(manager.GetFixedFunctionEntries().size(), 2u);
    EXPECT_EQ(manager.GetFixedFunctionEntries()[0].node, b);
    EXPECT_EQ(manager.GetFixedFunctionEntries()[1].node, a);

    // Removal takes the first entry and the first pick list occurrence only.
    RenderRemoveObjectMsg remove;
    remove.node = b;
    manager.iSendMessage(&remove);
    ASSERT_EQ(manager.GetFixedFunctionEntries().size(), 1u);
    EXPECT_EQ(manager.GetFixedFunctionEntries()[0].node, a);
}

TEST_F(RenderManagerTest, PickListsEnvironmentsAndCutoffs)
{
    RenderManager& manager = Make();
    NiNodePtr node = MakeNode("node");
    // A node that is not in the pipe yet moves freely; -1 names no list.
    RenderMsg10064 move;
    move.node = node;
    move.sourcePickList = -1;
    move.targetPickList = 3;
    EXPECT_TRUE(manager.iSendMessage(&move));
    // A second identical move adds the node again: pick lists keep duplicates.
    EXPECT_TRUE(manager.iSendMessage(&move));
    // The source is still -1, so the node enters list 7 and stays in list 3.
    move.targetPickList = 7;
    manager.iSendMessage(&move);
    EXPECT_EQ(manager.GetPickList(3).size(), 2u);
    move.sourcePickList = -1;
    move.targetPickList = -1;
    manager.iSendMessage(&move);
    EXPECT_EQ(manager.GetPickList(3).size(), 2u);
    EXPECT_EQ(manager.GetPickList(7).size(), 1u);
    // From list 3, every occurrence goes.
    move.sourcePickList = 3;
    // There is no list 23, so this only takes the node out of list 3, both times it occurs. List 7
    // is not touched.
    move.targetPickList = 23;
    manager.iSendMessage(&move);
    EXPECT_TRUE(manager.GetPickList(3).empty());
    EXPECT_TRUE(manager.GetPickList(23).empty());
    // A node whose record says it left the pipe stays where it is.
    GetOrCreateShaderObjectData(node)->SetSubmittedBefore(false);
    move.sourcePickList = 7;
    move.targetPickList = 3;
    manager.iSendMessage(&move);
    EXPECT_EQ(manager.GetPickList(7).size(), 1u);
    EXPECT_TRUE(manager.GetPickList(3).empty());

    // Environments: -1 empties the list; additions keep the order and skip known ids; removal takes one each.
    manager.SetActiveEnvironment(-1);
    EXPECT_TRUE(manager.GetActiveEnvironments().empty());
    // The second 3 repeats one added by the same call, and it is skipped just like an id known
    // from before.
    manager.AddActiveEnvironments({3, 1, 3, 5});
    EXPECT_EQ(manager.GetActiveEnvironments(), (std::vector<int32_t>{3, 1, 5}));
    // 9 is not in the list and is passed over without effect on the rest.
    manager.RemoveActiveEnvironments({1, 9});
    EXPECT_EQ(manager.GetActiveEnvironments(), (std::vector<int32_t>{3, 5}));
    // Replaces everything that was active and does not add to it.
    manager.SetActiveEnvironment(1);
    EXPECT_EQ(manager.GetActiveEnvironments(), (std::vector<int32_t>{1}));

    // Cut-offs: replaced as a whole, the first of a group wins, an unknown group answers -1.0.
    RenderMsg10004 cutoffs;
    cutoffs.entries = {{4, 100.0f}, {4, 50.0f}, {9, 20.0f}};
    // The answer is false although the message was carried out, so it cannot serve as a sign of
    // success here. The same holds for the question below, whose result is in its distance field.
    EXPECT_FALSE(manager.iSendMessage(&cutoffs));
    RenderMsg10005 ask;
    ask.cullingGroup = 4;
    EXPECT_FALSE(manager.iSendMessage(&ask));
    EXPECT_EQ(ask.distance, 100.0f);
    // The message still holds 100.0 from the previous answer, so an unknown group must overwrite
    // the distance and not leave it.
    ask.cullingGroup = 5;
    manager.iSendMessage(&ask);
    EXPECT_EQ(ask.distance, -1.0f);
    // The new list holds one entry, and the final size of 1 shows that groups 4 and 9 went with
    // the old one.
    cutoffs.entries = {{5, 7.0f}};
    manager.iSendMessage(&cutoffs);
    manager.iSendMessage(&ask);
    EXPECT_EQ(ask.distance, 7.0f);
    EXPECT_EQ(manager.GetCullingGroupCutoffs().size(), 1u);
}

TEST_F(RenderManagerTest, WithoutAnActiveEnvironmentNoKindIsPrepared)
{
    gameObjects.rows = {{38, 1, u"opaque"}};
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    // An environment has to be active while the object is added, or the add would fail and the
    // empty roots below would prove nothing.
    manager.SetActiveEnvironment(1);
    RenderAddObjectMsg add;
    add.shaderType = 38;
    add.node = MakeNode("opaque");
    manager.iSendMessage(&add);
    manager.SetActiveEnvironment(-1);
    manager.Update(0.016f, true);
    EXPECT_TRUE(manager.GetVisibleRoots(38)->empty());
    manager.SetActiveEnvironment(1);
    // Without flushing the pipe nothing is prepared.
    manager.Update(0.016f, false);
    EXPECT_TRUE(manager.GetVisibleRoots(38)->empty());
    manager.Update(0.016f, true);
    // The object was kept all the while: it shows again once its environment is back, without
    // being added a second time.
    EXPECT_EQ(manager.GetVisibleRoots(38)->size(), 1u);
}

TEST_F(RenderManagerTest, ReleaseAllEmptiesTheListsAndKeepsTheOrder)
{
    gameObjects.rows = {{38, 1, u"opaque"}};
    RenderManager& manager = Make();
    manager.SetActiveEnvironment(1);
    NiAmbientLightPtr light = new NiAmbientLight;
    RenderMsg10000 addLight;
    addLight.lightKind = 7;
    // Added before the fixed node is submitted, so that the node carries the light when everything
    // is released.
    addLight.light = light.data();
    manager.iSendMessage(&addLight);
    NiNodePtr shaded = MakeNode("shaded"), fixed = MakeNode("fixed");
    RenderAddObjectMsg add;
    add.shaderType = 38;
    add.node = shaded;
    add.pickListType = 2;
    manager.iSendMessage(&add);
    RenderSubmitObjectToFFMsg submit;
    submit.submitKind = 1;
    submit.node = fixed;
    submit.pickListType = 5;
    manager.iSendMessage(&submit);
    ASSERT_EQ(manager.GetPickList(2).size(), 1u);
    ASSERT_EQ(fixed->GetEffectList().size(), 1u);

    RenderDumpAllMsg dump;
    // False is the normal answer to this message; the checks that follow show that it was handled.
    EXPECT_FALSE(manager.iSendMessage(&dump));
    EXPECT_TRUE(manager.GetLights().empty());
    EXPECT_TRUE(manager.GetFixedFunctionEntries().empty());
    EXPECT_TRUE(manager.GetPickList(2).empty());
    EXPECT_TRUE(manager.GetPickList(5).empty());
    // The lights stay on the nodes they lit; the order and the flags stay.
    EXPECT_EQ(fixed->GetEffectList().size(), 1u);
    // The opaque row and the two built-in entries, terrain and finisher.
    EXPECT_EQ(manager.GetShaderOrder().size(), 3u);
    EXPECT_EQ(manager.GetActiveEnvironments(), (std::vector<int32_t>{1}));
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    // With a camera and environment 1 in place, nothing but the release can explain the empty
    // roots.
    manager.SetCamera(camera);
    manager.Update(0.016f, true);
    EXPECT_TRUE(manager.GetVisibleRoots(38)->empty());
}

TEST_F(RenderManagerTest, RenderModesReachTheirSwitches)
{
    RenderManager& manager = Make();
    ShaderManager& shaders = *ShaderManager::Get();
    // Kind 38 stands for the ordinary kinds; the terrain is looked at separately because its
    // wireframe has a switch of its own.
    ShaderCommon& plain = *shaders.GetKind(38);
    ShaderCommon& terrain = *shaders.GetKind(ShaderManager::kTerrainKind);
    // Also checks that the message is answered with false, whatever mode it names.
    auto mode = [&](int32_t number, bool value)
    {
        RenderMsg10034 message;
        message.mode = number;
        message.value = value;
        EXPECT_FALSE(manager.iSendMessage(&message));
    };
    auto fog = [&]
    {
        uint32_t value = 0;
        manager.GetBaseStates()->GetRenderState(NiRenderStateGroup::RS_FOGENABLE, value);
        return value;
    };
    // Remembers the starting mask, since the checks below are relative to it.
    const int32_t passes = plain.enabledPasses;
    // Mode 1 reaches only the terrain and mode 3 the ordinary kind. Mode 4 with false then clears
    // the wireframe that mode 3 set.
    mode(1, true);
    EXPECT_TRUE(terrain.wireframe);
    EXPECT_FALSE(plain.wireframe);
    mode(3, true);
    EXPECT_TRUE(plain.wireframe);
    mode(4, false);
    EXPECT_FALSE(plain.wireframe);
    mode(5, true);
    EXPECT_EQ(fog(), 0u);
    mode(5, false);
    EXPECT_EQ(fog(), 1u);
    // 8, 9 and 10 switch passes 1, 2 and 16 off with true and on with false; 11 puts every kind's back.
    mode(8, true);
    mode(9, true);
    mode(10, true);
    // The three modes together clear bits 1, 2 and 16 and leave the other passes as they were.
    EXPECT_EQ(plain.enabledPasses, passes & ~(1 | 2 | 16));
    mode(9, false);
    // Mode 9 with false sets bit 2 again, while bits 1 and 16 stay cleared by modes 8 and 10.
    EXPECT_EQ(plain.enabledPasses, (passes & ~(1 | 16)) | 2);
    mode(11, false);
    // Mode 11 acts although its value is false, and it restores the passes the kind supports, not
    // the mask from before.
    EXPECT_EQ(plain.enabledPasses, plain.supportedPasses);
    mode(12, true);
    EXPECT_TRUE(manager.GetOverdrawDisplay());
    // The shared property exists only while the overdraw display is on; switching it off must
    // release it.
    EXPECT_NE(ShaderManager::GetSharedOverdrawProperty(), nullptr);
    mode(12, false);
    EXPECT_FALSE(manager.GetOverdrawDisplay());
    EXPECT_EQ(ShaderManager::GetSharedOverdrawProperty(), nullptr);
    // The others change nothing here.
    for (int32_t other : {0, 2, 6, 7, 13, -1})
        mode(other, true);
    // Fog is on and overdraw off before the loop, so a mode in it that reached either switch would
    // show here.
    EXPECT_EQ(fog(), 1u);
    EXPECT_FALSE(manager.GetOverdrawDisplay());
}
