/*
 * Checks when a render component hides its model because of camera distance, and how a character's
 * model fades in when its object enters scope. Every case gets its own object from Renderer, and
 * Camera scripts what the render interface answers about the camera and the culling group. The
 * test then calls UpdateVisibility and reads the outcome from the component, from the model's
 * shader record or from the messages that reached `render`. Those messages pile up in shared
 * state, so they are cleared after the setup and before the step under test.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/RenderMsg10005.h"
#include "kynrender/RenderMsg10019.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "gamemessages/GetFlag.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/LockNodeRotation.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "platform/engine/NiCamera.h"

#include <cstring>
#include <optional>

namespace
{
class RenderVisibilityTest : public GameObjWorldTest
{
protected:
    // A confirmed render component whose model (bound radius 1 at the origin) was drawn in the last frame;
    // the object is a character when a flag 32 answer is given, created on the server that long ago.
    KYNBaseRenderComponent& Renderer(KYNOBJID id, uint32_t sinceCreated = 0, std::optional<bool> seen = {})
    {
        KynNameValue config;
        config.SetUInt32(u"time_since_created_on_server", sinceCreated);
        auto object = Make(id, 0, -1, config);
        object->SetIsCharacter(seen.has_value());
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        // The reference is taken before ownership moves to the object; moving the unique_ptr
        // leaves the component at the same address, so it stays usable for as long as the object
        // keeps it.
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        if (seen)
        {
            static const GetFlag flag;
            TestComponent& flags = AddComponent(*object, "flags");
            flags.Listen(flag);
            // `seen` is captured by value because the handler runs after Renderer has returned. It
            // answers true for flag 32 alone, and only when `seen` holds true.
            flags.onHandle = [seen](TestComponent&, GameMessageBase& message)
            {
                auto& asked = static_cast<GetFlag&>(message);
                asked.bFlag = asked.iFlagID == 32 && *seen;
                return true;
            };
        }
        model = new NiNode();
        auto* record = new ShaderObjectData();
        record->SetCulledThisFrame(true);
        model->SetRenderRecord(record);
        model->SetWorldBound(NiBound(NiPoint3(0.0f, 0.0f, 0.0f), 1.0f));
        renderer.SetMainNode(model);
        Enter(std::move(object));
        ShaderRenderMsgApplied applied;
        applied.success = true;
        renderer.iSendMessage(applied);
        // Drops what starting and entering the object posted, so that a test counts its own
        // messages only.
        render.posts.clear();
        return renderer;
    }

    // The render camera stands that far from the model; the culling group answers its distance.
    void Camera(float distance, std::optional<float> groupDistance)
    {
        camera = new NiCamera();
        NiTransform placed = NiAVObject::IdentityTransform();
        placed.m_Translate = NiPoint3(distance, 0.0f, 0.0f);
        camera->SetWorldTransform(placed);
        // The handler reads the `camera` member when asked, so it hands out the camera of the
        // latest call.
        render.Answer<RenderMsg10019>(
            [this](RenderMsg10019& asked)
            {
                asked.camera = camera;
                return true;
            });
        // Answers outlive a case. Without the erase, the case with no answer would still get the
        // -1 scripted for the case before it.
        render.scripted.erase(RenderMsg10005::kID);
        if (groupDistance)
        {
            render.Answer<RenderMsg10005>(
                [groupDistance](RenderMsg10005& asked)
                {
                    asked.distance = asked.cullingGroup == 3 ? *groupDistance : -1.0f;
                    return true;
                });
        }
    }

    NiNodePtr model;
    NiCameraPtr camera;
};

TEST_F(RenderVisibilityTest, TheCullingGroupHidesBeyondItsDistanceAndAnUnknownGroupNeverHides)
{
    struct Case
    {
        const char* what;
        uint32_t group;
        std::optional<float> groupDistance;
        float cameraDistance;
        bool hidden;
    };
    // The bound radius of 1 is taken off the camera distance before comparing, and reaching the
    // limit already hides: 12 - 1 = 11 and 11 - 1 = 10 are hidden at a group distance of 10, 10.5
    // - 1 = 9.5 is not. With distance 0, a camera at 1 gives 0, which is hidden too. A negative
    // answer means no limit, not a limit that everything exceeds.
    const Case cases[] = {
        {"no group", 0, 5.0f, 100.0f, false},
        {"a group the render interface does not know", 3, -1.0f, 100.0f, false},
        {"no answer at all", 3, std::nullopt, 100.0f, false},
        {"beyond the group's distance past the bound", 3, 10.0f, 12.0f, true},
        {"exactly at it", 3, 10.0f, 11.0f, true},
        {"nearer", 3, 10.0f, 10.5f, false},
        {"a group of distance 0 hides everything", 3, 0.0f, 1.0f, true},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++);
        KynNameValue attributes;
        attributes.SetUInt32(u"renderCullingGroup", c.group);
        QMAttributesPush push;
        push.attributes = attributes;
        // The group has to reach the component before UpdateVisibility, which decides by it.
        renderer.QMAttributesPush(push);
        Camera(c.cameraDistance, c.groupDistance);
        renderer.UpdateVisibility();
        EXPECT_EQ(renderer.IsRenderVisible(), !c.hidden) << c.what;
        EXPECT_EQ(renderer.WasLastVisible(), !c.hidden) << c.what;
        // The record keeps the full distance to the model's centre, without the radius taken off,
        // and gets it whether or not the model is hidden.
        EXPECT_FLOAT_EQ(ShaderObjectData::Get(model)->m_fCameraDistance, c.cameraDistance) << c.what;
    }
}

TEST_F(RenderVisibilityTest, AFreshCharacterBeamsInLateOnceAsItEntersScope)
{
    struct Case
    {
        const char* what;
        uint32_t sinceCreated;
        std::optional<bool> seen;
        float delay;
        bool energized;
    };
    // The age limit is exclusive: 2999 ms still gives the 2.6 s delay and the effect, 3000 ms
    // gives neither. An empty `seen` makes the object no character, which rules both out even at
    // age 0.
    const Case cases[] = {
        {"created moments ago", 2999, false, 2.6f, true},
        {"created 3000 ms ago", 3000, false, 0.0f, false},
        {"flag 32 set", 0, true, 0.0f, false},
        {"not a character", 0, std::nullopt, 0.0f, false},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++, c.sinceCreated, c.seen);
        // The setup has already entered the object into the world, so it leaves scope first to
        // make the entry below a new one. The lists are cleared after that, which keeps messages
        // from leaving out of the counts.
        renderer.OnLeaveScope();
        render.posts.clear();
        render.received.clear();
        // A new string for each case, so a name from an earlier case cannot stand in for an effect
        // that was not played.
        std::string effectFile;
        render.onMessage = [&effectFile](BaseMessage& message)
        {
            if (message.msgID == RenderPlayParticleEffectMsg::kID)
            {
                effectFile = static_cast<RenderPlayParticleEffectMsg&>(message).effectName;
            }
        };
        renderer.OnEnterScope();
        renderer.UpdateVisibility();
        const auto fades = render.Posted<RenderNodeEffectMsg>();
        // Every case fades in exactly once, with or without a delay; the assertion also guards the
        // indexing below.
        ASSERT_EQ(fades.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(fades[0]->delayTime, c.delay) << c.what;
        EXPECT_FLOAT_EQ(fades[0]->fadeEnd, 1.0f) << c.what;
        EXPECT_EQ(render.Count(RenderPlayParticleEffectMsg::kID), c.energized ? 1u : 0u) << c.what;
        EXPECT_EQ(effectFile, c.energized ? "mannik/energize/energize" : "") << c.what;
    }
}
} // namespace
