/*
 * Registers the creator of the skill component, which takes the local-player flag from the load
 * request and the interface table through its services. The captured table pointer must stay valid
 * as long as objects are loaded.
 */
#include "kyngame/components/combat/SkillComponentCreator.h"

#include "kyngame/components/combat/KYNSkillComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

void SkillComponentCreator::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNSkillComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            KYNSkillComponent::Services services;
            services.table = table;
            return std::make_unique<KYNSkillComponent>(context.request.isLocalPlayer, services);
        });
}
