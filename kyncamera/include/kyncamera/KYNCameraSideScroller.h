#pragma once

#include "kyncamera/KYNGameplayCamera.h"

// A fixed-direction camera that keeps the player in view from the side at a set distance, placed again only
// when the player moves.
class KYNCameraSideScroller : public KYNGameplayCamera
{
public:
    KYNCameraSideScroller(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraSideScroller() override = default;

    void Reset() override;
    void Run(float frameTime) override;
    bool iSendMessage(BaseMessage* message) override;
    void ResetFieldOfView() override;

    bool IsPlaced() const { return placed; }

private:
    bool placed = false;
    float sideDistance = 50.0f;
    NiPoint3 anchorPoint;
    NiPoint3 viewDirection = NiPoint3(0.0f, 0.0f, -1.0f);
};
