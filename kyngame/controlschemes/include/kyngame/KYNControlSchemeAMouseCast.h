#pragma once

#include "kyngame/KYNControlSchemeA.h"

// Scheme A whose skill keys all cast at the picked target (scheme number 8).
class KYNControlSchemeAMouseCast : public KYNControlSchemeA
{
public:
    KYNControlSchemeAMouseCast(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeAMouseCast() override;

    void VirtualActionPressed(uint8_t action, bool fromMouse) override;
    void VirtualActionReleased(uint8_t action, bool fromMouse) override;
};
