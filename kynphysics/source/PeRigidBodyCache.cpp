#include "kynphysics/PeRigidBodyCache.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynutil/KynLogger.h"
#include "platform/physics/hkPackfileData.h"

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
    NiPoint3 size;
    float scale;
    bool fixed;
    bool add;
    int32_t shapeKind;
};

// The steps both file-backed entry points share: the primitive path, the cache, the file.
template <typename Object, typename FromFile, typename Primitive>
std::unique_ptr<Object> Load(std::map<std::string, PeLoadedPackfile>& entries, PeWorld* world,
                             KYNOBJID ownerID, const std::string& fileName, const uint8_t* fileBuffer,
                             int32_t fileSize, const ResMgrMsg11005& request, FromFile fromFile,
                             Primitive primitive)
{
    const Placement at(request);
    const auto make = [&]
    {
        auto object = std::make_unique<Object>();
        object->Init(world, ownerID);
        object->SetFriction(request.friction);
        return object;
    };
    if (fileSize == PeRigidBodyCache::kNoFile)
    {
        auto object = make();
        primitive(*object, at);
        return object;
    }
    const auto cached = entries.find(fileName);
    if (cached != entries.end())
    {
        auto object = make();
        // A file cached for another kind (two systems asked for as one body) makes nothing here.
        if (fromFile(cached->second, *object, at))
            return object;
        GetKynLogger().LogF(3, u"Failed To createInstance of HKX File (%S)", fileName.c_str());
        return nullptr;
    }
    if (fileBuffer == nullptr)
    {
        GetKynLogger().LogF(3, u"Missing HKX File (%S)", fileName.c_str());
        return nullptr;
    }
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(fileBuffer, fileSize);
    auto object = make();
    if (loaded.physicsData != nullptr && fromFile(loaded, *object, at))
    {
        entries[fileName] = loaded;
        return object;
    }
    GetKynLogger().LogF(3, u"Failed To createInstance of HKX File (%S)", fileName.c_str());
    object.reset();
    if (loaded.allocatedData != nullptr)
        loaded.allocatedData->removeReference();
    return nullptr;
}
} // namespace

PeRigidBodyCache::Entries& PeRigidBodyCache::GetEntries()
{
    static Entries entries;
    return entries;
}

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
    PeWorld* world = GetWorld("LoadRigidBodyHKX", fileName);
    if (world == nullptr)
        return nullptr;
    return Load<PeRigidBodyBase>(
        GetEntries(), world, ownerID, fileName, fileBuffer, fileSize, request,
        [](const PeLoadedPackfile& file, PeRigidBodyBase& body, const Placement& at)
        {
            return CreateRigidBodyFromPhysicsData(file.allocatedData, file.physicsData, body, at.position,
                                                  at.rotation, at.scale, at.fixed, at.add);
        },
        [](PeRigidBodyBase& body, const Placement& at)
        {
            body.SetAssetLoaded(false);
            body.createRigidBodyFromShapeKind(at.position, at.size, at.rotation, 0, at.fixed, at.add,
                                              at.shapeKind, false, nullptr);
        });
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
    return Load<PePhysicsSystemBase>(
        GetEntries(), world, ownerID, fileName, fileBuffer, fileSize, request,
        [](const PeLoadedPackfile& file, PePhysicsSystemBase& system, const Placement& at)
        {
            return CreatePhysicsSystemFromPhysicsData(file.allocatedData, file.physicsData, system,
                                                      at.position, at.rotation, at.scale, at.fixed, at.add);
        },
        [](PePhysicsSystemBase& system, const Placement& at)
        { system.CreatePrimitive(at.position, at.size, at.rotation, 0, at.fixed, at.add, at.shapeKind); });
}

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
    entries.clear();
}

void PeRigidBodyCache::PeriodicUpdate(uint32_t, float) {}

bool PeRigidBodyCache::IsCached(const std::string& fileName)
{
    return GetEntries().count(fileName) != 0;
}

size_t PeRigidBodyCache::GetCachedCount()
{
    return GetEntries().size();
}
