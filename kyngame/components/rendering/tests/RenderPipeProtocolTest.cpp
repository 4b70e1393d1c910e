/*
 * Takes a render component from the arrival of its model through confirmation, effects and
 * resubmission to shutdown, and compares the messages it posts with the expected ones. A test
 * loads or builds a model, hands it to OnGfxLoaded and, where needed, calls Confirm to play the
 * render side's answer, which releases the effects held until then. The recorders and the log keep
 * growing, so a test clears log or render.posts right before the step it measures. The two
 * subclasses further down reach protected fields and override operations that the fixture's plain
 * component keeps to itself.
 */
#include "RenderDataWorld.h"

#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/QMMsg7007.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10010.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/FetchGhost.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/SetVisible.h"
#include "kynrender/ShaderObjectData.h"
#include "kynui/UIMsg14123.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiModelLoader.h"

#include <algorithm>
#include <optional>

namespace
{
// What the render component tells the render interface, read from the log of its neighbours.
class RenderPipeProtocolTest : public RenderDataWorld
{
protected:
    static NiNodePtr Load(const char* file)
    {
        return NiModelLoader::LoadModel(std::string("fixtures/") + file);
    }

    // Keeps the order of posting, so a result such as {1, 4, 3, 13} also tells which effect came
    // first. Posts of other types, such as adds and removals, are left out.
    std::vector<int32_t> PostedEffectTypes() const
    {
        std::vector<int32_t> types;
        for (const RenderNodeEffectMsg* effect : render.Posted<RenderNodeEffectMsg>())
        {
            types.push_back(effect->effectType);
        }
        return types;
    }

    // Icons and equipment are switched off, so one call gives one effect for each piece of the
    // model: a four-piece model then counts four. The counts in the tests rest on this.
    static void Attach(KYNBaseRenderComponent& renderer, int32_t type)
    {
        AttachRenderEffect effect;
        effect.effectType = type;
        effect.bAffectIcons = false;
        effect.bAffectEquipment = false;
        renderer.DoAttachEffect(effect);
    }
};

// Effects asked for while the model waits are held in a stack-like order: 3 then 4 goes in, 4 then
// 3 comes out after the confirmation.
TEST_F(RenderPipeProtocolTest, EffectsAskedForBeforeTheConfirmationFollowItTheLastFirst)
{
    // Decides the last effect of the sequence: with the cheap shadow off it is type 13 with its
    // texture file, with it on it would be type 12.
    settings.SetBool(u"R_CAST_CHEAP_SHADOW", false);
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100, .glomID = 6});
    NiNodePtr model = Load("block.glb");
    log.Clear();
    renderer.OnGfxLoaded(model);
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    const RenderAddObjectMsg& add = *render.Posted<RenderAddObjectMsg>()[0];
    // Row 100 names shader 1, which maps to 20; the start-up tests check the same pair.
    EXPECT_EQ(add.shaderType, 20);
    EXPECT_EQ(add.node, model);
    EXPECT_EQ(add.glomID, 6);
    EXPECT_EQ(add.renderEnvironment, 1);
    EXPECT_EQ(add.objectID, 1u);
    EXPECT_EQ(add.pickListType, 20) << "nobody claims it: reporting only";
    EXPECT_FALSE(add.removeFirst);
    // A log line holds the interface, the message and the priority. The add is searched for
    // instead of comparing the whole log, so other lines of the model's arrival do not matter.
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "15 post 10009 at 1.00"), lines.end());

    Attach(renderer, 3);
    Attach(renderer, 4);
    EXPECT_EQ(renderer.GetPendingEffectCount(), 2u);
    // Both records are emptied: the log is compared for number and priority of the posts,
    // render.posts for their content.
    log.Clear();
    render.posts.clear();
    ASSERT_TRUE(Confirm(1));
    // Four effect messages: one that hides the model, the two held ones and the shadow, 1 + 2 + 1.
    EXPECT_EQ(log.Lines(), std::vector<std::string>(4, "15 post 10012 at 0.65"));
    // Hidden at once, the held effects the newest first, then the projected shadow.
    EXPECT_EQ(PostedEffectTypes(), (std::vector<int32_t>{1, 4, 3, 13}));
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>()[3]->projectedTextureFilename,
              u"textures/mannik/dropshadow.dds");
    // Once confirmed, an effect goes at once.
    render.posts.clear();
    Attach(renderer, 9);
    EXPECT_EQ(PostedEffectTypes(), (std::vector<int32_t>{9}));
}

