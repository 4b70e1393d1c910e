#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkRotation.h"
#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <vector>

class hkpRigidBody;
struct PeContactRecord;
class hkpShape;

// Helpers every physics wrapper uses: conversions between engine and kit values, and the placement and
// scaling of packfile shapes so that one file serves objects of any size.
class PeUtilities
{
public:
    static constexpr uint32_t kShrinkWarningId = 0x447f32f6;

    static hkVector4 ConvertNiPoint3ToHkVector4(const NiPoint3& p) { return hkVector4(p.x, p.y, p.z, 0.0f); }
    static NiPoint3 ConvertHkVector4ToNiPoint3(const hkVector4& v) { return NiPoint3(v.x, v.y, v.z); }
    static hkQuaternion ConvertNiQuaternionToHkQuaternion(const NiQuaternion& q)
    {
        return hkQuaternion(q.GetX(), q.GetY(), q.GetZ(), q.GetW());
    }
    static NiQuaternion ConvertHkQuaternionToNiQuaternion(const hkQuaternion& q)
    {
        return NiQuaternion(q.w, q.x, q.y, q.z);
    }
    // Re-orthonormalised when the matrix is off by more than 0.001.
    static hkRotation ConvertNiQuaternionToHkRotation(const NiQuaternion& q);
    static NiQuaternion ConvertHkRotationToNiQuaternion(const hkRotation& r);

    // The shape scaled by the factor and placed by the transform; the caller owns one reference to the result
    // (which may be the given shape itself) and keeps its own reference to the given shape.
    static const hkpShape* TransformAndScaleShape(const hkpShape* shape, float scale,
                                                  const hkTransform& transform);
    // For each flagged record whose object exists: CollisionPhantom (CollisionProximity for a proximity
    // phantom) to the touched object, naming the other object; the Off twin sends the Off messages.
    static void SendOnCollisionMessages(const std::vector<PeContactRecord>& began, KYNOBJID otherId);
    static void SendOffCollisionMessages(const std::vector<PeContactRecord>& ended, KYNOBJID otherId);
    // The body's shape bounds, maximum corner first, at the body's placement or, with the flag clear, at the
    // identity; zeros without a body or shape.
    static void GetBodyAabbCorners(const hkpRigidBody* body, bool worldSpace, float out[6]);
    // Takes over the caller's reference to the shape.
    static const hkpShape* WrapShapeInTransform(const hkpShape* shape, const hkTransform& transform);
    // A new scaled shape, or null for kinds that cannot be scaled and hulls that collapse.
    static const hkpShape* ScaleShape(const hkpShape* shape, float scale, const hkTransform* transform);
    // A row of a game-data table through the game-object interface; null when nobody answers or no row.
    static const TMapTableColumns* QueryDataRow(const char16_t* table, const char16_t* keyColumn, int32_t key,
                                                bool reload);
};
