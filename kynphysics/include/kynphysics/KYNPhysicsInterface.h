#pragma once

#include "kyninterface/KYNMainInterface.h"
#include "kynphysics/PhysicsMsgBase.h"
#include "kynscript/KYNScriptObject.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <memory>

class PeNavMesh;
class PeRigidBodyBase;
class PhysicsCreatePhantomFromSystemMsg;
class PeWorld;
struct lua_State;
struct luaL_Reg;

// The physics layer's interface (id 4): owns the game's physics world, steps it every frame, answers the
// physics messages, sets the world's step per zone and gives scripts PHYSICS:SetCanCollide.
class KYNPhysicsInterface : public KYNMainInterface, public KYNScriptObject
{
public:
    static constexpr int32_t kWorldSlots = 2;
    static constexpr float kDefaultGravity = 31.36f;
    static constexpr float kDefaultBroadPhaseSize = 10000.0f;
    static constexpr float kReloadGravity = 9.8f;
    static constexpr const char16_t* kBadHKXReport = u"BadHKXFiles.txt";
    // The file list joins folder and name with a separator of its own.
    static constexpr const char16_t* kPhysicsFolder = u"physics";
    static constexpr const char16_t* kSnapshotFile = u"physics\\HavokSnapshot";

    KYNPhysicsInterface();
    ~KYNPhysicsInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State* state) override;
    int32_t GetInterfaceID() override { return m_interfaceId; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    const char* GetTypeName() const override { return "KYNPhysicsInterface"; }
    const luaL_Reg* GetMethodTable() const override;

    static void InitPhysicsKit();
    static void QuitPhysicsKit();
    static int32_t GetInterfaceUseCount();
    static int32_t GetKitUseCount();

    void reloadWorldConfig();
    void setFixedWorldTimestepForMap(uint32_t mapId, uint32_t worldIndex);

    // Null for an empty slot and for any index past the two slots.
    PeWorld* GetWorld(uint32_t worldIndex) const;
    bool IsStarted() const { return m_started; }
    // Run when the last user shuts down, to let go of every cached physics file.
    void SetPhysicsFileReleaseHook(std::function<void()> hook) { m_releasePhysicsFiles = std::move(hook); }

    static int l2cSetCanCollide(lua_State* L);

    // Developer tools. Re-welds the meshes of every physics file below "physics\" and reports the files
    // that yield no body in "BadHKXFiles.txt".
    void FindBadHKX();
    // World slot 0 as one physics file, "physics\HavokSnapshot" (no extension).
    void HavokSnapshot();
    // Computes the welding data of the body's meshes and writes the body back to its file once per mesh;
    // true when there was no mesh to weld.
    static bool WeldBody(PeRigidBodyBase& wrapper, const std::u16string& path);
    // Shapes the request's phantom from the first system of its physics file and puts it into the world;
    // false (the phantom untouched) for a file that cannot be read and for no phantom.
    static bool CreatePhantomFromFile(PhysicsCreatePhantomFromSystemMsg& request);
    // Message 9019: the angular velocity that turns from into to in time seconds; zero for a time of 0 or
    // less and for a turn without an axis.
    static NiPoint3 AngularVelocity(const NiQuaternion& from, const NiQuaternion& to, float time);
    // Message 9020: the kit's spherical interpolation.
    static NiQuaternion KitSlerp(const NiQuaternion& from, const NiQuaternion& to, float t);

private:
    bool HandleWorldMessage(PhysicsMsgBase& message);
    bool HandleDebuggerMessage(BaseMessage& message);

    bool m_debugTextEnabled = false;
    int32_t m_interfaceId = 4;
    std::unique_ptr<PeWorld> m_worlds[kWorldSlots];
    bool m_started = false;
    std::unique_ptr<PeNavMesh> m_navMesh;
    std::function<void()> m_releasePhysicsFiles;
};
