#include "bricklib/RigidElement.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/Scene.h"

#include "BoneBox.h"

namespace BRIK
{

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

void RigidElement::UpdateBounds()
{
    box.SetEmpty();
    for (const RefPointer<PrimitiveRigidElement>& rigid : primitiveRigidElements)
        ExtendBox(box, rigid->transformation.TransformBox(rigid->box));
    sphere = Sphere::FromBox(box);
}

void RigidElement::GetWorldTransform(Matrix3D& out) const
{
    if (body)
        body->GetTransform(out);
    else
        out.SetIdentity();
}

void RigidElement::AddPrimitiveRigidElement(PrimitiveRigidElement* primitiveRigid)
{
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

} // namespace BRIK
