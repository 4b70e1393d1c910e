#pragma once

#include "kyncamera/KYNGameplayCamera.h"

// A camera that sits at the object it is attached to and, when asked, turns with it; scripts attach it and
// make it the render camera.
class KYNCameraAttached : public KYNGameplayCamera
{
public:
    KYNCameraAttached(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraAttached() override = default;

    void Reset() override;
    void Run(float frameTime) override;
};
