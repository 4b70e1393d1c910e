/*
 * Gathers primitive rigid elements into one body and keeps shapes, bounds and joints in step with
 * that list. It does for bodies what PrimitiveRigidElement does for single elements: things are
 * added by world pose, joints are shared per pair of neighbours, and Split breaks the object up
 * along joints that are not rigid. Split relies on the primitive rigid elements having been split
 * already, since it reads their joints to find the components.
 */
#include "bricklib/RigidElement.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/Scene.h"

#include "BoneBox.h"

#include "ComponentSearch.h"

#include "bricklib/PrimitiveRigidConnection.h"

namespace BRIK
{

// Recomputing goes down to the single elements with their combined transforms, which can fit
// tighter than UpdateBounds. A unit square turned by 45 degrees in its primitive rigid element and
// back again in this one has a box of side 1 here, while boxing it twice gives about 1.41 and then
// 2.
void RigidElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    if (!recompute)
    {
        out = box;
        return;
    }
    out.SetEmpty();
    for (const RefPointer<PrimitiveRigidElement>& rigid : primitiveRigidElements)
        for (const RefPointer<PrimitiveElement>& element : rigid->primitiveElements)
            ExtendBox(out, (rigid->transformation * element->transform).TransformBox(BoneBox(*element)));
}

Scene* RigidElement::GetScene()
{
    return hingedElement ? hingedElement->GetScene() : nullptr;
}

void RigidElement::FinalRelease()
{
    while (!primitiveRigidElements.empty())
        primitiveRigidElements.erase(primitiveRigidElements.begin());
}

// Builds on the cached boxes of the primitive rigid elements, so those have to be up to date
// first.
void RigidElement::UpdateBounds()
{
    box.SetEmpty();
    for (const RefPointer<PrimitiveRigidElement>& rigid : primitiveRigidElements)
        ExtendBox(box, rigid->transformation.TransformBox(rigid->box));
    sphere = Sphere::FromBox(box);
}

// Without a body the element's space is the world itself, and the transformations below it are
// world poses.
void RigidElement::GetWorldTransform(Matrix3D& out) const
{
    if (body)
        body->GetTransform(out);
    else
        out.SetIdentity();
}

void RigidElement::AddPrimitiveRigidElement(PrimitiveRigidElement* primitiveRigid)
{
    // This has to come before the rigidElement pointer is set, as GetWorldTransform on the
    // primitive rigid element goes through that pointer. With this body at x = 10 and the newcomer
    // at 12 in the world, its transformation becomes 2.
    Matrix3D primitiveWorld;
    primitiveRigid->GetWorldTransform(primitiveWorld);
    Matrix3D world;
    GetWorldTransform(world);
    primitiveRigid->rigidElement = this;
    primitiveRigidElements.push_back(RefPointer<PrimitiveRigidElement>(primitiveRigid));
    primitiveRigid->transformation = primitiveWorld;
    if (!Matrix3D::MakeRelative(world, primitiveRigid->transformation))
        primitiveRigid->transformation = primitiveWorld;
    ExtendBox(box, primitiveRigid->transformation.TransformBox(primitiveRigid->box));
    sphere = Sphere::FromBox(box);
    if (body)
        for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
            if (element->physicsElement)
                body->AddPrimitiveElement(element->physicsElement.Get(),
                                          primitiveRigid->transformation * element->transform);
    if (Scene* scene = GetScene())
        scene->OnRigidElementChanged(this);
}

// There is one connection per pair of rigid elements. A new one files itself at both ends and
// takes the member; an existing one adds the member and returns whether its joint changed.
bool RigidElement::Connect(PrimitiveRigidConnection* member, RigidElement* other, RigidConnection*& out)
{
    auto found = connections.find(other);
    if (found == connections.end())
    {
        out = new RigidConnection(member);
        return true;
    }
    out = found->second.Get();
    return out->AddPrimitiveRigidConnection(member);
}

