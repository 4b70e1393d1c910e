#pragma once

#include "kyncamera/KYNGameplayCamera.h"

// The modular build mode's camera: that mode places it entirely through camera messages, so a frame only
// hands its pose to the node.
class KYNCameraModularBuild : public KYNGameplayCamera
{
public:
    KYNCameraModularBuild(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraModularBuild() override = default;

    void Run(float frameTime) override;
};
