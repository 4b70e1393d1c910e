#include "bricklib/ScenePicker.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/HingedElement.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"
#include "ScenePickIndex.h"

#include <algorithm>
#include <array>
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

// The picks of a session that walk the structure before the index is made: making it costs about as much.
constexpr int32_t kPlainPicks = 4;

// Elements added during a session past which, once they also outnumber the ordered ones, the index is made
// anew.
constexpr uint32_t kAddedBeforeRemaking = 32;

// A kept sphere reaches a little beyond the element's, so that the rounding of a structure change (a
// merge expresses the same world transform through other matrices) never leaves an element outside it.
Sphere Widened(const Sphere& sphere)
{
    return Sphere(sphere.centre, sphere.radius * 1.0001f + 0.001f);
}

// The position of the child in its parent's list: the one it had the last time when it is still there,
// else searched from the end, where new children arrive; false when the parent does not list it.
template <class Child> bool PositionIn(const BasicArray<RefPointer<Child>>& list, Child* child, uint32_t& out)
{
    const uint32_t hint = child->pickOrderHint;
    if (hint < list.size() && list[hint].Get() == child)
    {
        out = hint;
        return true;
    }
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].Get() == child)
        {
            child->pickOrderHint = static_cast<uint32_t>(i);
            out = static_cast<uint32_t>(i);
            return true;
        }
    return false;
}

// Where the plain traversal meets the element: the positions of its hinged, rigid and primitive rigid
// element and its own; false when the traversal does not reach it.
bool TraversalPosition(Scene& scene, PrimitiveElement* element, std::array<uint32_t, 4>& out)
{
    PrimitiveRigidElement* primitiveRigid = element->primitiveRigidElement;
    RigidElement* rigid = primitiveRigid ? primitiveRigid->rigidElement : nullptr;
    HingedElement* hinged = rigid ? rigid->hingedElement : nullptr;
    return hinged && hinged->scene == &scene && PositionIn(scene.hingedElements, hinged, out[0]) &&
           PositionIn(hinged->rigidElements, rigid, out[1]) &&
           PositionIn(rigid->primitiveRigidElements, primitiveRigid, out[2]) &&
           PositionIn(primitiveRigid->primitiveElements, element, out[3]);
}

// Interleaved bits of the three coordinates, 10 bits each, over the box of all centres.
uint32_t MortonKey(const Vector3& point, const Vector3& minimum, const Vector3& scale)
{
    const auto spread = [](float value)
    {
        uint32_t x = static_cast<uint32_t>(std::clamp(value, 0.0f, 1023.0f));
        x = (x | (x << 16)) & 0x030000FFu;
        x = (x | (x << 8)) & 0x0300F00Fu;
        x = (x | (x << 4)) & 0x030C30C3u;
        x = (x | (x << 2)) & 0x09249249u;
        return x;
    };
    return spread((point.x - minimum.x) * scale.x) | (spread((point.y - minimum.y) * scale.y) << 1) |
           (spread((point.z - minimum.z) * scale.z) << 2);
}

// A sphere around the spheres of the records (a member sphere each): centred on the box around them, reaching
// the farthest, widened against rounding.
template <class Record> Sphere Around(const Record* records, uint32_t count)
{
    Vector3 minimum = records[0].sphere.centre, maximum = minimum;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Sphere& s = records[i].sphere;
        minimum =
            Vector3(std::min(minimum.x, s.centre.x - s.radius), std::min(minimum.y, s.centre.y - s.radius),
                    std::min(minimum.z, s.centre.z - s.radius));
        maximum =
            Vector3(std::max(maximum.x, s.centre.x + s.radius), std::max(maximum.y, s.centre.y + s.radius),
                    std::max(maximum.z, s.centre.z + s.radius));
    }
    const Vector3 centre = (minimum + maximum) * 0.5f;
    float radius = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        radius = std::max(radius, Distance(centre, records[i].sphere.centre) + records[i].sphere.radius);
    return Widened(Sphere(centre, radius));
}

// Entries or chunks per chunk of the pick index: a chunk the query reaches costs a few tests to walk, and a
// tree over 2,000 elements is four levels deep.
constexpr uint32_t kFanOut = 8;

