/*
 * Runs the physics layer: it starts the shared physics kit, builds the game world with its
 * navigation mesh, steps both each frame and answers the physics messages sent to it. Startup,
 * PostStartup, Run and Shutdown depend on that order, because the world needs the kit and messages
 * are refused until the world stands. Messages enter at iSendMessage, which answers those that
 * concern the whole interface and passes the others on to the world or debugger handler. The
 * script function takes the same road by sending a message. Two file-wide use counts decide when
 * the kit starts and quits.
 */
#include "kynphysics/KYNPhysicsInterface.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeFollowCamera.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeNavMesh.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynphysics/PhysicsClearHeightFieldsMsg.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsDebugTextMsg.h"
#include "kynphysics/PhysicsFindBadHKXMsg.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGenTerrainHKXMsg.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsGetCollisionMaskMsg.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetMemoryStatsMsg.h"
#include "kynphysics/PhysicsGetPenetratingObjectsMsg.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"
#include "kynphysics/PhysicsGetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsHavokSnapshotMsg.h"
#include "kynphysics/PhysicsIsCollisionEnabledMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsIsVisualDebuggerConnectedMsg.h"
#include "kynphysics/PhysicsPrintHKMemMsg.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"
#include "kynphysics/PhysicsRaycastAllMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsReloadWorldConfigMsg.h"
#include "kynphysics/PhysicsSetCanCollideMsg.h"
#include "kynphysics/PhysicsSetDebugColorMsg.h"
#include "kynphysics/PhysicsSetFixedTimestepForMapMsg.h"
#include "kynphysics/PhysicsSetHeightFieldCountMsg.h"
#include "kynphysics/PhysicsSetHeightFieldMsg.h"
#include "kynphysics/PhysicsSetVisualDebugRayCastsMsg.h"
#include "kynphysics/PhysicsSetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"
#include "kynphysics/PhysicsUpdateDebugCameraMsg.h"
#include "kynresmgr2/ResMgrDumpPhysicsResourcesMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <lua.hpp>

