/*
 * Gives the registry one creator per sound component type, each handing the component id from the
 * context and the captured table to a new component. Register itself builds no component.
 */
#include "kyngame/EffectComponentCreators.h"

#include "kyngame/KYNSoundAmbient2DComponent.h"
#include "kyngame/KYNSoundAmbient3DComponent.h"
#include "kyngame/KYNSoundRepeaterComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void EffectComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // The lambda copies the pointer, not the table, so a non-null table has to outlive the last
    // call of these creators.
    registry.Register(KYNSoundRepeaterComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context& context)
                      { return std::make_unique<KYNSoundRepeaterComponent>(context.componentID, table); });
    registry.Register(KYNSoundAmbient2DComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context& context)
                      { return std::make_unique<KYNSoundAmbient2DComponent>(context.componentID, table); });
    registry.Register(KYNSoundAmbient3DComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context& context)
                      { return std::make_unique<KYNSoundAmbient3DComponent>(context.componentID, table); });
}
