#include "kynphysics/PeFollowCamera.h"

#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"

#include <cmath>
#include <memory>

namespace
{
// The zero vector stays zero, so a zero up or forward gives zero directions rather than numbers of nothing.
NiPoint3 Normalized(const NiPoint3& v)
{
    const float length = std::sqrt(v.Dot(v));
    return length > 0.0f ? v * (1.0f / length) : NiPoint3::ZERO;
}

// The shortest rotation that turns world up (0, 1, 0) into the unit vector `to`, applied to v.
NiPoint3 RotateFromWorldUp(const NiPoint3& v, const NiPoint3& to)
{
    const NiPoint3 axis = NiPoint3(0.0f, 1.0f, 0.0f).Cross(to);
    const float cosine = to.y;
    if (cosine < -0.999999f)
    {
        // Upside down every axis in the flat plane is as short; half a turn about x keeps the side direction.
        return NiPoint3(v.x, -v.y, -v.z);
    }
    // v' = v + axis x v + axis x (axis x v) / (1 + cos)
    const NiPoint3 once = axis.Cross(v);
    return v + once + axis.Cross(once) * (1.0f / (1.0f + cosine));
}

NiPoint3 Blend(const NiPoint3& from, const NiPoint3& to, float w, float u)
{
    return from * w + to * u;
}
} // namespace

void PeFollowCamera::InstallAsVehicleCameraRig()
{
    // The kit's reference counting is not in play here: the vehicle camera alone owns and deletes its rig.
    VehicleCameraRig::RigFactory() = [] { return std::unique_ptr<VehicleCameraRig>(new PeFollowCamera()); };
}

void PeFollowCamera::SetUpAndForward(const NiPoint3& up, const NiPoint3& forward)
{
    m_up = Normalized(up);
    m_forward = Normalized(forward);
    m_flatDirection0 = Normalized(m_up.Cross(m_forward));
    m_flatDirection1 = m_up.Cross(m_flatDirection0);
}

void PeFollowCamera::SetTiltThresholdAndRate(float threshold, float rate)
{
    m_tiltThreshold = threshold;
    m_tiltRate = rate;
}

bool PeFollowCamera::SetAngularRelaxation(uint32_t set, float value)
{
    if (!IsValidSet(set))
        return false;
    m_sets[set].angularRelaxation = value;
    return true;
}

float PeFollowCamera::GetAngularRelaxation(uint32_t set) const
{
    if (!IsValidSet(set))
    {
        GetKynLogger().LogF(3, u"Trying to GetAngularRelaxation with invalid set %u, returning 0.0", set);
        return 0.0f;
    }
    return m_sets[set].angularRelaxation;
}

void PeFollowCamera::SetFOV(uint32_t set, float value)
{
    if (IsValidSet(set))
        m_sets[set].fov = value;
}

void PeFollowCamera::SetLookAtOffset(uint32_t set, const NiPoint3& offset)
{
    if (IsValidSet(set))
        m_sets[set].lookAtOffset = offset;
}

void PeFollowCamera::SetLookAtOffset(uint32_t set, float x, float y, float z)
{
    SetLookAtOffset(set, NiPoint3(x, y, z));
}

void PeFollowCamera::GetLookAtOffset(uint32_t set, float& x, float& y, float& z) const
{
    if (!IsValidSet(set))
    {
        GetKynLogger().LogF(3, u"Trying to GetLookAtOffset with invalid set %u, values not set", set);
        return;
    }
    x = m_sets[set].lookAtOffset.x;
    y = m_sets[set].lookAtOffset.y;
    z = m_sets[set].lookAtOffset.z;
}

void PeFollowCamera::SetPositionOffset(uint32_t set, const NiPoint3& offset)
{
    if (IsValidSet(set))
        m_sets[set].positionOffset = offset;
}

void PeFollowCamera::SetSpeedInfluenceOnDir(uint32_t set, float value)
{
    if (IsValidSet(set))
        m_sets[set].speedInfluenceOnDir = value;
}

void PeFollowCamera::SetMaxYawAngle(uint32_t set, float degrees)
{
    if (IsValidSet(set))
        m_sets[set].maxYawAngle = degrees * kPi / 180.0f;
}

void PeFollowCamera::SetFadeInTime(uint32_t set, int32_t milliseconds)
{
    if (IsValidSet(set))
        m_sets[set].fadeInTime = milliseconds;
}

void PeFollowCamera::SetFadeOutTime(uint32_t set, int32_t milliseconds)
{
    if (IsValidSet(set))
        m_sets[set].fadeOutTime = milliseconds;
}

bool PeFollowCamera::SwitchCameraSet(uint32_t set)
{
    if (!IsValidSet(set))
        return false;
    m_previousValues = m_currentValues;
    m_previousPositionOffset = m_currentPositionOffset;
    m_previousLookAtOffset = m_currentLookAtOffset;
    // Leaving a set for set 0 fades out as the set being left says; a change to set 0 from set 0 keeps the
    // duration already running.
    if (set != 0)
        m_blendDuration = m_sets[set].fadeInTime;
    else if (m_activeSet != 0)
        m_blendDuration = m_sets[m_activeSet].fadeOutTime;
    m_targetSet = static_cast<int32_t>(set);
    m_blendStart = static_cast<int32_t>(GetKynFrameTimer().GetTimeMs());
    return true;
}

