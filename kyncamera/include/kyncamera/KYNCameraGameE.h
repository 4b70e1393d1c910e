#pragma once

#include "kyncamera/KYNGameplayCamera.h"

// The overhead camera: it hangs high above the player at a fixed offset and looks straight at it; zoom, pitch
// and yaw do not move it.
class KYNCameraGameE : public KYNGameplayCamera
{
public:
    // Where the camera hangs relative to the player.
    static constexpr float kOffsetX = -3.5f;
    static constexpr float kOffsetY = 110.0f;
    static constexpr float kOffsetZ = -5.0f;

    KYNCameraGameE(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraGameE() override = default;

    void Reset() override;
    void Run(float frameTime) override;
};
