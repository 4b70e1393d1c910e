/*
 * Turns configuration keys, template rows and replicated numbers into the paths, sizes, bodies and
 * messages that physics components need. The functions keep no state: callers own the paths, sizes
 * and pathsSettled flag and pass them by reference. Configuration has to be read before the
 * template row, because ReadTemplateShape fills only values that are still zero. The shape number
 * chosen there then selects both the body in BuildPrimitiveBody and the rows in
 * WritePrimitiveShape.
 */
#include "PhysicsComponentShapes.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsSetDebugColorMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <cmath>
#include <memory>

namespace PhysicsComponentShapes
{
void CompletePhysicsPath(std::u16string& path)
{
    path = path.empty() ? std::u16string(u".hkx") : u"physics/" + path;
}

// Both spellings are accepted because the marker can be tested before or after CompletePhysicsPath
// has prefixed it.
bool IsNoPhysicsPath(const std::u16string& path)
{
    return path == u"NO_PHYSICS" || path == u"physics/NO_PHYSICS";
}

// An out-of-range size is replaced by the default, not moved to the nearest limit: 1300 becomes
// 2.0, while 1250 stays.
float ClampSize(float size, float smallest)
{
    return size < smallest || size > kLargestSize ? kDefaultSize : size;
}

// There is no upper limit. Zero and negative friction become 1.5, so a value set neither in the
// configuration nor in the row ends up there too.
float ClampFriction(float friction)
{
    return friction < kSmallestFriction ? kDefaultFriction : friction;
}

// Unknown types become 0, for which BuildPrimitiveBody makes nothing and returns false.
int32_t ClampShapeType(int32_t shapeType)
{
    return shapeType < 0 || shapeType > kLargestShapeType ? 0 : shapeType;
}

void ReadTemplateShape(const TMapTableColumns* row, const char16_t* table, float smallestSize, float& height,
                       float& radius, int32_t& shapeType, float& friction, int32_t& collisionGroup)
{
    // Zero means "not configured" for height, radius, shape type and friction alike, so a
    // configured value beats the row, but an explicit zero is replaced by it.
    if (height == 0.0f)
    {
        GetDBValueFloat(row, table, u"playerHeight", height);
    }
    if (radius == 0.0f)
    {
        GetDBValueFloat(row, table, u"playerRadius", radius);
    }
    // Read through a local and assigned unconditionally below: unlike the other values, a group
    // the caller already held never survives, and it becomes 0 when the row supplies none.
    int32_t group = 0;
    GetDBValueInt32(row, table, u"collisionGroup", group);
    if (shapeType == 0)
    {
        GetDBValueInt32(row, table, u"pcShapeType", shapeType);
    }
    if (friction == 0.0f)
    {
        GetDBValueFloat(row, table, u"friction", friction);
    }
    // Clamping comes last so that configured values are checked as well as those from the row.
    height = ClampSize(height, smallestSize);
    radius = ClampSize(radius, smallestSize);
    friction = ClampFriction(friction);
    shapeType = ClampShapeType(shapeType);
    collisionGroup = group;
}

void ReadPhysicsPath(const KynNameValue& config, std::u16string& physicsPath, bool& pathsSettled)
{
    if (config.HasKey(u"hkx_name"))
    {
        physicsPath = config.GetWString(u"hkx_name");
    }
    else if (!pathsSettled)
    {
        CompletePhysicsPath(physicsPath);
    }
    // Set in both branches. After an hkx_name has been taken, a later configuration without that
    // key leaves the path alone instead of prefixing it.
    pathsSettled = true;
}

void ReadBodyConfig(const KynNameValue& config, std::u16string& physicsPath, std::u16string* boundaryPath,
                    bool& pathsSettled, bool* userGenerated, float& height, float& radius, int32_t& shapeType,
                    float* friction)
{
    // Must be worked out before ReadPhysicsPath, which sets pathsSettled; computed afterwards it
    // would always be false and the boundary path would never get its folder.
    const bool completeBoundary = !pathsSettled && !config.HasKey(u"hkx_name");
    ReadPhysicsPath(config, physicsPath, pathsSettled);
    if (boundaryPath != nullptr && config.HasKey(u"hkx_name"))
    {
        boundaryPath->clear();
    }
    else if (boundaryPath != nullptr && completeBoundary && !boundaryPath->empty())
    {
        *boundaryPath = u"physics/" + *boundaryPath;
    }
    if (userGenerated != nullptr && config.HasKey(u"physicsUserGen"))
    {
        *userGenerated = config.GetBool(u"physicsUserGen");
    }
    if (config.HasKey(u"objHeight"))
    {
        height = config.GetFloat(u"objHeight");
    }
    if (config.HasKey(u"objRadius"))
    {
        radius = config.GetFloat(u"objRadius");
    }
    if (config.HasKey(u"shapeType"))
    {
        shapeType = config.GetInt32(u"shapeType");
    }
    if (friction != nullptr && config.HasKey(u"friction"))
    {
        *friction = config.GetFloat(u"friction");
    }
}

void FillPhysicsRequest(ResMgrRequestResourceMsg& request, KYNOBJID ownerID, const std::u16string& path,
                        const NiPoint3& position, const NiQuaternion& rotation, float scale)
{
    request.requesterID = ownerID;
    // The asset paths are plain ASCII; each character is narrowed to its low byte as the loader expects.
    request.fileName.assign(path.size(), '\0');
    for (size_t i = 0; i < path.size(); ++i)
    {
        request.fileName[i] = static_cast<char>(path[i]);
    }
    request.genericID = 0;
    ResMgrMsg11005& physics = request.physics;
    physics.positionX = position.x;
    physics.positionY = position.y;
    physics.positionZ = position.z;
    physics.rotationX = rotation.m_fX;
    physics.rotationY = rotation.m_fY;
    physics.rotationZ = rotation.m_fZ;
    physics.rotationW = rotation.m_fW;
    physics.scale = scale;
    physics.flag = 0;
}

// The answer comes back inside the message, so the handler has to fill it in before
// SendInterfaceMessage returns.
PeWorld* ZoneWorld(KYNInterfaceTable& table)
{
    PhysicsGetWorldMsg world;
    world.worldIndex = 0;
    table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &world, KYN_MSG_SITE);
    return world.world;
}