// The box around the spheres of the records (a member sphere each).
template <class Record> void BoxAround(const Record* records, uint32_t count, Vector3& low, Vector3& high)
{
    low = high = records[0].sphere.centre;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Sphere& s = records[i].sphere;
        low = Vector3(std::min(low.x, s.centre.x - s.radius), std::min(low.y, s.centre.y - s.radius),
                      std::min(low.z, s.centre.z - s.radius));
        high = Vector3(std::max(high.x, s.centre.x + s.radius), std::max(high.y, s.centre.y + s.radius),
                       std::max(high.z, s.centre.z + s.radius));
    }
}

// The same around boxes of chunks.
template <class Chunk> void BoxAroundBoxes(const Chunk* chunks, uint32_t count, Vector3& low, Vector3& high)
{
    low = chunks[0].low;
    high = chunks[0].high;
    for (uint32_t i = 1; i < count; ++i)
    {
        low = Vector3(std::min(low.x, chunks[i].low.x), std::min(low.y, chunks[i].low.y),
                      std::min(low.z, chunks[i].low.z));
        high = Vector3(std::max(high.x, chunks[i].high.x), std::max(high.y, chunks[i].high.y),
                       std::max(high.z, chunks[i].high.z));
    }
}

// Whether the sphere reaches into the box; the reach is widened against rounding, so that a sphere touching
// one inside the box always passes.
bool ReachesBox(const Sphere& sphere, const Vector3& low, const Vector3& high)
{
    const auto gap = [](float value, float from, float to)
    { return value < from ? from - value : (value > to ? value - to : 0.0f); };
    const float x = gap(sphere.centre.x, low.x, high.x);
    const float y = gap(sphere.centre.y, low.y, high.y);
    const float z = gap(sphere.centre.z, low.z, high.z);
    const float reach = sphere.radius * 1.0001f + 0.001f;
    return x * x + y * y + z * z <= reach * reach;
}

// Widens the sphere to hold the other: the smallest sphere around both, widened against rounding.
void Grow(Sphere& sphere, const Sphere& other)
{
    const Vector3 offset = other.centre - sphere.centre;
    const float distance = offset.Length();
    if (distance + other.radius <= sphere.radius)
        return;
    if (distance + sphere.radius <= other.radius)
    {
        sphere = other;
        return;
    }
    const float radius = (distance + sphere.radius + other.radius) * 0.5f;
    const Vector3 centre = sphere.centre + offset * ((radius - sphere.radius) / distance);
    sphere = Widened(Sphere(centre, radius));
}

} // namespace

Scene::PickIndex::PickIndex(Scene& scene)
{
    // Only the spheres' centres move with the transforms: three point transforms an element instead of the
    // matrix products (the kept spheres are widened, and the picks test the exact ones).
    for (const RefPointer<HingedElement>& hinged : scene.hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D rigidWorld;
            rigid->GetWorldTransform(rigidWorld);
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    const Vector3 centre =
                        rigidWorld.TransformPoint(primitiveRigid->transformation.TransformPoint(
                            element->transform.TransformPoint(element->boundingSphere.centre)));
                    m_entries.push_back(
                        {element.Get(), Widened(Sphere(centre, element->boundingSphere.radius))});
                }
        }
    if (m_entries.empty())
        return;
    // Neighbours share a chunk: the entries go in the order of a curve that keeps near points near.
    Vector3 minimum = m_entries[0].sphere.centre, maximum = minimum;
    for (const Entry& entry : m_entries)
    {
        minimum =
            Vector3(std::min(minimum.x, entry.sphere.centre.x), std::min(minimum.y, entry.sphere.centre.y),
                    std::min(minimum.z, entry.sphere.centre.z));
        maximum =
            Vector3(std::max(maximum.x, entry.sphere.centre.x), std::max(maximum.y, entry.sphere.centre.y),
                    std::max(maximum.z, entry.sphere.centre.z));
    }
    // One scale for the three axes, so that a run of the curve is a compact piece of the scene however flat
    // the scene is (a wall).
    const float extent = std::max({maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z});
    const float uniform = extent > 0.0f ? 1023.0f / extent : 0.0f;
    const Vector3 scale(uniform, uniform, uniform);
    BasicArray<std::pair<uint32_t, uint32_t>> keys;
    keys.reserve(m_entries.size());
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        keys.emplace_back(MortonKey(m_entries[i].sphere.centre, minimum, scale), i);
    std::sort(keys.begin(), keys.end());
    BasicArray<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& key : keys)
        sorted.push_back(m_entries[key.second]);
    m_entries = std::move(sorted);
    m_ordered = static_cast<uint32_t>(m_entries.size());
    m_orderedTree.Build(m_entries, 0, m_ordered);
}

