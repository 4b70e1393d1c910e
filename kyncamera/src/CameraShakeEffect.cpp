/*
 * Shakes the camera with two sine waves, one for position and one for rotation, that fade linearly
 * to nothing over the duration. FromDescription turns named parameters into settings, the
 * constructor converts their angles to radians, and Update applies offset and turn in the incoming
 * frame. Initialize decides whether the shake runs at all.
 */
#include "kyncamera/CameraShakeEffect.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiMatrix3.h"

#include <cmath>
#include <numbers>

CameraShakeEffect::CameraShakeEffect(KYNInterfaceTable& interfaces, std::u16string effectName,
                                     float effectDuration, const Settings& settings)
    : CameraEffect(interfaces, std::move(effectName), effectDuration), shake(settings)
{
    shake.xRotation *= kRadiansPerDegree;
    shake.yRotation *= kRadiansPerDegree;
    shake.zRotation *= kRadiansPerDegree;
    // Runs after the settings are stored, since it reads origin and range and may stop the effect
    // before its first frame.
    Initialize();
}

CameraShakeEffect::Settings CameraShakeEffect::FromDescription(const KynNameValue& parameters)
{
    Settings settings;
    const auto read = [&parameters](const char16_t* key, float& member)
    {
        // A missing key leaves the member at its default from Settings.
        if (parameters.HasKey(key))
        {
            member = parameters.GetFloat(key);
        }
    };
    read(u"posFrequency", settings.posFrequency);
    read(u"rotFrequency", settings.rotFrequency);
    read(u"xAmplitude", settings.xAmplitude);
    read(u"yAmplitude", settings.yAmplitude);
    read(u"zAmplitude", settings.zAmplitude);
    read(u"xRotation", settings.xRotation);
    read(u"yRotation", settings.yRotation);
    read(u"zRotation", settings.zRotation);
    return settings;
}

void CameraShakeEffect::Initialize()
{
    // Update divides by duration, so a shake needs a positive one; an endless shake is not
    // possible.
    if (duration <= 0.0f)
    {
        Stop();
        return;
    }
    // A range of zero or less means the shake is felt at any distance.
    if (shake.range <= 0.0f)
    {
        return;
    }
    KYNMsg5006 followed;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &followed, KYN_MSG_SITE);
    GameMsgWrapper<GetPosition> where(followed.controlledID);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &where, KYN_MSG_SITE);
    if ((where.msg.pos - shake.origin).Length() > shake.range)
    {
        Stop();
    }
}

void CameraShakeEffect::Update(float dt, NiPoint3& position, NiPoint3& forward, NiPoint3& right, NiPoint3& up,
                               float&)
{
    AdvanceTime(dt);
    if (!alive)
    {
        return;
    }
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float t = elapsed;
    // With duration 2, half a second in leaves 0.75 of the strength. AdvanceTime stops the effect
    // once elapsed passes duration, so fade does not turn negative here.
    const float fade = 1.0f - t / duration;
    const NiMatrix3 frame(right, up, forward);
    const float p = fade * std::sin(shake.posFrequency * kTwoPi * t);
    // The columns of frame are right, up and forward, so the x, y and z amplitudes act along the
    // camera's own axes, not the world's.
    outPosition =
        position + frame * NiPoint3(p * shake.xAmplitude, p * shake.yAmplitude, p * shake.zAmplitude);
    const float r = fade * std::sin(shake.rotFrequency * kTwoPi * t);
    NiMatrix3 rx;
    NiMatrix3 ry;
    NiMatrix3 rz;
    rx.MakeXRotation(r * shake.xRotation);
    ry.MakeYRotation(r * shake.yRotation);
    rz.MakeZRotation(r * shake.zRotation);
    // Multiplying on the right of frame turns about the camera's own axes.
    const NiMatrix3 turned = frame * (rx * ry * rz);
    outRight = turned.GetCol(0);
    outUp = turned.GetCol(1);
    outForward = turned.GetCol(2);
    position = outPosition;
    right = outRight;
    up = outUp;
    forward = outForward;
}