void SendDebugColor(KYNInterfaceTable& table, const hkpCollidable* collidable, int32_t red, int32_t green,
                    int32_t blue, int32_t alpha)
{
    PhysicsSetDebugColorMsg colour;
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
    colour.alpha = alpha;
    // On a 64-bit build only the low 32 bits of the address remain, so this number serves as a
    // label and cannot be turned back into a pointer.
    colour.geometryId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(collidable));
    table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &colour, KYN_MSG_SITE);
}

KYNOBJID OwnerID(const KYNGameObject* owner)
{
    return owner != nullptr ? owner->GetObjectID() : 0;
}

// The fallback is -1, while OwnerID falls back to 0.
int32_t OwnerTemplate(const KYNGameObject* owner)
{
    return owner != nullptr ? owner->GetTemplateID() : -1;
}

namespace
{
// Takes the unscaled size and multiplies: "Radius" 2 at scale 1.5 gives a second row, "Radius
// (after scaling)", of 3. At scale 1 the second row is left out.
void WriteSize(GFxValue& shape, const char* name, float size, float scale)
{
    shape.GetOrCreateMember(name).SetNumber(size);
    if (scale != 1.0f)
    {
        shape.GetOrCreateMember((std::string(name) + " (after scaling)").c_str()).SetNumber(size * scale);
    }
}

void WriteCorner(GFxValue& corner, const NiPoint3& point)
{
    corner.GetOrCreateMember("X").SetNumber(point.x);
    corner.GetOrCreateMember("Y").SetNumber(point.y);
    corner.GetOrCreateMember("Z").SetNumber(point.z);
}
} // namespace

void WritePrimitiveShape(GFxValue& shape, int32_t shapeType, float height, float radius, float scale)
{
    switch (shapeType)
    {
    case 1:
        shape.GetOrCreateMember("Shape Type").SetString("Box");
        WriteSize(shape, "Half extents length", radius, scale);
        break;
    case 2:
        shape.GetOrCreateMember("Shape Type").SetString("Cylinder");
        WriteSize(shape, "Height", height, scale);
        WriteSize(shape, "Radius", radius, scale);
        break;
    case 3:
        shape.GetOrCreateMember("Shape Type").SetString("Sphere");
        WriteSize(shape, "Radius", radius, scale);
        break;
    case 4:
        shape.GetOrCreateMember("Shape Type").SetString("Capsule");
        WriteSize(shape, "Height", height, scale);
        WriteSize(shape, "Radius", radius, scale);
        break;
    case 5:
        shape.GetOrCreateMember("Shape Type").SetString("Axis-aligned Bounding Box");
        WriteSize(shape, "Half extents length", radius, scale);
        break;
    default:
        shape.GetOrCreateMember("Shape Type").SetString("Other");
        break;
    }
}

// With a null owner nobody answers, and the rows are still written from the message's initial
// values.
void WriteMeasuredShape(GFxValue& shape, KYNGameObject* owner, float scale, bool radiusFromCorners)
{
    WriteMeasuredShape(
        shape,
        [owner](GameMessageBase& bounds)
        {
            if (owner != nullptr)
            {
                owner->iSendMessage(bounds);
            }
        },
        scale, radiusFromCorners);
}

