#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/ImmunityEffect.h"
#include "kyngame/components/character/RespawnTimer.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kyngame/components/rendering/RebuildEffectTimer.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/SetImmunity.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiTexturingProperty.h"

namespace
{
class RenderEffectsTest : public GameObjWorldTest
{
protected:
    // An object in the world that answers GetNode with a node of its own (or with none).
    NiNode* WithNode(KYNOBJID id, bool hasNode = true)
    {
        static const GetNode asked;
        static const SetImmunity immunity;
        static const SetVisible visible;
        Enter(id, "node" + std::to_string(id), {&asked, &immunity, &visible});
        NiNodePtr node = hasNode ? NiNodePtr(new NiNode()) : nullptr;
        nodes[id] = node;
        components[id]->onHandle = [node](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetNode::kID)
            {
                static_cast<GetNode&>(message).rnode = node;
            }
            return true;
        };
        return node;
    }

    // A render component on an object whose equipment the case gives.
    KYNBaseRenderComponent& Renderer(KYNOBJID id, std::vector<KYNOBJID> equipped = {})
    {
        static const GetEquippedItems asked;
        auto object = Make(id);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        TestComponent& inventory = AddComponent(*object, "inventory");
        inventory.Listen(asked);
        inventory.onHandle = [equipped](TestComponent&, GameMessageBase& message)
        {
            for (size_t i = 0; i < equipped.size(); ++i)
            {
                static_cast<GetEquippedItems&>(message)
                    .equippedList[u"slot" + std::u16string(1, u'a' + i)]
                    .id = equipped[i];
            }
            return true;
        };
        Enter(std::move(object));
        return renderer;
    }

    // The render interface's confirmation of one submission of the object's model.
    void Confirm(KYNOBJID id)
    {
        GameMsgWrapper<ShaderRenderMsgApplied> applied(id);
        applied.msg.success = true;
        Send(applied);
    }

    std::vector<RenderNodeEffectMsg*> Effects() const { return render.Posted<RenderNodeEffectMsg>(); }

    std::vector<NiNode*> PostedNodes() const
    {
        std::vector<NiNode*> list;
        for (const RenderNodeEffectMsg* effect : Effects())
        {
            list.push_back(effect->node);
        }
        return list;
    }

    std::map<KYNOBJID, NiNodePtr> nodes;
};

TEST_F(RenderEffectsTest, AnEffectReachesEveryNodeAskedForInOrder)
{
    NiNode* icon = WithNode(50);
    NiNode* sword = WithNode(51);
    WithNode(52, false);
    NiNode* shield = WithNode(53);
    KYNBaseRenderComponent& renderer = Renderer(1, {51, 52, 53});
    NiNodePtr main = new NiNode();
    // The model arrives without being submitted, so that the case decides when it is in the pipe.
    renderer.SetRenderOnStart(false);
    renderer.OnGfxLoaded(main);
    renderer.SetOverheadIconID(50);
    Confirm(1);
    render.posts.clear();

    AttachRenderEffect request;
    request.effectType = 3;
    request.effectTime = 1.5f;
    request.fadeEnd = 0.25f;
    request.color.g = 0.5f;
    request.trailOrColorCycleID = 6;
    request.projectedTextureFilename = u"glow.dds";
    // A projection handed as its texturing property, onto objects as well as the terrain: the node
    // effect's own default is the terrain only.
    NiPointer<NiTexturingProperty> projected = new NiTexturingProperty();
    request.projectedTexture = projected;
    request.projectOnTerrainOnly = false;
    request.args.SetInt32(u"speed", 2);
    log.Clear();
    renderer.DoAttachEffect(request);
    // The missing node of one item is passed over.
    EXPECT_EQ(PostedNodes(), (std::vector<NiNode*>{main, icon, sword, shield}));
    for (const RenderNodeEffectMsg* effect : Effects())
    {
        EXPECT_EQ(effect->effectType, 3);
        EXPECT_FLOAT_EQ(effect->effectTime, 1.5f);
        EXPECT_FLOAT_EQ(effect->fadeEnd, 0.25f);
        EXPECT_FLOAT_EQ(effect->color.g, 0.5f);
        EXPECT_EQ(effect->trailOrColorCycleID, 6);
        EXPECT_EQ(effect->projectedTextureFilename, u"glow.dds");
        EXPECT_EQ(effect->projectedTexture.data(), projected.data());
        EXPECT_FALSE(effect->projectOnTerrainOnly);
        EXPECT_EQ(effect->args.GetInt32(u"speed"), 2);
        EXPECT_FALSE(effect->remove);
    }
    EXPECT_EQ(render.PostPriorities(), std::vector<float>(4, 0.65f));
    EXPECT_EQ(log.Lines(), std::vector<std::string>(4, "15 post 10012 at 0.65"));

    // The proximity glow and its end touch only the object's own node.
    render.posts.clear();
    renderer.AttachProximityEffect();
    renderer.DoDetachEffect(9, false, false);
    ASSERT_EQ(PostedNodes(), (std::vector<NiNode*>{main, main}));
    EXPECT_EQ(Effects()[0]->effectType, 9);
    EXPECT_FLOAT_EQ(Effects()[0]->alpha, 5.0f);
    EXPECT_FLOAT_EQ(Effects()[0]->fadeEnd, 40.0f);
    EXPECT_FLOAT_EQ(Effects()[0]->color.a, 0.5f);
    EXPECT_TRUE(Effects()[1]->remove);
    EXPECT_EQ(Effects()[1]->effectType, 9);
}

