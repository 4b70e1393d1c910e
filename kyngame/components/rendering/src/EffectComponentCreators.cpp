/*
 * Registers creators that decide, as an object loads, which effect and sound components it gets.
 * Creators under a component type build one component from the id in the context, while the
 * creator registered for every object looks at the object's configuration instead. A creator that
 * returns null adds no component. The creators run after Register has returned, each with its own
 * copy of the table pointer.
 */
#include "kyngame/components/rendering/EffectComponentCreators.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/KYNDropEffectComponent.h"
#include "kyngame/components/rendering/KYNFXComponent.h"
#include "kyngame/components/rendering/KYNSoundAmbient2DComponent.h"
#include "kyngame/components/rendering/KYNSoundAmbient3DComponent.h"
#include "kyngame/components/rendering/KYNSoundRepeaterComponent.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

// The table pointer is captured by value and used at creation time, so the table has to outlive
// the registry's use of these creators.
void EffectComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // Every render component, plain or skinned, comes with the object's effects, under its component id.
    registry.Register(
        RenderComponentCreator::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const std::string model = RenderComponentCreator::RenderModel(context, table);
            // Effects are made only for a model name that ends in a lower-case f or m, as in
            // rock.nif or hero.kfm; ROCK.NIF gets none. The empty test must come first, because
            // back() on an empty string is undefined.
            if (model.empty() || (model.back() != 'f' && model.back() != 'm'))
            {
                return nullptr;
            }
            return std::make_unique<KYNFXComponent>(context.componentID, table);
        });
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            if (!KYNDropEffectComponent::IsEffectDrop(context.object.GetConfigData()))
            {
                return nullptr;
            }
            // The drop's settings join the object's configuration with the position, rotation and
            // velocity of the load request.
            return std::make_unique<KYNDropEffectComponent>(
                KYNDropEffectComponent::SettingsFrom(context.object.GetConfigData(), request.position,
                                                     request.rotation.data(), request.velocity),
                table);
        });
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
