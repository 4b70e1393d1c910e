/*
 * Builds small brick structures in a scene over the physics double and checks that the levels of
 * the structure agree. Elements sit in primitive rigid elements, these in rigid elements with one
 * body each, and these in hinged elements; CheckSceneInvariants walks that tree from both ends and
 * CountStructure measures it. StructureScene offers three ways in: the placement test finds the
 * connections, there are none, or the caller supplies them, for example from Scripted. Its
 * insertions run inside a structural change that is closed again before they return, so the
 * invariants can be checked right after one.
 */
#pragma once

#include "SceneTestSupport.h"
#include "ScriptedField.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TestPhysicsRigidElement.h"
#include "bricklib/TestPhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BRIK::SceneTest
{

// A frame about the y axis through the element's origin.
inline ScriptedFrame YLine()
{
    // The order is axis, direction, anchor, with the direction perpendicular to the axis.
    return ScriptedFrame{Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 0)};
}

// Counts the scene's reports that elements moved.
struct MovedCounter : SceneObserver
{
    void OnElementsMoved() override { ++moves; }
    int moves = 0;
};

// A primitive of one bone whose box runs from minimum to maximum, with a box volume of that size and no
// fields; its bounding sphere is centred on the box and reaches its corners.
inline RefPointer<Primitive> BoxShape(uint32_t designID, const Vector3& minimum, const Vector3& maximum)
{
    RefPointer<Primitive> primitive(new Primitive(nullptr, designID));
    primitive->faceCount = 1;
    primitive->bounding = PrimitiveBox(minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z);
    Primitive::Bone bone;
    bone.bounding = primitive->bounding;
    Primitive::CollisionVolume volume;
    // The size is given as half extents and the translation supplies the centre. A box from 0 to 2
    // along x gives a size of 1 centred at 1.
    volume.size = (maximum - minimum) * 0.5f;
    volume.transformation = Matrix3D::Translation((minimum + maximum) * 0.5f);
    bone.collisionVolumes.push_back(volume);
    // Exactly one bone means that NewPart makes exactly one element, which is what ElementOf
    // relies on.
    primitive->bones.push_back(bone);
    return primitive;
}

