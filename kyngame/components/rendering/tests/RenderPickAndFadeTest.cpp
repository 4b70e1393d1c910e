#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynruzadezoreru/BBBMsg2003.h"

#include "gamemessages/GetOverridePickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "platform/engine/NiExtraData.h"

#include <cmath>
#include <optional>

namespace
{
class RenderPickAndFadeTest : public GameObjWorldTest
{
protected:
    // A render component with a model on an object whose other component answers the pick questions as the
    // case says (a claim of type and priority, an override), or stays silent.
    KYNBaseRenderComponent& Renderer(KYNOBJID id,
                                     std::optional<std::pair<int32_t, float>> claim = std::nullopt,
                                     std::optional<int32_t> overridden = std::nullopt, bool local = false)
    {
        static const GetPriorityPickListType priority;
        static const GetOverridePickType overriding;
        auto object = Make(id);
        object->SetIsLocalPlayer(local);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        // The model arrives without being submitted, so that the case decides when it is in the pipe.
        renderer.SetRenderOnStart(false);
        renderer.OnGfxLoaded(model);
        TestComponent& picks = AddComponent(*object, "picks");
        if (claim)
        {
            picks.Listen(priority);
        }
        if (overridden)
        {
            picks.Listen(overriding);
        }
        picks.onHandle = [claim, overridden](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetPriorityPickListType::kID)
            {
                auto& asked = static_cast<GetPriorityPickListType&>(message);
                asked.ePickType = claim->first;
                asked.fCurrentPickTypePriority = claim->second;
            }
            else if (message.messageID == GetOverridePickType::kID)
            {
                static_cast<GetOverridePickType&>(message).ePickType = *overridden;
            }
            return true;
        };
        Enter(std::move(object));
        GameMsgWrapper<ShaderRenderMsgApplied> applied(id);
        applied.msg.success = true;
        Send(applied);
        render.posts.clear();
        return renderer;
    }

    void BuildMode(bool active)
    {
        bbb.Answer<BBBMsg2003>(
            [active](BBBMsg2003& asked)
            {
                asked.active = active;
                return true;
            });
    }

    // The following camera answers its limit and stands at a distance from the model's reference point.
    void CameraAt(float distance, float limit = 1.0e6f)
    {
        camera.Answer<CameraMsg3020>(
            [limit](CameraMsg3020& asked)
            {
                asked.distanceSquared = limit;
                return true;
            });
        camera.Answer<CameraGetTransformMsg>(
            [this, distance](CameraGetTransformMsg& asked)
            {
                asked.transform.m_Translate = model->GetTranslate() + NiPoint3(distance, 3.5f, 0.0f);
                return true;
            });
    }

    std::vector<float> Transparencies() const
    {
        std::vector<float> alphas;
        for (const RenderNodeEffectMsg* effect : render.Posted<RenderNodeEffectMsg>())
        {
            EXPECT_EQ(effect->effectType, 2);
            alphas.push_back(effect->alpha);
        }
        return alphas;
    }

    NiNodePtr model = new NiNode();
};

