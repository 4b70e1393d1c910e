#pragma once

#include "gamemessages/GameIds.h"
#include "kynrender/ParticleEffectInstance.h"
#include "platform/engine/NiNode.h"

class ParticleEffectDef;

// One running particle effect of the particle system: its emitters, the node it follows and the root whose
// scene graph keeps it alive, its effect id and who hears of its end.
class ParticleEffectNodeInstance : public ParticleEffectInstance
{
public:
    using ParticleEffectInstance::ParticleEffectInstance;

    NiNodePtr attachNode;
    NiNodePtr ownerRoot;
    KYNOBJID effectId = 0;
    bool autoRemove = false;
    NiNodePtr keepAlive;
    bool notifyOnEnd = false;
    KYNOBJID notifyTarget = 0;
    // The definition its emitters point into.
    const ParticleEffectDef* effect = nullptr;
};