void PeFollowCamera::TakeActiveSet()
{
    const PeFollowCameraSet& active = m_sets[m_activeSet];
    m_currentValues = {active.fov, active.speedInfluenceOnDir, active.angularRelaxation, active.maxYawAngle};
    m_currentPositionOffset = active.positionOffset;
    m_currentLookAtOffset = active.lookAtOffset;
}

void PeFollowCamera::Reset()
{
    SetUpAndForward(m_up, m_forward);
    m_yaw = 0.0f;
    TakeActiveSet();
}

void PeFollowCamera::UpdateSetBlend(float& outFieldOfView)
{
    const int32_t now = static_cast<int32_t>(GetKynFrameTimer().GetTimeMs());
    // Modular 32-bit difference: after some 24 days the frame timer's milliseconds wrap past the int32 range,
    // and only the wrapped difference stays the true elapsed time of a blend that straddles that point.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(m_blendStart));
    if (m_blendDuration != 0 && elapsed < m_blendDuration)
    {
        const float u = static_cast<float>(elapsed) / static_cast<float>(m_blendDuration);
        const float w = 1.0f - u;
        const PeFollowCameraSet& target = m_sets[m_targetSet];
        m_currentValues.fov = w * m_previousValues.fov + u * target.fov;
        m_currentValues.speedInfluenceOnDir =
            w * m_previousValues.speedInfluenceOnDir + u * target.speedInfluenceOnDir;
        m_currentValues.angularRelaxation =
            w * m_previousValues.angularRelaxation + u * target.angularRelaxation;
        m_currentValues.maxYawAngle = w * m_previousValues.maxYawAngle + u * target.maxYawAngle;
        outFieldOfView = m_currentValues.fov;
        m_currentPositionOffset = Blend(m_previousPositionOffset, target.positionOffset, w, u);
        m_currentLookAtOffset = Blend(m_previousLookAtOffset, target.lookAtOffset, w, u);
        return;
    }
    m_activeSet = m_targetSet;
    TakeActiveSet();
    outFieldOfView = m_currentValues.fov;
    m_blendDuration = 0;
}

float PeFollowCamera::WrapAngle(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    // A far-off angle would take turn after turn of subtraction.
    if (std::fabs(angle) > 64.0f * kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    while (angle < 0.0f)
        angle += kTwoPi;
    // Adding a whole turn to a tiny negative angle can round up to exactly 2 pi.
    return angle < kTwoPi ? angle : 0.0f;
}

float PeFollowCamera::WrapAngleNear(float angle, float reference)
{
    if (!std::isfinite(angle) || !std::isfinite(reference))
        return angle;
    if (std::fabs(angle - reference) > 64.0f * kTwoPi)
        angle = reference + std::fmod(angle - reference, kTwoPi);
    while (angle > reference + kPi)
        angle -= kTwoPi;
    while (angle < reference - kPi)
        angle += kTwoPi;
    return angle;
}

float PeFollowCamera::MeasureYaw(const CameraInput& input, float speedInfluence) const
{
    const NiPoint3 v = input.rotation.GetCol(2) + input.linearVelocity * (speedInfluence * 0.01f);
    const NiPoint3 vehicleUp = input.rotation.GetCol(1);
    NiPoint3 xReference = m_flatDirection0;
    NiPoint3 yReference = m_flatDirection1;
    if (!(vehicleUp.y > 0.999f))
    {
        xReference = RotateFromWorldUp(xReference, vehicleUp);
        yReference = RotateFromWorldUp(yReference, vehicleUp);
    }
    return m_yawSignCorrection * std::atan2(v.Dot(yReference), v.Dot(xReference)) - m_yawCorrection +
           kPi / 2.0f;
}

void PeFollowCamera::CalculateCamera(const CameraInput& input, CameraOutput& output)
{
    float target = WrapAngle(MeasureYaw(input, m_currentValues.speedInfluenceOnDir));
    const float body = MeasureYaw(input, 0.0f);
    float upper = body + m_currentValues.maxYawAngle;
    float lower = body - m_currentValues.maxYawAngle;
    target = WrapAngleNear(target, m_yaw);
    upper = WrapAngleNear(upper, m_yaw);
    lower = WrapAngleNear(lower, m_yaw);

    float dt = input.stepLength;
    if (m_smoothedStep != 0.0f)
        dt = (dt + m_smoothedStep) * 0.5f;
    m_smoothedStep = dt;
    const float k = std::fmin(1.0f, dt * m_currentValues.angularRelaxation);
    m_yaw = m_yaw + (target - m_yaw) * k;
    if (m_yaw > upper)
        m_yaw = upper;
    else if (m_yaw < lower)
        m_yaw = lower;
    m_yaw = WrapAngle(m_yaw);

    const float c = std::cos(m_yaw);
    const float s = std::sin(m_yaw);
    const NiPoint3& offset = m_currentPositionOffset;
    const NiPoint3 placed(c * offset.x + s * offset.z, offset.y, -s * offset.x + c * offset.z);
    output.position = input.translation + placed;
    output.lookAt = input.translation + input.rotation * m_currentLookAtOffset;
    const NiPoint3 side(c, 0.0f, -s);
    output.up = Normalized(Normalized(output.lookAt - output.position).Cross(side));
}