TEST_F(RenderPickAndFadeTest, ThePickListTypeFollowsTheDecisionTable)
{
    struct Case
    {
        const char* what;
        std::optional<std::pair<int32_t, float>> claim;
        std::optional<int32_t> overridden;
        bool buildMode;
        bool flash;
        bool ui;
        bool local;
        int32_t type;
        bool pickable;
    };
    const Case cases[] = {
        {"nobody claims it", std::nullopt, std::nullopt, false, false, false, false, 20, false},
        {"nobody claims it, an interactive Flash texture", std::nullopt, std::nullopt, false, true, false,
         false, 22, true},
        {"a claim", std::pair{2, 0.5f}, std::nullopt, false, false, false, false, 2, true},
        {"build mode under a weak claim", std::pair{2, 0.1f}, std::nullopt, true, false, false, false, 10,
         true},
        {"build mode under a strong claim", std::pair{2, 0.45f}, std::nullopt, true, false, false, false, 2,
         true},
        {"an enemy overridden", std::pair{7, 0.5f}, 5, false, false, false, false, 5, true},
        {"an enemy without an override", std::pair{7, 0.5f}, std::nullopt, false, false, false, false, 7,
         true},
        {"no claim overridden", std::nullopt, 3, false, false, false, false, 3, true},
        {"a claim is not overridden", std::pair{2, 0.5f}, 5, false, false, false, false, 2, true},
        {"a UI object", std::pair{2, 0.5f}, std::nullopt, false, false, true, false, 14, true},
        {"the local player", std::pair{2, 0.5f}, std::nullopt, true, false, false, true, -1, false},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        BuildMode(c.buildMode);
        KYNBaseRenderComponent& renderer = Renderer(id++, c.claim, c.overridden, c.local);
        renderer.SetHasInteractiveFlashTexture(c.flash);
        renderer.SetUIObject(c.ui);
        EXPECT_EQ(renderer.GetObjectPickListType(), c.type) << c.what;
        EXPECT_EQ(renderer.IsPickable(), c.pickable) << c.what;
    }
}

TEST_F(RenderPickAndFadeTest, WhileTheEditorIsOnEveryObjectIsGeneric)
{
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
    KYNBaseRenderComponent& renderer = Renderer(1, std::pair{2, 0.5f}, std::nullopt, true);
    const int32_t type = renderer.GetObjectPickListType();
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(renderer.GetPickType(), 0);
    EXPECT_TRUE(renderer.IsPickable());
}

TEST_F(RenderPickAndFadeTest, TheCameraProximityFadeFollowsTheDistanceTable)
{
    struct Case
    {
        float distance;
        bool local;
        float fade;
    };
    const Case cases[] = {
        {1.0f, false, 0.0f},
        {3.97f, false, 0.0f},
        // 1.225 beyond the near distance the rise begins.
        {3.975f, false, 0.0f},
        {4.5f, false, 0.9f - 10.5f / 12.25f},
        {9.0f, false, 0.9f - 6.0f / 12.25f},
        {14.99f, false, 0.9f - 0.01f / 12.25f},
        {15.0f, false, 1.0f},
        {40.0f, false, 1.0f},
        {1.0f, true, 0.0f},
        {3.0f, true, 0.9f - 2.5f / 4.25f},
        {5.5f, true, 1.0f},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++, std::nullopt, std::nullopt, c.local);
        CameraAt(c.distance);
        render.posts.clear();
        float fade = -1.0f;
        renderer.DoCameraProximityFade(&fade);
        EXPECT_NEAR(fade, c.fade, 1.0e-4f) << c.distance << (c.local ? " local" : "");
        ASSERT_EQ(Transparencies().size(), 1u) << c.distance;
        EXPECT_NEAR(Transparencies()[0], c.fade, 1.0e-4f) << c.distance;
        // The same distance again changes nothing.
        renderer.DoCameraProximityFade(&fade);
        EXPECT_EQ(Transparencies().size(), 1u) << c.distance;
    }
}

