#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <memory>

// The physics layer's rig that places the camera following a vehicle: three camera sets (0 to 2) of offsets,
// field of view, speed influence, angular relaxation, maximum yaw angle and set-change fade times, blended
// when the active set changes. The vehicle camera owns one, made by Create; the physics interface fills the
// factory when it is made (with PeFollowCamera), and without it Create makes none and the camera goes
// without.
class VehicleCameraRig
{
public:
    // What the camera hands the rig each frame: the vehicle's velocities and transform, and the frame time.
    struct CameraInput
    {
        NiPoint3 linearVelocity;
        NiPoint3 angularVelocity;
        NiMatrix3 rotation = NiMatrix3::IDENTITY;
        NiPoint3 translation;
        float stepLength = 0.0f;
    };
    // Where the camera stands, where it looks and which way is up.
    struct CameraOutput
    {
        NiPoint3 position;
        NiPoint3 lookAt;
        NiPoint3 up = NiPoint3(0.0f, 1.0f, 0.0f);
    };
    using Factory = std::function<std::unique_ptr<VehicleCameraRig>()>;

    virtual ~VehicleCameraRig() = default;

    virtual void SetUpAndForward(const NiPoint3& up, const NiPoint3& forward) = 0;
    virtual void SetYawSignCorrection(float sign) = 0;
    // The up-tilt blend toward the vehicle's up.
    virtual void SetTiltThresholdAndRate(float threshold, float rate) = 0;
    // Every set operation ignores a set of 3 or more.
    virtual bool SetAngularRelaxation(uint32_t set, float value) = 0;
    // 0, with a warning, for a set of 3 or more.
    virtual float GetAngularRelaxation(uint32_t set) const = 0;
    virtual void SetFOV(uint32_t set, float degrees) = 0;
    virtual void SetLookAtOffset(uint32_t set, const NiPoint3& offset) = 0;
    // The outputs stay as they are, with a warning, for a set of 3 or more.
    virtual void GetLookAtOffset(uint32_t set, float& x, float& y, float& z) const = 0;
    virtual void SetPositionOffset(uint32_t set, const NiPoint3& offset) = 0;
    virtual void SetSpeedInfluenceOnDir(uint32_t set, float value) = 0;
    // Given in degrees, kept in radians.
    virtual void SetMaxYawAngle(uint32_t set, float degrees) = 0;
    virtual void SetFadeInTime(uint32_t set, int32_t milliseconds) = 0;
    virtual void SetFadeOutTime(uint32_t set, int32_t milliseconds) = 0;
    // The set becomes the active one, blending from the current values when a fade time asks for it.
    virtual bool SwitchCameraSet(uint32_t set) = 0;
    virtual void Reset() = 0;
    // The field of view of this frame: the active set's, blended while a set change runs.
    virtual void UpdateSetBlend(float& outFieldOfView) = 0;
    virtual void CalculateCamera(const CameraInput& input, CameraOutput& output) = 0;

    // The factory the physics layer fills with its rig.
    static Factory& RigFactory()
    {
        static Factory factory;
        return factory;
    }
    // A rig, or none while no factory is filled.
    static std::unique_ptr<VehicleCameraRig> Create()
    {
        const Factory& factory = RigFactory();
        return factory ? factory() : nullptr;
    }
};
