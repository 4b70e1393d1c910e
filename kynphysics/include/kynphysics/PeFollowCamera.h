#pragma once

#include "kynphysics/PeFollowCameraSet.h"
#include "kynphysics/VehicleCameraRig.h"
#include "platform/physics/hkReferencedObject.h"

#include <cstdint>

// The rig of the vehicle camera: swings around the vehicle in yaw only, chasing the vehicle's nose (pulled
// toward the direction of travel) with an exponential relaxation and never lagging its heading by more than
// the max yaw angle; three camera sets blend linearly over their fade times when the active set changes.
class PeFollowCamera : public hkReferencedObject, public VehicleCameraRig
{
public:
    static constexpr uint32_t kSetCount = 3;
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;

    // The four values a set change blends besides the offsets.
    struct BlendValues
    {
        float fov = 0.0f;
        float speedInfluenceOnDir = 0.0f;
        float angularRelaxation = 0.0f;
        float maxYawAngle = 0.0f;
    };

    PeFollowCamera() = default;
    ~PeFollowCamera() override = default;

    static bool IsValidSet(uint32_t set) { return set < kSetCount; }
    // Fills the vehicle camera's rig factory with this rig.
    static void InstallAsVehicleCameraRig();

    void SetUpAndForward(const NiPoint3& up, const NiPoint3& forward) override;
    void SetYawSignCorrection(float sign) override { m_yawSignCorrection = sign; }
    void SetTiltThresholdAndRate(float threshold, float rate) override;
    bool SetAngularRelaxation(uint32_t set, float value) override;
    float GetAngularRelaxation(uint32_t set) const override;
    void SetFOV(uint32_t set, float value) override;
    void SetLookAtOffset(uint32_t set, const NiPoint3& offset) override;
    void SetLookAtOffset(uint32_t set, float x, float y, float z);
    void GetLookAtOffset(uint32_t set, float& x, float& y, float& z) const override;
    void SetPositionOffset(uint32_t set, const NiPoint3& offset) override;
    void SetSpeedInfluenceOnDir(uint32_t set, float value) override;
    void SetMaxYawAngle(uint32_t set, float degrees) override;
    void SetFadeInTime(uint32_t set, int32_t milliseconds) override;
    void SetFadeOutTime(uint32_t set, int32_t milliseconds) override;
    bool SwitchCameraSet(uint32_t set) override;
    void Reset() override;
    void UpdateSetBlend(float& outFieldOfView) override;
    void CalculateCamera(const CameraInput& input, CameraOutput& output) override;

    // Shifts the angle by whole turns into [reference - pi, reference + pi]; an angle that is not finite
    // stays.
    static float WrapAngleNear(float angle, float reference);
    // Into [0, 2 pi); an angle that is not finite stays.
    static float WrapAngle(float angle);

    const PeFollowCameraSet& GetSet(uint32_t set) const { return m_sets[set]; }
    int32_t GetActiveSet() const { return m_activeSet; }
    int32_t GetTargetSet() const { return m_targetSet; }
    int32_t GetBlendDuration() const { return m_blendDuration; }
    const BlendValues& GetCurrentValues() const { return m_currentValues; }
    const NiPoint3& GetCurrentPositionOffset() const { return m_currentPositionOffset; }
    const NiPoint3& GetCurrentLookAtOffset() const { return m_currentLookAtOffset; }
    float GetYaw() const { return m_yaw; }
    float GetTiltThreshold() const { return m_tiltThreshold; }
    float GetTiltBlend() const { return m_tiltBlend; }
    float GetTiltRate() const { return m_tiltRate; }

    // The heading the camera chases for a speed-influence factor, before wrapping.
    float MeasureYaw(const CameraInput& input, float speedInfluence) const;

private:
    void TakeActiveSet();

    float m_yaw = 0.0f;
    float m_yawCorrection = 0.0f;
    float m_yawSignCorrection = 0.0f;
    float m_smoothedStep = 0.0f;
    float m_tiltThreshold = 0.0f;
    // Nothing turns the up reference toward the vehicle's up, so this stays 0 and the camera keeps world up.
    float m_tiltBlend = 0.0f;
    float m_tiltRate = 0.0f;
    NiPoint3 m_up;
    NiPoint3 m_forward;
    NiPoint3 m_flatDirection0;
    NiPoint3 m_flatDirection1;
    PeFollowCameraSet m_sets[kSetCount];
    int32_t m_activeSet = 0;
    int32_t m_targetSet = 0;
    int32_t m_blendStart = 0;
    // 0 while no set change is blending.
    int32_t m_blendDuration = 0;
    BlendValues m_previousValues;
    BlendValues m_currentValues{0.0f, 0.0f, 0.0f, 0.3f};
    NiPoint3 m_previousPositionOffset;
    NiPoint3 m_previousLookAtOffset;
    NiPoint3 m_currentPositionOffset;
    NiPoint3 m_currentLookAtOffset;
};
