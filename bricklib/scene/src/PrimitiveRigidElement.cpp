/*
 * Keeps together primitive elements that rigid connections hold in one piece, with their pose,
 * bounds and joints to other such pieces. A member's transform is relative to this object, whose
 * own transformation is relative to the rigid element that holds it, so a place in the world is
 * the product of the body's pose and these two. Adding, merging and splitting have to change the
 * member list, the members' back pointers, the bounds and the physics shapes in step. Merge folds
 * the smaller side into the larger and passes the two rigid elements on to the scene; Split goes
 * the other way and tells the caller which rigid element to look at next.
 */
#include "bricklib/PrimitiveRigidElement.h"

#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"
#include "bricklib/Scene.h"

#include "BoneBox.h"

#include "ComponentSearch.h"

namespace BRIK
{

PrimitiveRigidElement::PrimitiveRigidElement(const Matrix3D& transformation_)
    : transformation(transformation_)
{
}

// The box is in this object's own space. Without recompute the cached box is copied;
// AddPrimitiveElement and Merge just extend that one, so after members leave it takes UpdateBounds
// to fit it again.
void PrimitiveRigidElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    if (!recompute)
    {
        out = box;
        return;
    }
    out.SetEmpty();
    for (const RefPointer<PrimitiveElement>& element : primitiveElements)
        ExtendBox(out, element->transform.TransformBox(BoneBox(*element)));
}

Scene* PrimitiveRigidElement::GetScene()
{
    return rigidElement ? rigidElement->GetScene() : nullptr;
}

void PrimitiveRigidElement::FinalRelease()
{
    // The members go first to last, as they were listed; taking them out of the list at once keeps the
    // release of a large element (a wall held in one) at a constant cost per member, where erasing each
    // from the front moved all the others every time.
    BasicArray<RefPointer<PrimitiveElement>> members;
    // After the swap the object's own list is already empty, so anything that runs while a member
    // is released sees no half-emptied list.
    members.swap(primitiveElements);
    for (RefPointer<PrimitiveElement>& member : members)
        member = nullptr;
}

void PrimitiveRigidElement::UpdateBounds()
{
    // The cached box can serve as the output here because the recomputing path empties it first
    // and does not read its old value.
    GetBoundingBox(box, true);
    sphere = Sphere::FromBox(box);
}

// Without a rigid element the transformation already is the world pose. Otherwise it is applied
// inside the body's pose, so a body at x = 10 and a transformation of x = 2 give x = 12.
void PrimitiveRigidElement::GetWorldTransform(Matrix3D& out) const
{
    if (!rigidElement)
    {
        out = transformation;
        return;
    }
    rigidElement->GetWorldTransform(out);
    out *= transformation;
}

void PrimitiveRigidElement::AddPrimitiveElement(PrimitiveElement* element)
{
    // Both world poses are read before the element gets its new owner; the relative transform
    // worked out from them leaves the element where it was.
    Matrix3D elementWorld;
    element->GetWorldTransform(elementWorld);
    Matrix3D world;
    GetWorldTransform(world);
    element->primitiveRigidElement = this;
    primitiveElements.push_back(RefPointer<PrimitiveElement>(element));
    element->transform = elementWorld;
    // When no relative transform can be made, the world pose is put back, so a failed attempt
    // leaves a defined value.
    if (!Matrix3D::MakeRelative(world, element->transform))
        element->transform = elementWorld;
    const BoundingBox elementBox = BoneBox(*element);
    ExtendBox(box, element->transform.TransformBox(elementBox));
    sphere = Sphere::FromBox(box);
    // With no rigid element there is no body or scene to tell yet.
    // RigidElement::AddPrimitiveRigidElement hands over the shapes of all members later on.
    if (!rigidElement)
        return;
    const Matrix3D inRigid = transformation * element->transform;
    ExtendBox(rigidElement->box, inRigid.TransformBox(elementBox));
    rigidElement->sphere = Sphere::FromBox(rigidElement->box);
    if (rigidElement->body && element->physicsElement)
        rigidElement->body->AddPrimitiveElement(element->physicsElement.Get(), inRigid);
    if (Scene* scene = rigidElement->GetScene())
        scene->OnRigidElementChanged(rigidElement);
}

