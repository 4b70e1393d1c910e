/*
 * Checks what a render component posts when its model is confirmed, taken out, shown, hidden or
 * moved, using an empty node as the model. Renderer puts the component on an object with the model
 * arrived but not submitted, and Confirm then sends the render side's answer. That answer opens
 * the way: before it the component decides no visibility, and effects are held. Tests clear log or
 * render.posts ahead of the step they look at, so the expected counts start from zero.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "gamemessages/VisibilityChanged.h"

namespace
{
class RenderPipeTest : public GameObjWorldTest
{
protected:
    // A render component with the model on an object in the world; a second component answers one game
    // message when the case gives one.
    KYNBaseRenderComponent& Renderer(KYNOBJID id, const GameMessageBase* heard = nullptr,
                                     std::function<bool(TestComponent&, GameMessageBase&)> answer = {})
    {
        // The object is completed outside the world; Enter at the end takes it over.
        auto object = Make(id);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        // Taken before the move, because the pointer is empty afterwards. The reference stays good
        // as long as the object keeps the component.
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        // The model arrives without being submitted, so that the case decides when it is in the pipe.
        renderer.SetRenderOnStart(false);
        // Has to follow SetRenderOnStart(false), or the model would be submitted on arrival.
        renderer.OnGfxLoaded(model);
        if (heard != nullptr)
        {
            TestComponent& other = AddComponent(*object, "other");
            other.Listen(*heard);
            other.onHandle = std::move(answer);
        }
        Enter(std::move(object));
        return renderer;
    }

    // Plays the render side's answer to a submission; success set to false stands for a refusal.
    // The result tells whether a component handled the message.
    bool Confirm(KYNOBJID id, bool success = true)
    {
        GameMsgWrapper<ShaderRenderMsgApplied> applied(id);
        applied.msg.success = success;
        return Send(applied);
    }

    // A new node for each test, but the components made within one test share it.
    NiNodePtr model = new NiNode();
};

// A successful confirmation first hides the model with a zero-length fade, then adds the shadow
// when the component casts one. Both go out at the same priority, so their order in the log
// matters.
TEST_F(RenderPipeTest, TheConfirmedModelIsHiddenAtOnceAndGetsItsShadow)
{
    struct Case
    {
        bool casts;
        bool cheap;
        bool terrainOnly;
        // The log after both confirmations: one line for the hide, a second one with a shadow.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, false, false, {"15 post 10012 at 0.65"}},
        {true, true, false, {"15 post 10012 at 0.65", "15 post 10012 at 0.65"}},
        {true, false, true, {"15 post 10012 at 0.65", "15 post 10012 at 0.65"}},
        // Off is the message's non-default, so only this case tells that the setting is passed on.
        {true, false, false, {"15 post 10012 at 0.65", "15 post 10012 at 0.65"}},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id);
        // Replaces what the start-up left, and has to come before the confirmation because the
        // shadow is posted then.
        renderer.SetShadow(c.casts, c.cheap, 12.5f, c.terrainOnly);
        log.Clear();
        render.posts.clear();
        // A refused submission leaves the model waiting.
        ASSERT_TRUE(Confirm(id, false));
        EXPECT_TRUE(render.posts.empty());
        // Moves on to a new object for the next case; the refused attempt above still used the
        // same one.
        ASSERT_TRUE(Confirm(id++));
        EXPECT_TRUE(renderer.IsShaderApplied());
        EXPECT_EQ(log.Lines(), c.lines);
        const std::vector<RenderNodeEffectMsg*> effects = render.Posted<RenderNodeEffectMsg>();
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects[0]->effectType, 1);
        EXPECT_EQ(effects[0]->node, model);
        EXPECT_FLOAT_EQ(effects[0]->effectTime, 0.0f);
        EXPECT_TRUE(model->GetAppCulled());
        if (!c.casts)
        {
            continue;
        }
        // With a shadow there are two effects, the hide in front and the shadow last.
        const RenderNodeEffectMsg& shadow = *effects.back();
        EXPECT_EQ(shadow.node, model);
        if (c.cheap)
        {
            EXPECT_EQ(shadow.effectType, 12);
            // The distance of 12.5 given to SetShadow is sent as fadeStart.
            EXPECT_FLOAT_EQ(shadow.fadeStart, 12.5f);
        }
        else
        {
            EXPECT_EQ(shadow.effectType, 13);
            EXPECT_EQ(shadow.projectedTextureFilename, u"textures/mannik/dropshadow.dds");
            // The rotation turns the projector's x axis to (0, -1, 0), straight down, from a place
            // 10 units up.
            EXPECT_EQ(shadow.projectorOffset.m_Rotate.GetCol(0), NiPoint3(0.0f, -1.0f, 0.0f));
            EXPECT_EQ(shadow.projectorOffset.m_Rotate.GetCol(2), NiPoint3(-1.0f, 0.0f, 0.0f));
            EXPECT_EQ(shadow.projectorOffset.m_Translate, NiPoint3(0.0f, 10.0f, 0.0f));
            EXPECT_FLOAT_EQ(shadow.projectorOffset.m_fScale, 1.0f);
            // A parallel projection 6.4 units wide and high, so the shadow keeps its size whatever
            // the height of the model.
            EXPECT_EQ(shadow.projectorFrustum, NiFrustum(-3.2f, 3.2f, 3.2f, -3.2f, 0.3f, 50.0f, true));
            EXPECT_EQ(shadow.projectOnTerrainOnly, c.terrainOnly);
        }
    }
}

// Removal depends on the in-pipe flag: without it nothing is posted, even with a shadow set.
TEST_F(RenderPipeTest, RemovalTakesTheShadowAndTheModelOutOnlyWhileInThePipe)
{
    KYNBaseRenderComponent& renderer = Renderer(1);
    renderer.SetShadow(true, true, 5.0f, false);
    renderer.RemoveObjectFromRenderPipe();
    EXPECT_TRUE(render.posts.empty());

    // The model was not submitted, so the flag that a submission would set is set by hand.
    renderer.SetInRenderPipe(true);
    ASSERT_TRUE(Confirm(1));
    log.Clear();
    render.posts.clear();
    renderer.RemoveObjectFromRenderPipe();
    // The shadow goes before the model it belongs to.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"15 post 10012 at 0.65", "15 post 10020 at 1.00"}));
    ASSERT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    EXPECT_TRUE(render.Posted<RenderNodeEffectMsg>()[0]->remove);
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>()[0]->effectType, 12);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, model);
    EXPECT_FALSE(renderer.IsInRenderPipe());
    EXPECT_FALSE(renderer.IsShaderApplied());
    // Effects asked for now wait for the next confirmation.
    renderer.DoDetachEffect(4, false, false);
    EXPECT_EQ(renderer.GetPendingEffectCount(), 1u);
}

// A decision posts a fade and a VisibilityChanged notice when the outcome differs from the last
// one, and does nothing otherwise.
TEST_F(RenderPipeTest, AVisibilityChangeFadesOnceOverTheTimeSetVisibleGave)
{
    static const VisibilityChanged told;
    // Declared before the component that writes to it through the captured reference.
    std::vector<bool> notices;
    KYNBaseRenderComponent& renderer =
        Renderer(1, &told,
                 [&notices](TestComponent&, GameMessageBase& message)
                 {
                     notices.push_back(static_cast<VisibilityChanged&>(message).isVisible);
                     return true;
                 });
    // SetVisible goes to the object, as other code would send it, and is handled at once, without
    // a frame in between.
    KYNGameObject* entered = renderer.GetOwner();

    // Before the confirmation nothing is decided.
    renderer.UpdateVisibility();
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(Confirm(1));
    render.posts.clear();

    struct Step
    {
        const char* what;
        bool visible;
        float fadeTime;
        float duration;
        float from;
        float to;
    };
    // The first decision fades the model in over the fade-in time; SetVisible's time serves one fade only.
    renderer.UpdateVisibility();
    const Step steps[] = {
        {"hidden over 2 seconds", false, 2.0f, 2.0f, 1.0f, 0.0f},
        {"shown over half a second", true, 0.5f, 0.5f, 0.0f, 1.0f},
    };
    for (const Step& step : steps)
    {
        SetVisible set;
        set.visible = step.visible;
        set.fadeTime = step.fadeTime;
        entered->iSendMessage(set);
        // The same again changes nothing.
        entered->iSendMessage(set);
    }
    const std::vector<RenderNodeEffectMsg*> fades = render.Posted<RenderNodeEffectMsg>();
    // One fade for the first decision and one for each of the two steps, although every SetVisible
    // is sent twice.
    ASSERT_EQ(fades.size(), 3u);
    EXPECT_FLOAT_EQ(fades[0]->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(fades[0]->fadeEnd, 1.0f);
    for (size_t i = 0; i < 2; ++i)
    {
        // fades[0] is the first decision, so step i is found at i + 1.
        EXPECT_EQ(fades[i + 1]->effectType, 1) << steps[i].what;
        EXPECT_FLOAT_EQ(fades[i + 1]->effectTime, steps[i].duration) << steps[i].what;
        EXPECT_FLOAT_EQ(fades[i + 1]->fadeStart, steps[i].from) << steps[i].what;
        EXPECT_FLOAT_EQ(fades[i + 1]->fadeEnd, steps[i].to) << steps[i].what;
    }
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true}));

    // Leaving scope hides it at once, over the fade-in time again; the next decision finds nothing to do.
    render.posts.clear();
    // The last step left the model shown, so there is something to hide. The fade lasts 0.1
    // seconds and not 0.5, which shows that the time from SetVisible was used up.
    renderer.OnLeaveScope();
    ASSERT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    renderer.UpdateVisibility();
    ASSERT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    EXPECT_FLOAT_EQ(render.Posted<RenderNodeEffectMsg>()[0]->effectTime, 0.1f);
    EXPECT_FALSE(renderer.WasLastVisible());
}

// Two things happen in Run: the model takes over the owner's position if it may move, and a timer
// decides the visibility now and then.
TEST_F(RenderPipeTest, AnUpdatableModelFollowsItsOwnerAndDecidesItsVisibilityEveryThirdOfASecond)
{
    static const GetPosition position;
    KYNBaseRenderComponent& renderer = Renderer(1, &position,
                                                [](TestComponent&, GameMessageBase& message)
                                                {
                                                    static_cast<GetPosition&>(message).pos =
                                                        NiPoint3(1.0f, 2.0f, 3.0f);
                                                    return true;
                                                });
    ASSERT_TRUE(Confirm(1));
    render.posts.clear();

    // A static model stays where it is; the confirmation's tick comes with the first frame.
    renderer.Run(0, 0.01f);
    EXPECT_EQ(model->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
    // The single post is the fade-in of the first tick.
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    EXPECT_TRUE(renderer.WasLastVisible());
    renderer.SetUpdatable(true);
    // An attached model is carried by what it is attached to, so the owner's position must not
    // reach it even though it is updatable.
    renderer.SetAttached(true);
    renderer.Run(16, 0.01f);
    EXPECT_EQ(model->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
    renderer.SetAttached(false);
    renderer.Run(32, 0.01f);
    EXPECT_EQ(model->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
    // The world position has followed the local one, so the node was updated within the same
    // frame.
    EXPECT_EQ(model->GetWorldTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));

    // Hidden between two ticks: the fade comes at the next one only.
    renderer.SetCullingHidden(true);
    // Since the first tick the frames add up to 0.01 + 0.01 + 0.3 = 0.32 seconds, which is too
    // early. The next 0.01 makes 0.33, and the fade is posted.
    renderer.Run(48, 0.3f);
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    renderer.Run(64, 0.01f);
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 2u);
    EXPECT_FALSE(renderer.WasLastVisible());
}
} // namespace
