/*
 * Fills an ObjectComponentRegistry with factories for the physics component types. Register only
 * stores lambdas; when the registry calls one with a Context, the lambda gathers what its
 * component needs from the load request, the configuration data and the PhysicsComponent row, and
 * returns a newly owned component. The class built need not match the registered type: phantom
 * markers, display-only requests and null-physics keys send some objects to another class or to
 * the NO_PHYSICS path. The helpers keep no state between calls.
 */
#include "kyngame/components/physics/PhysicsComponentCreators.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNBouncerComponent.h"
#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"
#include "kyngame/components/physics/KYNMovementAIComponent.h"
#include "kyngame/components/physics/KYNPathfindingControlComponent.h"
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kyngame/components/physics/KYNPhysicsSystemComponent.h"
#include "kyngame/components/physics/KYNPlatformBoundaryComponent.h"
#include "kyngame/components/physics/KYNPlatformComponent.h"
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"
#include "kyngame/components/physics/KYNRigidBodyPhantomComponent.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kyngame/components/physics/KYNSpringpadComponent.h"
#include "kyngame/components/physics/KYNVehiclePhysicsComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

namespace
{
// IsNoPhysicsPath recognises exactly this text, bare or behind the physics/ prefix, so the two
// must change together.
constexpr const char16_t* kNoPhysics = u"NO_PHYSICS";
constexpr int32_t kScriptComponentType = 5;
constexpr int32_t kPetComponentType = 26;
constexpr int32_t kCombatAIComponentType = 60;

// The two physics files of the object's PhysicsComponent row.
struct RowPaths
{
    std::u16string physics;
    std::u16string boundary;
};

// Both strings start empty. MakePhantom and the simple creator test the physics path for
// emptiness, while the other callers pass it on as it is.
RowPaths ReadRowPaths(KYNInterfaceTable* table, int32_t componentID)
{
    RowPaths paths;
    const TMapTableColumns* row = GameDataRow(table, u"PhysicsComponent", componentID);
    GetDBValueWString(row, u"PhysicsComponent", u"physics_asset", paths.physics);
    GetDBValueWString(row, u"PhysicsComponent", u"boundaryAsset", paths.boundary);
    return paths;
}

// Either request flag is enough. The NO_PHYSICS calls to MakeSimple pass false without asking.
bool IsMovable(const ResMgrLoadObjectMsg& request)
{
    return request.dynamicPhysics1 || request.dynamicPhysics2;
}

// The simple creator and the display-only branch of the controllable one both build through here.
// Rotation goes in as elements 0, 1, 2, 3, whereas MakePhantom puts element 3 first; a mix-up
// between the two orders would still compile.
std::unique_ptr<KYNComponent> MakeSimple(const ObjectComponentRegistry::Context& context,
                                         const std::u16string& physicsPath,
                                         const std::u16string& boundaryPath, bool movable,
                                         KYNInterfaceTable* table)
{
    const ResMgrLoadObjectMsg& request = context.request;
    return std::make_unique<KYNSimplePhysComponent>(
        context.componentID, request.position, request.scale, request.rotation[0], request.rotation[1],
        request.rotation[2], request.rotation[3], physicsPath, boundaryPath, movable, table);
}
// Only the key's presence counts, not its value, and either source is enough: the object's own
// data or the load request's.
bool MarkedAsPhantom(const ObjectComponentRegistry::Context& context)
{
    return context.object.GetConfigData().HasKey(u"markedAsPhantom") ||
           context.request.configData.HasKey(u"markedAsPhantom");
}

// A volume answers the object's transform only when no physics component came before it.
bool FirstPhysicsComponent(const KYNGameObject& object)
{
    // Sees only the components attached so far, so the answer depends on the order in which an
    // object's components are created. An empty slot counts as no physics component, because
    // casting a null pointer yields null.
    for (const auto& component : object.GetComponents())
    {
        if (dynamic_cast<const KYNBasePhysComponent*>(component.get()) != nullptr)
        {
            return false;
        }
    }
    return true;
}

// Shared by three creators, so a controllable or simple object marked as phantom is built just
// like a registered phantom. The row is then looked up with the component ID that came with the
// original type.
std::unique_ptr<KYNComponent> MakePhantom(const ObjectComponentRegistry::Context& context,
                                          KYNInterfaceTable* table)
{
    const ResMgrLoadObjectMsg& request = context.request;
    RowPaths paths = ReadRowPaths(table, context.componentID);
    // An empty path becomes NO_PHYSICS here because CompletePhysicsPath would turn an empty string
    // into ".hkx", which looks like a file name, while NO_PHYSICS stays recognisable even after
    // prefixing.
    return std::make_unique<KYNPhantomPhysComponent>(
        context.componentID, request.position, request.rotation[3], request.rotation[0], request.rotation[1],
        request.rotation[2], request.scale,
        paths.physics.empty() ? std::u16string(kNoPhysics) : paths.physics,
        FirstPhysicsComponent(context.object), table);
}
} // namespace