TEST_F(RenderEffectsTest, ANodeListModelWaitsForThePipeAndShowsTheLastAlpha)
{
    KYNBaseRenderComponent& renderer = Renderer(1);
    NiNodePtr main = new NiNode();
    // The model arrives without being submitted, so that the case decides when it is in the pipe.
    renderer.SetRenderOnStart(false);
    renderer.OnGfxLoaded(main);
    renderer.SetMappedShaderValue(KYNBaseRenderComponent::kNodeListShaderValue);
    renderer.SetShadow(false, false, 0.0f, false);
    std::vector<NiNode*> parts;
    for (int i = 0; i < 3; ++i)
    {
        renderer.GetNodeList().push_back(new NiNode());
        parts.push_back(renderer.GetNodeList().back());
    }
    AttachRenderEffect hold;
    hold.effectType = 2;
    hold.bAffectIcons = false;
    hold.bAffectEquipment = false;
    for (float alpha : {0.3f, 0.7f})
    {
        hold.alpha = alpha;
        renderer.DoAttachEffect(hold);
    }
    EXPECT_FLOAT_EQ(renderer.GetRememberedAlpha(), 0.7f);
    EXPECT_TRUE(Effects().empty());
    // The second alpha replaces the first on every piece: only one per piece waits.
    EXPECT_EQ(renderer.GetPendingEffectCount(), 3u);
    // Three pieces went to the pipe: the first two confirmations change nothing.
    renderer.SetPiecesSubmitted(3);
    Confirm(1);
    Confirm(1);
    EXPECT_TRUE(Effects().empty());
    Confirm(1);
    EXPECT_EQ(renderer.GetPendingEffectCount(), 0u);
    // Each piece is hidden at once, then the held effects follow, the last requested first.
    std::vector<NiNode*> expected = parts;
    expected.insert(expected.end(), parts.rbegin(), parts.rend());
    EXPECT_EQ(PostedNodes(), expected);
    std::vector<std::pair<int32_t, float>> kinds;
    for (const RenderNodeEffectMsg* effect : Effects())
    {
        kinds.emplace_back(effect->effectType, effect->effectType == 1 ? effect->fadeEnd : effect->alpha);
    }
    // What reaches the renderer last is what it shows: the remembered alpha, never the older one.
    const std::pair<int32_t, float> hidden{1, 0.0f}, later{2, 0.7f};
    EXPECT_EQ(kinds, (std::vector<std::pair<int32_t, float>>{hidden, hidden, hidden, later, later, later}));
    EXPECT_EQ(render.PostPriorities(), std::vector<float>(6, 0.65f));
    EXPECT_FLOAT_EQ(renderer.GetUpdateAccumulator(), 0.333f);
}