// The model is split into four pieces, each submitted by itself. Confirmations are counted, and
// nothing held is released before the count reaches the number of submissions.
TEST_F(RenderPipeProtocolTest, AFourPieceModelIsInThePipeAtItsFourthConfirmationOnly)
{
    settings.SetBool(u"R_CAST_CHEAP_SHADOW", true);
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 103});
    NiNodePtr model = Load("pieces.glb");
    // Both kinds of separator are in the path on purpose: the piece names must end up with just
    // pieces.nif, the part after the last one.
    model->SetName("mesh\\house/pieces.nif");
    renderer.OnGfxLoaded(model);
    ASSERT_EQ(renderer.GetNodeList().size(), 4u);
    const std::vector<std::string> names = {"S11_wall (pieces.nif)", "S12_roof (pieces.nif)",
                                            "S14_door (pieces.nif)", "S11_floor (pieces.nif)"};
    std::vector<int32_t> shaders;
    for (const RenderAddObjectMsg* add : render.Posted<RenderAddObjectMsg>())
    {
        shaders.push_back(add->shaderType);
    }
    // Tag 12 maps to 2 and tag 14 to a row without a value: both fall back to the brick shader.
    EXPECT_EQ(shaders, (std::vector<int32_t>{11, 5, 5, 11}));
    for (size_t i = 0; i < names.size(); ++i)
    {
        const NiNodePtr& piece = renderer.GetNodeList()[i];
        EXPECT_EQ(piece->GetName(), names[i]);
        // Pieces are submitted in the order of the node list, so the same index fits both.
        EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[i]->node, piece);
        // The shader data hangs on the piece itself, where the render side finds it by the node in
        // the add message.
        EXPECT_NE(ShaderObjectData::Get(piece), nullptr);
        EXPECT_EQ(piece->GetParent()->GetParent(), model) << "in the slot of the mesh node's geometry";
    }
    EXPECT_EQ(renderer.GetPiecesSubmitted(), 4);

    // One request becomes four held effects, one for each piece, which is the count read below.
    Attach(renderer, 3);
    render.posts.clear();
    // Three of four confirmations: they are accepted, yet no effect is posted and the four held
    // ones stay.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Confirm(1));
    }
    EXPECT_TRUE(render.posts.empty());
    EXPECT_EQ(renderer.GetPendingEffectCount(), 4u);
    ASSERT_TRUE(Confirm(1));
    EXPECT_EQ(renderer.GetPendingEffectCount(), 0u);
    // Four hides, four times the held effect 3, then a single cheap shadow: 4 + 4 + 1 = 9
    // messages. The hides come first, so no piece shows before its effects are on.
    EXPECT_EQ(PostedEffectTypes(), (std::vector<int32_t>{1, 1, 1, 1, 3, 3, 3, 3, 12}));
    // In the cheap shadow's message fadeStart carries the shadow distance, not the start of a
    // fade.
    EXPECT_FLOAT_EQ(render.Posted<RenderNodeEffectMsg>().back()->fadeStart, 12.0f);

    // Submitted again, each piece moves to its shader without a new confirmation round.
    render.posts.clear();
    renderer.AddObjectToRenderPipe(true);
    EXPECT_EQ(render.Posted<RenderMsg10010>().size(), 4u);
    EXPECT_TRUE(render.Posted<RenderAddObjectMsg>().empty());
    // The count stays at 4 and does not grow to 8, so a resubmission leaves nothing to wait for.
    EXPECT_EQ(renderer.GetPiecesSubmitted(), 4);
}