void Scene::PickIndex::Tree::Build(const BasicArray<Entry>& entries, uint32_t first, uint32_t count)
{
    levels.clear();
    if (count == 0)
        return;
    levels.emplace_back();
    for (uint32_t run = first; run < first + count; run += kFanOut)
    {
        const uint32_t size = std::min(kFanOut, first + count - run);
        Chunk chunk{Around(entries.data() + run, size), {}, {}, run, size};
        BoxAround(entries.data() + run, size, chunk.low, chunk.high);
        levels[0].push_back(chunk);
    }
    while (levels.back().size() > kFanOut)
        levels.push_back(LevelAbove(levels.back()));
}

BasicArray<Scene::PickIndex::Chunk> Scene::PickIndex::Tree::LevelAbove(const BasicArray<Chunk>& below)
{
    BasicArray<Chunk> above;
    const uint32_t size = static_cast<uint32_t>(below.size());
    for (uint32_t run = 0; run < size; run += kFanOut)
    {
        const uint32_t count = std::min(kFanOut, size - run);
        Chunk chunk{Around(below.data() + run, count), {}, {}, run, count};
        BoxAroundBoxes(below.data() + run, count, chunk.low, chunk.high);
        above.push_back(chunk);
    }
    return above;
}

void Scene::PickIndex::CollectTouching(const Sphere& query, BasicArray<PrimitiveElement*>& out) const
{
    const auto chunkTest = [&query](const Chunk& chunk) { return ReachesBox(query, chunk.low, chunk.high); };
    const auto entryTest = [&query](const Sphere& sphere) { return query.Overlaps(sphere); };
    m_orderedTree.Collect(chunkTest, entryTest, m_entries, out);
    m_addedTree.Collect(chunkTest, entryTest, m_entries, out);
}

void Scene::PickIndex::Tree::Append(uint32_t entry, const Sphere& kept)
{
    const Vector3 keptLow = kept.centre - Vector3(kept.radius, kept.radius, kept.radius);
    const Vector3 keptHigh = kept.centre + Vector3(kept.radius, kept.radius, kept.radius);
    const auto single = [&](uint32_t child) { return Chunk{kept, keptLow, keptHigh, child, 1}; };
    const auto grow = [&](Chunk& chunk)
    {
        Grow(chunk.sphere, kept);
        chunk.low = Vector3(std::min(chunk.low.x, keptLow.x), std::min(chunk.low.y, keptLow.y),
                            std::min(chunk.low.z, keptLow.z));
        chunk.high = Vector3(std::max(chunk.high.x, keptHigh.x), std::max(chunk.high.y, keptHigh.y),
                             std::max(chunk.high.z, keptHigh.z));
    };
    uint32_t child = entry;
    for (size_t level = 0;; ++level)
    {
        if (level == levels.size())
        {
            // The first entry of an empty tree.
            levels.push_back({single(child)});
            return;
        }
        BasicArray<Chunk>& chunks = levels[level];
        if (!chunks.empty() && chunks.back().count < kFanOut)
        {
            // The last chunk of every level holds the last of the level below, and so the new entry.
            for (size_t up = level; up < levels.size(); ++up)
            {
                if (up == level)
                    ++levels[up].back().count;
                grow(levels[up].back());
            }
            return;
        }
        chunks.push_back(single(child));
        if (level + 1 == levels.size())
        {
            // A top level grown past its size gets a level above it.
            if (chunks.size() > kFanOut)
                levels.push_back(LevelAbove(chunks));
            return;
        }
        child = static_cast<uint32_t>(chunks.size() - 1);
    }
}