// Looks up the joint by the other end, so a pair shares one joint however many connections run
// between the two. Out is set on both paths, and true is returned for a newly made joint.
bool PrimitiveRigidElement::Connect(PrimitiveConnection* connection, PrimitiveRigidElement* other,
                                    PrimitiveRigidConnection*& out)
{
    auto found = connections.find(other);
    if (found == connections.end())
    {
        out = new PrimitiveRigidConnection(connection);
        return true;
    }
    out = found->second.Get();
    return out->AddPrimitiveConnection(connection);
}

PrimitiveRigidElement* PrimitiveRigidElement::Merge(PrimitiveRigidElement* a, PrimitiveRigidElement* b,
                                                    BasicArray<RefPointer<PrimitiveRigidConnection>>& touched,
                                                    BasicArray<RefPointer<RigidConnection>>& work)
{
    if (a == b)
        return a;
    // The side with more members survives, so fewer are moved. With equal counts b survives, which
    // is why callers must go on with the returned pointer and not with a.
    PrimitiveRigidElement* survivor = a->primitiveElements.size() > b->primitiveElements.size() ? a : b;
    PrimitiveRigidElement* absorbed = survivor == a ? b : a;
    // Taking the absorbed object out of its rigid element's list below may drop the last other
    // reference to it.
    const RefPointer<PrimitiveRigidElement> hold(absorbed);
    // Relative by world transforms, so the elements keep their places when the two lie in different bodies.
    Matrix3D survivorWorld, rel;
    survivor->GetWorldTransform(survivorWorld);
    absorbed->GetWorldTransform(rel);
    if (!Matrix3D::MakeRelative(survivorWorld, rel))
        rel = absorbed->transformation;
    ExtendBox(survivor->box, rel.TransformBox(absorbed->box));
    survivor->sphere = Sphere::FromBox(survivor->box);
    RigidElement* survivorRigid = survivor->rigidElement;
    RigidElement* absorbedRigid = absorbed->rigidElement;
    for (const RefPointer<PrimitiveElement>& element : absorbed->primitiveElements)
    {
        element->primitiveRigidElement = survivor;
        // Re-expresses the member in the survivor's space. With the survivor at x = 10 and the
        // absorbed one at x = 14, rel is 4, and a member at 1 ends up at 5, still at 15 in the
        // world.
        element->transform = rel * element->transform;
        survivor->primitiveElements.push_back(element);
        if (!element->physicsElement)
            continue;
        // The shape leaves the old body before it enters the new one, which also holds when both
        // are the same body and just the local pose differs.
        if (absorbedRigid && absorbedRigid->body)
            absorbedRigid->body->RemovePrimitiveElement(element->physicsElement.Get());
        if (survivorRigid && survivorRigid->body)
            survivorRigid->body->AddPrimitiveElement(element->physicsElement.Get(),
                                                     survivor->transformation * element->transform);
    }
    absorbed->primitiveElements.clear();
    // The loop works on a copy, since destroying joints or changing their ends alters the map
    // itself.
    const ConnectionMap absorbedConnections = absorbed->connections;
    for (const auto& entry : absorbedConnections)
    {
        PrimitiveRigidConnection* connection = entry.second.Get();
        if (!connection->endA)
            continue;
        PrimitiveRigidElement* other = connection->GetOtherEnd(absorbed);
        // A joint between the two merged objects would now have the same object at both ends, so
        // it goes.
        if (other == survivor)
        {
            connection->Destroy();
            continue;
        }
        auto existing = survivor->connections.find(other);
        // The survivor already has a joint to that neighbour. The two become one, and the caller
        // hears of it through touched if Absorb reports a change.
        if (existing != survivor->connections.end())
        {
            const RefPointer<PrimitiveRigidConnection> kept = existing->second;
            if (kept->Absorb(connection))
                touched.PushBackUnique(kept);
            continue;
        }
        // The survivor takes the very side the absorbed object had, so the joint's A and B frames
        // keep their meaning.
        if (connection->endA == absorbed)
            connection->SetEnds(survivor, other);
        else
            connection->SetEnds(other, survivor);
    }
    if (absorbedRigid)
    {
        auto found = absorbedRigid->primitiveRigidElements.Find(hold);
        if (found != absorbedRigid->primitiveRigidElements.end())
            absorbedRigid->primitiveRigidElements.EraseUnordered(found);
    }
    absorbed->rigidElement = nullptr;
    if (survivorRigid && absorbedRigid)
        if (Scene* scene = survivorRigid->GetScene())
            scene->MergeRigidElements(survivorRigid, absorbedRigid, work);
    return survivor;
}