void WriteMeasuredShape(GFxValue& shape, const std::function<void(GameMessageBase&)>& ask, float scale,
                        bool radiusFromCorners)
{
    GetBoundingInfo bounds;
    bounds.bGetCorners = true;
    bounds.bGetHeight = true;
    bounds.bGetRadius = true;
    ask(bounds);
    shape.GetOrCreateMember("Shape Type").SetString("HKX Shape (non-simple shape)");
    // Half the diagonal between the corners: a shape spanning 3 by 4 by 12 has a diagonal of 13
    // and reports a radius of 6.5.
    const float radius =
        radiusFromCorners ? (bounds.topCorner - bounds.botCorner).Length() * 0.5f : bounds.radius;
    // Measured sizes already include the scale, so this divides where WriteSize multiplies: a
    // measured height of 6 at scale 2 is shown as 3, and as 6 after scaling.
    if (scale == 1.0f)
    {
        shape.GetOrCreateMember("Height").SetNumber(bounds.height);
        shape.GetOrCreateMember("Radius").SetNumber(radius);
    }
    else
    {
        shape.GetOrCreateMember("Height").SetNumber(bounds.height / scale);
        shape.GetOrCreateMember("Height (after scaling)").SetNumber(bounds.height);
        shape.GetOrCreateMember("Radius").SetNumber(radius / scale);
        shape.GetOrCreateMember("Radius (after scaling)").SetNumber(radius);
    }
    WriteCorner(shape.GetOrCreateMember("Minimum Corner"), bounds.botCorner);
    WriteCorner(shape.GetOrCreateMember("Maximum Corner"), bounds.topCorner);
}

// Drops the height difference and takes the angle from the z axis. For a target at +5 on x from
// the origin, direction.z is 0, the angle is a quarter turn, and the quaternion has w and y of
// about 0.707.
NiQuaternion YawToward(const NiPoint3& position, const NiPoint3& target)
{
    NiPoint3 direction = target - position;
    direction.y = 0.0f;
    const float length = direction.Length();
    direction = length > 1e-6f ? direction / length : NiPoint3(0.0f, 0.0f, 0.0f);
    // Rounding can push a normalised component slightly past 1, where acos would return NaN, hence
    // the limits. acos gives only 0 to pi, so the x comparison below supplies the side: a target
    // at -5 on x negates the angle.
    float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, direction.z)));
    if (position.x > target.x)
    {
        angle = -angle;
    }
    NiQuaternion turn(std::cos(angle * 0.5f), 0.0f, std::sin(angle * 0.5f), 0.0f);
    turn.Normalize();
    return turn;
}

// Argument order differs by shape: the cylinder takes radius before height, the capsule height
// before radius, and both compile either way round. The sphere takes no rotation. Type 5 has rows
// in WritePrimitiveShape but no body here, so it returns false like type 0.
bool BuildPrimitiveBody(PeRigidBodyBase& body, int32_t shapeType, float radius, float height, float scale,
                        const NiPoint3& position, const NiQuaternion& rotation, uint32_t collisionInfo,
                        bool fixed)
{
    switch (shapeType)
    {
    case 1:
        return body.createBox(radius * scale, position, collisionInfo, fixed, false, rotation);
    case 2:
        return body.createCylinder(radius * scale, height * scale, position, collisionInfo, fixed, false,
                                   rotation);
    case 3:
        return body.createSphere(radius * scale, position, collisionInfo, fixed, false);
    case 4:
        return body.createCapsule(height * scale, radius * scale, position, collisionInfo, fixed, false,
                                  rotation);
    default:
        return false;
    }
}

// Ownership of the message moves to the table with the post, so the phantom flag has to be set
// beforehand.
void PostPhysicsReady(KYNInterfaceTable& table, const KYNGameObject& owner, bool phantom)
{
    auto ready = std::make_unique<GameMsgWrapper<PhysicsComponentReady>>(owner.GetObjectID());
    ready->msg.bPhantomPhysics = phantom;
    table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(ready), KYN_MSG_SITE);
}

void DeliverTransform(KYNGameObject& owner, const float transform[7])
{
    // All seven values are checked before either message goes out, so one bad rotation value also
    // holds back the position and the owner is never half updated.
    if (!AllFinite(transform, 7))
    {
        LogNonFinite(&owner, u"transform");
        return;
    }
    SetPosition position;
    position.pos = NiPoint3(transform[0], transform[1], transform[2]);
    owner.iSendMessage(position);
    SetRotation rotation;
    rotation.x = transform[3];
    rotation.y = transform[4];
    rotation.z = transform[5];
    rotation.w = transform[6];
    owner.iSendMessage(rotation);
}

// On failure the values read so far are already overwritten, so the caller must discard the array.
// Finiteness is left to AllFinite.
bool ReadFloats(BitStream& stream, float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!stream.Read(values[i]))
        {
            return false;
        }
    }
    return true;
}

bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
        {
            return false;
        }
    }
    return true;
}

// Accepts a null owner, which is logged as object 0 through OwnerID.
void LogNonFinite(const KYNGameObject* owner, const char16_t* what)
{
    GetKynLogger().LogF(3, u"Object %lld: replicated %s is not a number; dropped",
                        static_cast<long long>(OwnerID(owner)), what);
}
} // namespace PhysicsComponentShapes
