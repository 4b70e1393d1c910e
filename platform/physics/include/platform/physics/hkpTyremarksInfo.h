#pragma once

#include "platform/physics/hkReferencedObject.h"

// The skid marks a vehicle leaves: the skid energies at which a mark starts and is darkest.
class hkpTyremarksInfo : public hkReferencedObject
{
public:
    float m_minTyremarkEnergy = 0.0f;
    float m_maxTyremarkEnergy = 0.0f;
};