namespace
{
// Both counters belong to the whole layer: several interfaces (and tools) may share one kit.
int32_t g_interfaceUses = 0;
// Startup takes a single kit use for all interfaces together, so this count rises above 1 only
// when InitPhysicsKit is also called directly.
int32_t g_kitUses = 0;

// The null pair ends the list, as usual for a luaL_Reg array; new functions go before it.
const luaL_Reg kMethods[] = {{"SetCanCollide", &KYNPhysicsInterface::l2cSetCanCollide}, {nullptr, nullptr}};

hkVector4 ToKit(const NiPoint3& p)
{
    return hkVector4(p.x, p.y, p.z);
}

// The kit's quaternion takes w last while NiQuaternion's constructor takes it first (see
// KitSlerp's return). Mixing the two compiles and gives a different rotation.
hkQuaternion ToKit(const NiQuaternion& q)
{
    return hkQuaternion(q.GetX(), q.GetY(), q.GetZ(), q.GetW());
}

// Packs the channels as alpha, red, green, blue from the highest byte down. The parameters come in
// the debug messages' field order, with blue before green. Example: red 300, blue 0, green 128,
// alpha 255 gives 0xFFFF8000, red being clamped to 255.
uint32_t PackColor(int32_t red, int32_t blue, int32_t green, int32_t alpha)
{
    // Without the clamp a value above 255 would spill into the next channel, and a negative one
    // would set every higher bit.
    const auto channel = [](int32_t value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}
} // namespace

KYNPhysicsInterface::KYNPhysicsInterface()
{
    // Before any interface starts, so the camera's vehicle camera finds the rig whenever it is made.
    PeFollowCamera::InstallAsVehicleCameraRig();
}

// Finds the single turn that leads from one rotation to the other and spreads its angle over the
// time, giving radians per second along the turn's axis. Example: from identity to a quarter turn
// about y in 0.5 s, the angle is 1.571, the inverse time 2, and the result about (0, 3.14, 0).
NiPoint3 KYNPhysicsInterface::AngularVelocity(const NiQuaternion& from, const NiQuaternion& to, float time)
{
    // The message's time defaults to 0: a turn in no time (or negative time) has no velocity to give.
    if (!(time > 0.0f))
        return NiPoint3::ZERO;
    const float inverseTime = 1.0f / time;
    hkQuaternion inverseFrom;
    inverseFrom.setInverse(ToKit(from));
    hkQuaternion turn;
    // The order matters: to times the inverse of from is the turn that, applied after from, gives
    // to, with its axis in the outer frame. Swapped, the axis would be expressed in from's own
    // frame.
    turn.setMul(ToKit(to), inverseFrom);
    // Takes out rounding and any scale in the inputs, since the angle is only meaningful for a
    // unit quaternion.
    turn.normalize();
    // Two equal rotations leave a turn without an axis; the answer is then zero rather than a
    // direction made from nothing.
    if (!turn.hasValidAxis())
        return NiPoint3::ZERO;
    hkVector4 axis;
    turn.getAxis(axis);
    const float rate = turn.getAngle() * inverseTime;
    return NiPoint3(axis.x * rate, axis.y * rate, axis.z * rate);
}

NiQuaternion KYNPhysicsInterface::KitSlerp(const NiQuaternion& from, const NiQuaternion& to, float t)
{
    hkQuaternion result;
    result.setSlerp(ToKit(from), ToKit(to), t);
    // Back to the engine's order, w first.
    return NiQuaternion(result.w, result.x, result.y, result.z);
}

KYNPhysicsInterface::~KYNPhysicsInterface() = default;

const luaL_Reg* KYNPhysicsInterface::GetMethodTable() const
{
    return kMethods;
}

// Takes one use of the kit; each call needs its own QuitPhysicsKit. The callback handed to the kit
// is empty, so whatever the kit reports through it is dropped.
void KYNPhysicsInterface::InitPhysicsKit()
{
    // The old value is tested, so only the step from 0 to 1 starts the kit.
    if (g_kitUses++ == 0)
        hkBaseSystem::init([](uint32_t, const char*) {});
}

void KYNPhysicsInterface::QuitPhysicsKit()
{
    // A surplus quit is ignored. If the count went to -1, the next InitPhysicsKit would not see 0
    // and would leave the kit unstarted.
    if (g_kitUses == 0)
        return;
    if (--g_kitUses == 0)
        hkBaseSystem::quit();
}

int32_t KYNPhysicsInterface::GetInterfaceUseCount()
{
    return g_interfaceUses;
}

int32_t KYNPhysicsInterface::GetKitUseCount()
{
    return g_kitUses;
}

// Only the first interface takes a kit use; later ones just raise the count that Shutdown lowers
// again. The world is left to PostStartup.
void KYNPhysicsInterface::Startup()
{
    if (g_interfaceUses++ == 0)
        InitPhysicsKit();
}

// Builds the world in slot 0 and the navigation mesh on top of it. Gravity and broad phase size
// come from the WorldConfig row with id -1; both variables hold their defaults beforehand, so a
// value the row does not supply keeps its default.
void KYNPhysicsInterface::PostStartup()
{
    float gravity = kDefaultGravity;
    float broadPhaseSize = kDefaultBroadPhaseSize;
    const TMapTableColumns* row = PeUtilities::QueryDataRow(u"WorldConfig", u"id", -1, false);
    GetDBValueFloat(row, u"WorldConfig", u"pegravityvalue", gravity);
    GetDBValueFloat(row, u"WorldConfig", u"pebroadphaseworldsize", broadPhaseSize);
    auto world = std::make_unique<PeGameWorld>();
    world->init(gravity, broadPhaseSize);
    m_worlds[0] = std::move(world);
    m_navMesh = std::make_unique<PeNavMesh>();
    // The mesh gets a borrowed pointer; slot 0 remains the owner of the world.
    m_navMesh->AttachToWorld(m_worlds[0].get());
    // Set last, so that iSendMessage lets nothing through before the world and the mesh exist.
    m_started = true;
}

// Steps the filled world slots first and the navigation mesh after them, so the mesh works on this
// frame's state of the worlds. The profiler scope is closed by hand, so an early return added
// between push and pop would leave it open.
void KYNPhysicsInterface::Run(uint32_t, float frameTime)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("KYNPhysicsInterface::Run");
    for (auto& world : m_worlds)
    {
        if (world != nullptr)
            world->run(frameTime);
    }
    if (m_navMesh != nullptr)
        m_navMesh->Step(frameTime);
    profiler.PopScope();
}

