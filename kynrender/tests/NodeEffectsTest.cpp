/*
 * Sends node effect requests to a RenderManager and checks which effect ends up on the submitted
 * root, which kind the node is then drawn with, and what is logged when nothing can be attached.
 * Send builds the message, lets the test's fill function complete it and hands it to the manager;
 * Entry, Types and CurrentKind read the outcome back. The fixture answers questions about
 * positions and groups itself and passes others on to the rig's neighbour. Some tests replace
 * constructors in the effect factory to count deletions or look at the arguments.
 */
#include "FunctionNeighbour.h"
#include "RenderManagerTestRig.h"

#include "kynrender/EffectFade.h"
#include "kynrender/EffectFixedShader.h"
#include "kynrender/EffectShaderSwitch.h"
#include "kynrender/ImposterSystem.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPosition.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace
{
// A test effect of any type that counts its deletions.
class CountedEffect final : public RenderEffect
{
public:
    CountedEffect(NiNode* node, int32_t type, int32_t shaderID, int& deleted)
        : RenderEffect(node), m_type(type), m_shaderID(shaderID), m_deleted(deleted)
    {
        // An id of -1 makes an effect that leaves the node's kind alone; 0 or more marks it as
        // switching the shader.
        switchesShader = shaderID >= 0;
    }
    ~CountedEffect() override { ++m_deleted; }
    int32_t GetType() const override { return m_type; }
    int32_t GetShaderID() const override { return m_shaderID; }

private:
    int32_t m_type;
    int32_t m_shaderID;
    int& m_deleted;
};
} // namespace

// A render manager whose game objects answer positions and groups, with one root of kind 31 in the world.
class NodeEffectsTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        // The rig's neighbour leaves the slot before this one takes it, and both happen before
        // Make(), so the manager meets the fixture's answers from the start.
        GetKYNInterfaceTable().UnregisterInterface(&gameObjects);
        GetKYNInterfaceTable().RegisterInterface(&objects);
        Make();
        manager->SetActiveEnvironment(1);
        AddRoot(kItemKind, root);
    }

    bool AnswerObjects(BaseMessage& message)
    {
        if (message.msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            GameMessageBase& game = wrapper.GetGameMessage();
            if (game.messageID == GetPosition::kID)
            {
                // Each question is recorded, so that a test can show that none was asked. An id
                // without a position gets a default point and still counts as answered.
                positionAsked.push_back(wrapper.targetID);
                auto found = positions.find(wrapper.targetID);
                static_cast<GetPosition&>(game).pos = found != positions.end() ? found->second : NiPoint3();
                return true;
            }
            if (game.messageID == GetObjectsInGroup::kID)
            {
                auto& query = static_cast<GetObjectsInGroup&>(game);
                groupAsked = query.group;
                spawnersIgnored = query.ignoreSpawners;
                query.objects.assign(group.begin(), group.end());
                return true;
            }
        }
        return gameObjects.iSendMessage(&message);
    }

    // A null node means the fixture's root. fill runs last, so it can override the type, the
    // remove flag and the node as well as add values.
    void Send(int32_t type, bool remove = false, NiNode* node = nullptr)
    {
        RenderNodeEffectMsg effect;
        effect.effectType = type;
        effect.remove = remove;
        effect.node = node != nullptr ? node : root.data();
        fill(effect);
        manager->iSendMessage(&effect);
    }
    // Looks the root up again on each call. The root must be submitted to kind 31, since what
    // FindObject returns is dereferenced at once.
    SubmittedRoot& Entry() { return *manager->GetShaderManager().GetKind(kItemKind)->FindObject(root); }
    int32_t CurrentKind() { return ShaderObjectData::Get(root)->m_iCurrentKind; }
    std::vector<int32_t> Types()
    {
        std::vector<int32_t> types;
        for (const auto& effect : Entry().effects)
            types.push_back(effect->GetType());
        return types;
    }

    static constexpr int32_t kItemKind = 31;
    FunctionNeighbour objects{KYN_INTERFACE_GAMEOBJ, [this](BaseMessage& m) { return AnswerObjects(m); }};
    std::map<KYNOBJID, NiPoint3> positions;
    std::vector<KYNOBJID> group;
    std::vector<KYNOBJID> positionAsked;
    std::u16string groupAsked;
    bool spawnersIgnored = false;
    std::function<void(RenderNodeEffectMsg&)> fill = [](RenderNodeEffectMsg&) {};
    NiNodePtr root = MakeNode("item");
};

