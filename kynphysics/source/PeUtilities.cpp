/*
 * Rebuilds collision shapes at another scale or placement, converts rotations, and sends contact
 * messages and data queries. Shape work enters through TransformAndScaleShape, which takes lists
 * and their search trees apart and gives each single shape to ScaleShape; where that yields
 * nothing, the original shape is used in its place. Shapes are reference counted: a returned shape
 * carries one reference that belongs to the caller, and WrapShapeInTransform uses up the reference
 * it is given. The bounding box, contact message and data row helpers stand apart from this and
 * share no state with it.
 */
#include "kynphysics/PeUtilities.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/CollisionProximity.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/OffCollisionProximity.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeContactRecord.h"
#include "kynphysics/PeUserData.h"

#include "platform/physics/hkError.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexListShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpGeometryUtility.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kRotationTolerance = 0.001f;

bool HasRotation(const hkTransform& t)
{
    return !t.rotation.isApproximatelyEqual(hkRotation::getIdentity(), kRotationTolerance);
}

bool IsList(const hkpShape* shape)
{
    return shape->getType() == hkpShapeType::LIST || shape->getType() == hkpShapeType::CONVEX_LIST;
}

// The given transform with its translation scaled (and, for boxes and cylinders, its rotation cleaned up).
hkTransform ScaledPlacement(const hkTransform& t, float scale, bool renormalize)
{
    hkTransform out = t;
    // Offsets grow with the shapes, so the parts of a compound keep their relative places: an
    // offset of 2 at scale 3 becomes 6. The fourth component is not part of the position and is
    // cleared.
    out.translation = t.translation * scale;
    out.translation.w = 0.0f;
    if (renormalize)
        out.rotation.renormalize();
    return out;
}

// Hands the new shape's creation reference to a transform wrapper.
const hkpShape* PlaceNew(const hkpShape* shape, const hkTransform& placement)
{
    const hkpShape* wrapper = new hkpTransformShape(shape, placement);
    // The wrapper holds its own reference on the shape, so dropping this one leaves the wrapper as
    // its owner.
    shape->removeReference();
    return wrapper;
}

// Scales a convex hull by moving its planes and working out the corners again from them. Returns
// null when no corners result, which callers must take as "not scaled".
const hkpShape* ScaleConvexVertices(const hkpConvexVerticesShape& shape, float scale)
{
    const float r = shape.getRadius();
    std::vector<hkVector4> planes = shape.getPlaneEquations();
    // The distance is scaled without the radius, so the rounded skin keeps its thickness. With r =
    // 0.05 and w = -0.95 at scale 2, the sum is -1.0, doubled to -2.0, plus 0.05, giving -1.95.
    for (hkVector4& plane : planes)
        plane.w = (plane.w - r) * scale + r;
    const std::vector<hkVector4> vertices = hkpGeometryUtility::createVerticesFromPlaneEquations(planes);
    if (vertices.empty())
    {
        hkError::getInstance().report(
            PeUtilities::kShrinkWarningId,
            "hkpShapeShrinker has attempted to shrink a hkpConvexVerticesShape too far, and "
            "the resulting shape is invalid. The shape has not been modified.");
        return nullptr;
    }
    return new hkpConvexVerticesShape(vertices, planes, r);
}

// Does not return null: a shape that cannot be scaled comes back as itself, or wrapped if it has a
// placement. Either way the caller receives one reference.
const hkpShape* ScaleOne(const hkpShape* shape, float scale, const hkTransform& transform, bool placed)
{
    const hkpShape* result = PeUtilities::ScaleShape(shape, scale, placed ? &transform : nullptr);
    if (result != nullptr)
        return result;
    // The original still belongs to whoever passed it in, so a reference is added here, to be
    // returned to the caller or used up by the wrapper.
    shape->addReference();
    return placed ? PeUtilities::WrapShapeInTransform(shape, transform) : shape;
}
} // namespace

