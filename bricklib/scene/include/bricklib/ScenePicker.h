#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMultiset.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Pair.h"
#include "bricklib/PickCone.h"
#include "bricklib/PickFrustum.h"
#include "bricklib/Scene.h"
#include "bricklib/Sphere.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class ConnectionField;
class PrimitiveElement;

// A primitive element found by a pick with its sort key (a squared distance); equal keys keep the order the
// traversal found them in.
struct Scene::PrimitiveElementWithDistance
{
    bool operator<(const PrimitiveElementWithDistance& other) const { return key < other.key; }

    PrimitiveElement* element = nullptr;
    float key = 0.0f;
    Sphere sphere{Vector3(0, 0, 0), 0.0f};
};

// A feature of a connection field hit by a ray, with the feature's transform in the field's coordinates.
struct Scene::Feature
{
    PrimitiveElement* element = nullptr;
    ConnectionField* field = nullptr;
    uint32_t index = 0;
    Matrix3D transform;
};

// The strategy of a spatial query: which world spheres may hold something wanted (culling at every level of
// the traversal) and what to do with a primitive element that passed. Pickers live on the stack of the
// operation that runs them; their results go to containers the caller owns.
class Scene::Picker
{
public:
    virtual void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                                       const Sphere& sphere) = 0;
    virtual bool TestBoundingSphere(const Sphere& sphere) = 0;
    // Whether every sphere around one the test passes passes too, so that a pick may skip what lies inside
    // a sphere the test refuses (the scene's pick index does).
    virtual bool CullsBySphere() const { return false; }
    // The sphere the test passes every sphere touching, when that is the whole test: the pick index then
    // asks its kept spheres directly.
    virtual const Sphere* QuerySphere() const { return nullptr; }

protected:
    virtual ~Picker() = default;
};

// Elements whose sphere the half line from the origin passes strictly through, nearest centre first.
class Scene::RayPicker : public Scene::Picker
{
public:
    bool CullsBySphere() const override { return true; }
    RayPicker(const Vector3& origin_, const Vector3& direction_,
              BasicMultiset<PrimitiveElementWithDistance>& result_)
        : origin(origin_), direction(direction_), result(result_)
    {
    }

    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
    bool TestBoundingSphere(const Sphere& sphere) override;

    Vector3 origin;
    Vector3 direction;
    BasicMultiset<PrimitiveElementWithDistance>& result;
};

class Scene::HideAwareRayPicker : public Scene::RayPicker
{
public:
    using RayPicker::RayPicker;
    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
};

// Elements whose sphere reaches into the cone, nearest to the apex first.
class Scene::ConePicker : public Scene::Picker
{
public:
    bool CullsBySphere() const override { return true; }
    ConePicker(const PickCone& cone_, BasicMultiset<PrimitiveElementWithDistance>& result_)
        : cone(cone_), result(result_)
    {
    }

    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
    bool TestBoundingSphere(const Sphere& sphere) override { return cone.Intersects(sphere); }

    PickCone cone;
    BasicMultiset<PrimitiveElementWithDistance>& result;
};

class Scene::HideAwareConePicker : public Scene::ConePicker
{
public:
    using ConePicker::ConePicker;
    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
};

// Elements lying wholly inside the four planes: a sphere inside is enough, a crossing one needs all eight
// corners of the element's box strictly inside.
class Scene::FrustumPicker : public Scene::Picker
{
public:
    bool CullsBySphere() const override { return true; }
    FrustumPicker(const PickFrustum& frustum_, BasicMultiset<PrimitiveElementWithDistance>& result_)
        : frustum(frustum_), result(result_)
    {
    }

    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
    // Keeps the classification for the visit of the same sphere's element.
    bool TestBoundingSphere(const Sphere& sphere) override;

    PickFrustum frustum;
    BasicMultiset<PrimitiveElementWithDistance>& result;
    int32_t classification = PickFrustum::kOutside;
};

class Scene::HideAwareFrustumPicker : public Scene::FrustumPicker
{
public:
    using FrustumPicker::FrustumPicker;
    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
};

// Elements whose sphere touches the query sphere (touching counts).
class Scene::SpherePicker : public Scene::Picker
{
public:
    bool CullsBySphere() const override { return true; }
    explicit SpherePicker(const Sphere& query_) : query(query_) {}

    bool TestBoundingSphere(const Sphere& sphere) final;
    const Sphere* QuerySphere() const final { return &query; }

    Sphere query;
};

// The candidates of the connection search: every touching element, hidden ones included, with its world
// transform, in traversal order.
class Scene::PrimitiveSpherePicker : public Scene::SpherePicker
{
public:
    PrimitiveSpherePicker(const Sphere& query_, BasicArray<Pair<PrimitiveElement*, Matrix3D>>& result_)
        : SpherePicker(query_), result(result_)
    {
    }

    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;

    BasicArray<Pair<PrimitiveElement*, Matrix3D>>& result;
};

// The features nearest along a ray: every field feature hit within 0.0001 of the best distance so far; best
// is the search limit going in and the distance of the kept features coming out.
class Scene::HideAwareSamePlaceFeaturesPicker : public Scene::Picker
{
public:
    bool CullsBySphere() const override { return true; }
    HideAwareSamePlaceFeaturesPicker(BasicArray<Feature>& result_, const Vector3& origin_,
                                     const Vector3& direction_, float limit)
        : result(result_), origin(origin_), direction(direction_), best(limit)
    {
        result.clear();
    }

    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override;
    bool TestBoundingSphere(const Sphere& sphere) override;

    BasicArray<Feature>& result;
    Vector3 origin;
    Vector3 direction;
    float best;
};

} // namespace BRIK