// Takes down the worlds and the mesh of this interface, and the shared kit once the last interface
// goes. With two interfaces started, the first Shutdown lowers the count from 2 to 1 and leaves
// the kit running; the second reaches 0 and goes through the final steps.
void KYNPhysicsInterface::Shutdown()
{
    // Cleared first, so a message arriving while the worlds come down is answered false instead of
    // reaching a world that is half closed.
    m_started = false;
    for (auto& world : m_worlds)
    {
        if (world == nullptr)
            continue;
        world->shutdown();
        world.reset();
    }
    m_navMesh.reset();
    // The test for more than 0 keeps a Shutdown without a Startup from lowering the count below
    // zero or giving up a kit use it never took.
    if (g_interfaceUses > 0 && --g_interfaceUses == 0)
    {
        // The dump is asked for before the files are released; afterwards it would no longer show
        // what was held up to the end.
        ResMgrDumpPhysicsResourcesMsg dump;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &dump, KYN_MSG_SITE);
        if (m_releasePhysicsFiles)
            m_releasePhysicsFiles();
        // Comes last, after the worlds and files are gone. It gives back only the one use Startup
        // took, so a tool with its own use keeps the kit running.
        QuitPhysicsKit();
    }
}

PeWorld* KYNPhysicsInterface::GetWorld(uint32_t worldIndex) const
{
    // Senders never name a slot past the two; one that does finds an empty slot, not memory beyond them.
    return worldIndex < kWorldSlots ? m_worlds[worldIndex].get() : nullptr;
}

// Publishes this object to scripts as PHYSICS. If the type cannot be registered, the global is not
// set either.
void KYNPhysicsInterface::RegisterScriptFunctions(lua_State* state)
{
    if (!RegisterType(state, GetTypeName(), GetMethodTable()))
        return;
    SetAsGlobal(state, "PHYSICS");
}

// Script call PHYSICS:SetCanCollide(groupA, groupB, canCollide). The arguments start at index 2
// because the colon call puts the object itself at 1. The boolean returned is the result of
// sending the message, not proof that the filter changed: the handler also answers true when there
// is no game world.
int KYNPhysicsInterface::l2cSetCanCollide(lua_State* L)
{
    PhysicsSetCanCollideMsg message;
    message.worldIndex = 0;
    message.groupA = static_cast<int32_t>(luaL_checkinteger(L, 2));
    message.groupB = static_cast<int32_t>(luaL_checkinteger(L, 3));
    // lua_toboolean accepts anything, a missing argument as false and the number 0 as true, so the
    // type is checked first and a wrong one raises a script error.
    luaL_checktype(L, 4, LUA_TBOOLEAN);
    message.canCollide = lua_toboolean(L, 4) != 0;
    const bool sent =
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &message, KYN_MSG_SITE);
    lua_pushboolean(L, sent ? 1 : 0);
    return 1;
}

// Takes over the gravity only; the broad phase keeps the size it got in PostStartup. A missing row
// leaves the running gravity untouched.
void KYNPhysicsInterface::reloadWorldConfig()
{
    const TMapTableColumns* row = PeUtilities::QueryDataRow(u"WorldConfig", u"id", -1, true);
    if (row == nullptr)
        return;
    // A reload reads the column with its own default: a row without it gives 9.8, not the start-up 31.36.
    float gravity = kReloadGravity;
    GetDBValueFloat(row, u"WorldConfig", u"pegravityvalue", gravity);
    // The table holds gravity as a positive strength and y points up, so the sign is turned below:
    // 9.8 becomes (0, -9.8, 0).
    PeWorld* world = GetWorld(0);
    if (world != nullptr && world->getWorld() != nullptr)
        world->getWorld()->setGravity(hkVector4(0.0f, -gravity, 0.0f));
}

