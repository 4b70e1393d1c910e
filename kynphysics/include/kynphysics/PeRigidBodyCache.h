#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PePhysicsFiles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PeCharacterBase;
class PePhysicsSystemBase;
class PeRigidBodyBase;
class PeWorld;
class ResMgrMsg11005;

// Turns a finished physics-file load into a physics object for a game object, and keeps every file it has
// read for the rest of the run, so each file is parsed once. Main thread only: the resource manager's loading
// thread reads files and never touches the cache.
class PeRigidBodyCache
{
public:
    // Size -1: no file arrived, and the object is built from the request's primitive shape.
    static constexpr int32_t kNoFile = -1;

    // Null on failure (each with its log line); the caller owns the object. A rigid body whose file holds one
    // system without a shape, or whose cached file is of another kind, comes without a kit body (logged).
    static std::unique_ptr<PeRigidBodyBase> LoadRigidBodyHKX(KYNOBJID ownerID, const std::string& fileName,
                                                             const uint8_t* fileBuffer, int32_t fileSize,
                                                             const ResMgrMsg11005& request);
    static std::unique_ptr<PeCharacterBase> LoadCharacterBaseHKX(KYNOBJID ownerID,
                                                                 const std::string& fileName,
                                                                 const uint8_t* fileBuffer, int32_t fileSize,
                                                                 const ResMgrMsg11005& request);
    static std::unique_ptr<PePhysicsSystemBase>
    LoadPhysicsSystemHKX(KYNOBJID ownerID, const std::string& fileName, const uint8_t* fileBuffer,
                         int32_t fileSize, const ResMgrMsg11005& request);

    // Whether the name was cached; objects made from it keep its data alive.
    static bool FlushCachedHKX(const std::string& fileName);
    static void ReleaseAllCachedHKX();
    // The resource manager's garbage collection calls it; cached files stay for the whole run.
    static void PeriodicUpdate(uint32_t timeMs, float frameTime);

    static bool IsCached(const std::string& fileName);
    static size_t GetCachedCount();

private:
    using Entries = std::map<std::string, PeLoadedPackfile>;
    // The one cache of the process, created on first use.
    static Entries& GetEntries();
    static PeWorld* GetWorld(const char* entryPoint, const std::string& fileName);
};
