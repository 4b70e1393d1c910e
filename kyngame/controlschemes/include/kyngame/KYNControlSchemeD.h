#pragma once

#include "kyngame/KYNControlSchemeA.h"

// Scheme A's variant of numbers 1 and 3 (and any number without a scheme of its own): the mouse turns the
// avatar at once, the rotate keys turn the camera, the avatar's heading may be locked to the camera, and the
// interact and carry keys are left to others.
class KYNControlSchemeD : public KYNControlSchemeA
{
public:
    KYNControlSchemeD(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeD() override;
};
