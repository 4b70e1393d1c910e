/*
 * Makes rigid bodies, characters and physics systems for resource requests, either as primitives
 * or from HKX files, and keeps the loaded packfiles in one static map by file name. Each entry
 * point first asks for the world, then hands Load a set of callbacks that make the object, fill it
 * from a file or fill it as a primitive. Load tries the primitive path, then the cache, then the
 * file buffer. A cache entry owns one reference to its packfile, which FlushCachedHKX or
 * ReleaseAllCachedHKX gives back.
 */
#include "kynphysics/PeRigidBodyCache.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynutil/KynLogger.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpPhysicsData.h"

namespace
{
// What every entry point copies out of the request first.
struct Placement
{
    explicit Placement(const ResMgrMsg11005& request)
        : position(request.positionX, request.positionY, request.positionZ),
          rotation(request.rotationW, request.rotationX, request.rotationY, request.rotationZ),
          size(request.radius, request.height, request.radius2), scale(request.scale),
          fixed(request.isStatic != 0), add(request.flag != 0), shapeKind(request.shapeType)
    {
    }

    NiPoint3 position;
    NiQuaternion rotation;
    // Holds radius, height and radius2 as x, y and z, the order in which
    // createRigidBodyFromShapeKind reads them: x as the radius, y as the length.
    NiPoint3 size;
    float scale;
    bool fixed;
    bool add;
    int32_t shapeKind;
};

// What an entry point logs when a file is missing and when its object cannot be made from it, and whether an
// object a cached file made nothing of is still handed out.
struct FailureTexts
{
    const char16_t* missing;
    const char16_t* failed;
    // Read only on the cached path of Load; a file that fails on its first load is refused
    // whatever this says.
    bool handsOutUnmade = false;
};

constexpr FailureTexts kObjectTexts{u"Missing HKX File (%S)", u"Failed To createInstance of HKX File (%S)"};
// A body-less rigid body still completes its owner's load: the owner's physics component announces itself
// ready on it, and components waiting for that (a moving platform) would otherwise wait for good.
constexpr FailureTexts kRigidBodyTexts{kObjectTexts.missing, kObjectTexts.failed, true};
constexpr FailureTexts kCharacterTexts{u"Had no fileBuffer for loading Character HKX File (%S)",
                                       u"Failed To createCharacterInstance of HKX File (%S)"};

constexpr char16_t kNoBodyText[] =
    u"HKX File (%S) has no shape for a rigid body; its object is loaded without one";

// The same test as in CreateRigidBodyFromPhysicsData. After a failure there, it tells a file
// without a usable shape from one with the wrong number of systems.
bool HoldsOneSystem(const hkpPhysicsData* physics)
{
    return physics != nullptr && physics->getPhysicsSystems().size() == 1;
}

// The steps every entry point shares: the primitive path, the cache, the file.
template <typename Object, typename Make, typename FromFile, typename Primitive>
std::unique_ptr<Object> Load(std::map<std::string, PeLoadedPackfile>& entries, const std::string& fileName,
                             const uint8_t* fileBuffer, int32_t fileSize, const ResMgrMsg11005& request,
                             const FailureTexts& texts, Make make, FromFile fromFile, Primitive primitive)
{
    const Placement at(request);
    // Tested before the cache, so fileName plays no part for a primitive. The callback returns
    // nothing, so the object is handed out even if no body came of it.
    if (fileSize == PeRigidBodyCache::kNoFile)
    {
        std::unique_ptr<Object> object = make();
        primitive(*object, at);
        return object;
    }
    // A cached file needs no buffer, so fileBuffer may be null here. New contents under the same
    // name are not seen until the entry is flushed.
    const auto cached = entries.find(fileName);
    if (cached != entries.end())
    {
        std::unique_ptr<Object> object = make();
        // A file cached for another kind (two systems asked for as one body) makes nothing here.
        if (fromFile(cached->second, *object, at))
            return object;
        GetKynLogger().LogF(3, texts.failed, fileName.c_str());
        // For a rigid body this gives the caller an object without a body instead of null;
        // characters and systems get null. The move is needed because a conditional expression,
        // unlike a plain return, would try to copy the pointer.
        return texts.handsOutUnmade ? std::move(object) : nullptr;
    }
    if (fileBuffer == nullptr)
    {
        GetKynLogger().LogF(3, texts.missing, fileName.c_str());
        return nullptr;
    }
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(fileBuffer, fileSize);
    std::unique_ptr<Object> object = make();
    if (loaded.physicsData != nullptr && fromFile(loaded, *object, at))
    {
        // The entry takes over the reference that came with the load, so none is added. Storing it
        // only after fromFile succeeds keeps a failed file out of the cache, and the next request
        // loads it from its buffer again.
        entries[fileName] = loaded;
        return object;
    }
    GetKynLogger().LogF(3, texts.failed, fileName.c_str());
    // The object goes before the packfile reference, as it may already hold something built from
    // that data.
    object.reset();
    if (loaded.allocatedData != nullptr)
        loaded.allocatedData->removeReference();
    return nullptr;
}

// A body or system initialised for the owner with the request's friction.
template <typename Object>
auto MakeInitialised(PeWorld* world, KYNOBJID ownerID, const ResMgrMsg11005& request)
{
    // The request is captured by reference, so the callback must run while the request still
    // exists; Load calls it before returning. Friction is set here, before a body is made, because
    // CreateBody copies m_friction into the construction info.
    return [=, &request]
    {
        auto object = std::make_unique<Object>();
        object->Init(world, ownerID);
        object->SetFriction(request.friction);
        return object;
    };
}
} // namespace