bool Scene::PickIndex::OutgrownByAdditions() const
{
    const uint32_t added = static_cast<uint32_t>(m_entries.size()) - m_ordered;
    return added > kAddedBeforeRemaking && added > m_ordered;
}

void Scene::PickIndex::Add(PrimitiveElement* element, const Sphere& world)
{
    const Sphere kept = Widened(world);
    m_entries.push_back({element, kept});
    m_addedTree.Append(static_cast<uint32_t>(m_entries.size() - 1), kept);
}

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
    // Making the index costs a few plain picks: the first picks of a session (or after the index was
    // dropped) walk the structure, and only a session that picks more makes the index.
    if (pickSessionDepth > 0 && picker.CullsBySphere() && (pickIndex || ++picksWithoutIndex > kPlainPicks))
    {
        PickThroughIndex(picker);
        return;
    }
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

void Scene::PickThroughIndex(Picker& picker)
{
    if (!pickIndex)
        pickIndex = std::make_unique<PickIndex>(*this);
    // The index's lists, taken for this pick (a visit that picks again gets lists of its own).
    BasicArray<PrimitiveElement*> reached = std::move(pickIndex->reached);
    BasicArray<std::pair<std::array<uint32_t, 4>, PrimitiveElement*>> ordered = std::move(pickIndex->ordered);
    reached.clear();
    ordered.clear();
    if (const Sphere* query = picker.QuerySphere())
        pickIndex->CollectTouching(*query, reached);
    else
        pickIndex->Collect([&picker](const Sphere& sphere) { return picker.TestBoundingSphere(sphere); },
                           reached);
    // The plain traversal's order, and its tests at every level, for the elements the index let through.
    for (PrimitiveElement* element : reached)
    {
        std::array<uint32_t, 4> position{};
        if (TraversalPosition(*this, element, position))
            ordered.emplace_back(position, element);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // An element put in again at another place may stand in the index twice; it is visited once.
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const auto& a, const auto& b) { return a.second == b.second; }),
                  ordered.end());
    for (const auto& [position, element] : ordered)
    {
        PrimitiveRigidElement* primitiveRigid = element->primitiveRigidElement;
        RigidElement* rigid = primitiveRigid->rigidElement;
        Matrix3D rigidWorld;
        rigid->GetWorldTransform(rigidWorld);
        if (!picker.TestBoundingSphere(rigidWorld.TransformSphere(rigid->sphere)))
            continue;
        const Matrix3D primitiveRigidWorld = rigidWorld * primitiveRigid->transformation;
        if (!picker.TestBoundingSphere(primitiveRigidWorld.TransformSphere(primitiveRigid->sphere)))
            continue;
        const Matrix3D world = primitiveRigidWorld * element->transform;
        const Sphere sphere = world.TransformSphere(element->boundingSphere);
        if (picker.TestBoundingSphere(sphere))
            picker.VisitPrimitiveElement(element, world, sphere);
    }
    if (pickIndex)
    {
        pickIndex->reached = std::move(reached);
        pickIndex->ordered = std::move(ordered);
    }
}

void Scene::BeginPickSession()
{
    ++pickSessionDepth;
}

void Scene::EndPickSession()
{
    if (--pickSessionDepth == 0)
        DropPickIndex();
}

void Scene::DropPickIndex()
{
    pickIndex.reset();
    picksWithoutIndex = 0;
}

void Scene::AddToPickIndex(PrimitiveElement* element)
{
    if (!pickIndex || !element->primitiveRigidElement)
        return;
    Matrix3D world;
    element->GetWorldTransform(world);
    pickIndex->Add(element, world.TransformSphere(element->boundingSphere));
    // Made anew at the next pick (the session has picked enough to want one): each remaking at least doubles
    // the ordered part, so the remakings cost a few plain picks over a session that adds many.
    if (pickIndex->OutgrownByAdditions())
        pickIndex.reset();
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
