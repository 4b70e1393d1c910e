/*
 * Runs scheme A's code, selecting the D behaviour through the Variant given to the base
 * constructor.
 */
#include "kyngame/KYNControlSchemeD.h"

KYNControlSchemeD::KYNControlSchemeD(KYNGameObject* controlledObject, KYNUserControlServices* userControl)
    : KYNControlSchemeA(controlledObject, userControl,
                        Variant{"KYNControlSchemeD::ProcessControlScheme", true})
{
}

KYNControlSchemeD::~KYNControlSchemeD() = default;