PeRigidBodyCache::Entries& PeRigidBodyCache::GetEntries()
{
    static Entries entries;
    return entries;
}

// Succeeds only if both the engine's world and the Havok world inside it exist. The entry point's
// name is used just for the log.
PeWorld* PeRigidBodyCache::GetWorld(const char* entryPoint, const std::string& fileName)
{
    PhysicsGetWorldMsg get;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &get, KYN_MSG_SITE);
    if (get.world != nullptr && get.world->getWorld() != nullptr)
        return get.world;
    GetKynLogger().LogF(3, u"Could not get PeWorld or Havok World for %S File (%S)", entryPoint,
                        fileName.c_str());
    return nullptr;
}

std::unique_ptr<PeRigidBodyBase>
PeRigidBodyCache::LoadRigidBodyHKX(KYNOBJID ownerID, const std::string& fileName, const uint8_t* fileBuffer,
                                   int32_t fileSize, const ResMgrMsg11005& request)
{
    // Without a world the request fails at once, even for a primitive or a file that is already
    // cached.
    PeWorld* world = GetWorld("LoadRigidBodyHKX", fileName);
    if (world == nullptr)
        return nullptr;
    return Load<PeRigidBodyBase>(
        GetEntries(), fileName, fileBuffer, fileSize, request, kRigidBodyTexts,
        MakeInitialised<PeRigidBodyBase>(world, ownerID, request),
        [&fileName](const PeLoadedPackfile& file, PeRigidBodyBase& body, const Placement& at)
        {
            if (CreateRigidBodyFromPhysicsData(file.allocatedData, file.physicsData, body, at.position,
                                               at.rotation, at.scale, at.fixed, at.add))
                return true;
            // A file of one system is the body's file even when it has no shape: it is cached and its object
            // handed out, so the owner's load completes; only a file of no or several systems is refused.
            if (!HoldsOneSystem(file.physicsData))
                return false;
            GetKynLogger().LogF(3, kNoBodyText, fileName.c_str());
            return true;
        },
        [](PeRigidBodyBase& body, const Placement& at)
        {
            // Only the primitive path makes this call. The body below gets collision info 0 and no
            // offset, and is not marked as moving.
            body.SetAssetLoaded(false);
            body.createRigidBodyFromShapeKind(at.position, at.size, at.rotation, 0, at.fixed, at.add,
                                              at.shapeKind, false, nullptr);
        });
}

