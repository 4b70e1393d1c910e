/*
 * Turns the camera toward a fixed point or a followed object, easing in from the incoming frame
 * and back out to it. The constructor reads and clamps the named parameters; Update then advances
 * the clock, refreshes the target, builds a frame facing it and blends that with the frame passed
 * in. Pose and field of view are in-out arguments, so the result feeds whatever runs next. When
 * the object's position cannot be fetched, the effect stops itself.
 */
#include "kyncamera/CameraLookAtEffect.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynTypedValue.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace
{
float SmoothStep(float a, float b, float x)
{
    // The two early returns also cover a range of zero width, so the division below never sees a
    // equal to b. In between, a quarter of the way gives 0.15625 and halfway gives 0.5.
    if (x < a)
    {
        return 0.0f;
    }
    if (x >= b)
    {
        return 1.0f;
    }
    const float e = (x - a) / (b - a);
    return e * e * (3.0f - 2.0f * e);
}

// The object id as a number, or as a wide text of decimal digits; 0 for anything else.
KYNOBJID ReadObjectId(const KynNameValue& parameters)
{
    const KynTypedValue* value = nullptr;
    if (!parameters.Find(u"objectID", value) || value->GetTag() != KynTypedValue::kWide)
    {
        return parameters.GetUInt64(u"objectID");
    }
    const std::u16string text = parameters.GetWString(u"objectID");
    std::string digits;
    for (char16_t c : text)
    {
        if (c > 0x7f)
        {
            return 0;
        }
        digits.push_back(static_cast<char>(c));
    }
    KYNOBJID id = 0;
    // When the text does not start with a number, or the number overflows, from_chars leaves id at
    // 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return id;
}

NiQuaternion FrameRotation(const NiPoint3& forward, const NiPoint3& right, const NiPoint3& up)
{
    NiQuaternion rotation;
    rotation.FromRotation(NiMatrix3(right, up, forward));
    return rotation;
}

// The spherical blend along the shorter arc between two frames.
void BlendFrames(float w, const NiPoint3& fromForward, const NiPoint3& fromRight, const NiPoint3& fromUp,
                 const NiPoint3& toForward, const NiPoint3& toRight, const NiPoint3& toUp, NiPoint3& forward,
                 NiPoint3& right, NiPoint3& up)
{
    const NiQuaternion from = FrameRotation(fromForward, fromRight, fromUp);
    NiQuaternion to = FrameRotation(toForward, toRight, toUp);
    if (NiQuaternion::Dot(from, to) < 0.0f)
    {
        // A quaternion and its negative are the same rotation. Flipping the sign makes the dot
        // product positive; without it Slerp could turn the long way round.
        to = NiQuaternion(-to.GetW(), -to.GetX(), -to.GetY(), -to.GetZ());
    }
    NiQuaternion blended = NiQuaternion::Slerp(w, from, to);
    blended.Normalize();
    NiMatrix3 rotation;
    blended.ToRotation(rotation);
    right = rotation.GetCol(0);
    up = rotation.GetCol(1);
    forward = rotation.GetCol(2);
}
} // namespace

CameraLookAtEffect::CameraLookAtEffect(KYNInterfaceTable& interfaces, std::u16string effectName,
                                       float effectDuration, const KynNameValue& parameters)
    : CameraEffect(interfaces, std::move(effectName), effectDuration)
{
    if (parameters.HasKey(u"objectID"))
    {
        objectId = ReadObjectId(parameters);
        // Seeds the target with the object's present place, so that the lag in Update starts from
        // there.
        FetchObjectPosition(lookAtPosition);
    }
    else
    {
        lookAtPosition = NiPoint3(parameters.GetFloat(u"xPos"), parameters.GetFloat(u"yPos"),
                                  parameters.GetFloat(u"zPos"));
    }
    if (parameters.HasKey(u"lag"))
    {
        lag = std::clamp(parameters.GetFloat(u"lag"), 0.0f, 0.999f);
    }
    if (parameters.HasKey(u"leadIn"))
    {
        leadIn = parameters.GetFloat(u"leadIn");
        if (duration > 0.0f)
        {
            // Each blend gets at most half the duration, so lead-in and lead-out cannot overlap: a
            // leadIn of 3 in a duration of 4 becomes 2. An effect without a positive duration has
            // no end to measure from, so its leadOut is not read.
            leadIn = std::clamp(leadIn, 0.0f, duration / 2.0f);
        }
    }
    if (duration > 0.0f && parameters.HasKey(u"leadOut"))
    {
        leadOut = std::clamp(parameters.GetFloat(u"leadOut"), 0.0f, duration / 2.0f);
    }
    if (parameters.HasKey(u"FOV"))
    {
        fov = std::clamp(parameters.GetFloat(u"FOV"), 5.0f, 170.0f);
    }
    if (parameters.HasKey(u"lockPos"))
    {
        lockPos = parameters.GetBool(u"lockPos");
    }
}

bool CameraLookAtEffect::FetchObjectPosition(NiPoint3& out)
{
    GameMsgWrapper<GetPosition> where(objectId);
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &where, KYN_MSG_SITE))
    {
        Stop();
        return false;
    }
    out = where.msg.pos;
    return true;
}

void CameraLookAtEffect::Update(float dt, NiPoint3& position, NiPoint3& forward, NiPoint3& right,
                                NiPoint3& up, float& fieldOfView)
{
    AdvanceTime(dt);
    // An effect that runs out in this call leaves the incoming pose and field of view untouched.
    if (!alive)
    {
        return;
    }
    if (lockPos)
    {
        // ZERO marks a position not captured yet; the position of the first live call is taken and
        // then held.
        if (lockedPosition == NiPoint3::ZERO)
        {
            lockedPosition = position;
        }
        position = lockedPosition;
    }
    if (objectId != 0)
    {
        NiPoint3 object;
        if (!FetchObjectPosition(object))
        {
            return;
        }
        // lag is the share of the old distance kept at each call: with 0.9, a target 10 units
        // behind the object ends 9 units behind, and with 0 it follows exactly. The clamp below 1
        // in the constructor keeps it moving.
        lookAtPosition = object + (lookAtPosition - object) * lag;
    }
    NiPoint3 f = lookAtPosition - position;
    f.Unitize();
    NiPoint3 r = f.Cross(NiPoint3::UNIT_Y);
    r.Unitize();
    NiPoint3 u = r.Cross(f);
    u.Unitize();
    float blendedFov = fov;
    if (elapsed < leadIn)
    {
        const float w = SmoothStep(0.0f, leadIn, elapsed);
        // f, r and u are both input and output here. That works because BlendFrames turns its
        // inputs into quaternions before it writes a result.
        BlendFrames(w, forward, right, up, f, r, u, f, r, u);
        blendedFov = fieldOfView + (fov - fieldOfView) * w;
    }
    else if (duration > 0.0f && elapsed > duration - leadOut)
    {
        // The weight now leads back to the incoming frame: with duration 10 and leadOut 2, an
        // elapsed time of 9 gives 0.5.
        const float w = SmoothStep(duration - leadOut, duration, elapsed);
        BlendFrames(w, f, r, u, forward, right, up, f, r, u);
        blendedFov = fov + (fieldOfView - fov) * w;
    }
    // The constructor clamps a given FOV to at least 5, so zero or less means none was given and
    // the incoming field of view stays.
    if (fov > 0.0f)
    {
        fieldOfView = blendedFov;
    }
    outPosition = position;
    outForward = f;
    outRight = r;
    outUp = u;
    forward = f;
    right = r;
    up = u;
}
