/*
 * Registers creators for the controllable, projectile and vehicle physics components, each turning
 * a load request into a new component at the requested position and rotation. The creators run
 * later than Register and read everything from the context they are given, apart from the captured
 * table. Only the projectile one also reads the database and the object's configuration.
 */
#include "kyngame/PhysicsComponentCreators.h"

#include "ComponentMessages.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNControllablePhysComponent.h"
#include "kyngame/KYNProjectilePhysComponent.h"
#include "kyngame/KYNVehiclePhysicsComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

void PhysicsComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNControllablePhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            // Display-only objects get no controllable physics, and null tells the caller so. The
            // other two creators make no such check.
            if (request.displayOnly)
            {
                return nullptr;
            }
            return std::make_unique<KYNControllablePhysComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], table);
        });
    registry.Register(
        KYNProjectilePhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            std::u16string physicsAsset;
            GetDBValueWString(GameDataRow(table, u"PhysicsComponent", context.componentID),
                              u"PhysicsComponent", u"physics_asset", physicsAsset);
            // Only a projectile whose configuration gives a lifetime, a group and a type takes them; any
            // other waits for its launch state.
            const KynNameValue& config = request.configData;
            // These three defaults are used together unless the configuration supplies all three
            // values.
            int32_t type = 0;
            float lifetime = 10.0f;
            int32_t group = 0;
            const float configuredLifetime = config.GetFloat(u"LifeSpan");
            const int32_t configuredGroup = config.GetInt32(u"CollisionGroupID");
            const int32_t configuredType = config.GetInt32(u"projectile_type");
            // One unusable value discards the other two. LifeSpan 3, CollisionGroupID 12 and
            // projectile_type 1 give type 1, lifetime 3 and group 12; with projectile_type -1 the
            // result is type 0, lifetime 10 and group 0. The small threshold also rejects zero and
            // negative lifetimes.
            if (configuredLifetime > 0.00001f && configuredGroup != -1 && configuredType != -1)
            {
                type = configuredType;
                lifetime = configuredLifetime;
                group = configuredGroup;
            }
            // This constructor takes rotation element 3 first and then 0, 1 and 2, whereas the
            // controllable and vehicle ones take 0 to 3 in order. Swapping the orders would still
            // compile, since all four are plain numbers, but would turn the object wrongly.
            return std::make_unique<KYNProjectilePhysComponent>(
                context.componentID, request.position, request.rotation[3], request.rotation[0],
                request.rotation[1], request.rotation[2], physicsAsset, request.velocity, 0, type, lifetime,
                group, table);
        });
    registry.Register(
        KYNVehiclePhysicsComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            return std::make_unique<KYNVehiclePhysicsComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], table);
        });
}
