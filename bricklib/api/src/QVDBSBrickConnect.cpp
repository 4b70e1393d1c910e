/*
 * Makes the objects a scene is built from, handing them out as base types while building the QVDBS
 * subclasses. QVDBSImplementation relies on that pairing: it casts the bricks, parts and primitive
 * elements it gets here straight to those subclasses to fill in their links.
 */
#include "bricklib/QVDBSBrickConnect.h"

#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVDBSScene.h"

namespace BRIK
{

Scene* QVDBSBrickConnect::CreateScene(PhysicsScene& scenePhysics)
{
    return Make<QVDBSScene>(this, GetPhysics(), &scenePhysics);
}

Brick* QVDBSBrickConnect::CreateBrick(uint32_t designID)
{
    return Make<QVDBSBrick>(designID);
}

Part* QVDBSBrickConnect::CreatePart(Primitive* definition)
{
    return Make<QVDBSPart>(definition);
}

PrimitiveElement* QVDBSBrickConnect::CreatePrimitiveElement(Primitive* primitive, uint32_t index,
                                                            const Matrix3D& transform)
{
    return Make<QVDBSPrimitiveElement>(primitive, index, transform, GetPhysics(), this);
}

BrickGroup* QVDBSBrickConnect::CreateBrickGroup(Scene* scene)
{
    return Make<QVDBSBrickGroup>(scene);
}

} // namespace BRIK
