/*
 * Builds what scene tests start from: a physics double, a BrickConnect on top of it, and bricks
 * whose parts hold one element per bone of a primitive. Scenes and bricks come from the same
 * connect object. Bricks are returned outside any scene, so inserting them is left to the caller.
 */
#pragma once

#include "bricklib/Brick.h"
#include "bricklib/BrickConnect.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/Scene.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/TestBrickPhysics.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"

namespace BRIK::SceneTest
{

using Testing::SyntheticPrimitive;

// A brick-connect object over the physics double, with helpers that build bricks of synthetic primitives.
struct SceneFixture
{
    SceneFixture() : physics(new Testing::TestBrickPhysics())
    {
        physics->Release(); // the creation reference
        connect = new BrickConnect(physics.Get());
    }

    RefPointer<Scene> NewScene()
    {
        return RefPointer<Scene>(connect->CreateScene(static_cast<void*>(nullptr)));
    }

    // A part of the primitive with its elements placed at the transform.
    RefPointer<Part> NewPart(Primitive* primitive, const Matrix3D& at = Matrix3D())
    {
        RefPointer<Part> part(connect->CreatePart(primitive));
        for (uint32_t i = 0; i < primitive->bones.size(); ++i)
        {
            // All bones get the same transform, so a primitive with several bones has its elements
            // stacked at one place until a test moves them.
            RefPointer<PrimitiveElement> element(connect->CreatePrimitiveElement(primitive, i, at));
            element->SetPart(part.Get());
        }
        return part;
    }

    RefPointer<Brick> NewBrick(Primitive* primitive, uint32_t partCount = 1)
    {
        RefPointer<Brick> brick(connect->CreateBrick(primitive->designID));
        for (uint32_t i = 0; i < partCount; ++i)
            NewPart(primitive)->SetBrick(brick.Get());
        return brick;
    }

    // The cast is unchecked and holds only for elements created over the physics double.
    static Testing::TestPhysicsPrimitiveElement& Shape(const PrimitiveElement& element)
    {
        return *static_cast<Testing::TestPhysicsPrimitiveElement*>(element.physicsElement.Get());
    }

    // Declared before connect and so destroyed after it, since connect was built from this raw
    // pointer.
    RefPointer<Testing::TestBrickPhysics> physics;
    RefPointer<BrickConnect> connect;
};

} // namespace BRIK::SceneTest
