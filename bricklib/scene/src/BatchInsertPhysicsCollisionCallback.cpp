/*
 * Collects colliding bricks from the contacts the physics reports and answers later, through
 * IsColliding, which bricks were hit. Every path of OnContact returns true, so the outcome lies in
 * collidingBricks and not in the return value.
 */
#include "bricklib/BatchInsertPhysicsCollisionCallback.h"

#include "bricklib/MoveTogetherPhysicsCollisionCallback.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"

namespace BRIK
{

namespace
{

Brick* BrickOf(const PrimitiveElement* element)
{
    return element && element->part ? element->part->brick : nullptr;
}

} // namespace

bool BatchInsertPhysicsCollisionCallback::IsColliding(const Brick* brick) const
{
    for (const RefPointer<Brick>& colliding : collidingBricks)
        if (colliding.Get() == brick)
            return true;
    return false;
}

bool BatchInsertPhysicsCollisionCallback::OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA,
                                                    PhysicsPrimitiveElement* elementB, uint32_t shapeIndexB)
{
    const PrimitiveElement* a = PrimitiveElement::FromPhysics(elementA);
    const PrimitiveElement* b = PrimitiveElement::FromPhysics(elementB);
    Brick* brickA = BrickOf(a);
    Brick* brickB = BrickOf(b);
    // A contact with a listed brick lists nobody else: once brick 1 is listed for touching brick
    // 2, a contact of brick 3 with brick 1 leaves brick 3 unlisted.
    if ((brickA && IsColliding(brickA)) || (brickB && IsColliding(brickB)))
        return true;
    // Elements of one part may touch each other without counting as a collision.
    if (a && b && a->part && a->part == b->part)
        return true;
    if (MoveTogetherPhysicsCollisionCallback::IsKnobInItsPlace(elementA, shapeIndexA, elementB, shapeIndexB))
        return true;
    if (brickA)
        collidingBricks.push_back(RefPointer<Brick>(brickA));
    return true;
}

} // namespace BRIK
