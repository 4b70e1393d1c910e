/*
 * Gives procedural render code its access to the renderer, the resource manager, the physics world
 * and other objects through the interface table. Texture requests are tracked by ticket in two
 * maps: the shared one leads from a ticket to its services, and mPending leads on to the callback.
 * Both entries are made before a request is sent and removed before the callback runs. Volume
 * bodies are owned here under handles that start at 1, so 0 can stand for failure.
 */
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"

#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpGeometryUtility.h"

#include <utility>

namespace
{
// The services whose texture requests are on their way, by ticket: a completion that arrives after its
// services are gone finds nothing.
std::map<uintptr_t, RenderPipeProceduralServices*>& PendingOwners()
{
    // Built on first use, so it exists no matter in which order other static objects are set up.
    static std::map<uintptr_t, RenderPipeProceduralServices*> owners;
    return owners;
}

uintptr_t sLastTicket = 0;
} // namespace

RenderPipeProceduralServices::RenderPipeProceduralServices(KYNInterfaceTable* table, KYNOBJID objectID,
                                                           ShaderKind kind)
    : mTable(table), mObjectID(objectID), mKind(kind)
{
}

RenderPipeProceduralServices::~RenderPipeProceduralServices()
{
    // The shared map holds plain pointers to this object, so its tickets must go before the object
    // does. Callbacks still waiting are dropped without being called.
    for (const auto& [ticket, done] : mPending)
    {
        PendingOwners().erase(ticket);
    }
    // The volume bodies leave the world with their wrappers.
}

// The meaning of renderMode depends on mKind: it is the mode beside a shader taken from
// renderPass, or the shader type itself, in which case renderPass is ignored. A null node, or one
// that is no NiNode, is skipped.
void RenderPipeProceduralServices::AddRenderObject(NiAVObject* node, int32_t renderMode, int32_t renderPass)
{
    auto* root = NiDynamicCast<NiNode>(node);
    if (root == nullptr)
    {
        return;
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = root;
    if (mKind == ShaderKind::RenderPass)
    {
        add->shaderType = renderPass;
        add->mode = renderMode;
    }
    else
    {
        add->shaderType = renderMode;
    }
    add->objectID = mObjectID;
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(add), KYN_MSG_SITE);
}

void RenderPipeProceduralServices::RemoveRenderObject(NiAVObject* node)
{
    auto* root = NiDynamicCast<NiNode>(node);
    if (root == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = root;
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(remove), KYN_MSG_SITE);
}

void RenderPipeProceduralServices::RequestTexture(const std::u16string& fileName, TextureDone done)
{
    // The request carries this number instead of the object's address, so a late completion can be
    // looked up without touching a destroyed object. Counting up before use makes 1 the first
    // ticket.
    const uintptr_t ticket = ++sLastTicket;
    // Kept before the send: a resource manager may complete at once.
    mPending.emplace(ticket, std::move(done));
    PendingOwners().emplace(ticket, this);
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(fileName);
    request.completion = &RenderPipeProceduralServices::OnTextureLoaded;
    request.completionContext = reinterpret_cast<void*>(ticket);
    if (!TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        // Nobody took the request: the texture will not come.
        const auto it = mPending.find(ticket);
        // The entry may be gone already if the completion ran during the send; looking again keeps
        // the callback from being called twice.
        if (it != mPending.end())
        {
            TextureDone none = std::move(it->second);
            mPending.erase(it);
            PendingOwners().erase(ticket);
            none(nullptr);
        }
    }
}