// Picks the step from the zone's clientPhysicsFramerate text, ignoring case and surrounding
// blanks: " High " gives 1/60 s, "low" 1/15 s and any other text 1/30 s. Without a world, a map
// id, a zone row or a text, the world keeps the step it has.
void KYNPhysicsInterface::setFixedWorldTimestepForMap(uint32_t mapId, uint32_t worldIndex)
{
    PeWorld* world = GetWorld(worldIndex);
    if (world == nullptr)
    {
        GetKynLogger().Log(u"Attempting to setFixedWorldTimestepForMap without a valid world", 3);
        return;
    }
    if (mapId == 0)
    {
        GetKynLogger().Log(u"Attempting to setFixedWorldTimestepForMap with KYNMAPID_INVALID", 3);
        return;
    }
    std::u16string rate;
    const TMapTableColumns* row =
        PeUtilities::QueryDataRow(u"ZoneTable", u"zoneID", static_cast<int32_t>(mapId), false);
    if (row != nullptr)
        GetDBValueWString(row, u"ZoneTable", u"clientPhysicsFramerate", rate);
    else
        GetKynLogger().LogF(3, u"setFixedWorldTimestepForMap could not find data for map %u", mapId);
    // Covers both a zone that was not found and an empty column. It is tested before trimming, so
    // a text of blanks alone passes and ends at 1/30 s.
    if (rate.empty())
        return;
    rate = ToLowerAsciiW(TrimW(rate));
    if (rate == u"high")
        world->SetFixedStep(1.0f / 60.0f);
    else if (rate == u"low")
        world->SetFixedStep(1.0f / 15.0f);
    else
        world->SetFixedStep(1.0f / 30.0f);
}

// Answers what concerns the interface as a whole and routes the rest. A true answer mostly means
// that the message was dealt with, not that something was found or changed; results are written
// into the message itself.
bool KYNPhysicsInterface::iSendMessage(BaseMessage* message)
{
    if (!m_started)
        return false;
    // Ids outside the block are not physics messages, nor is a plain message under an id of the block:
    // nothing to read, nothing to do.
    if (message->msgID < PhysicsGetWorldMsg::kID || message->msgID > PhysicsQueryNavmeshMsg::kID)
        return true;
    // This proves only the common base, which gives access to the world index. The casts inside
    // the cases rely on the id alone, so an id and its message class have to match.
    auto* physics = dynamic_cast<PhysicsMsgBase*>(message);
    if (physics == nullptr)
        return true;
    switch (message->msgID)
    {
    case PhysicsGetWorldMsg::kID:
    {
        auto& get = static_cast<PhysicsGetWorldMsg&>(*message);
        get.world = GetWorld(get.worldIndex);
        return true;
    }
    case PhysicsReloadWorldConfigMsg::kID:
        reloadWorldConfig();
        return true;
    case PhysicsFindBadHKXMsg::kID:
        FindBadHKX();
        return true;
    case PhysicsHavokSnapshotMsg::kID:
        HavokSnapshot();
        return true;
    case PhysicsGetAngularVelocityMsg::kID:
    {
        auto& velocity = static_cast<PhysicsGetAngularVelocityMsg&>(*message);
        velocity.angularVelocity = AngularVelocity(velocity.from, velocity.to, velocity.time);
        return true;
    }
    case PhysicsSlerpMsg::kID:
    {
        auto& slerp = static_cast<PhysicsSlerpMsg&>(*message);
        slerp.result = KitSlerp(slerp.from, slerp.to, slerp.t);
        return true;
    }
    case PhysicsSetFixedTimestepForMapMsg::kID:
    {
        auto& set = static_cast<PhysicsSetFixedTimestepForMapMsg&>(*message);
        setFixedWorldTimestepForMap(set.mapId, set.worldIndex);
        return true;
    }
    case PhysicsGetMemoryStatsMsg::kID:
    {
        auto& stats = static_cast<PhysicsGetMemoryStatsMsg&>(*message);
        GetPhysicsMemoryStatistics(stats.allocated, stats.inUse, stats.available);
        return true;
    }
    case PhysicsPrintHKMemMsg::kID:
        WritePhysicsMemoryLog();
        return true;
    case PhysicsCreatePhantomFromSystemMsg::kID:
        return CreatePhantomFromFile(static_cast<PhysicsCreatePhantomFromSystemMsg&>(*message));
    case PhysicsGetVisualDebugTextMsg::kID:
        static_cast<PhysicsGetVisualDebugTextMsg&>(*message).enabled = m_debugTextEnabled;
        return true;
    // Only stores the flag that the get message hands back. Text messages for the debugger are
    // shown whichever way it stands.
    case PhysicsSetVisualDebugTextMsg::kID:
        m_debugTextEnabled = static_cast<PhysicsSetVisualDebugTextMsg&>(*message).enabled;
        return true;
    // These go to the debuggers of all worlds, so the message's world index plays no part.
    case PhysicsUpdateDebugCameraMsg::kID:
    case PhysicsSetDebugColorMsg::kID:
    case PhysicsDebugTextMsg::kID:
        return HandleDebuggerMessage(*message);
    case PhysicsQueryNavmeshMsg::kID:
    {
        auto& query = static_cast<PhysicsQueryNavmeshMsg&>(*message);
        // Without a mesh, status and path stay as the sender left them. The answer is true either
        // way, so the sender has to look at those fields.
        if (m_navMesh != nullptr)
            query.status = m_navMesh->QueryPath(query.start, query.goal, query.width, query.path);
        return true;
    }
    default:
        return HandleWorldMessage(*physics);
    }
}