// A level-of-detail node is not taken apart: a new node takes its slot under the branch, gets the
// piece's name and holds the old node as its first child.
TEST_F(RenderPipeProtocolTest, ALevelOfDetailIsOnePieceAndAnUnnamedOneIsNoname)
{
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 103});
    NiNodePtr model = new NiNode;
    model->SetName("mesh/tree.nif");
    NiNodePtr branch = new NiNode;
    model->AttachChild(branch);
    NiLODNodePtr unnamed = new NiLODNode;
    NiLODNodePtr named = new NiLODNode;
    named->SetName("S11_leaves");
    named->AttachChild(new NiNode);
    // The unnamed node is attached first, which makes it entry 0 of the node list and slot 0 of
    // the branch.
    branch->AttachChild(unnamed);
    branch->AttachChild(named);
    renderer.OnGfxLoaded(model);
    ASSERT_EQ(renderer.GetNodeList().size(), 2u);
    // The name noname goes to the wrapping node. Its first child stays without a name, and that is
    // what keeps the piece from being submitted.
    EXPECT_EQ(renderer.GetNodeList()[0]->GetName(), "noname (tree.nif)");
    EXPECT_EQ(renderer.GetNodeList()[1]->GetName(), "S11_leaves (tree.nif)");
    EXPECT_EQ(branch->GetAt(0), renderer.GetNodeList()[0]);
    EXPECT_EQ(branch->GetAt(1), renderer.GetNodeList()[1]);
    EXPECT_EQ(renderer.GetNodeList()[1]->GetAt(0), named);
    // A piece whose first child has no name is not submitted.
    ASSERT_EQ(render.Posted<RenderAddObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->node, renderer.GetNodeList()[1]);
    EXPECT_EQ(render.Posted<RenderAddObjectMsg>()[0]->shaderType, 11);
}

// Covers reading the tag out of a name and turning the tag into a shader type. Traced: "wall_s11"
// has its last mark at the s, two characters on stands the second 1, so the tag is 1; "wall_x11"
// counts from the "_" and gives 11; "brick_s1" runs to the end of the name and gives 0.
TEST_F(RenderPipeProtocolTest, MultishaderTagsAndMalformedNames)
{
    struct Case
    {
        const char* name;
        int32_t tag;
        int32_t shader;
        // Kept apart from the shader because 5 alone does not tell the outcomes apart: S13_x and
        // S99_none both give 5, but the first one warns.
        bool warned;
    };
    // The tag is read after the "S" of a name with a "_", else two characters past the last "_" or "s".
    const Case cases[] = {
        {"S11_wall", 11, 11, false},
        {"S12_roof", 12, 5, true},
        {"S13_x", 13, 5, true},
        {"S14_door", 14, 5, true},
        {"S99_none", 99, 5, false},
        {"wall_s11", 1, 20, false},
        {"wall_x11", 11, 11, false},
        {"wall_11", 1, 20, false},
        {"wall", 0, 5, true},
        {"x", 0, 5, true},
        {"", 0, 5, true},
        {"Sab_c", 0, 5, true},
        {"brick_s1", 0, 5, true},
        {"S110_long", 110, 5, false},
    };
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 103});
    for (const Case& c : cases)
    {
        EXPECT_EQ(KYNBaseRenderComponent::MultishaderTag(c.name), c.tag) << c.name;
        LogCapture::Get().Clear();
        EXPECT_EQ(renderer.MultishaderPieceShaderType(c.name), c.shader) << c.name;
        // The warning quotes the whole name, so the empty name shows up as two quotes with nothing
        // between. It is looked for at log level 3.
        const std::u16string line =
            u"Multishaded node '" + StringToWString(c.name) +
            u"' is assigned the multishader, but has a malformed name / does not contain "
            u"a multishader tag.  Ignoring SHADER_MULTI and defaulting to SHADER_BRIK.\n";
        EXPECT_EQ(LogCapture::Get().Contains(line, 3), c.warned) << c.name;
    }
}

