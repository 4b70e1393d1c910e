/*
 * Answers whether an element, a whole scene or the placement scene may go in at a transform, and
 * gathers the field connections it would make there. A check picks the elements near the bounding
 * sphere, tests their connection fields against those of the new element and then, where physics
 * checking is on, asks the physics scene with the connections already found. One blocked field
 * pair refuses the whole placement. The candidate list and the field frames are kept in the scene
 * and reused from search to search, so two searches on one scene must not overlap.
 */
#include "bricklib/Scene.h"

#include "bricklib/CanConnectPhysicsCollisionCallback.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/ScenePicker.h"
#include "bricklib/TimingStatistic.h"

namespace BRIK
{

namespace
{

// Stands in firstFieldOf in place of an offset into the field frames, so it must stay a value no
// real offset reaches.
constexpr uint32_t kSkippedCandidate = ~0u;

// Every element of a scene with its world transform there, in picking order.
template <class Visit> bool ForEachPlacedElement(Scene& scene, Visit visit)
{
    // The visitor can end the walk by returning false, which then becomes the result; a scene
    // without elements gives true.
    for (const RefPointer<HingedElement>& hinged : scene.hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D rigidWorld;
            rigid->GetWorldTransform(rigidWorld);
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                const Matrix3D primitiveRigidWorld = rigidWorld * primitiveRigid->transformation;
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                    if (!visit(element.Get(), primitiveRigidWorld * element->transform))
                        return false;
            }
        }
    return true;
}

} // namespace

// Appends to connections without clearing it, which lets a caller gather several elements in one
// list. On false the pairs found before the blocked one are still in there, so the callers clear
// the result.
bool Scene::FindConnections(PrimitiveElement* element, const Matrix3D& world,
                            const BasicArray<Pair<PrimitiveElement*, Matrix3D>>& candidates,
                            BasicArray<PrimitiveConnectionInfo>& connections)
{
    // The world frames of the candidates' fields, made once for all of the element's fields; the element
    // itself and a candidate already connected to it are skipped and get none.
    BasicArray<uint32_t>& firstFieldOf = m_firstFieldOfCandidate;
    BasicArray<Matrix3D>& fieldWorlds = m_candidateFieldWorlds;
    firstFieldOf.clear();
    fieldWorlds.clear();
    for (const Pair<PrimitiveElement*, Matrix3D>& candidate : candidates)
    {
        PrimitiveElement* other = candidate.first;
        if (other == element || element->connections.find(other) != element->connections.end())
        {
            firstFieldOf.push_back(kSkippedCandidate);
            continue;
        }
        // Offsets point into one flat array: candidates with three fields, a skip and two fields
        // get 0, the skip mark and 3, with five frames in all.
        firstFieldOf.push_back(static_cast<uint32_t>(fieldWorlds.size()));
        for (const RefPointer<ConnectionField>& fieldB : other->connectionFields)
            fieldWorlds.push_back(candidate.second * fieldB->GetTransformation());
    }
    for (const RefPointer<ConnectionField>& fieldA : element->connectionFields)
    {
        const Matrix3D worldA = world * fieldA->GetTransformation();
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            if (firstFieldOf[c] == kSkippedCandidate)
                continue;
            PrimitiveElement* other = candidates[c].first;
            // Walks the frames in step with other->connectionFields, so the increment in the call
            // below has to happen for each fieldB, whatever the answer, and the fields must come
            // in the same order as above.
            const Matrix3D* worldB = fieldWorlds.data() + firstFieldOf[c];
            for (const RefPointer<ConnectionField>& fieldB : other->connectionFields)
            {
                PointPairList pairs;
                const BRIK::ConnectionResult answer =
                    fieldA->TestConnection(worldA, *fieldB, *worldB++, &pairs);
                if (answer == BRIK::ConnectionResult::Blocked)
                    return false;
                // Other answers neither refuse the placement nor make a connection.
                if (answer != BRIK::ConnectionResult::Rigid && answer != BRIK::ConnectionResult::Pivot)
                    continue;
                PrimitiveConnectionInfo info;
                info.elementA = element;
                info.elementB = other;
                info.fieldA = fieldA.Get();
                info.fieldB = fieldB.Get();
                info.pairs = std::move(pairs);
                connections.push_back(std::move(info));
            }
        }
    }
    return true;
}