TEST_F(NodeEffectsTest, EachTypeMakesItsEffectAndRoutesTheNode)
{
    struct Case
    {
        int32_t type;
        int32_t kind;
    };
    // The glows of a kind-31 node draw with kind 48; the empty effect names no kind and moves nothing.
    const std::vector<Case> cases = {{1, kItemKind}, {2, kItemKind},  {3, 28},         {4, 48},
                                     {5, kItemKind}, {6, 55},         {7, 50},         {8, kItemKind},
                                     {9, 72},        {10, 48},        {12, kItemKind}, {13, kItemKind},
                                     {15, 29},       {17, kItemKind}, {19, kItemKind}};
    fill = [](RenderNodeEffectMsg& effect)
    {
        // Only type 6 takes its kind from this value; the other rows keep kinds of their own
        // although they get the same message.
        effect.shaderID = 55;
        effect.effectTime = 2.0f;
        effect.alpha = 1.0f;
    };
    // Each round removes its effect again, so the next one starts with the root back on kind 31.
    // Types 14 and 18 are left to tests of their own, and 11 is among the requests that attach
    // nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Send(c.type);
        EXPECT_EQ(Types(), std::vector<int32_t>{c.type});
        EXPECT_EQ(CurrentKind(), c.kind);
        Send(c.type, true);
        EXPECT_TRUE(Entry().effects.empty());
        EXPECT_EQ(CurrentKind(), kItemKind);
    }

    // The fog-colour kind's effect carries the fog colour of the base states.
    RenderMsg10003 fog;
    // The colour is sent before the request, because the effect is made with the fog colour then
    // in force. The blue of 0.2 is 51 / 255.
    fog.red = 1.0f;
    fog.green = 0.0f;
    fog.blue = 0.2f;
    manager->iSendMessage(&fog);
    Send(15);
    const auto& fixed = static_cast<const EffectFixedShader&>(*Entry().effects.back());
    EXPECT_EQ(fixed.fogColor, NiColorA(1.0f, 0.0f, 51.0f / 255.0f, 1.0f));
}

TEST_F(NodeEffectsTest, AFadeTakesItsAlphasDurationAndDelayFromTheRequest)
{
    fill = [](RenderNodeEffectMsg& effect)
    {
        // The fade starts at alpha 0 and ends above it. Such a node must be unculled from the
        // start, or the rising alpha would have nothing to show.
        effect.fadeStart = 0.0f;
        effect.fadeEnd = 0.75f;
        effect.effectTime = 0.5f;
        effect.delayTime = 2.0f;
    };
    Send(RENDER_EFFECT_FADE);
    ASSERT_EQ(Types(), std::vector<int32_t>{RENDER_EFFECT_FADE});
    const auto* fade = dynamic_cast<const EffectFade*>(Entry().effects.back().get());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->node, root);
    EXPECT_EQ(fade->startAlpha, 0.0f);
    EXPECT_EQ(fade->endAlpha, 0.75f);
    EXPECT_EQ(fade->duration, 0.5f);
    EXPECT_EQ(fade->delay, 2.0f);
    EXPECT_FALSE(root->GetAppCulled()) << "a fade that ends visible shows the object from its start";
}

TEST_F(NodeEffectsTest, ASecondEffectOfATypeReplacesTheFirstAndRemovalRestoresTheKind)
{
    int fadesDeleted = 0;
    int glowsDeleted = 0;
    // Counting effects take the place of the real ones. Type 1 reports shader -1, so only type 4
    // moves the node, and its shader 27 becomes 48 because the node is of kind 31.
    manager->GetEffectFactory().SetConstructor(
        1, [&](const RenderNodeEffectMsg& m, const RenderEffectContext&)
        { return std::make_unique<CountedEffect>(m.node, 1, -1, fadesDeleted); });
    manager->GetEffectFactory().SetConstructor(
        4, [&](const RenderNodeEffectMsg& m, const RenderEffectContext&)
        { return std::make_unique<CountedEffect>(m.node, 4, 27, glowsDeleted); });
    Send(1);
    Send(1);
    EXPECT_EQ(Types(), std::vector<int32_t>{1});
    EXPECT_EQ(fadesDeleted, 1);

    Send(4);
    EXPECT_EQ(CurrentKind(), 48);
    Send(4, true);
    EXPECT_EQ(Types(), std::vector<int32_t>{1});
    EXPECT_EQ(glowsDeleted, 1);
    EXPECT_EQ(CurrentKind(), kItemKind);
}

