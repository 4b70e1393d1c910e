/*
 * Tests how the camera starts effects from messages, runs them and drops them, and how often the
 * ghost reference position is sent. The fixture puts one free camera at the origin and scripts the
 * game-object interface, so a case steers an effect through objectPosition and objectExists.
 * Typically a case sends a message with iSendMessage, advances time with Run and then compares two
 * poses. GetPosition and GetForward give the camera's own pose, while GetTranslate and
 * GetWorldDirection give the one the effects have changed. The ghost case drives the clock instead
 * and leaves the camera alone.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraLookAtEffect.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3082.h"
#include "kyncamera/CameraShakeEffect.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetGhostReferencePosition.h"
#include "gamemessages/ToggleGhostReferenceOverride.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"

#include <numbers>

namespace
{
// Moves the position by its own name's length along x and counts its updates, so the order shows.
class StepEffect final : public CameraEffect
{
public:
    // The list stays with the test and is held by reference, so the camera must not run this
    // effect once the test body has ended.
    StepEffect(KYNInterfaceTable& table, const std::u16string& name, std::vector<std::u16string>& order)
        : CameraEffect(table, name, 0.0f), mOrder(order)
    {
    }
    void Update(float dt, NiPoint3& position, NiPoint3&, NiPoint3&, NiPoint3&, float&) override
    {
        AdvanceTime(dt);
        // Logs x as it was before this effect's own step. The character arithmetic gives one
        // digit, so it reads correctly only while x is from 0 to 9.
        mOrder.push_back(name + u"@" +
                         std::u16string(1, static_cast<char16_t>(u'0' + static_cast<int>(position.x))));
        // Each update adds exactly 1 whatever dt is, so the final x equals the number of updates
        // in that frame.
        position.x += 1.0f;
    }

private:
    std::vector<std::u16string>& mOrder;
};

class CameraEffectsTest : public CameraTest
{
protected:
    CameraEffectsTest()
    {
        camera = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
        camera->SetPosition(NiPoint3(0, 0, 0));
        camera->SetFrame(NiPoint3(0, 0, 1), NiPoint3(-1, 0, 0), NiPoint3(0, 1, 0));
        // The position is filled in and the target noted even when objectExists is false; only the
        // return value tells the effect that its object is gone.
        AnswerGame<GetPosition>(
            [this](KYNOBJID target, GetPosition& asked)
            {
                asked.pos = objectPosition;
                askedObjects.push_back(target);
                return objectExists;
            });
        gameobj.Answer<KYNMsg5006>(
            [](KYNMsg5006& asked)
            {
                // 77 marks the followed object, so a case can tell a question about it from one
                // about a look-at target.
                asked.controlledID = 77;
                return true;
            });
    }

    // Each message built here carries the id "look", so sending a second one replaces the first
    // effect instead of adding another.
    CameraMsg3004 LookAt(float duration)
    {
        CameraMsg3004 look;
        look.effectType = u"lookAt";
        look.effectId = u"look";
        look.duration = duration;
        return look;
    }

    // The cast is unchecked and relies on the id "look" being used for look-at effects only. A
    // missing effect makes at() throw, which fails the case.
    const CameraLookAtEffect& Look() const
    {
        return static_cast<const CameraLookAtEffect&>(*camera->GetEffects().at(u"look"));
    }

    KYNCameraPtr camera;
    // 10 units from the origin, so a shake there starts unless a case moves the object.
    NiPoint3 objectPosition = NiPoint3(0, 0, 10);
    bool objectExists = true;
    std::vector<KYNOBJID> askedObjects;
};
} // namespace

TEST_F(CameraEffectsTest, EffectsRunInNameOrderOnTheNodeAndTheMembersKeepTheCamerasPose)
{
    std::vector<std::u16string> order;
    // Added in the order b, a so that insertion order and name order differ. a logs x = 0 and
    // moves it to 1, b logs 1 and moves it to 2.
    camera->AddEffect(new StepEffect(table, u"b", order));
    camera->AddEffect(new StepEffect(table, u"a", order));
    camera->Run(0.1f);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"a@0", u"b@1"})) << "b sees what a did";
    EXPECT_EQ(camera->GetPosition(), NiPoint3(0, 0, 0));
    EXPECT_EQ(camera->GetTranslate(), NiPoint3(2, 0, 0));
    // A new "a" replaces the first.
    camera->AddEffect(new StepEffect(table, u"a", order));
    EXPECT_EQ(camera->GetEffects().size(), 2u);
    camera->AddEffect(nullptr);
    EXPECT_EQ(camera->GetEffects().size(), 2u);
}

TEST_F(CameraEffectsTest, AShakeFadesOverItsDurationAndIsGoneAfterIt)
{
    CameraMsg3003 shake;
    shake.name = u"boom";
    shake.origin = NiPoint3(0, 0, 0);
    shake.duration = 2.0f;
    // A quarter cycle a second: the wobble's peak at t = 1.
    shake.posFrequency = 0.25f;
    // At t = 1 the wave is sin(2π · 0.25 · 1) = 1 and half of the 2 seconds is left, so the offset
    // is 4 · 1 · 0.5 = 2.
    shake.yAmplitude = 4.0f;
    ASSERT_TRUE(camera->iSendMessage(&shake));
    ASSERT_EQ(camera->GetEffects().size(), 1u) << "the followed object is within 50 of the origin";
    camera->Run(1.0f);
    EXPECT_NEAR(camera->GetTranslate().y, 2.0f, 1e-4f) << "half the amplitude at half the duration";
    EXPECT_EQ(camera->GetPosition(), NiPoint3(0, 0, 0));
    // Brings the total to 2.01 seconds, clearly past the duration of 2, so the result doesn't hang
    // on how the exact end is treated.
    camera->Run(1.01f);
    EXPECT_FALSE(camera->HasEffects());
    EXPECT_EQ(camera->GetTranslate(), NiPoint3(0, 0, 0)) << "back to its own pose";
}

TEST_F(CameraEffectsTest, AShakeTooFarOrWithoutADurationStopsAtOnceAndOtherKindsAreIgnored)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        float duration;
        NiPoint3 followed;
        // Expected number of effects after one short frame. The distances 49 and 51 bracket the
        // limit of 50 from the default origin.
        size_t effects;
    } cases[] = {{"near", 1, 2.0f, NiPoint3(0, 0, 49), 1},
                 {"too far", 1, 2.0f, NiPoint3(0, 0, 51), 0},
                 {"no duration", 1, 0.0f, NiPoint3(0, 0, 0), 0},
                 {"other kind", 2, 2.0f, NiPoint3(0, 0, 0), 0}};
    for (const Case& c : cases)
    {
        camera->RemoveAllEffects();
        objectPosition = c.followed;
        CameraMsg3003 shake;
        shake.kind = c.kind;
        shake.name = u"s";
        shake.duration = c.duration;
        // The message counts as handled in all four cases, so only the effect count shows whether
        // a shake started.
        EXPECT_TRUE(camera->iSendMessage(&shake)) << c.what;
        camera->Run(0.01f);
        EXPECT_EQ(camera->GetEffects().size(), c.effects) << c.what;
    }
    EXPECT_EQ(askedObjects.front(), 77u) << "the position asked is the followed object's";
}

TEST_F(CameraEffectsTest, LookAtParametersAreClampedAndTheObjectIdMayBeText)
{
    // With a duration of 4, the lead-in of 3 and the lead-out of 5 both come back as 2, half of
    // the duration. Lag 1.5 is cut to 0.999 and the field of view 200 to 170.
    CameraMsg3004 look = LookAt(4.0f);
    look.configData.SetFloat(u"leadIn", 3.0f);
    look.configData.SetFloat(u"leadOut", 5.0f);
    look.configData.SetFloat(u"lag", 1.5f);
    look.configData.SetFloat(u"FOV", 200.0f);
    look.configData.SetWString(u"objectID", u"123");
    ASSERT_TRUE(camera->iSendMessage(&look));
    EXPECT_FLOAT_EQ(Look().GetLeadIn(), 2.0f);
    EXPECT_FLOAT_EQ(Look().GetLeadOut(), 2.0f);
    EXPECT_FLOAT_EQ(Look().GetLag(), 0.999f);
    EXPECT_FLOAT_EQ(Look().GetFov(), 170.0f);
    EXPECT_EQ(Look().GetObjectId(), 123u);
    EXPECT_EQ(askedObjects, std::vector<KYNOBJID>{123u}) << "fetched at once";

    CameraMsg3004 endless = LookAt(-1.0f);
    endless.configData.SetFloat(u"leadOut", 1.0f);
    // 9 passes unchanged, because a duration of -1 gives no length to limit the lead-in by.
    endless.configData.SetFloat(u"leadIn", 9.0f);
    endless.configData.SetUInt64(u"objectID", 55u);
    camera->iSendMessage(&endless);
    EXPECT_FLOAT_EQ(Look().GetLeadOut(), 0.0f) << "no lead-out without a duration";
    EXPECT_FLOAT_EQ(Look().GetLeadIn(), 9.0f);
    EXPECT_EQ(Look().GetObjectId(), 55u);

    CameraMsg3004 unknown = LookAt(1.0f);
    unknown.effectType = u"wobble";
    unknown.effectId = u"other";
    camera->iSendMessage(&unknown);
    EXPECT_EQ(camera->GetEffects().count(u"other"), 0u);
}

TEST_F(CameraEffectsTest, ALookAtTurnsTheNodeAndStopsWhenItsObjectIsGone)
{
    CameraMsg3004 look = LookAt(-1.0f);
    look.configData.SetUInt64(u"objectID", 9u);
    look.configData.SetFloat(u"FOV", 80.0f);
    // Straight along +x from the camera at the origin, so the node's direction must become (1, 0,
    // 0) while the camera itself still faces +z.
    objectPosition = NiPoint3(10, 0, 0);
    camera->iSendMessage(&look);
    camera->Run(0.1f);
    EXPECT_NEAR(camera->GetWorldDirection().x, 1.0f, 1e-5f);
    EXPECT_EQ(camera->GetForward(), NiPoint3(0, 0, 1)) << "the camera's own axes stay";
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 80.0f) << "the effect's field of view stays";
    // The next position request is answered with false, and a single Run is enough to remove the
    // effect although its duration is endless.
    objectExists = false;
    camera->Run(0.1f);
    EXPECT_FALSE(camera->HasEffects());
}

TEST_F(CameraEffectsTest, SuspendedEffectsNeitherApplyNorAge)
{
    CameraMsg3003 shake;
    shake.name = u"boom";
    shake.duration = 2.0f;
    shake.posFrequency = 0.25f;
    shake.yAmplitude = 4.0f;
    camera->iSendMessage(&shake);
    CameraMsg3082 suspend;
    ASSERT_TRUE(camera->iSendMessage(&suspend)) << "constructed unchanged, it suspends";
    // Had the shake aged here, the later second would bring it to 2.5, past its duration of 2, and
    // it would be gone instead of at its peak.
    camera->Run(1.5f);
    EXPECT_EQ(camera->GetTranslate(), NiPoint3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->GetEffects().at(u"boom")->GetElapsed(), 0.0f);
    suspend.suspended = false;
    camera->iSendMessage(&suspend);
    camera->Run(1.0f);
    EXPECT_NEAR(camera->GetTranslate().y, 2.0f, 1e-4f);
}

TEST_F(CameraEffectsTest, TheGhostFollowsAtMostOnceASecondAndOnlyAfterTenUnits)
{
    gameobj.Answer<KYNMsg5004>(
        [](KYNMsg5004& asked)
        {
            asked.localCharacterID = 42;
            return true;
        });
    std::vector<std::string> sent;
    gameobj.onMessage = [&sent](BaseMessage& message)
    {
        auto* wrapper = dynamic_cast<GameMsgWrapperBase*>(&message);
        // Keeps only wrapped game messages sent to the local character, 42.
        if (wrapper == nullptr || wrapper->targetID != 42)
        {
            return;
        }
        if (auto* toggle = dynamic_cast<ToggleGhostReferenceOverride*>(&wrapper->GetGameMessage()))
        {
            sent.push_back(toggle->override ? "override on" : "override off");
        }
        if (auto* ghost = dynamic_cast<SetGhostReferencePosition*>(&wrapper->GetGameMessage()))
        {
            sent.push_back("ghost " + std::to_string(static_cast<int>(ghost->pos.x)));
        }
    };
    clock.SetMs(1000);
    CameraGhostUpdater ghost(table);
    ghost.Start(NiPoint3(0, 0, 0));
    // A second start sends nothing and leaves the reference at x = 0. Were it moved to 5, the step
    // to 12 would be only 7 units and would not be sent.
    ghost.Start(NiPoint3(5, 0, 0));
    struct Step
    {
        uint32_t advanceMs;
        float x;
    } steps[] = {{500, 50}, {500, 5}, {1000, 12}, {300, 40}, {1000, 40}};
    for (const Step& step : steps)
    {
        clock.AdvanceMs(step.advanceMs);
        ghost.Update(NiPoint3(step.x, 0, 0));
    }
    ghost.Stop();
    // The second stop must send no further "override off".
    ghost.Stop();
    EXPECT_EQ(sent,
              (std::vector<std::string>{"override on", "ghost 0", "ghost 12", "ghost 40", "override off"}));
}
