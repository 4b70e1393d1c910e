#pragma once

#include "kyncamera/CameraEffect.h"

class KynNameValue;

// A wobble of the camera's position along its own axes and a jitter of its rotation, fading out over the
// duration; a shake too far from the followed player stops at once.
class CameraShakeEffect final : public CameraEffect
{
public:
    struct Settings
    {
        NiPoint3 origin;
        // No range test at -1.
        float range = -1.0f;
        float posFrequency = 0.0f;
        float rotFrequency = 0.0f;
        float xAmplitude = 0.0f;
        float yAmplitude = 0.0f;
        float zAmplitude = 0.0f;
        // In degrees.
        float xRotation = 0.0f;
        float yRotation = 0.0f;
        float zRotation = 0.0f;
    };

    CameraShakeEffect(KYNInterfaceTable& table, std::u16string name, float duration,
                      const Settings& settings);
    // The "shake" description of message 3004: the float keys, origin (0, 0, 0) and no range test.
    static Settings FromDescription(const KynNameValue& parameters);

    void Initialize() override;
    void Update(float dt, NiPoint3& position, NiPoint3& forward, NiPoint3& right, NiPoint3& up,
                float& fieldOfView) override;

private:
    // The rotations here are in radians.
    Settings shake;
};
