#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <string>

class KYNInterfaceTable;

// A short-lived modifier of a camera's rendered pose (shake, look-at), held by name in the camera; it bends
// the pose it is given each frame and never the camera's own.
class CameraEffect : public NiRefObject
{
public:
    CameraEffect(KYNInterfaceTable& table, std::u16string name, float duration);
    ~CameraEffect() override = default;

    virtual void Initialize() {}
    // Changes the pose handed in; the field of view only where the effect sets one.
    virtual void Update(float dt, NiPoint3& position, NiPoint3& forward, NiPoint3& right, NiPoint3& up,
                        float& fieldOfView) = 0;
    virtual void Restart();
    virtual void Stop() { alive = false; }

    // Stops the effect once it has run past a positive duration.
    void AdvanceTime(float dt);

    const std::u16string& GetName() const { return name; }
    bool IsAlive() const { return alive; }
    float GetElapsed() const { return elapsed; }
    float GetDuration() const { return duration; }

protected:
    KYNInterfaceTable& table;
    std::u16string name;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool alive = true;
    NiPoint3 outPosition;
    NiPoint3 outForward;
    NiPoint3 outRight;
    NiPoint3 outUp;
};

using CameraEffectPtr = NiPointer<CameraEffect>;
