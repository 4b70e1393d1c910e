#pragma once

#include "bricklib/BrickConnect.h"

namespace BRIK
{

// The factory of the public layer: the same objects as its base, each made as the wrapper class that can
// point back to the public object. Copies made by CopyBrick are wrappers too.
class QVDBSBrickConnect : public BrickConnect
{
public:
    using BrickConnect::BrickConnect;
    using BrickConnect::CreateScene;

    Scene* CreateScene(PhysicsScene& scenePhysics) override;
    Brick* CreateBrick(uint32_t designID) override;
    Part* CreatePart(Primitive* definition) override;
    PrimitiveElement* CreatePrimitiveElement(Primitive* primitive, uint32_t index,
                                             const Matrix3D& transform) override;
    BrickGroup* CreateBrickGroup(Scene* scene) override;
};

} // namespace BRIK