// What must hold of a scene between edits; the first broken rule as text, empty when all hold.
inline std::string CheckSceneInvariants(Scene& scene)
{
    // The cast is unchecked, so the scene must have been created over the physics double.
    auto& physics = *static_cast<Testing::TestPhysicsScene*>(scene.physicsScene.Get());
    // The upward pass climbs from each listed element through the back pointers to the scene,
    // checking at each level that the owner's container really holds the child. Each null test
    // comes first because the search after it dereferences the pointer.
    for (const RefPointer<PrimitiveElement>& element : scene.primitiveElements)
    {
        PrimitiveRigidElement* p = element->primitiveRigidElement;
        if (!p || std::find(p->primitiveElements.begin(), p->primitiveElements.end(), element) ==
                      p->primitiveElements.end())
            return "a scene element is not in its primitive rigid element";
        RigidElement* r = p->rigidElement;
        if (!r || r->primitiveRigidElements.Find(RefPointer<PrimitiveRigidElement>(p)) ==
                      r->primitiveRigidElements.end())
            return "a primitive rigid element is not in its rigid element";
        HingedElement* h = r->hingedElement;
        if (!h || h->rigidElements.Find(RefPointer<RigidElement>(r)) == h->rigidElements.end())
            return "a rigid element is not in its hinged element";
        if (h->scene != &scene ||
            scene.hingedElements.Find(RefPointer<HingedElement>(h)) == scene.hingedElements.end())
            return "a hinged element is not in the scene";
        // A connection is filed at both ends, each under the other's pointer, and both entries
        // must refer to the same object; an equal copy does not pass.
        for (const auto& [other, connection] : element->connections)
            if (other->connections.find(element.Get()) == other->connections.end() ||
                other->connections.find(element.Get())->second != connection)
                return "a primitive connection is missing from its other end";
    }
    // The downward pass starts from the scene's hinged elements and counts what it reaches.
    // Comparing the totals with the flat lists exposes things the upward pass cannot meet, such as
    // an element still in the tree but no longer listed.
    size_t elementCount = 0;
    size_t bodyCount = 0;
    for (const RefPointer<HingedElement>& hinged : scene.hingedElements)
    {
        // No element leads up to an empty container, so only this pass can find one that outlived
        // its last child.
        if (hinged->rigidElements.empty())
            return "an empty hinged element stays in the scene";
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            if (rigid->hingedElement != hinged.Get())
                return "a rigid element names another hinged element";
            if (rigid->primitiveRigidElements.empty())
                return "an empty rigid element stays in the scene";
            for (const auto& [other, connection] : rigid->connections)
            {
                // This comes before the lookup of the other end, which means something only when
                // the two ends differ.
                if (other == rigid.Get() || connection->endA == connection->endB)
                    return "a rigid connection joins an element to itself";
                // The map key must be the end opposite the element that owns the map.
                if ((connection->endA != rigid.Get() && connection->endB != rigid.Get()) ||
                    connection->GetOtherEnd(rigid.Get()) != other)
                    return "a rigid connection is filed under the wrong ends";
                auto back = other->connections.find(rigid.Get());
                if (back == other->connections.end() || back->second != connection)
                    return "a rigid connection is missing from its other end";
                if (connection->members.empty())
                    return "a rigid connection without members";
                // A rigid connection may have no physics connection, and then there is nothing to
                // compare. The argument true selects the body of endA and false that of endB, so a
                // joint built with its ends swapped fails as well. The name hides the physics
                // scene within this statement.
                if (PhysicsConnection* physics = connection->physicsConnection.Get())
                    if (physics->GetRigidElement(true) != connection->endA->body.Get() ||
                        physics->GetRigidElement(false) != connection->endB->body.Get())
                        return "a physics connection joins other bodies than its rigid connection's ends";
            }
            auto* body = static_cast<Testing::TestPhysicsRigidElement*>(rigid->body.Get());
            // The null test comes first so that HasBody is only asked about a real body.
            if (!body || !physics.HasBody(body))
                return "a rigid element without its body in the physics scene";
            ++bodyCount;
            // Shapes are gathered over all primitive rigid elements of this rigid element, because
            // together they share its one body.
            std::vector<const PhysicsPrimitiveElement*> shapes;
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                if (primitiveRigid->rigidElement != rigid.Get())
                    return "a primitive rigid element names another rigid element";
                for (const auto& [other, connection] : primitiveRigid->connections)
                {
                    auto back = other->connections.find(primitiveRigid.Get());
                    if (back == other->connections.end() || back->second != connection)
                        return "a primitive rigid connection is missing from its other end";
                    if (connection->GetOtherEnd(primitiveRigid.Get()) != other)
                        return "a primitive rigid connection is filed under the wrong ends";
                }
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    ++elementCount;
                    shapes.push_back(element->physicsElement.Get());
                }
            }
            std::vector<const PhysicsPrimitiveElement*> held(body->elements.begin(), body->elements.end());
            // Sorting makes the comparison independent of insertion order. Duplicates are kept, so
            // a shape held twice by the body but listed once still counts as a difference.
            std::sort(shapes.begin(), shapes.end());
            std::sort(held.begin(), held.end());
            if (shapes != held)
                return "a body does not hold exactly its elements' shapes";
        }
    }
    if (elementCount != scene.primitiveElements.size())
        return "the structure and the scene's element list differ";
    // Each rigid element's body was found in the physics scene above, so a surplus there means
    // bodies left behind by rigid elements that are gone.
    if (bodyCount != physics.bodies.size())
        return "the physics scene holds bodies of no rigid element";
    // Pending lists may hold entries while a batch is open, so they have to be empty only at depth
    // zero. That allows the check to be called in the middle of a batch too.
    if (scene.updateDepth == 0 && (!scene.rigidElementsAdded.empty() || !scene.rigidElementsChanged.empty() ||
                                   !scene.rigidElementsRemoved.empty() || !scene.groupsAdded.empty()))
        return "changes are pending outside any batch";
    return std::string();
}

