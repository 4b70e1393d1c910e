/*
 * Recognises contacts that are only a knob sitting in its mating field, so that joined parts are
 * not taken for colliding. OnContact passes straight on to IsKnobInItsPlace, which other callbacks
 * can use as well. It finds the knob's field and feature from the shape index, then tests that
 * field against the other element's fields at their present world positions.
 */
#include "bricklib/MoveTogetherPhysicsCollisionCallback.h"

#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/PrimitiveElement.h"

namespace BRIK
{

bool MoveTogetherPhysicsCollisionCallback::OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA,
                                                     PhysicsPrimitiveElement* elementB, uint32_t shapeIndexB)
{
    return IsKnobInItsPlace(elementA, shapeIndexA, elementB, shapeIndexB);
}

bool MoveTogetherPhysicsCollisionCallback::IsKnobInItsPlace(PhysicsPrimitiveElement* elementA,
                                                            uint32_t shapeIndexA,
                                                            PhysicsPrimitiveElement* elementB,
                                                            uint32_t shapeIndexB)
{
    const PrimitiveElement* a = PrimitiveElement::FromPhysics(elementA);
    const PrimitiveElement* b = PrimitiveElement::FromPhysics(elementB);
    if (!a || !b)
        return false;
    // Knob shapes are numbered after the collision shapes: with 3 collision shapes, indices 0 to 2
    // are the body and 3 is the first knob.
    const bool knobA = shapeIndexA >= a->GetCollisionShapeCount();
    const bool knobB = shapeIndexB >= b->GetCollisionShapeCount();
    // Two knobs or two bodies can never be a knob in its place.
    if (knobA == knobB)
        return false;
    const PrimitiveElement* knobSide = knobA ? a : b;
    const PrimitiveElement* other = knobA ? b : a;
    ConnectionField* field = nullptr;
    uint32_t feature = 0;
    if (!knobSide->FindKnobFeature(knobA ? shapeIndexA : shapeIndexB, field, feature))
        return false;
    Matrix3D knobWorld, otherWorld;
    knobSide->GetWorldTransform(knobWorld);
    other->GetWorldTransform(otherWorld);
    const Matrix3D fieldWorld = knobWorld * field->GetTransformation();
    for (const RefPointer<ConnectionField>& candidate : other->connectionFields)
    {
        // A knob does not fit into another knob side, so those planar fields are passed over.
        if (candidate->GetFamily() == ConnectionFieldFamily::Planar &&
            static_cast<const ConnectionFieldPlanar*>(candidate.Get())->IsKnobSide())
            continue;
        PointPairList pairs;
        const ConnectionResult result = field->TestConnection(
            fieldWorld, *candidate, otherWorld * candidate->GetTransformation(), &pairs);
        // One blocked field settles the answer, even if a later candidate would join.
        if (result == ConnectionResult::Blocked)
            return false;
        if (!IsJoined(result))
            continue;
        // The fields being joined is not enough: the touching knob itself must be in a pair, and
        // its feature stands first because its field runs the test.
        for (const PointPair& pair : pairs)
            if (pair.first == feature)
                return true;
    }
    return false;
}

} // namespace BRIK