TEST_F(RenderPickAndFadeTest, WithoutAFollowingCameraOrBeyondItsLimitTheModelIsOpaqueOrUntouched)
{
    KYNBaseRenderComponent& renderer = Renderer(1);
    float fade = 0.5f;
    renderer.DoCameraProximityFade(&fade);
    EXPECT_FLOAT_EQ(fade, 0.5f);
    EXPECT_TRUE(render.posts.empty());

    // A camera nearer than the near distance but farther than the limit counts as far away.
    CameraAt(2.0f, 1.0f);
    renderer.DoCameraProximityFade(&fade);
    EXPECT_FLOAT_EQ(fade, 1.0f);
    EXPECT_EQ(Transparencies(), std::vector<float>{1.0f});
}
// A player who has just come in fades in after its beam-in's delay to the transparency it had as the fade
// began, with the camera still close; the camera settles behind it meanwhile. Once the fade in is over, the
// proximity fade attaches the transparency of the camera's distance again, or the player stays almost
// invisible. A fade out cancels that.
TEST_F(RenderPickAndFadeTest, AfterAFadeInTheProximityFadeTellsTheTransparencyOfTheCameraAgain)
{
    KYNBaseRenderComponent& renderer = Renderer(1, std::nullopt, std::nullopt, true);
    float fade = 1.0f;
    // Frames of a tenth of a second, each advancing the fade in and then fading by proximity.
    const auto frames = [&renderer, &fade](int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            renderer.AdvanceFadeIn(0.1f, &fade);
            renderer.DoCameraProximityFade(&fade);
        }
    };
    CameraAt(1.0f);
    frames(1);
    ASSERT_FLOAT_EQ(fade, 0.0f);
    renderer.FadeIn(0.5f, 2.6f);
    CameraAt(40.0f);
    frames(1);
    ASSERT_FLOAT_EQ(fade, 1.0f);
    render.posts.clear();
    // Through the fade in's delay and length nothing more is attached; past them (and the render's frame)
    // the transparency of the far camera is, once.
    frames(29);
    EXPECT_TRUE(Transparencies().empty());
    frames(5);
    EXPECT_EQ(Transparencies(), std::vector<float>{1.0f});
    frames(50);
    EXPECT_EQ(Transparencies(), std::vector<float>{1.0f}) << "once";

    renderer.FadeIn(0.5f, 0.0f);
    renderer.FadeOut(0.5f);
    render.posts.clear();
    frames(50);
    EXPECT_TRUE(Transparencies().empty()) << "a fade out ends the fade in";
}

TEST_F(RenderPickAndFadeTest, TheGlintShowsWithinItsDistanceOfTheLocalCharacter)
{
    static const GetPosition asked;
    NiPoint3 where(0.0f, 0.0f, 0.0f);
    Enter(7, "me", {&asked});
    components[7]->onHandle = [&where](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetPosition&>(message).pos = where;
        return true;
    };
    GameMsgWrapper<SetActiveLocalCharacterID> local(0);
    local.msg.playerID = 7;
    iface.iSendMessage(&local);

    KYNBaseRenderComponent& renderer = Renderer(1);
    model->SetRenderRecord(nullptr);
    renderer.UpdateEffects();
    EXPECT_FALSE(renderer.IsGlintAttached());
    // Without its render record the model is not drawn yet and gets no glint.
    renderer.SetGlintWanted(true);
    renderer.UpdateEffects();
    EXPECT_FALSE(renderer.IsGlintAttached());
    model->SetRenderRecord(new NiExtraData());

    struct Step
    {
        float distance;
        bool wanted;
        bool attached;
        std::vector<std::pair<int32_t, bool>> posted;
    };
    const Step steps[] = {
        {40.0f, true, false, {}},          {39.9f, true, true, {{9, false}}},
        {20.0f, true, true, {}},           {40.0f, true, false, {{9, true}}},
        {10.0f, true, true, {{9, false}}}, {10.0f, false, false, {{9, true}}},
    };
    for (const Step& step : steps)
    {
        where = NiPoint3(step.distance, 0.0f, 0.0f);
        renderer.SetGlintWanted(step.wanted);
        render.posts.clear();
        renderer.UpdateEffects();
        EXPECT_EQ(renderer.IsGlintAttached(), step.attached) << step.distance;
        std::vector<std::pair<int32_t, bool>> posted;
        for (const RenderNodeEffectMsg* effect : render.Posted<RenderNodeEffectMsg>())
        {
            posted.emplace_back(effect->effectType, effect->remove);
        }
        EXPECT_EQ(posted, step.posted) << step.distance;
    }
}
} // namespace