// Counts of the structure's levels.
struct StructureCounts
{
    size_t hinged = 0;
    size_t rigid = 0;
    size_t rigidConnections = 0;
    size_t physicsConnections = 0;
};

inline StructureCounts CountStructure(const Scene& scene)
{
    StructureCounts counts;
    counts.hinged = scene.hingedElements.size();
    for (const RefPointer<HingedElement>& hinged : scene.hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            ++counts.rigid;
            for (const auto& entry : rigid->connections)
            {
                ++counts.rigidConnections;
                if (entry.second->physicsConnection)
                    ++counts.physicsConnections;
            }
        }
    // Both ends file the same connection, so the loop met each one twice. Two rigid elements with
    // one joint between them give 2 entries and a count of 1.
    counts.rigidConnections /= 2;
    counts.physicsConnections /= 2;
    return counts;
}

// A scene over the physics double with helpers that insert bricks the way the scene's insertion does.
struct StructureScene
{
    StructureScene() : scene(f.NewScene()) {}

    Testing::TestPhysicsScene& Physics()
    {
        return *static_cast<Testing::TestPhysicsScene*>(scene->physicsScene.Get());
    }

    // A one-part brick of the shape, not yet in the scene, its element at the world transform.
    RefPointer<Brick> NewBrick(Primitive* shape, const Matrix3D& world)
    {
        RefPointer<Brick> brick = f.NewBrick(shape);
        // This replaces the default transform given by NewPart. It must be set before insertion,
        // because the insert helpers read the wanted position from the element.
        brick->parts[0]->primitiveElements[0]->transform = world;
        return brick;
    }

    // Looks only at the first element of the first part, which is the whole brick for the
    // one-part, one-bone shapes used here.
    static PrimitiveElement* ElementOf(const RefPointer<Brick>& brick)
    {
        return brick->parts[0]->primitiveElements[0].Get();
    }

    // Through the placement test of the element; false when it failed (the brick is then not inserted).
    bool Insert(const RefPointer<Brick>& brick, bool checkCollisions = true)
    {
        PrimitiveElement* element = ElementOf(brick);
        Scene::ConnectionResult result;
        // The test fills result with the connections it finds, and the same object then goes to
        // the insertion. A failure returns before the structural change begins, so no batch is
        // left open.
        if (!scene->CanInsertPrimitiveElement(element, element->transform, result, checkCollisions))
            return false;
        scene->BeginStructuralChange();
        scene->InsertPrimitiveElement(element, result);
        // The element insertion is given no brick, so the brick is entered in the scene's list
        // separately, within the same batch.
        scene->bricks.push_back(brick);
        scene->EndStructuralChange();
        return true;
    }

    // The brick alone at its transform, connected to nothing.
    PrimitiveElement* InsertAlone(const RefPointer<Brick>& brick)
    {
        PrimitiveElement* element = ElementOf(brick);
        Scene::ConnectionResult result;
        // The result carries a transform and no connections, so even a brick that touches others
        // stays separate from them.
        result.Reset(element->transform);
        scene->BeginStructuralChange();
        scene->InsertPrimitiveElement(element, result);
        scene->bricks.push_back(brick);
        scene->EndStructuralChange();
        return element;
    }

    // The found connections of a new element, applied as the insertion applies them.
    PrimitiveElement* InsertWith(const RefPointer<Brick>& brick,
                                 const BasicArray<PrimitiveConnectionInfo>& found)
    {
        PrimitiveElement* element = ElementOf(brick);
        Scene::ConnectionResult result;
        result.Reset(element->transform);
        // Assigned after Reset, so that resetting cannot disturb the list. No placement test is
        // run, which means the caller answers for the connections being sensible.
        result.connections = found;
        scene->BeginStructuralChange();
        scene->InsertPrimitiveElement(element, result);
        scene->bricks.push_back(brick);
        scene->EndStructuralChange();
        return element;
    }