// Hinged is set if the element was empty or fell apart, since its hinged element may then have to
// be split too; it stays null if the element is still whole. Connections made or extended on the
// way are collected in newConnections.
void RigidElement::Split(HingedElement*& hinged, BasicArray<RefPointer<RigidConnection>>& newConnections)
{
    hinged = nullptr;
    // Leaving the hinged element's list can drop the last other reference, and the same pointer
    // serves as the search key there.
    const RefPointer<RigidElement> hold(this);
    Scene* scene = GetScene();
    if (primitiveRigidElements.empty())
    {
        hinged = hingedElement;
        if (scene)
        {
            scene->OnRigidElementRemoved(this);
            if (scene->physicsScene && body)
                scene->physicsScene->RemoveRigidElement(body.Get());
        }
        const ConnectionMap left = connections;
        for (const auto& entry : left)
            entry.second->Destroy();
        if (hingedElement)
        {
            auto found = hingedElement->rigidElements.Find(hold);
            if (found != hingedElement->rigidElements.end())
                hingedElement->rigidElements.EraseUnordered(found);
        }
        hingedElement = nullptr;
        return;
    }
    BasicArray<BasicArray<RefPointer<PrimitiveRigidElement>>> components =
        SplitIntoComponents(std::move(primitiveRigidElements),
                            [](const PrimitiveRigidConnection& joint) { return joint.IsRigid(); });
    primitiveRigidElements.clear();
    BasicArray<RigidElement*> pieces{this};
    if (components.size() == 1)
    {
        primitiveRigidElements = std::move(components.front());
        UpdateBounds();
    }
    else
    {
        hinged = hingedElement;
        // The members of the old connections may now lie in different pieces. Destroying the
        // connections clears their owners, so the loop at the end can sort them anew.
        const ConnectionMap old = connections;
        for (const auto& entry : old)
            entry.second->Destroy();
        // The first component stays in this element and its body, so just the shapes of the others
        // have to move.
        primitiveRigidElements = std::move(components.front());
        UpdateBounds();
        if (scene)
            scene->OnRigidElementChanged(this);
        for (size_t i = 1; i < components.size(); ++i)
        {
            Matrix3D world;
            GetWorldTransform(world);
            // The new body starts at the pose of the old one, so transformations inside the piece
            // need no change.
            const RefPointer<RigidElement> piece =
                scene ? scene->CreateRigidBodyElement(world) : RefPointer<RigidElement>(new RigidElement());
            piece->hingedElement = hingedElement;
            if (hingedElement)
                hingedElement->rigidElements.push_back(piece);
            piece->primitiveRigidElements = std::move(components[i]);
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : piece->primitiveRigidElements)
            {
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    if (!element->physicsElement)
                        continue;
                    // The shape is taken out of the old body before the new one gets it.
                    if (body)
                        body->RemovePrimitiveElement(element->physicsElement.Get());
                    if (piece->body)
                        piece->body->AddPrimitiveElement(element->physicsElement.Get(),
                                                         primitiveRigid->transformation * element->transform);
                }
                primitiveRigid->rigidElement = piece.Get();
            }
            piece->UpdateBounds();
            pieces.push_back(piece.Get());
        }
    }
    // This also runs when the element stayed whole, to take up joints that a split further down
    // has left without an owner.
    for (RigidElement* piece : pieces)
        for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : piece->primitiveRigidElements)
        {
            const PrimitiveRigidElement::ConnectionMap map = primitiveRigid->connections;
            for (const auto& entry : map)
            {
                PrimitiveRigidConnection* joint = entry.second.Get();
                // A joint is in the maps of both its ends. Connect sets its owner on the first
                // visit, so the second passes over it.
                if (joint->owner || !joint->endA || !joint->endB)
                    continue;
                RigidElement* a = joint->endA->rigidElement;
                RigidElement* b = joint->endB->rigidElement;
                if (!a || !b || a == b)
                    continue;
                RigidConnection* connection = nullptr;
                a->Connect(joint, b, connection);
                // Two hinges between the same pieces end up in one connection, which is listed
                // once.
                newConnections.PushBackUnique(RefPointer<RigidConnection>(connection));
            }
        }
}

} // namespace BRIK