TEST_F(RenderPipeProtocolTest, TheEditorsLevelHearsOfTheModelAndShutdownTakesItAllBack)
{
    // An interface registered under KYN_INTERFACE_LEVEL is how the component learns that the
    // editor is on. The posts themselves are read from the fixture's level recorder, not from this
    // one.
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
    templateID = 77;
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100, .editorObjectType = 14});
    NiNodePtr model = Load("block.glb");
    renderer.OnGfxLoaded(model);
    // The table holds the address of a local object. Removing it before the first ASSERT that
    // follows means a failure there, which leaves the test at once, cannot skip the removal.
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    ASSERT_EQ(level.Posted<LevelMsg7006>().size(), 1u);
    const LevelMsg7006& added = *level.Posted<LevelMsg7006>()[0];
    EXPECT_EQ(added.objectID, 1u);
    EXPECT_EQ(added.templateID, 77);
    // The editor object type given to Renderer travels as renderValue, here 14, and the removal
    // message at shutdown repeats it.
    EXPECT_EQ(added.renderValue, 14u);
    EXPECT_EQ(added.node, model);
    EXPECT_EQ(level.PostPriorities(), std::vector<float>{0.2f});
    EXPECT_TRUE(renderer.IsInEditorLevel());
    // Once in the level, a second submission does not register it again.
    renderer.AddObjectToQMLevel();
    // The recorder was not cleared, so a second registration would make this 2.
    EXPECT_EQ(level.Posted<LevelMsg7006>().size(), 1u);

    // The confirmation gives the model its shadow, which shutdown then has to take back.
    ASSERT_TRUE(Confirm(1));
    log.Clear();
    renderer.Shutdown();
    // The order is part of the check: out of the level first, then the shadow, then the model
    // itself.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"8 post 7007 at 0.20", "15 post 10012 at 0.65",
                                                     "15 post 10020 at 1.00"}));
    EXPECT_EQ(level.Posted<QMMsg7007>()[0]->renderValue, 14u);
    EXPECT_FALSE(renderer.IsInEditorLevel());
    EXPECT_EQ(renderer.CountOwnerListeners(ShaderRenderMsgApplied::kID), 0);
}

TEST_F(RenderPipeProtocolTest, WithoutAModelTheEditorLevelIsToldAnywayAndShutdownDoesNothing)
{
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 100});
    log.Clear();
    // Called directly, as no model arrives that would trigger it. The message is still posted,
    // with a null node.
    renderer.AddObjectToQMLevel();
    EXPECT_TRUE(LogCapture::Get().Contains(u"wtasdfadgsdfha;dfjhaelrih", 4));
    ASSERT_EQ(level.Posted<LevelMsg7006>().size(), 1u);
    EXPECT_EQ(level.Posted<LevelMsg7006>()[0]->node, nullptr);

    log.Clear();
    renderer.Shutdown();
    EXPECT_TRUE(log.Lines().empty());
    // Not even the registrations go.
    EXPECT_EQ(renderer.CountOwnerListeners(SetVisible::kID), 1);

    // This local hides the fixture's recorder of the same name for the rest of the test.
    KYNBaseRenderComponent& ui = Renderer(2, {.componentID = 100, .uiObject = true});
    ui.AddObjectToQMLevel();
    EXPECT_EQ(level.Posted<LevelMsg7006>().size(), 1u) << "UI scenes' objects stay out of the level";
}

// A subclass's operations act inside the base class's own.
class RecordingRenderer : public KYNBaseRenderComponent
{
public:
    using KYNBaseRenderComponent::KYNBaseRenderComponent;
    void AddObjectToRenderPipe(bool resubmit) override
    {
        // Written down before the base call, so nested calls appear after the operation that
        // caused them.
        calls.push_back(resubmit ? "add again" : "add");
        KYNBaseRenderComponent::AddObjectToRenderPipe(resubmit);
    }
    // Does not call the base, so no fade is posted; the duration is recorded with the six decimals
    // of std::to_string.
    void FadeIn(float duration, float) override { calls.push_back("fade in " + std::to_string(duration)); }
    void HandleBeingAddedToRenderPipe() override
    {
        calls.push_back("in the pipe");
        KYNBaseRenderComponent::HandleBeingAddedToRenderPipe();
    }
    std::vector<std::string> calls;
};

