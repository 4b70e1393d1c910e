#include "bricklib/ScenePicker.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/HingedElement.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"

#include <cmath>

namespace BRIK
{

namespace
{

constexpr float kSamePlaceTolerance = 0.0001f;

void Insert(BasicMultiset<Scene::PrimitiveElementWithDistance>& result, PrimitiveElement* element, float key,
            const Sphere& sphere)
{
    Scene::PrimitiveElementWithDistance found;
    found.element = element;
    found.key = key;
    found.sphere = sphere;
    result.insert(found);
}

// Whether the element's whole box lies strictly inside every plane.
bool BoxInside(const PickFrustum& frustum, const PrimitiveElement& element, const Matrix3D& world)
{
    const BoundingBox box = BoneBox(element);
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = world.TransformPoint(Vector3((i & 1) ? box.maximum.x : box.minimum.x,
                                                  (i & 2) ? box.maximum.y : box.minimum.y,
                                                  (i & 4) ? box.maximum.z : box.minimum.z));
    for (const Plane& plane : frustum.planes)
    {
        int positive = 0;
        for (const Vector3& corner : corners)
            if (plane.SignedDistance(corner) > 0.0f)
                ++positive;
        if (positive != 8)
            return false;
    }
    return true;
}

bool RayReaches(const Vector3& origin, const Vector3& direction, const Sphere& sphere)
{
    return DistanceSquaredToRay(origin, direction, sphere.centre) < sphere.radius * sphere.radius;
}

} // namespace

void Scene::RayPicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D&, const Sphere& sphere)
{
    Insert(result, element, DistanceSquared(origin, sphere.centre), sphere);
}

bool Scene::RayPicker::TestBoundingSphere(const Sphere& sphere)
{
    return RayReaches(origin, direction, sphere);
}

void Scene::HideAwareRayPicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                                      const Sphere& sphere)
{
    if (!element->hidden)
        RayPicker::VisitPrimitiveElement(element, world, sphere);
}

void Scene::ConePicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D&,
                                              const Sphere& sphere)
{
    Insert(result, element, DistanceSquared(cone.apex, sphere.centre), sphere);
}

void Scene::HideAwareConePicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                                       const Sphere& sphere)
{
    if (!element->hidden)
        ConePicker::VisitPrimitiveElement(element, world, sphere);
}

bool Scene::FrustumPicker::TestBoundingSphere(const Sphere& sphere)
{
    classification = frustum.Classify(sphere);
    return classification != PickFrustum::kOutside;
}

void Scene::FrustumPicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                                 const Sphere& sphere)
{
    if (classification == PickFrustum::kCrossing && !BoxInside(frustum, *element, world))
        return;
    if (classification == PickFrustum::kOutside)
        return;
    Insert(result, element, DistanceSquared(frustum.apex, sphere.centre), sphere);
}

void Scene::HideAwareFrustumPicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                                          const Sphere& sphere)
{
    if (!element->hidden)
        FrustumPicker::VisitPrimitiveElement(element, world, sphere);
}

bool Scene::SpherePicker::TestBoundingSphere(const Sphere& sphere)
{
    return query.Overlaps(sphere);
}

void Scene::PrimitiveSpherePicker::VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                                         const Sphere&)
{
    result.push_back(Pair<PrimitiveElement*, Matrix3D>(element, world));
}

bool Scene::HideAwareSamePlaceFeaturesPicker::TestBoundingSphere(const Sphere& sphere)
{
    return RayReaches(origin, direction, sphere);
}

void Scene::HideAwareSamePlaceFeaturesPicker::VisitPrimitiveElement(PrimitiveElement* element,
                                                                    const Matrix3D& world, const Sphere&)
{
    if (element->hidden)
        return;
    for (const RefPointer<ConnectionField>& field : element->connectionFields)
    {
        const Matrix3D fieldWorld = world * field->GetTransformation();
        float hit = 0.0f;
        uint32_t index = 0;
        Matrix3D featureTransform;
        if (!field->Pick(fieldWorld, origin, direction, best, hit, index, featureTransform))
            continue;
        const double difference = static_cast<double>(best) - static_cast<double>(hit);
        if (difference > 0.0 && std::fabs(difference) > static_cast<double>(kSamePlaceTolerance))
            result.clear();
        best = hit;
        Feature feature;
        feature.element = element;
        feature.field = field.Get();
        feature.index = index;
        feature.transform = featureTransform;
        result.push_back(feature);
    }
}

void Scene::Pick(Picker& picker)
{
    for (const RefPointer<HingedElement>& hinged : hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D rigidWorld;
            rigid->GetWorldTransform(rigidWorld);
            if (!picker.TestBoundingSphere(rigidWorld.TransformSphere(rigid->sphere)))
                continue;
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                const Matrix3D primitiveRigidWorld = rigidWorld * primitiveRigid->transformation;
                if (!picker.TestBoundingSphere(primitiveRigidWorld.TransformSphere(primitiveRigid->sphere)))
                    continue;
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    const Matrix3D world = primitiveRigidWorld * element->transform;
                    const Sphere sphere = world.TransformSphere(element->boundingSphere);
                    if (picker.TestBoundingSphere(sphere))
                        picker.VisitPrimitiveElement(element.Get(), world, sphere);
                }
            }
        }
}

void Scene::PickFromList(Picker& picker, const BasicArray<PrimitiveElement*>& elements)
{
    for (PrimitiveElement* element : elements)
    {
        if (element->GetScene() != this)
            continue;
        Matrix3D world;
        element->GetWorldTransform(world);
        const Sphere sphere = world.TransformSphere(element->boundingSphere);
        if (picker.TestBoundingSphere(sphere))
            picker.VisitPrimitiveElement(element, world, sphere);
    }
}

void Scene::RayPick(const Vector3& origin, const Vector3& direction,
                    BasicMultiset<PrimitiveElementWithDistance>& result)
{
    HideAwareRayPicker picker(origin, direction, result);
    Pick(picker);
}

void Scene::FrustumPick(const PickFrustum& frustum, BasicMultiset<PrimitiveElementWithDistance>& result)
{
    HideAwareFrustumPicker picker(frustum, result);
    Pick(picker);
}

} // namespace BRIK