namespace
{

// The candidate search and the connection search of one element at its world transform.
bool SearchConnections(Scene& scene, PrimitiveElement* element, const Matrix3D& world,
                       BasicArray<PrimitiveConnectionInfo>& connections)
{
    // Taken for this search, and given back whole.
    BasicArray<Pair<PrimitiveElement*, Matrix3D>> candidates = std::move(scene.searchCandidates);
    candidates.clear();
    // An element of a wall touches about ten others.
    candidates.reserve(16);
    Scene::PrimitiveSpherePicker picker(world.TransformSphere(element->boundingSphere), candidates);
    scene.Pick(picker);
    const bool found = scene.FindConnections(element, world, candidates, connections);
    scene.searchCandidates = std::move(candidates);
    return found;
}

} // namespace

// An element that touches nothing passes the field search with an empty connection list. On false
// the result has been cleared.
bool Scene::CanInsertPrimitiveElement(PrimitiveElement* element, const Matrix3D& transform,
                                      ConnectionResult& result, bool checkCollisions)
{
    TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneCanConnect));
    result.Reset(transform);
    if (!SearchConnections(*this, element, transform, result.connections))
    {
        result.Clear();
        return false;
    }
    // A caller that passes checkCollisions as false gets the answer of the field search alone.
    if (!physicsCollisionCheck || !checkCollisions || !physicsScene || !element->physicsElement)
        return true;
    CanConnectPhysicsCollisionCallback callback(&result.connections);
    PhysicsPrimitiveElement* shape = element->physicsElement.Get();
    const Matrix3D* at = &transform;
    if (physicsScene->TestInsertPrimitiveElements(1, &shape, &at, &callback, nullptr))
        return true;
    result.Clear();
    return false;
}

namespace
{

// The transform takes content coordinates to those of scene, and one blocked element ends the
// search for the whole content.
bool SearchContent(Scene& scene, Scene& content, const Matrix3D& transform,
                   BasicArray<PrimitiveConnectionInfo>& connections)
{
    return ForEachPlacedElement(
        content, [&](PrimitiveElement* element, const Matrix3D& inContent)
        { return SearchConnections(scene, element, transform * inContent, connections); });
}

} // namespace

bool Scene::CanInsertScene(Scene* content, const Matrix3D& transform, ConnectionResult& result)
{
    // Returns before result is touched, so whatever the caller had in it stays.
    if (content->hingedElements.empty())
        return false;
    PickSession session(*this);
    result.Reset(transform);
    if (!SearchContent(*this, *content, transform, result.connections))
    {
        result.Clear();
        return false;
    }
    if (!physicsCollisionCheck || !physicsScene)
        return true;
    CanConnectPhysicsCollisionCallback callback(&result.connections);
    if (physicsScene->TestSceneCollision(content->physicsScene.Get(), transform, &callback))
        return true;
    result.Clear();
    return false;
}

// Remembers its answers by transform: a refused one in rejectedPlacements, an accepted one with
// its connections in acceptedPlacements. They hold only for the scene and content they were worked
// out with.
bool Scene::CanInsertClickStickContent(const Matrix3D& transform, ConnectionResult& result)
{
    Scene* content = placementScene.Get();
    if (!content || content->hingedElements.empty())
        return false;
    if (rejectedPlacements.find(transform) != rejectedPlacements.end())
        return false;
    auto known = acceptedPlacements.find(transform);
    if (known != acceptedPlacements.end())
    {
        result.transformation = known->first;
        result.connections = known->second;
        return true;
    }
    result.Reset(transform);
    PickSession session(*this);
    if (!SearchContent(*this, *content, transform, result.connections))
    {
        result.Clear();
        rejectedPlacements.insert(transform);
        return false;
    }
    if (physicsCollisionCheck && physicsScene)
    {
        CanConnectPhysicsCollisionCallback callback(&result.connections);
        // A true from HitTest lets the placement stand; false refuses it.
        if (!physicsScene->HitTest(transform, &callback))
        {
            result.Clear();
            rejectedPlacements.insert(transform);
            return false;
        }
    }
    // lower_bound gives the first key not below transform. If transform sorts before that key
    // there is no entry yet, and the same position serves as the insertion hint.
    auto entry = acceptedPlacements.lower_bound(transform);
    if (entry == acceptedPlacements.end() || acceptedPlacements.key_comp()(transform, entry->first))
        entry = acceptedPlacements.emplace_hint(entry, transform, BasicArray<PrimitiveConnectionInfo>());
    entry->second = result.connections;
    return true;
}

} // namespace BRIK
