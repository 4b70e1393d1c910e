/*
 * Lets content held in one scene be dragged against another until it snaps onto a connection
 * there. A placement is opened with the held scene and an optional grip, SnapAlongRay then turns a
 * ray and a proposed transform into a joined placement, and closing it releases the held scene and
 * the physics probe. SnapAlongRay first tries to stay on a held axle or slider joint and then
 * searches around the grips. An accepted answer is kept in currentPlacement, where the next call
 * starts.
 */
#include "bricklib/Scene.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Plane.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/ScenePicker.h"

#include <cmath>

namespace BRIK
{

// A grip that is not among content's elements leaves the index at 0, so the first element acts as
// the grip. singleGrip counts only together with a non-null grip; otherwise SnapAlongRay may go
// through all the held elements.
void Scene::BeginPlacement(Scene* content, PrimitiveElement* grip, bool singleGrip)
{
    if (content != placementScene.Get())
        placementScene = content;
    rejectedPlacements.clear();
    acceptedPlacements.clear();
    if (physicsScene && content && content->physicsScene)
        physicsScene->CreateProbe(content->physicsScene.Get());
    currentPlacement.Clear();
    placementGripIndex = 0;
    placementSingleGrip = grip != nullptr && singleGrip;
    if (grip && content)
        for (uint32_t i = 0; i < content->primitiveElements.size(); ++i)
            if (content->primitiveElements[i].Get() == grip)
            {
                placementGripIndex = i;
                break;
            }
}

void Scene::EndPlacement()
{
    if (physicsScene)
        physicsScene->DestroyProbe();
    placementScene = nullptr;
    rejectedPlacements.clear();
    acceptedPlacements.clear();
}

namespace
{

// The content transform that puts the held field, of its element at elementWorld, at the snapped frame.
Matrix3D ContentTransformFor(const Matrix3D& snapped, const Matrix3D& elementWorld,
                             const ConnectionField& field)
{
    // Solves T * elementWorld * field = snapped for T. With plain shifts along one axis, an
    // element at 10 with its field at 2 and a snapped frame at 50 gives T = 50 - 12 = 38, which
    // carries the field from 12 to 50.
    Matrix3D inverse;
    inverse.Invert(elementWorld * field.GetTransformation());
    return snapped * inverse;
}

bool FollowsAlong(const ConnectionField& field)
{
    return field.GetFamily() == ConnectionFieldFamily::Axle ||
           field.GetFamily() == ConnectionFieldFamily::Slider;
}

} // namespace

bool Scene::SnapAlongRay(const Vector3& origin, const Vector3& direction, const Matrix3D& transform,
                         float reach, ConnectionResult& result)
{
    Scene* held = placementScene.Get();
    if (!held || held->hingedElements.empty())
        return false;
    // Every snap tried below picks this scene, which stays where it is meanwhile.
    PickSession session(*this);
    const uint32_t elementCount = static_cast<uint32_t>(held->primitiveElements.size());
    PrimitiveElement* grip =
        placementGripIndex < elementCount ? held->primitiveElements[placementGripIndex].Get() : nullptr;

    // A held field on an axle or slider stays on it and follows the ray along it.
    if (const uint32_t n = static_cast<uint32_t>(currentPlacement.connections.size()); n > 0)
    {
        // The first joint of the gripped element is tried first and the rest follow in a wrap:
        // with n = 3 and start = 2 the order is 2, 0, 1.
        uint32_t start = 0;
        for (uint32_t i = 0; i < n; ++i)
            if (currentPlacement.connections[i].elementA == grip ||
                currentPlacement.connections[i].elementB == grip)
            {
                start = i;
                break;
            }
        // The search below runs placement tests that may rewrite the current placement.
        const BasicArray<PrimitiveConnectionInfo> joints = currentPlacement.connections;
        for (uint32_t j = 0; j < n; ++j)
        {
            const PrimitiveConnectionInfo& joint = joints[(start + j) % n];
            // A joint may name the held side as A or as B, so the element's scene decides. A null
            // elementA counts as the scene side and is then rejected by the check below.
            const bool heldIsA = joint.elementA && joint.elementA->GetScene() == held;
            PrimitiveElement* heldElement = heldIsA ? joint.elementA : joint.elementB;
            ConnectionField* heldField = heldIsA ? joint.fieldA : joint.fieldB;
            PrimitiveElement* sceneElement = heldIsA ? joint.elementB : joint.elementA;
            ConnectionField* sceneField = heldIsA ? joint.fieldB : joint.fieldA;
            if (!heldElement || !heldField || !sceneElement || !sceneField || !FollowsAlong(*heldField))
                continue;
            Matrix3D heldWorld;
            heldElement->GetWorldTransform(heldWorld);
            Matrix3D sceneWorld;
            sceneElement->GetWorldTransform(sceneWorld);
            float distance = 0.0f;
            Matrix3D snapped;
            const BRIK::ConnectionResult answer =
                sceneField->Snap(sceneWorld * sceneField->GetTransformation(), *heldField,
                                 transform * heldWorld * heldField->GetTransformation(), origin, direction,
                                 reach, distance, snapped);
            if (!IsJoined(answer))
                continue;
            ConnectionResult tried;
            // A snap alone is not enough: the content must also fit there and make at least one
            // connection. Otherwise the next joint is tried, and after the last one the full
            // search starts.
            if (CanInsertClickStickContent(ContentTransformFor(snapped, heldWorld, *heldField), tried) &&
                !tried.connections.empty())
            {
                result = tried;
                currentPlacement = tried;
                return true;
            }
        }
    }

    BoundingBox box;
    held->GetBoundingBox(box, true);
    const Vector3 centre = (box.minimum + box.maximum) * 0.5f;
    const Plane eye = Plane::FromNormalAndPoint(direction, origin);
    float bestRefusedDepth = BoundingBox::kLargest;
    bool haveFallback = false;
    Matrix3D fallback;
    currentPlacement.Clear();
    const uint32_t grips = placementSingleGrip ? 1u : elementCount;
    // Guards the modulo below, which a single grip would otherwise run with a divisor of 0.
    if (elementCount == 0)
        return false;

    for (uint32_t i = 0; i < grips; ++i)
    {
        // Starts at the gripped element and wraps: index 2 of 5 gives 2, 3, 4, 0, 1. A later grip
        // has its turn only when the earlier ones found no joined placement.
        PrimitiveElement* g = held->primitiveElements[(placementGripIndex + i) % elementCount].Get();
        Matrix3D gripWorld;
        g->GetWorldTransform(gripWorld);
        const Sphere sphere = (transform * gripWorld).TransformSphere(g->boundingSphere);
        Vector3 axis = sphere.centre - origin;
        // Opens the cone by the sphere's radius at its centre's distance: radius 1 at distance 1
        // gives atan(1), or 45 degrees. The length must be read before Normalize changes it.
        const float halfAngle = std::atan(sphere.radius / axis.Length());
        axis.Normalize();
        BasicMultiset<PrimitiveElementWithDistance> picked;
        HideAwareConePicker picker(PickCone(origin, axis, halfAngle), picked);
        Pick(picker);

        for (const PrimitiveElementWithDistance& hit : picked)
        {
            PrimitiveElement* p = hit.element;
            Matrix3D pickedWorld;
            p->GetWorldTransform(pickedWorld);
            float limit = reach;
            bool answered = false;
            ConnectionResult answer;
            for (const RefPointer<ConnectionField>& x : g->connectionFields)
            {
                const Matrix3D heldFrame = transform * gripWorld * x->GetTransformation();
                for (const RefPointer<ConnectionField>& w : p->connectionFields)
                {
                    if (!w->IsCompatible(*x))
                        continue;
                    float distance = 0.0f;
                    Matrix3D snapped;
                    if (!IsJoined(w->Snap(pickedWorld * w->GetTransformation(), *x, heldFrame, origin, axis,
                                          limit, distance, snapped)))
                        continue;
                    const Matrix3D candidate = ContentTransformFor(snapped, gripWorld, *x);
                    ConnectionResult tried;
                    if (CanInsertClickStickContent(candidate, tried))
                    {
                        // Content that fits without connecting is neither an answer nor a refusal,
                        // so limit and fallback stay as they were.
                        if (tried.connections.empty())
                            continue;
                        answer = tried;
                        answered = true;
                        // Later field pairs on this hit get the accepted distance as their reach:
                        // after a snap at 40, a reach of 100 becomes 40.
                        limit = distance;
                    }
                    else if (!answered)
                    {
                        // Of the refused candidates, the one whose content centre has the smallest
                        // signed distance from the plane through the ray's origin is remembered
                        // across hits and grips; on a tie the earlier one stays.
                        const float depth = eye.SignedDistance(candidate.TransformPoint(centre));
                        if (depth < bestRefusedDepth)
                        {
                            bestRefusedDepth = depth;
                            fallback = candidate;
                            haveFallback = true;
                        }
                    }
                }
            }
            if (answered)
            {
                currentPlacement = answer;
                result = answer;
                return true;
            }
        }
    }
    // A refused position is handed back through the transformation alone, so the caller must go by
    // the return value to tell it from a joined placement.
    if (haveFallback)
        result.transformation = fallback;
    return false;
}

} // namespace BRIK