hkRotation PeUtilities::ConvertNiQuaternionToHkRotation(const NiQuaternion& q)
{
    hkRotation r;
    r.set(ConvertNiQuaternionToHkQuaternion(q));
    // A quaternion that is not quite of unit length gives a matrix with stretched axes, which this
    // brings back to a proper rotation.
    if (!r.isOrthonormal(0.001f))
        r.renormalize();
    return r;
}

NiQuaternion PeUtilities::ConvertHkRotationToNiQuaternion(const hkRotation& r)
{
    return ConvertHkQuaternionToNiQuaternion(r.getQuaternion());
}

// Returns the shape itself with one more reference if there is nothing to change, a plain wrapper
// if it is just moved, and rebuilt shapes if it is scaled. The shape passed in is not altered, and
// the caller owns one reference to the result in each case.
const hkpShape* PeUtilities::TransformAndScaleShape(const hkpShape* shape, float scale,
                                                    const hkTransform& transform)
{
    const bool rotation = HasRotation(transform);
    // The squared length is compared, so an offset shorter than about 0.000345 counts as none.
    const bool translation = transform.translation.lengthSquared3() > 1.1920929e-7f;
    // A scale of 1.000005 is still treated as 1, which avoids rebuilding shapes for rounding
    // noise.
    const bool scaled = std::fabs(scale - 1.0f) > 0.00001f;
    if (!scaled && !rotation && !translation)
    {
        shape->addReference();
        return shape;
    }
    if (!scaled)
    {
        // The packfile keeps its reference; the wrapper gets one of its own.
        shape->addReference();
        return WrapShapeInTransform(shape, transform);
    }

    // For a tree over a list, the work is done on the list's children and the tree's code is put
    // aside for the rebuild. A tree over another kind of collection is handled as a single shape.
    const hkpShape* list = shape;
    const hkpMoppCode* code = nullptr;
    if (shape->getType() == hkpShapeType::MOPP)
    {
        const auto* tree = static_cast<const hkpMoppBvTreeShape*>(shape);
        if (IsList(tree->getShapeCollection()))
        {
            list = tree->getShapeCollection();
            code = tree->getMoppCode();
        }
    }
    const bool placed = rotation || translation;
    std::vector<const hkpShape*> collected;
    if (IsList(list))
    {
        const auto* children = static_cast<const hkpShapeCollection*>(list);
        // One result is stored per child, in key order. The tree code refers to children by key,
        // so skipping or reordering one would make it point at the wrong shape.
        for (int32_t key = 0; key < children->getNumChildShapes(); ++key)
            collected.push_back(ScaleOne(children->getChildShape(key), scale, transform, placed));
    }
    else
    {
        collected.push_back(ScaleOne(shape, scale, transform, placed));
    }

    // Happens for a list without children, and is the one case here that returns null.
    if (collected.empty())
        return nullptr;
    // A single child needs neither a list nor a tree around it, and its reference passes straight
    // to the caller.
    if (collected.size() == 1)
        return collected.front();
    const bool convex = list->getType() == hkpShapeType::CONVEX_LIST;
    const int32_t count = static_cast<int32_t>(collected.size());
    const hkpShape* result =
        convex ? static_cast<const hkpShape*>(new hkpConvexListShape(collected.data(), count))
               : static_cast<const hkpShape*>(new hkpListShape(collected.data(), count));
    // The new list holds its own references to the children, so the ones gathered above are
    // dropped.
    for (const hkpShape* child : collected)
        child->removeReference();
    if (code != nullptr && !convex)
    {
        // The code is reused as it is; the tree refits itself to the scaled children.
        const hkpShape* tree = new hkpMoppBvTreeShape(result, code);
        // The tree now keeps the list alive, so the list's creation reference goes and the tree's
        // is what the caller gets.
        result->removeReference();
        result = tree;
    }
    return result;
}

