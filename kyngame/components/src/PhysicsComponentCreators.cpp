#include "kyngame/PhysicsComponentCreators.h"

#include "kyngame/KYNControllablePhysComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

void PhysicsComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNControllablePhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            if (request.displayOnly)
            {
                return nullptr;
            }
            return std::make_unique<KYNControllablePhysComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], table);
        });
}