// Handles the messages that act on one world. Without a world most cases still answer true, while
// the ray casts and the bounds test answer false because there the answer is the result.
bool KYNPhysicsInterface::HandleWorldMessage(PhysicsMsgBase& message)
{
    // Only slot 0 is ever filled; an index past the two slots, or an empty slot, finds no world, and the
    // message keeps its defaults.
    PeWorld* world = GetWorld(message.worldIndex);
    // Stays null for an index other than 0, so the cases using game (height field changes, ground
    // queries, collision groups) touch slot 0 alone. Those using world follow the index in the
    // message.
    PeGameWorld* game = message.worldIndex == 0 ? dynamic_cast<PeGameWorld*>(world) : nullptr;
    switch (message.msgID)
    {
    case PhysicsClearHeightFieldsMsg::kID:
        if (game != nullptr)
        {
            game->ClearHeightFields();
            game->ResetCollisionFilter();
        }
        return true;
    case PhysicsSetHeightFieldCountMsg::kID:
        if (game != nullptr)
            game->SetHeightFieldCount(static_cast<const PhysicsSetHeightFieldCountMsg&>(message).count);
        return true;
    case PhysicsSetHeightFieldMsg::kID:
    {
        const auto& set = static_cast<const PhysicsSetHeightFieldMsg&>(message);
        hkpRigidBody* body = game != nullptr
                                 ? game->SetHeightField(set.slot, set.heights, set.originX, set.originZ,
                                                        set.countX, set.countZ, set.spacing)
                                 : nullptr;
        // New terrain is passed on so that the navigation mesh knows it too. A null body, from a
        // missing world or a height field that was not made, stops here.
        if (body != nullptr && m_navMesh != nullptr)
            m_navMesh->AddHeightFieldBody(body);
        return true;
    }
    case PhysicsGenTerrainHKXMsg::kID:
        // With no world there is nothing to generate and that counts as success; otherwise the
        // answer is the generator's own.
        return world == nullptr || world->GenTerrainHKX();
    case PhysicsGetHeightFieldSystemMsg::kID:
    {
        auto& get = static_cast<PhysicsGetHeightFieldSystemMsg&>(message);
        // Casts the addressed world itself instead of using game, so this is not tied to slot 0.
        if (auto* terrain = dynamic_cast<PeGameWorld*>(world); terrain != nullptr)
            get.system = terrain->GetHeightFieldSystem(true, get.flags, get.transform);
        return true;
    }
    case PhysicsGetHeightMsg::kID:
    {
        auto& height = static_cast<PhysicsGetHeightMsg&>(message);
        if (game == nullptr)
        {
            height.y = 0.0f;
            return true;
        }
        // The message's y is both the height asked from and the answer, so the ground goes into a
        // separate variable and replaces y only after the call. The code GetHeight also delivers
        // is not passed on here.
        float ground = 0.0f;
        int32_t code = 0;
        game->GetHeight(height.x, height.y, height.z, height.useRay, height.fromHigh, ground, code);
        height.y = ground;
        return true;
    }
    case PhysicsGetSurfaceTypeMsg::kID:
    {
        auto& surface = static_cast<PhysicsGetSurfaceTypeMsg&>(message);
        // The field starts at 1 in the message, so the missing world has to be reported by writing
        // 0.
        if (game == nullptr)
        {
            surface.surfaceType = 0;
            return true;
        }
        float ground = 0.0f;
        // Uses the same query as the height message, with the ray and the high start both switched
        // on; here the ground height is dropped and the code is kept.
        game->GetHeight(surface.x, surface.y, surface.z, true, true, ground, surface.surfaceType);
        return true;
    }
    case PhysicsFindEmptyLocationMsg::kID:
    {
        auto& find = static_cast<PhysicsFindEmptyLocationMsg&>(message);
        // findEmptyLocation returns true when it found a spot, so its answer is turned round for
        // the message's failed flag.
        find.failed = game != nullptr &&
                      !game->findEmptyLocation(find.position, find.radius, find.spread, find.result, false,
                                               find.randomStart, find.heightTolerance, find.collisionInfo);
        return true;
    }
    case PhysicsRaycastMsg::kID:
    {
        auto& ray = static_cast<PhysicsRaycastMsg&>(message);
        if (world == nullptr)
            return false;
        // A sender that supplies a memo gets the remembering variant, which works on that memo
        // directly. Both variants take the end point before the start; as the two have the same
        // type, swapping them compiles and reverses the ray.
        if (ray.memo != nullptr)
            return world->RaycastRemembered(ray.to, ray.from, ray.hitPoint, ray.hitNormal, ray.hitFraction,
                                            ray.hitObject, ray.hitCollisionInfo, ray.collisionInfo,
                                            *ray.memo);
        return world->Raycast(ray.to, ray.from, ray.hitPoint, ray.hitNormal, ray.hitFraction, ray.hitObject,
                              ray.hitCollisionInfo, ray.collisionInfo);
    }
    case PhysicsRaycastAllMsg::kID:
    {
        auto& ray = static_cast<PhysicsRaycastAllMsg&>(message);
        // The hits go into a list the sender owns, so without a list no ray is cast and the answer
        // is false.
        return world != nullptr && ray.hits != nullptr &&
               world->RaycastAll(ray.to, ray.from, *ray.hits, ray.collisionInfo);
    }
    case PhysicsCameraFrustumCollisionMsg::kID:
    {
        auto& frustum = static_cast<PhysicsCameraFrustumCollisionMsg&>(message);
        // Points and object list both belong to the sender and the list is passed by reference, so
        // each pointer is checked before the call.
        if (world != nullptr && frustum.points != nullptr && frustum.objects != nullptr)
            world->CameraFrustumCollision(frustum.points, *frustum.objects);
        return true;
    }
    case PhysicsCheckSphereAgainstBoxMsg::kID:
    {
        auto& check = static_cast<PhysicsCheckSphereAgainstBoxMsg&>(message);
        if (world != nullptr)
            check.overlaps =
                world->CheckSphereAgainstBox(check.points, check.center, check.radius, check.pointCount);
        return true;
    }
    case PhysicsGetPenetratingObjectsMsg::kID:
    {
        auto& query = static_cast<PhysicsGetPenetratingObjectsMsg&>(message);
        if (world != nullptr && query.collidable != nullptr && query.objects != nullptr)
            world->GetPenetratingObjects(*query.collidable, *query.objects);
        return true;
    }
    case PhysicsGetGravityMsg::kID:
        if (world != nullptr)
            world->GetGravity(static_cast<PhysicsGetGravityMsg&>(message).gravity);
        return true;
    case PhysicsIsPositionInBoundsMsg::kID:
        // False means either outside the bounds or no world at all; the sender cannot tell the two
        // apart.
        return world != nullptr &&
               world->IsPositionInBounds(static_cast<PhysicsIsPositionInBoundsMsg&>(message).position);
    case PhysicsIsCollisionEnabledMsg::kID:
    {
        auto& query = static_cast<PhysicsIsCollisionEnabledMsg&>(message);
        // The filter is checked apart from the world. Without one, enabled keeps the sender's
        // value, which is false by default.
        if (game != nullptr && game->GetGroupFilter() != nullptr)
            query.enabled = game->IsCollisionEnabled(query.infoA, query.infoB);
        return true;
    }
    case PhysicsGetCollisionMaskMsg::kID:
    {
        auto& query = static_cast<PhysicsGetCollisionMaskMsg&>(message);
        PeGroupFilter* filter = game != nullptr ? game->GetGroupFilter() : nullptr;
        if (filter != nullptr)
            query.mask = filter->GetGroupRow(static_cast<int32_t>(query.index));
        return true;
    }
    case PhysicsSetCanCollideMsg::kID:
    {
        const auto& set = static_cast<const PhysicsSetCanCollideMsg&>(message);
        if (game != nullptr)
            game->SetCanCollide(set.groupA, set.groupB, set.canCollide);
        return true;
    }
    case PhysicsIsVisualDebuggerConnectedMsg::kID:
    {
        auto& query = static_cast<PhysicsIsVisualDebuggerConnectedMsg&>(message);
        if (world != nullptr)
            query.connected = world->GetVisualDebuggerClientsSeen() != 0;
        return true;
    }
    case PhysicsSetVisualDebugRayCastsMsg::kID:
    {
        // Its own cast, so that ray drawing can be switched for the slot the message names.
        auto* rays = dynamic_cast<PeGameWorld*>(world);
        if (rays != nullptr)
            rays->SetDebugRayCasts(static_cast<const PhysicsSetVisualDebugRayCastsMsg&>(message).enabled);
        return true;
    }
    default:
        // 9007, 9008, 9031 and 9038-9041 are sent by nobody.
        return true;
    }
}