// Requests made before the model is confirmed reach the renderer so that it ends as the last request
// asked, whatever their order.
TEST_F(RenderEffectsTest, HeldRequestsLeaveTheEffectAsTheLastOneAsked)
{
    struct Case
    {
        const char* name;
        std::vector<bool> attaches; // in request order: true attach, false detach
        bool endsOn;
    };
    const Case cases[] = {
        {"attach then detach", {true, false}, false},
        {"detach then attach", {false, true}, true},
        {"attach, detach, attach", {true, false, true}, true},
        {"attach twice then detach", {true, true, false}, false},
    };
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KYNBaseRenderComponent& renderer = Renderer(id);
        NiNodePtr main = new NiNode();
        renderer.SetRenderOnStart(false);
        renderer.OnGfxLoaded(main);
        renderer.SetShadow(false, false, 0.0f, false);
        AttachRenderEffect glow;
        glow.effectType = 7;
        glow.bAffectIcons = false;
        glow.bAffectEquipment = false;
        for (bool attach : c.attaches)
        {
            if (attach)
            {
                renderer.DoAttachEffect(glow);
            }
            else
            {
                renderer.DoDetachEffect(7, false, false);
            }
        }
        render.posts.clear();
        Confirm(id);
        // Replay what the renderer gets, in its order, on one on/off state.
        bool on = false;
        for (const RenderNodeEffectMsg* effect : Effects())
        {
            if (effect->node == main && effect->effectType == 7)
            {
                on = !effect->remove;
            }
        }
        EXPECT_EQ(on, c.endsOn);
        ++id;
    }
}

TEST_F(RenderEffectsTest, ImmunityGlowsWhileItLastsAndSwitchesEvenWithoutANode)
{
    EXPECT_EQ(ImmunityEffect(1, 2.5f).intervalMS, 2500u);
    EXPECT_EQ(ImmunityEffect(1, 0.0019f).intervalMS, 1u);
    ImmunityEffect made(7, 1.0f, &table);
    EXPECT_EQ(made.repeatCount, 1);
    EXPECT_EQ(made.effectType, -1);
    EXPECT_TRUE(made.deleteOnEnd);

    NiNode* node = WithNode(7);
    ImmunityEffect immunity(7, 3.0f, &table);
    // An end without a begin still ends the glow.
    immunity.end(false);
    immunity.begin();
    ASSERT_EQ(PostedNodes(), (std::vector<NiNode*>{node, node}));
    EXPECT_TRUE(Effects()[0]->remove);
    EXPECT_EQ(Effects()[0]->effectType, 4);
    const RenderNodeEffectMsg& glow = *Effects()[1];
    EXPECT_FALSE(glow.remove);
    EXPECT_EQ(glow.effectType, 4);
    EXPECT_FLOAT_EQ(glow.effectTime, 0.14285715f);
    EXPECT_FLOAT_EQ(glow.fadeEnd, 0.5f);
    EXPECT_FLOAT_EQ(glow.color.r + glow.color.g + glow.color.b + glow.color.a, 4.0f);

    WithNode(8, false);
    ImmunityEffect bare(8, 1.0f, &table);
    bare.begin();
    EXPECT_EQ(Effects().size(), 2u);
    events.clear();
    EXPECT_TRUE(bare.apply());
    EXPECT_TRUE(bare.unapply());
    EXPECT_EQ(events, (std::vector<std::string>{"node8:got233", "node8:got233"}));
    EXPECT_FALSE(ImmunityEffect(99, 1.0f, &table).apply());
}

TEST_F(RenderEffectsTest, ARebuiltObjectShowsAgainAndFadesUp)
{
    NiNode* node = WithNode(5);
    events.clear();
    RebuildEffectTimer(5, 2.0f, &table).timerCall();
    EXPECT_EQ(events, (std::vector<std::string>{"node5:got211", "node5:got176"}));
    ASSERT_EQ(PostedNodes(), (std::vector<NiNode*>{node}));
    EXPECT_EQ(Effects()[0]->effectType, 7);
    EXPECT_FLOAT_EQ(Effects()[0]->effectTime, 2.0f);

    WithNode(6, false);
    events.clear();
    RebuildEffectTimer(6, 2.0f, &table).timerCall();
    EXPECT_EQ(events, (std::vector<std::string>{"node6:got211"}));
}

TEST_F(RenderEffectsTest, TheRespawnDialogReplacesTheOptionsMenu)
{
    std::vector<std::string> shown;
    ui.onMessage = [&](BaseMessage& message)
    {
        auto& send = static_cast<UISendMessage&>(message);
        shown.push_back(std::string(send.name.GetString()) + " " +
                        (send.args.FindMember("visible")->GetBool() ? "on" : "off"));
    };
    EXPECT_EQ(RespawnTimer(&table).timerCall(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"ToggleOptionsMenu off", "ToggleRespawnDialog on"}));
}
} // namespace