    // A scripted field pair between a and b, held by the scene for the test's length.
    PrimitiveConnectionInfo Scripted(PrimitiveElement* a, PrimitiveElement* b, ConnectionFieldFamily family,
                                     const ScriptedFrame& ownFrame, const ScriptedFrame& otherFrame,
                                     bool keepRecord = true, bool rigid = false)
    {
        // Only field A receives the frames and the rigid flag, because a scripted field answers
        // for both sides: own when asked for its own side, other when not. Field B keeps the
        // defaults, so swapping a and b changes the joint.
        auto* fieldA = new ScriptedField(family, ownFrame, otherFrame, rigid);
        // ScriptedField::Connect copies engaged into the joint description, which is how this flag
        // reaches the scene.
        fieldA->engaged.keepRecord = keepRecord;
        auto* fieldB = new ScriptedField(family);
        // Neither field is added to its element's connectionFields, so this list is what keeps
        // them alive after the function returns.
        fields.emplace_back(fieldA);
        fields.emplace_back(fieldB);
        PrimitiveConnectionInfo info;
        info.elementA = a;
        info.elementB = b;
        info.fieldA = fieldA;
        info.fieldB = fieldB;
        info.pairs = {PointPair(0, 0)};
        return info;
    }

    // Gives nullptr for an element that has no primitive rigid element, such as one not yet
    // inserted.
    static RigidElement* RigidOf(const PrimitiveElement* element)
    {
        return element->primitiveRigidElement ? element->primitiveRigidElement->rigidElement : nullptr;
    }

    // Element a must already be in the scene, since its rigid element is dereferenced directly.
    // The answer is nullptr when no connection joins the two, which includes the case where both
    // have merged into one rigid element.
    static RigidConnection* Between(const PrimitiveElement* a, const PrimitiveElement* b)
    {
        RigidElement* ra = RigidOf(a);
        auto found = ra->connections.find(RigidOf(b));
        return found == ra->connections.end() ? nullptr : found->second.Get();
    }

    // Declared first because the constructor calls f.NewScene() to initialise scene, and members
    // are built in declaration order.
    SceneFixture f;
    // Before the scene, which disconnects its connections through these fields when it goes.
    std::vector<RefPointer<ScriptedField>> fields;
    RefPointer<Scene> scene;
};

// A 2 x 2 brick standing at the origin and a 2 x 2 plate to go on top of it.
struct StudScene : StructureScene
{
    explicit StudScene(bool insertLower = true)
    {
        lower = NewBrick(brick.Get(), Matrix3D());
        // With false the lower brick is built but left out, so that a test can insert it on its
        // own terms. The check is an EXPECT because the fatal ASSERT macros cannot be used in a
        // constructor.
        if (insertLower)
            EXPECT_TRUE(Insert(lower));
        // One brick height up, the plate's underside meets the top of the lower brick. It is only
        // prepared here; the test inserts it.
        upper = NewBrick(plate.Get(), Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight, 0)));
    }
    PrimitiveElement* Lower() { return ElementOf(lower); }
    PrimitiveElement* Upper() { return ElementOf(upper); }

    // These initialisers run before the constructor body, so both shapes exist when the body
    // builds bricks from them.
    RefPointer<Primitive> brick = SyntheticPrimitive::Brick(1, 2, 2).Build();
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(2, 2, 2).Build();
    RefPointer<Brick> lower, upper;
};

// A 1 x 1 plate on a 1 x 1 brick: one engaged knob, free to turn.
struct OneStudScene : StructureScene
{
    OneStudScene()
    {
        lower = NewBrick(brick.Get(), Matrix3D());
        upper = NewBrick(plate.Get(), Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight, 0)));
        // Only the lower brick goes in, which leaves the test to choose how the plate is joined:
        // by the placement test, alone, or with given connections.
        EXPECT_TRUE(Insert(lower));
    }
    RefPointer<Primitive> brick = SyntheticPrimitive::Brick(1, 1, 1).Build();
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(2, 1, 1).Build();
    RefPointer<Brick> lower, upper;
};

} // namespace BRIK::SceneTest
