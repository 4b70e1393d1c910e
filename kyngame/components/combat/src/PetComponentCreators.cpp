/*
 * Registers the creators of the pet components: one under the pet component's type, and two extras
 * for the local player, the pet control before the taming. Each creator captures the table pointer
 * by value, so the table has to outlive the registry's use of them.
 */
#include "kyngame/components/combat/PetComponentCreators.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/combat/KYNPetComponent.h"
#include "kyngame/components/combat/KYNPetControlComponent.h"
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynNameValue.h"

void PetComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNPetComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // Read once, when the component is created, so the object's configuration must already
            // be filled in by then.
            const bool owned = context.object.GetConfigData().GetBool(u"PetIsOwned");
            return std::make_unique<KYNPetComponent>(context.componentID, owned, table);
        });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPetControlComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPlayerPetTamingComponent>(table); });
}