void RenderPipeProceduralServices::OnTextureLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    const auto ticket = reinterpret_cast<uintptr_t>(request->completionContext);
    const auto owner = PendingOwners().find(ticket);
    if (owner == PendingOwners().end())
    {
        return;
    }
    RenderPipeProceduralServices& services = *owner->second;
    // Removed at the first completion, so a second one for the same ticket finds no owner and
    // returns.
    PendingOwners().erase(owner);
    const auto it = services.mPending.find(ticket);
    if (it == services.mPending.end())
    {
        return;
    }
    // The callback is taken out and its entry erased before the call. It may therefore request
    // another texture or destroy the services, as nothing here uses them afterwards.
    TextureDone done = std::move(it->second);
    services.mPending.erase(it);
    NiTexture* texture = request->texture;
    // The texture may come inside a texturing property instead, whose base texture is then used.
    // If neither is there, the callback gets null.
    if (texture == nullptr && request->texturingProperty)
    {
        texture = request->texturingProperty->GetBaseTexture();
    }
    done(texture);
}

// Builds a collision body from a ground outline raised along y and returns its handle, or 0 when
// there is no world, no convex geometry or no body.
uint32_t RenderPipeProceduralServices::CreateVolumeShape(const std::vector<NiPoint3>& hull, float height)
{
    PhysicsGetWorldMsg world;
    world.worldIndex = 0;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &world, KYN_MSG_SITE);
    if (world.world == nullptr)
    {
        return 0;
    }
    std::vector<hkVector4> cloud;
    cloud.reserve(hull.size() * 2);
    for (const NiPoint3& point : hull)
    {
        // Each outline point enters at the bottom and at the top: (1, 0, 2) with height 3 gives
        // (1, 0, 2) and (1, 3, 2), so four points make a cloud of eight.
        cloud.emplace_back(point.x, point.y, point.z);
        cloud.emplace_back(point.x, point.y + height, point.z);
    }
    std::vector<hkVector4> vertices;
    std::vector<hkVector4> planes;
    if (!hkpGeometryUtility::createConvexGeometry(cloud, vertices, planes))
    {
        return 0;
    }
    auto body = std::make_unique<PeRigidBodyBase>();
    body->Init(world.world, mObjectID);
    // The body sits at the origin without rotation, so the hull points are taken as world
    // coordinates.
    if (!body->createRigidBodyFromShape(
            new hkpConvexVerticesShape(vertices, planes, hkConvexShapeDefaultRadius),
            NiPoint3(0.0f, 0.0f, 0.0f), kVolumeCollisionInfo, true, true, NiQuaternion::IDENTITY))
    {
        return 0;
    }
    // Counted up only after success, so failed attempts use no handle, and handles of released
    // volumes are not given out again.
    const uint32_t shape = ++mLastVolume;
    mVolumes.emplace(shape, std::move(body));
    return shape;
}

// Erasing the entry destroys the body. A handle of 0, or one released before, is not found and
// changes nothing.
void RenderPipeProceduralServices::ReleaseVolumeShape(uint32_t shape)
{
    const auto it = mVolumes.find(shape);
    if (it == mVolumes.end())
    {
        return;
    }
    mVolumes.erase(it);
}

// The map keeps ownership, so the pointer is valid until the volume is released or the services
// are destroyed. An unknown handle gives null.
const PeRigidBodyBase* RenderPipeProceduralServices::GetVolumeBody(uint32_t shape) const
{
    const auto it = mVolumes.find(shape);
    return it != mVolumes.end() ? it->second.get() : nullptr;
}

// Returns false, with both outputs untouched, when the position request fails. A failed bounds
// request still counts as success and gives a radius of 0.
bool RenderPipeProceduralServices::GetObjectGround(uint64_t objectID, NiPoint3& position, float& radius)
{
    KYNInterfaceTable& table = TableOrProcess(mTable);
    GameMsgWrapper<GetPosition> where(static_cast<KYNOBJID>(objectID));
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &where, KYN_MSG_SITE))
    {
        return false;
    }
    position = where.msg.pos;
    GameMsgWrapper<GetBoundingInfo> bounds(static_cast<KYNOBJID>(objectID));
    bounds.msg.bGetRadius = true;
    radius =
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &bounds, KYN_MSG_SITE) ? bounds.msg.radius : 0.0f;
    return true;
}