// The base class has to reach these operations through virtual calls; the test itself calls none
// of the three.
TEST_F(RenderPipeProtocolTest, ASubclassOverrideTakesEffectInsideTheBaseOperations)
{
    auto& renderer = Renderer<RecordingRenderer>(1, {.componentID = 100});
    renderer.OnGfxLoaded(Load("block.glb"));
    ASSERT_TRUE(Confirm(1));
    // The first frame after the confirmation decides the visibility and fades the model in over
    // the 0.5 seconds of row 100.
    renderer.Run(0, 0.01f);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"add", "in the pipe", "fade in 0.500000"}));
}
// A subclass that asks for what this class never sets itself: an imposter, a minimap entry and icon objects.
class ImposterRenderer : public KYNBaseRenderComponent
{
public:
    using KYNBaseRenderComponent::KYNBaseRenderComponent;
    void WantImposter() { mImposterWanted = true; }
    bool WantsImposter() const { return mImposterWanted; }
    void ShowOnMinimap(int32_t type)
    {
        mMinimapRegistration = true;
        mMinimapObjectType = type;
    }
    // Indexing creates the record when the key is new; the other fields keep their defaults.
    void AddIcon(int32_t key, KYNOBJID object) { mIconRecords[key].objectID = object; }
};

TEST_F(RenderPipeProtocolTest, AnImposterIsAskedForAfterAFadeInUnlessTheObjectIsAReplica)
{
    // Static storage lets the lambda below use it without a capture.
    static const FetchGhost ghost;
    for (bool replicated : {false, true})
    {
        auto& renderer = Renderer<ImposterRenderer>(replicated ? 2 : 1, {.componentID = 100}, KynNameValue(),
                                                    [this, replicated](KYNGameObject& object)
                                                    {
                                                        // The ghost component answers for a replica.
                                                        if (replicated)
                                                        {
                                                            AddComponent(object, "ghost").Listen(ghost);
                                                        }
                                                    });
        renderer.OnGfxLoaded(Load("block.glb"));
        renderer.WantImposter();
        render.posts.clear();
        // No confirmation was played, yet the effects are posted at once: a fade does not go
        // through the held effects.
        renderer.FadeIn(0.5f, 0.0f);
        const std::vector<int32_t> expected =
            replicated ? std::vector<int32_t>{1} : std::vector<int32_t>{1, 14};
        EXPECT_EQ(PostedEffectTypes(), expected) << replicated;
        // For a replica the wish is dropped; for the other object it stays set even after 14 was
        // posted.
        EXPECT_EQ(renderer.WantsImposter(), !replicated);
    }
}

TEST_F(RenderPipeProtocolTest, ShutdownTakesTheMinimapEntryAndTheIconObjectsAway)
{
    Enter(41, "icon");
    Enter(42, "icon");
    auto& renderer = Renderer<ImposterRenderer>(1, {.componentID = 100});
    renderer.OnGfxLoaded(Load("block.glb"));
    renderer.ShowOnMinimap(6);
    // A record whose object is 0 has no icon object behind it, and shutdown has to get past it to
    // the other two.
    renderer.AddIcon(0, 0);
    renderer.AddIcon(1, 41);
    renderer.AddIcon(2, 42);
    // Stays empty when no minimap message comes, which differs from an entry with the wrong
    // values.
    std::optional<std::pair<int32_t, bool>> minimap;
    ui.onMessage = [&minimap](BaseMessage& message)
    {
        // The hook sees other UI messages too, so the type is checked before the cast.
        if (message.msgID == UIMsg14123::kID)
        {
            const auto& entry = static_cast<UIMsg14123&>(message);
            minimap = std::pair{entry.type, entry.remove};
        }
    };
    renderer.Shutdown();
    EXPECT_EQ(minimap, (std::optional<std::pair<int32_t, bool>>{{6, true}}));
    // The world shuts the renderer down again when the case ends, after minimap is gone.
    ui.onMessage = nullptr;
    // Asks the object itself; with no object to answer, the pointer stays null.
    auto exists = [this](KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        return pointer.msg.pGameObj != nullptr;
    };
    // Shutdown just asks for the icon objects to go. They are still there until the interface runs
    // its next frame, while object 1 outlasts both.
    EXPECT_TRUE(exists(41));
    iface.Run(0, 0.016f);
    EXPECT_FALSE(exists(41));
    EXPECT_FALSE(exists(42));
    EXPECT_TRUE(exists(1));
}
} // namespace