TEST_F(NodeEffectsTest, RequestsWithoutAnEffectDoNothing)
{
    KynLogCapture::Get();
    // No effect type, types past the table, and a type whose row was taken out (logged once).
    manager->GetEffectFactory().SetConstructor(3, nullptr);
    // The list reaches past both ends of the table, with -3 and 20. Type 3 comes twice, and its
    // single log line shows that the warning is not repeated.
    for (int32_t type : {11, 20, 0, -3, 3, 3})
        Send(type);
    EXPECT_TRUE(Entry().effects.empty());
    EXPECT_EQ(CurrentKind(), kItemKind);
    size_t logged = 0;
    for (const auto& [level, text] : KynLogCapture::Get().lines)
        logged += text == u"Render effect type 3 has no effect class; such effects are not shown";
    EXPECT_EQ(logged, 1u);

    // A node without a render record, and one whose kind does not hold it, take nothing.
    NiNodePtr bare = MakeNode("bare");
    Send(10, false, bare);
    NiNodePtr stray = MakeNode("stray");
    // This node has a record that names kind 31 but was not submitted to it, so the kind's own
    // list does not know it. Its current kind must stay 0.
    stray->SetRenderRecord(new ShaderObjectData);
    ShaderObjectData::Get(stray)->m_iRequestedKind = kItemKind;
    Send(10, false, stray);
    Send(10, false, nullptr);
    EXPECT_EQ(bare->GetRenderRecord(), nullptr);
    EXPECT_EQ(ShaderObjectData::Get(stray)->m_iCurrentKind, 0);
}

TEST_F(NodeEffectsTest, TypeFourteenRegistersAnImposter)
{
    root->SetWorldBound(NiBound(NiPoint3(100, 0, 0), 20.0f));
    manager->GetImposters()->SetEnabled(1);
    // The request ends in the imposter system and not among the root's effects, so that system is
    // enabled first; switched off, it would refuse the object.
    Send(14);
    EXPECT_TRUE(Entry().effects.empty());
    ASSERT_EQ(manager->GetImposters()->GetEntries().size(), 1u);
    EXPECT_EQ(manager->GetImposters()->GetEntries().front()->object, root);
}

TEST_F(NodeEffectsTest, FlyToTakesTheFirstObjectOfItsDestinationGroup)
{
    std::optional<MotionEffectArgs> made;
    // The constructor copies the arguments out, so the test sees what was gathered from the
    // message and the game objects without running a real motion.
    manager->GetEffectFactory().SetMotionConstructor(1,
                                                     [&](const MotionEffectArgs& args)
                                                     {
                                                         made = args;
                                                         int unused = 0;
                                                         auto effect = std::make_unique<CountedEffect>(
                                                             args.node, 18, -1, unused);
                                                         return effect;
                                                     });
    positions = {{7, NiPoint3(1, 2, 3)}, {21, NiPoint3(40, 0, 0)}, {22, NiPoint3(50, 0, 0)}};
    fill = [](RenderNodeEffectMsg& effect)
    {
        effect.effectTime = 1.5f;
        effect.args.SetInt32(u"typeID", 1);
        effect.args.SetInt64(u"fxObject", 7);
        effect.args.SetWString(u"destGroupName", u"targets");
        effect.args.SetFloat(u"startScale", 1.0f);
        effect.args.SetFloat(u"endScale", 0.25f);
    };
    const std::u16string warning =
        u"FlyTo effect created with a destination group that contains either no objects, or more than 1.";
    struct Case
    {
        std::vector<KYNOBJID> members;
        NiPoint3 destination;
        bool warned;
    };
    // The middle case lists 22 before 21 and expects x = 50, so the first in the group's order is
    // taken and not the lowest id. An empty group leaves the destination at the origin. Both of
    // these cases warn and still attach the effect.
    for (const Case& c :
         {Case{{21}, {40, 0, 0}, false}, Case{{22, 21}, {50, 0, 0}, true}, Case{{}, {0, 0, 0}, true}})
    {
        SCOPED_TRACE(c.members.size());
        group = c.members;
        made.reset();
        KynLogCapture::Get().Clear();
        Send(18);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->fxPosition, NiPoint3(1, 2, 3));
        EXPECT_EQ(made->destination, c.destination);
        EXPECT_EQ(made->duration, 1.5f);
        EXPECT_EQ(made->endScale, 0.25f);
        EXPECT_EQ(groupAsked, u"targets");
        EXPECT_TRUE(spawnersIgnored);
        EXPECT_EQ(KynLogCapture::Get().Contains(warning, 4), c.warned);
        EXPECT_EQ(Types(), std::vector<int32_t>{18});
    }
}