// Uses up one reference to the shape, so a caller that wants to keep its own must add one first. A
// hull gets a convex wrapper and so still counts as convex, while other types get the general
// transform wrapper.
const hkpShape* PeUtilities::WrapShapeInTransform(const hkpShape* shape, const hkTransform& transform)
{
    const hkpShape* wrapper = nullptr;
    if (shape->getType() == hkpShapeType::CONVEX_VERTICES)
    {
        const auto* convex = static_cast<const hkpConvexVerticesShape*>(shape);
        // Without a noticeable rotation, the lighter wrapper that stores an offset alone is
        // enough.
        if (HasRotation(transform))
            wrapper = new hkpConvexTransformShape(convex, transform);
        else
            wrapper = new hkpConvexTranslateShape(
                convex,
                hkVector4(transform.translation.x, transform.translation.y, transform.translation.z, 0.0f));
    }
    else
    {
        wrapper = new hkpTransformShape(shape, transform);
    }
    shape->removeReference();
    return wrapper;
}

// Builds a new shape and leaves the old one untouched. The transform is given at the original
// scale, and its offset is scaled here together with the shape; null means no placement. A null
// result means the type is not handled or a hull shrank too far, and the caller has to choose a
// fallback.
const hkpShape* PeUtilities::ScaleShape(const hkpShape* shape, float scale, const hkTransform* transform)
{
    switch (shape->getType())
    {
    case hkpShapeType::SPHERE:
    {
        const auto* sphere = static_cast<const hkpSphereShape*>(shape);
        auto* scaled = new hkpSphereShape(sphere->getRadius() * scale);
        if (transform == nullptr)
            return scaled;
        const hkpShape* wrapper =
            new hkpConvexTransformShape(scaled, ScaledPlacement(*transform, scale, false));
        // The wrapper has its own reference to the sphere, so the creation reference is given up.
        scaled->removeReference();
        return wrapper;
    }
    case hkpShapeType::CYLINDER:
    {
        const auto* cylinder = static_cast<const hkpCylinderShape*>(shape);
        // Both end points and the radius are scaled, but the convex skin is set to the default
        // radius whatever the scale.
        const hkpShape* scaled =
            new hkpCylinderShape(cylinder->getVertex(0) * scale, cylinder->getVertex(1) * scale,
                                 cylinder->getCylinderRadius() * scale, hkConvexShapeDefaultRadius);
        return transform == nullptr ? scaled : PlaceNew(scaled, ScaledPlacement(*transform, scale, true));
    }
    case hkpShapeType::BOX:
    {
        const auto* box = static_cast<const hkpBoxShape*>(shape);
        // Half extents of (2, 1, 3.5) at scale 2 become (4, 2, 7), while the skin radius stays as
        // it was.
        const hkpShape* scaled = new hkpBoxShape(box->getHalfExtents() * scale, box->getRadius());
        return transform == nullptr ? scaled : PlaceNew(scaled, ScaledPlacement(*transform, scale, true));
    }
    case hkpShapeType::CONVEX_VERTICES:
    {
        const hkpShape* scaled =
            ScaleConvexVertices(*static_cast<const hkpConvexVerticesShape*>(shape), scale);
        // A failed hull must be passed back before any wrapping, because the wrapper code reads
        // the shape's type.
        if (scaled == nullptr || transform == nullptr)
            return scaled;
        // The wrapper function takes over the creation reference, so there is no release here.
        return WrapShapeInTransform(scaled, ScaledPlacement(*transform, scale, false));
    }
    case hkpShapeType::CONVEX_TRANSLATE:
    case hkpShapeType::CONVEX_TRANSFORM:
    case hkpShapeType::TRANSFORM:
    {
        const auto* wrapper = static_cast<const hkpPlacedChildShape*>(shape);
        // A shape that is already placed is flattened: its own placement is merged into the outer
        // one and the child is scaled directly, so nested wrappers end as one.
        hkTransform own = wrapper->getTransform();
        if (shape->getType() == hkpShapeType::CONVEX_TRANSLATE)
            own.rotation.setIdentity();
        hkTransform combined = own;
        if (transform != nullptr)
        {
            // The inner placement acts first, then the outer one. An inner offset of (1, 0, 0)
            // under an unrotated outer offset of (0, 2, 0) gives (1, 2, 0).
            combined.rotation = transform->rotation * own.rotation;
            combined.translation =
                transform->rotation.multiplyVector(own.translation) + transform->translation;
            combined.translation.w = 0.0f;
        }
        // The combined placement is still unscaled here. Scaling happens once, at the innermost
        // shape, where (1, 2, 0) at scale 2 becomes (2, 4, 0).
        return ScaleShape(wrapper->getChildShape(), scale, &combined);
    }
    default:
        return nullptr;
    }
}