// Characters take their settings through the constructor, so MakeInitialised and the request's
// friction are not used. The primitive path passes on only the owner and the position; rotation,
// scale and the fixed and add choices matter just for files.
std::unique_ptr<PeCharacterBase> PeRigidBodyCache::LoadCharacterBaseHKX(KYNOBJID ownerID,
                                                                        const std::string& fileName,
                                                                        const uint8_t* fileBuffer,
                                                                        int32_t fileSize,
                                                                        const ResMgrMsg11005& request)
{
    PeWorld* world = GetWorld("LoadCharacterBaseHKX", fileName);
    if (world == nullptr)
        return nullptr;
    return Load<PeCharacterBase>(
        GetEntries(), fileName, fileBuffer, fileSize, request, kCharacterTexts,
        [&]
        {
            // The size is the character's height, radius and maximum slope.
            return std::make_unique<PeCharacterBase>(
                world, request.characterSpeed, request.characterJump, request.characterDoubleJump,
                request.characterAirSpeed, request.characterJumpAirSpeed, request.height, request.radius,
                request.radius2, request.shapeType, 0u, ownerID);
        },
        [](const PeLoadedPackfile& file, PeCharacterBase& character, const Placement& at)
        {
            return CreateCharacterFromPhysicsData(file.allocatedData, file.physicsData, character,
                                                  at.position, at.rotation, at.scale, at.fixed, at.add);
        },
        [ownerID](PeCharacterBase& character, const Placement& at)
        { character.createCharacter(ownerID, at.position, true); });
}

std::unique_ptr<PePhysicsSystemBase> PeRigidBodyCache::LoadPhysicsSystemHKX(KYNOBJID ownerID,
                                                                            const std::string& fileName,
                                                                            const uint8_t* fileBuffer,
                                                                            int32_t fileSize,
                                                                            const ResMgrMsg11005& request)
{
    PeWorld* world = GetWorld("LoadPhysicsSystemHKX", fileName);
    if (world == nullptr)
        return nullptr;
    // With kObjectTexts, a cached file that cannot make a system gives null, where a rigid body
    // would be handed out empty.
    return Load<PePhysicsSystemBase>(
        GetEntries(), fileName, fileBuffer, fileSize, request, kObjectTexts,
        MakeInitialised<PePhysicsSystemBase>(world, ownerID, request),
        [](const PeLoadedPackfile& file, PePhysicsSystemBase& system, const Placement& at)
        {
            return CreatePhysicsSystemFromPhysicsData(file.allocatedData, file.physicsData, system,
                                                      at.position, at.rotation, at.scale, at.fixed, at.add);
        },
        [](PePhysicsSystemBase& system, const Placement& at)
        { system.CreatePrimitive(at.position, at.size, at.rotation, 0, at.fixed, at.add, at.shapeKind); });
}

// Drops only the cache's reference: a body that took its own in createRigidBodyFromSystem keeps
// the data alive. The next request for this name must bring a file buffer again. Returns false if
// the name was not cached.
bool PeRigidBodyCache::FlushCachedHKX(const std::string& fileName)
{
    Entries& entries = GetEntries();
    const auto found = entries.find(fileName);
    if (found == entries.end())
        return false;
    if (found->second.allocatedData != nullptr)
        found->second.allocatedData->removeReference();
    entries.erase(found);
    return true;
}

void PeRigidBodyCache::ReleaseAllCachedHKX()
{
    Entries& entries = GetEntries();
    for (auto& [name, file] : entries)
    {
        if (file.allocatedData != nullptr)
            file.allocatedData->removeReference();
    }
    // The references are gone by now, so the entries must go too, or a later lookup would find
    // pointers to freed data.
    entries.clear();
}

// Time removes nothing from the cache; entries stay until they are flushed by name or released
// together.
void PeRigidBodyCache::PeriodicUpdate(uint32_t, float) {}

bool PeRigidBodyCache::IsCached(const std::string& fileName)
{
    return GetEntries().count(fileName) != 0;
}

size_t PeRigidBodyCache::GetCachedCount()
{
    return GetEntries().size();
}