// A sender that leaves out the scales or the box: each takes the motion's own default, not 0, so the object
// does not shrink to nothing.
TEST_F(NodeEffectsTest, MotionArgsLeftOutTakeTheMotionsDefaults)
{
    // Only type 2 differs: its end scale defaults to 0 and its box to 100, where types 1 and 3
    // have an end scale of 1 and a box of 0.
    struct Case
    {
        int32_t typeID;
        float startScale;
        float endScale;
        float boxExtents;
    } cases[] = {{1, 1.0f, 1.0f, 0.0f}, {2, 1.0f, 0.0f, 100.0f}, {3, 1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeID);
        std::optional<MotionEffectArgs> made;
        manager->GetEffectFactory().SetMotionConstructor(c.typeID,
                                                         [&](const MotionEffectArgs& args)
                                                         {
                                                             made = args;
                                                             int unused = 0;
                                                             return std::make_unique<CountedEffect>(
                                                                 args.node, 18, -1, unused);
                                                         });
        fill = [&c](RenderNodeEffectMsg& effect)
        {
            effect.effectTime = 1.0f;
            effect.args.SetInt32(u"typeID", c.typeID);
        };
        Send(18);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->startScale, c.startScale);
        EXPECT_EQ(made->endScale, c.endScale);
        EXPECT_EQ(made->boxExtents, c.boxExtents);
    }
}

TEST_F(NodeEffectsTest, AnUnknownMotionTypeIsLoggedAndAttachesNothing)
{
    KynLogCapture::Get().Clear();
    fill = [](RenderNodeEffectMsg& effect) { effect.args.SetInt32(u"typeID", 7); };
    Send(18);
    EXPECT_TRUE(Entry().effects.empty());
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Attempt made to attach motion effect with invalid type!!", 3));
    // The type is rejected before positions are looked up, so a bad request costs the game objects
    // no question.
    EXPECT_TRUE(positionAsked.empty());
}

// The wheels fade their pieces with held fades: a whole piece is drawn opaque and writes depth, a piece
// half faded is blended over what lies behind without writing depth, and a piece faded out is not drawn at
// all, so that neither of the last two hides a piece behind it; a piece faded back in is drawn again.
TEST_F(NodeEffectsTest, AFadedPieceBlendsWithoutWritingDepthAndOneFadedOutIsNotDrawn)
{
    // A plain lit kind, the only one drawn.
    constexpr int32_t kPieceKind = 38;
    // SetUp has already made a manager without this row. The row has to be there before the second
    // Make(), and the new manager needs its environment set again.
    gameObjects.rows = {{kPieceKind, 1, u"pieces"}};
    Make();
    manager->SetActiveEnvironment(1);
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager->SetCamera(camera);
    // The camera looks along x, so "gone" at 4 stands in front of "whole" at 5 and "half" at 6. If
    // it were still drawn and wrote depth, it could hide them.
    const struct
    {
        const char* name;
        float x;
    } placed[] = {{"whole", 5.0f}, {"half", 6.0f}, {"gone", 4.0f}};
    std::map<std::string, NiNodePtr> pieces;
    for (const auto& p : placed)
    {
        pieces[p.name] = MakeNode(p.name, p.x);
        AddRoot(kPieceKind, pieces[p.name]);
    }
    // Start and end alpha are equal and the time is 0, which makes a fade that holds its value.
    // The name must be one of those placed above: operator[] would add a null node for another,
    // and Send would then use the root.
    auto hold = [&](const char* name, float alpha)
    {
        fill = [alpha](RenderNodeEffectMsg& effect)
        {
            effect.fadeStart = alpha;
            effect.fadeEnd = alpha;
            effect.effectTime = 0.0f;
        };
        Send(RENDER_EFFECT_FADE, false, pieces[name]);
    };
    struct Drawn
    {
        bool blended;
        bool depthWritten;
        bool operator==(const Drawn&) const = default;
    };
    // A piece that is not drawn has no key, so comparing whole maps checks absence as well as the
    // states of the pieces drawn.
    auto frame = [&]
    {
        std::map<std::string, Drawn> drawn;
        for (const NiRecordingBackend::Call* call : DrawFrame())
            drawn[call->m_pkGeometry->GetName()] = {call->m_kState.m_bAlphaBlend, call->m_kState.m_bZWrite};
        return drawn;
    };

    hold("whole", 1.0f);
    hold("half", 0.5f);
    hold("gone", 0.0f);
    EXPECT_TRUE(pieces["gone"]->GetAppCulled());
    const std::map<std::string, Drawn> faded = {{"whole", {false, true}}, {"half", {true, false}}};
    EXPECT_EQ(frame(), faded);
    // Held fades stay as they are frame after frame.
    EXPECT_EQ(frame(), faded);

    // The new fade replaces the held 0 and has to lift the culling too. At 0.3 the piece is
    // blended like the half-faded one and writes no depth, though it is the nearest.
    hold("gone", 0.3f);
    EXPECT_FALSE(pieces["gone"]->GetAppCulled());
    const std::map<std::string, Drawn> back = {
        {"whole", {false, true}}, {"half", {true, false}}, {"gone", {true, false}}};
    EXPECT_EQ(frame(), back);
}