void PeUtilities::GetBodyAabbCorners(const hkpRigidBody* body, bool worldSpace, float out[6])
{
    // Cleared first, so a missing body or shape leaves six zeros instead of old values.
    std::fill(out, out + 6, 0.0f);
    if (body == nullptr || body->getShape() == nullptr)
        return;
    hkAabb box;
    body->getShape()->getAabb(worldSpace ? body->getTransform() : hkTransform::getIdentity(), 0.0f, box);
    // The largest corner comes first and the smallest second, which readers of the array have to
    // follow.
    const float corners[6] = {box.m_max.x, box.m_max.y, box.m_max.z, box.m_min.x, box.m_min.y, box.m_min.z};
    std::copy(corners, corners + 6, out);
}

namespace
{
template <typename PhantomMsg, typename ProximityMsg>
void SendCollisionMessages(const std::vector<PeContactRecord>& records, KYNOBJID otherId,
                           const char* function)
{
    for (const PeContactRecord& record : records)
    {
        if (!record.notify)
            continue;
        // Asks whether the object still exists before building the real message; if the call
        // fails, this record is passed over and the loop goes on.
        KYNObjectExistsMsg exists;
        exists.objectID = record.objectId;
        if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, __FILE__, __LINE__,
                                                         function))
            continue;
        // The kind picks the message: proximity records go to the branch below, and other kinds go
        // here if they have an object id.
        if (record.objectId != 0 && record.kind != PeUserData::kProximity)
        {
            GameMsgWrapper<PhantomMsg> wrapper(record.objectId);
            // The recorded object is the receiver, so the message names the other party, both as
            // the object met and as the sender.
            wrapper.msg.objectID = otherId;
            wrapper.msg.phantomType = static_cast<uint32_t>(record.kind);
            wrapper.msg.phantomIndex = static_cast<uint32_t>(record.index);
            wrapper.msg.senderID = otherId;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, __FILE__, __LINE__,
                                                        function);
        }
        else if (record.kind == PeUserData::kProximity)
        {
            GameMsgWrapper<ProximityMsg> wrapper(record.objectId);
            wrapper.msg.objectID = otherId;
            wrapper.msg.proximityIndex = static_cast<uint32_t>(record.index);
            wrapper.msg.senderID = otherId;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, __FILE__, __LINE__,
                                                        function);
        }
    }
}
} // namespace

void PeUtilities::SendOnCollisionMessages(const std::vector<PeContactRecord>& began, KYNOBJID otherId)
{
    SendCollisionMessages<CollisionPhantom, CollisionProximity>(began, otherId,
                                                                "PeUtilities::SendOnCollisionMessages");
}

void PeUtilities::SendOffCollisionMessages(const std::vector<PeContactRecord>& ended, KYNOBJID otherId)
{
    SendCollisionMessages<OffCollisionPhantom, OffCollisionProximity>(
        ended, otherId, "PeUtilities::SendOffCollisionMessages");
}

// The query and its answer travel in the same message, so the row is read after the send succeeds.
// Returns null when the send fails.
const TMapTableColumns* PeUtilities::QueryDataRow(const char16_t* table, const char16_t* keyColumn,
                                                  int32_t key, bool reload)
{
    KYNMsg5001 query;
    query.tableName = table;
    query.keyColumn = keyColumn;
    query.key = key;
    query.reload = reload;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE))
        return nullptr;
    return query.row;
}