// All the lambdas except the KYNMovementAIComponent one capture the raw table pointer, so the
// table must stay alive for as long as the registry can create components.
void PhysicsComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNControllablePhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            // Tested before displayOnly, so an object that is both marked and display-only becomes
            // a phantom.
            if (MarkedAsPhantom(context))
            {
                return MakePhantom(context, table);
            }
            // A display-only object gets an immovable simple component with no boundary in place
            // of a controllable one.
            if (request.displayOnly)
            {
                return MakeSimple(context, kNoPhysics, u"", false, table);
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
            // Read directly because the boundary column has no use here. An empty value reaches
            // the constructor unchanged, without the NO_PHYSICS fallback that MakePhantom applies.
            std::u16string physicsAsset;
            GetDBValueWString(GameDataRow(table, u"PhysicsComponent", context.componentID),
                              u"PhysicsComponent", u"physics_asset", physicsAsset);
            // Only a projectile whose configuration gives a lifetime, a group and a type takes them; any
            // other waits for its launch state. The creation record's owner is the caster: a skill's
            // projectile knows it from nothing else, and without it ignores every object it touches.
            const KynNameValue& config = request.configData;
            // These values stand unless all three configured ones pass the test below.
            int32_t type = 0;
            float lifetime = 10.0f;
            int32_t group = 0;
            const float configuredLifetime = config.GetFloat(u"LifeSpan");
            const int32_t configuredGroup = config.GetInt32(u"CollisionGroupID");
            const int32_t configuredType = config.GetInt32(u"projectile_type");
            // All or nothing: a LifeSpan of 5.0 and a CollisionGroupID of 7 with a projectile_type
            // of -1 still leave type 0, lifetime 10.0 and group 0.
            if (configuredLifetime > 0.00001f && configuredGroup != -1 && configuredType != -1)
            {
                type = configuredType;
                lifetime = configuredLifetime;
                group = configuredGroup;
            }
            // Element 3 of the rotation goes first, as in MakePhantom. Velocity and spawner come
            // from the request itself, not from its configuration data.
            return std::make_unique<KYNProjectilePhysComponent>(
                context.componentID, request.position, request.rotation[3], request.rotation[0],
                request.rotation[1], request.rotation[2], physicsAsset, request.velocity, request.spawnerID,
                type, lifetime, group, table);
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
    registry.Register(
        KYNHavokVehiclePhysicsComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            return std::make_unique<KYNHavokVehiclePhysicsComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], table);
        });
    registry.Register(
        KYNSimplePhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            if (MarkedAsPhantom(context))
            {
                return MakePhantom(context, table);
            }
            RowPaths paths = ReadRowPaths(table, context.componentID);
            // Presence alone decides, as with markedAsPhantom, and either source can ask for it.
            const bool nullPhysics = context.object.GetConfigData().HasKey(u"CreateNULLPhysics") ||
                                     context.request.configData.HasKey(u"CreateNULLPhysics");
            // CreateNULLPhysics wins even over a row that names a file, while displayOnly gives
            // way to one: a display-only object whose row names crate.hkx skips this branch and
            // keeps its physics.
            if (nullPhysics || (context.request.displayOnly && paths.physics.empty()))
            {
                return MakeSimple(context, kNoPhysics, u"", false, table);
            }
            return MakeSimple(context, paths.physics, paths.boundary, IsMovable(context.request), table);
        });
    registry.Register(
        KYNPhantomPhysComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return MakePhantom(context, table); });
    registry.Register(
        KYNRigidBodyPhantomComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            // Rotation runs 0 to 3 here, with the scale after it. Only the physics path is used;
            // the row's boundary path is read and dropped.
            return std::make_unique<KYNRigidBodyPhantomComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], request.scale,
                ReadRowPaths(table, context.componentID).physics, table);
        });
    registry.Register(
        KYNPhysicsSystemComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const ResMgrLoadObjectMsg& request = context.request;
            // Neither displayOnly nor CreateNULLPhysics is consulted for this type, so both paths
            // come straight from the row, empty or not.
            RowPaths paths = ReadRowPaths(table, context.componentID);
            return std::make_unique<KYNPhysicsSystemComponent>(
                context.componentID, request.position, request.rotation[0], request.rotation[1],
                request.rotation[2], request.rotation[3], request.scale, paths.physics, paths.boundary,
                table);
        });
    registry.Register(
        KYNPlatformComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // No placement is handed over, only the two attached_path values. They are taken from
            // the request's configuration; the object's own data is not searched as it is for the
            // phantom marker.
            const KynNameValue& config = context.request.configData;
            return std::make_unique<KYNPlatformComponent>(context.componentID,
                                                          config.GetWString(u"attached_path"),
                                                          config.GetUInt32(u"attached_path_start"), table);
        });
    registry.Register(
        KYNPlatformBoundaryComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNPlatformBoundaryComponent>(context.componentID, table); });
    registry.Register(
        KYNBouncerComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNBouncerComponent>(context.componentID, table); });
    registry.Register(
        KYNSpringpadComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNSpringpadComponent>(context.componentID, table); });
    registry.Register(KYNMovementAIComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNMovementAIComponent>(context.componentID); });
    // Script, pet and combat-AI objects walk on their scripts' commands.
    for (const int32_t type : {kScriptComponentType, kPetComponentType, kCombatAIComponentType})
    {
        // The context is ignored: each of the three types gets its own registration but the same
        // component, built with -1 instead of the context's component ID, which came with the
        // script, pet or combat-AI entry.
        registry.Register(type,
                          [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                          { return std::make_unique<KYNPathfindingControlComponent>(-1, table); });
    }
}