// Repeats the message for each world that has a debugger and skips the others. The answer is true
// even if nobody received it, so it says nothing about a connected client.
bool KYNPhysicsInterface::HandleDebuggerMessage(BaseMessage& message)
{
    for (auto& world : m_worlds)
    {
        hkVisualDebugger* debugger = world != nullptr ? world->GetVisualDebugger() : nullptr;
        if (debugger == nullptr)
            continue;
        if (message.msgID == PhysicsUpdateDebugCameraMsg::kID)
        {
            const auto& camera = static_cast<const PhysicsUpdateDebugCameraMsg&>(message);
            hkVisualDebugger::Camera view;
            view.from = ToKit(camera.from);
            view.to = ToKit(camera.to);
            view.up = ToKit(camera.up);
            view.nearPlane = camera.nearPlane;
            view.farPlane = camera.farPlane;
            view.fieldOfView = camera.fieldOfView;
            view.name = camera.name;
            debugger->updateCamera(view);
        }
        else if (message.msgID == PhysicsSetDebugColorMsg::kID)
        {
            const auto& color = static_cast<const PhysicsSetDebugColorMsg&>(message);
            // PackColor wants blue before green, as the message lists them; all arguments are
            // plain integers, so a wrong order would go unnoticed.
            debugger->setGeometryColor(PackColor(color.red, color.blue, color.green, color.alpha),
                                       color.geometryId, 0);
        }
        else
        {
            // Whatever is neither camera nor colour is read as a text message. A further id routed
            // here from iSendMessage needs its own branch above, or this cast would read the wrong
            // type.
            const auto& text = static_cast<const PhysicsDebugTextMsg&>(message);
            hkVisualDebugger::Text shown;
            shown.text = text.text;
            shown.position = ToKit(text.position);
            shown.color = PackColor(text.red, text.blue, text.green, text.alpha);
            debugger->displayText(shown);
        }
    }
    return true;
}