// Breaks the object up where its members no longer hang together by rigid connections. If it is
// empty or falls apart, affected names the rigid element to examine next; if it stays whole, kept
// does. With A and B joined rigidly and C on a hinge to B, A and B form one component and C the
// other, and the hinge gets a joint between them.
void PrimitiveRigidElement::Split(RigidElement*& affected, RigidElement*& kept)
{
    affected = nullptr;
    kept = nullptr;
    const RefPointer<PrimitiveRigidElement> hold(this);
    if (primitiveElements.empty())
    {
        affected = rigidElement;
        if (rigidElement)
        {
            auto found = rigidElement->primitiveRigidElements.Find(hold);
            if (found != rigidElement->primitiveRigidElements.end())
                rigidElement->primitiveRigidElements.EraseUnordered(found);
        }
        const ConnectionMap left = connections;
        for (const auto& entry : left)
            entry.second->Destroy();
        rigidElement = nullptr;
        return;
    }
    BasicArray<BasicArray<RefPointer<PrimitiveElement>>> components =
        SplitIntoComponents(std::move(primitiveElements),
                            [](const PrimitiveConnection& connection) { return connection.IsRigid(); });
    // A moved-from list has no specified content, so it is emptied before use.
    primitiveElements.clear();
    if (components.size() == 1)
    {
        primitiveElements = std::move(components.front());
        UpdateBounds();
        kept = rigidElement;
        return;
    }
    affected = rigidElement;
    // The old joints may gather connections that now start from different pieces. They are all
    // dropped and built anew from the elements' own connections at the end.
    const ConnectionMap old = connections;
    for (const auto& entry : old)
        entry.second->Destroy();
    primitiveElements = std::move(components.front());
    UpdateBounds();
    BasicArray<RefPointer<PrimitiveRigidElement>> pieces{hold};
    for (size_t i = 1; i < components.size(); ++i)
    {
        // A new piece takes the same transformation and rigid element, so its members' transforms
        // and shapes in the body stay valid as they are.
        RefPointer<PrimitiveRigidElement> piece(new PrimitiveRigidElement(transformation));
        piece->rigidElement = rigidElement;
        if (rigidElement)
            rigidElement->primitiveRigidElements.push_back(piece);
        piece->primitiveElements = std::move(components[i]);
        for (const RefPointer<PrimitiveElement>& element : piece->primitiveElements)
            element->primitiveRigidElement = piece.Get();
        piece->UpdateBounds();
        pieces.push_back(piece);
    }
    for (const RefPointer<PrimitiveRigidElement>& piece : pieces)
        for (const RefPointer<PrimitiveElement>& element : piece->primitiveElements)
        {
            const PrimitiveElement::ConnectionMap map = element->connections;
            for (const auto& entry : map)
            {
                PrimitiveConnection* connection = entry.second.Get();
                // A connection that still has an owner is already part of a joint and must not be
                // entered twice.
                if (connection->owner || !connection->elementA || !connection->elementB)
                    continue;
                PrimitiveRigidElement* p = connection->elementA->primitiveRigidElement;
                PrimitiveRigidElement* q = connection->elementB->primitiveRigidElement;
                if (!p || !q || p == q)
                    continue;
                PrimitiveRigidConnection* joint = nullptr;
                p->Connect(connection, q, joint);
            }
        }
}

} // namespace BRIK
