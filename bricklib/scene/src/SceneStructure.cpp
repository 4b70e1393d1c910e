/*
 * Keeps primitive elements grouped in three nested levels: primitive rigid elements, rigid
 * elements that can own a physics body, and hinged elements that hold rigid elements joined by
 * movable joints. New connections enter through ConnectPrimitiveConnections, which merges what is
 * rigidly joined and hands the movable joints to ConnectRigidElements. That makes rigid
 * connections and queues them, and ResolveRigidConnections works the queue off, merging bodies
 * whose joints block each other. MergeRigidElements queues the survivor's connections again, so
 * one merge can lead to the next.
 */
#include "bricklib/Scene.h"

#include "bricklib/HingedElement.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"

namespace BRIK
{

namespace
{

constexpr float kLineTolerance = 0.01f;

// A joint's frame on one end in world coordinates, with its type.
struct WorldJoint
{
    int32_t type = 0;
    JointFrame frame;
};

// Each end stores the joint's frame in its own coordinates, so frames read from different rigid
// elements can be compared only after this step into world coordinates.
WorldJoint JointAt(const RigidConnection& connection, const RigidElement* end)
{
    Matrix3D world;
    end->GetWorldTransform(world);
    return WorldJoint{connection.GetJointType(), connection.GetFrameAt(end).Transformed(world)};
}

// Two joints that allow the same motion: two balls, a ball on the other's line, or two lines that coincide.
bool Compatible(const WorldJoint& first, const WorldJoint& second)
{
    const bool firstBall = first.type == JointFrame::kBall;
    const bool secondBall = second.type == JointFrame::kBall;
    if (firstBall && secondBall)
        return true;
    // A ball turns freely about its centre, so it allows a turn about the other joint's line if
    // the centre lies on that line.
    if (firstBall)
        return IsPointNearLine(second.frame.anchor, second.frame.axis, first.frame.anchor, kLineTolerance);
    if (secondBall)
        return IsPointNearLine(first.frame.anchor, first.frame.axis, second.frame.anchor, kLineTolerance);
    return LinesCoincide(first.frame.anchor, first.frame.axis, second.frame.anchor, second.frame.axis,
                         kLineTolerance);
}

} // namespace

// The world placement goes into the new primitive rigid element and the element's own transform
// becomes identity, so the element stays where it is. The element keeps a plain back pointer; the
// returned reference is the sole owner until a rigid element takes it.
RefPointer<PrimitiveRigidElement> Scene::CreatePrimitiveRigidElement(PrimitiveElement* element,
                                                                     const Matrix3D& world)
{
    RefPointer<PrimitiveRigidElement> primitiveRigid(new PrimitiveRigidElement(world));
    element->transform.SetIdentity();
    element->primitiveRigidElement = primitiveRigid.Get();
    primitiveRigid->primitiveElements.push_back(RefPointer<PrimitiveElement>(element));
    primitiveRigid->UpdateBounds();
    return primitiveRigid;
}

// Without brickPhysics, or if no body is made, the result is a rigid element with a null body,
// which the other methods here test for.
RefPointer<RigidElement> Scene::CreateRigidBodyElement(const Matrix3D& world)
{
    RefPointer<RigidElement> rigid(new RigidElement());
    OnRigidElementAdded(rigid.Get());
    if (brickPhysics)
    {
        rigid->body = brickPhysics->CreateRigidElement();
        if (rigid->body)
        {
            rigid->body->Release(); // the creation reference is the pointer's own
            rigid->body->SetUserData(rigid.Get());
            if (physicsScene)
                physicsScene->AddRigidElement(rigid->body.Get(), world);
        }
    }
    return rigid;
}

// Moves the placement one level up: the body is created at the primitive rigid element's
// transformation, which is then reset to identity. The order matters, since a reset before the
// creation would put the body at the origin. The hinged element must not be null; it holds the
// reference that keeps the returned pointer valid.
RigidElement* Scene::CreateRigidElementFor(PrimitiveRigidElement* primitiveRigid, HingedElement* hinged)
{
    const RefPointer<RigidElement> rigid = CreateRigidBodyElement(primitiveRigid->transformation);
    primitiveRigid->transformation.SetIdentity();
    primitiveRigid->rigidElement = rigid.Get();
    rigid->primitiveRigidElements.push_back(RefPointer<PrimitiveRigidElement>(primitiveRigid));
    rigid->UpdateBounds();
    rigid->hingedElement = hinged;
    hinged->rigidElements.push_back(rigid);
    if (rigid->body)
        for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
            if (element->physicsElement)
                rigid->body->AddPrimitiveElement(element->physicsElement.Get(),
                                                 primitiveRigid->transformation * element->transform);
    return rigid.Get();
}

// Builds all three levels around one element, each with a single member, and registers the new
// hinged element with the scene.
RigidElement* Scene::CreateStructureFor(PrimitiveElement* element, const Matrix3D& world)
{
    const RefPointer<PrimitiveRigidElement> primitiveRigid = CreatePrimitiveRigidElement(element, world);
    RefPointer<HingedElement> hinged(new HingedElement());
    hinged->scene = this;
    hingedElements.push_back(hinged);
    return CreateRigidElementFor(primitiveRigid.Get(), hinged.Get());
}

void Scene::ConnectPrimitiveConnections(const BasicArray<PrimitiveConnection*>& connections,
                                        RigidWorkList& work, TouchedList& touched)
{
    // Primitive rigid elements made here are held until the rigid elements take them.
    BasicArray<RefPointer<PrimitiveRigidElement>> made;
    for (PrimitiveConnection* connection : connections)
    {
        PrimitiveElement* a = connection->elementA;
        PrimitiveElement* b = connection->elementB;
        if (!a || !b)
            continue;
        // Both ends already share a primitive rigid element, so the connection adds nothing to the
        // structure.
        if (a->primitiveRigidElement && a->primitiveRigidElement == b->primitiveRigidElement)
            continue;
        for (PrimitiveElement* element : {a, b})
            if (!element->primitiveRigidElement)
            {
                Matrix3D world;
                // The world transform has to be read first, because CreatePrimitiveRigidElement
                // resets the element's own transform.
                element->GetWorldTransform(world);
                made.push_back(CreatePrimitiveRigidElement(element, world));
            }
        PrimitiveRigidElement* p = a->primitiveRigidElement;
        PrimitiveRigidElement* q = b->primitiveRigidElement;
        PrimitiveRigidConnection* joint = nullptr;
        const bool changed = p->Connect(connection, q, joint);
        RigidElement* r = p->rigidElement;
        RigidElement* s = q->rigidElement;
        // Equal when one rigid element already holds both sides, and also when neither side has
        // one yet.
        if (r == s)
            continue;
        const RefPointer<PrimitiveRigidConnection> entry(joint);
        if (joint->IsRigid())
        {
            // The two differ here, so at most one is null, and the side without a rigid element
            // joins the other's.
            if (!r)
                s->AddPrimitiveRigidElement(p);
            else if (s)
                MergeRigidElements(r, s, work);
            else
                r->AddPrimitiveRigidElement(q);
            // An earlier connection may have listed this joint while it was still movable. Now
            // that it is rigid and its sides are merged, it must not be turned into a movable
            // joint below.
            auto found = touched.Find(entry);
            if (found != touched.end())
                touched.erase(found);
        }
        else if (changed)
            touched.PushBackUnique(entry);
    }
    // Runs after the whole loop, so the movable joints are set up between bodies that already
    // contain the rigid merges.
    ConnectRigidElements(touched, work);
}

void Scene::ConnectRigidElements(const TouchedList& touched, RigidWorkList& work)
{
    // Walks a copy whose counted references keep the joints alive while the merges below change
    // the structure.
    const TouchedList list = touched;
    for (const RefPointer<PrimitiveRigidConnection>& joint : list)
    {
        if (!joint->endA || !joint->endB)
            continue;
        RigidElement* r = joint->endA->rigidElement;
        RigidElement* s = joint->endB->rigidElement;
        // An earlier joint in the list may have merged the two sides.
        if (r && r == s)
            continue;
        if (!r && !s)
            continue;
        // A side without a rigid element gets its own inside the other side's hinged element. If
        // both have one, their hinged elements become one, because a joint now links them.
        if (!r)
            r = CreateRigidElementFor(joint->endA, s->hingedElement);
        else if (!s)
            s = CreateRigidElementFor(joint->endB, r->hingedElement);
        else
            HingedElement::Merge(r->hingedElement, s->hingedElement);
        if (joint->IsRigid())
        {
            MergeRigidElements(r, s, work);
            continue;
        }
        RigidConnection* connection = nullptr;
        const bool changed = r->Connect(joint.Get(), s, connection);
        // With no physics connection to hold the joint, the two sides cannot move against each
        // other in the simulation and become one body.
        if (!connection->physicsConnection)
            MergeRigidElements(r, s, work);
        else if (changed)
            work.PushBackUnique(RefPointer<RigidConnection>(connection));
    }
    ResolveRigidConnections(work);
}

// Works in rounds: merges in one round put the survivor's connections on the list for the next.
// That list is filled by merges alone, and each merge leaves one rigid element fewer, so the loop
// comes to an end.
void Scene::ResolveRigidConnections(RigidWorkList& work)
{
    while (!work.empty())
    {
        RigidWorkList next;
        for (const RefPointer<RigidConnection>& connection : work)
        {
            // A merge earlier in this round may have destroyed the connection; the list still
            // holds a reference, so its ends can be tested.
            if (!connection->endA || !connection->endB)
                continue;
            if (connection->physicsConnection)
                ResolveTriangles(connection.Get(), next);
            else
                MergeRigidElements(connection->endA, connection->endB, next);
        }
        work = std::move(next);
    }
}

// Looks for a third rigid element c joined to both ends of x, so that x, y and z close a loop. A
// joint that agrees with neither of the other two cannot move in such a loop, and its two ends are
// merged.
void Scene::ResolveTriangles(RigidConnection* x, RigidWorkList& next)
{
    const int32_t t = x->GetJointType();
    if (t == JointFrame::kSlider)
        return;
    RigidElement* a = x->endA;
    RigidElement* b = x->endB;
    const RigidElement::ConnectionMap connections = b->connections;
    for (const auto& entry : connections)
    {
        RigidConnection* y = entry.second.Get();
        if (y == x || !y->physicsConnection || !y->endA)
            continue;
        RigidElement* c = y->GetOtherEnd(b);
        auto found = c->connections.find(a);
        if (found == c->connections.end() || !found->second->physicsConnection)
            continue;
        RigidConnection* z = found->second.Get();
        const int32_t d = y->GetJointType();
        const int32_t o = z->GetJointType();
        // Loops with a slider are left as they are. Three balls count as compatible in every
        // pairing, so they would not lead to a merge either.
        if (o == JointFrame::kSlider || d == JointFrame::kSlider ||
            (t == JointFrame::kBall && d == JointFrame::kBall && o == JointFrame::kBall))
            continue;
        const WorldJoint jx = JointAt(*x, a);
        const WorldJoint jy = JointAt(*y, b);
        const WorldJoint jz = JointAt(*z, a);
        const bool k = Compatible(jx, jy);
        const bool l = Compatible(jz, jx);
        const bool m = Compatible(jy, jz);
        if (k && !l && !m)
        {
            MergeRigidElements(a, c, next);
            // One merge ends the search because a, b or c may now be absorbed. The survivor's
            // connections are in next, so remaining loops are looked at in the following round.
            return;
        }
        // x agrees with neither neighbour. This also covers three joints that all disagree; the
        // merge of a and b then leaves c to the next round.
        if (!k && !l)
        {
            MergeRigidElements(a, b, next);
            return;
        }
        if (!k && l && !m)
        {
            MergeRigidElements(b, c, next);
            return;
        }
    }
}

// Moves everything from one rigid element into the other and returns the one that remains. Either
// argument can be the one absorbed, so callers must not go on using the pointers they passed in as
// if both were still part of the scene.
RigidElement* Scene::MergeRigidElements(RigidElement* a, RigidElement* b, RigidWorkList& work)
{
    if (a == b)
        return a;
    // The one with more primitive rigid elements stays, so fewer shapes change bodies. On a tie,
    // such as 3 and 3, b stays.
    RigidElement* survivor = a->primitiveRigidElements.size() > b->primitiveRigidElements.size() ? a : b;
    RigidElement* absorbed = survivor == a ? b : a;
    // Taking the absorbed element out of its hinged element may drop the last other reference, yet
    // it is used until the end.
    const RefPointer<RigidElement> hold(absorbed);
    Matrix3D survivorWorld, rel;
    survivor->GetWorldTransform(survivorWorld);
    absorbed->GetWorldTransform(rel);
    // Turns rel from the absorbed element's world transform into its placement in survivor
    // coordinates. Without rotation, a survivor at x = 2 and an absorbed element at x = 5 give a
    // shift of 3.
    Matrix3D::MakeRelative(survivorWorld, rel);
    ExtendBox(survivor->box, rel.TransformBox(absorbed->box));
    survivor->sphere = Sphere::FromBox(survivor->box);
    for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : absorbed->primitiveRigidElements)
    {
        primitiveRigid->rigidElement = survivor;
        // Updated before the shapes are added below, because their placement in the surviving body
        // is computed from it.
        primitiveRigid->transformation = rel * primitiveRigid->transformation;
        survivor->primitiveRigidElements.push_back(primitiveRigid);
        for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
        {
            if (!element->physicsElement)
                continue;
            if (absorbed->body)
                absorbed->body->RemovePrimitiveElement(element->physicsElement.Get());
            if (survivor->body)
                survivor->body->AddPrimitiveElement(element->physicsElement.Get(),
                                                    primitiveRigid->transformation * element->transform);
        }
    }
    absorbed->primitiveRigidElements.clear();
    // A copy, since destroying, absorbing or re-ending a connection can alter the map that is
    // being walked.
    const RigidElement::ConnectionMap absorbedConnections = absorbed->connections;
    for (const auto& entry : absorbedConnections)
    {
        RigidConnection* connection = entry.second.Get();
        if (!connection->endA)
            continue;
        RigidElement* other = connection->GetOtherEnd(absorbed);
        // A joint between the two merged elements would link a body to itself, so it is destroyed.
        if (other == survivor)
        {
            connection->Destroy();
            continue;
        }
        auto existing = survivor->connections.find(other);
        if (existing != survivor->connections.end())
        {
            // Both elements were joined to the same neighbour. The map holds one connection per
            // neighbour, so the survivor's own takes over the other's content.
            const RefPointer<RigidConnection> kept = existing->second;
            kept->Absorb(connection);
            continue;
        }
        // The survivor takes the same end the absorbed element had, because each end has its own
        // joint frame.
        if (connection->endA == absorbed)
            connection->SetEnds(survivor, other);
        else
            connection->SetEnds(other, survivor);
    }
    // The survivor may now close new loops or have joints that need merging, so its connections
    // are queued again.
    for (const auto& entry : survivor->connections)
        work.PushBackUnique(entry.second);
    OnRigidElementChanged(survivor);
    OnRigidElementRemoved(absorbed);
    if (physicsScene && absorbed->body)
        physicsScene->RemoveRigidElement(absorbed->body.Get());
    HingedElement* absorbedHinged = absorbed->hingedElement;
    // The absorbed element leaves its hinged element's list before the two hinged elements are
    // merged, so the merge does not carry it over.
    if (absorbedHinged)
    {
        auto found = absorbedHinged->rigidElements.Find(hold);
        if (found != absorbedHinged->rigidElements.end())
            absorbedHinged->rigidElements.EraseUnordered(found);
    }
    absorbed->hingedElement = nullptr;
    if (absorbedHinged && survivor->hingedElement)
        HingedElement::Merge(survivor->hingedElement, absorbedHinged);
    return survivor;
}

} // namespace BRIK
