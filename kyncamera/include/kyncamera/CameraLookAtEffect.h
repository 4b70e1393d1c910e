#pragma once

#include "gamemessages/GameIds.h"
#include "kyncamera/CameraEffect.h"

class KynNameValue;

// Turns the camera toward an object or a point, optionally holding it in place, with a blend in and out and
// an optional field of view.
class CameraLookAtEffect final : public CameraEffect
{
public:
    // The "lookAt" description of message 3004; an object named there is looked up at once.
    CameraLookAtEffect(KYNInterfaceTable& table, std::u16string name, float duration,
                       const KynNameValue& parameters);

    void Update(float dt, NiPoint3& position, NiPoint3& forward, NiPoint3& right, NiPoint3& up,
                float& fieldOfView) override;

    KYNOBJID GetObjectId() const { return objectId; }
    float GetLag() const { return lag; }
    float GetLeadIn() const { return leadIn; }
    float GetLeadOut() const { return leadOut; }
    float GetFov() const { return fov; }

private:
    // False (and the effect stopped) when the object does not answer.
    bool FetchObjectPosition(NiPoint3& out);

    KYNOBJID objectId = 0;
    NiPoint3 lookAtPosition;
    float lag = 0.0f;
    float leadIn = 0.0f;
    float leadOut = 0.0f;
    float fov = -1.0f;
    bool lockPos = false;
    // (0, 0, 0) until the position is taken.
    NiPoint3 lockedPosition;
};
