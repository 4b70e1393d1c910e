/*
 * Decides whether a contact is explained by a set of planned connections: it returns true when the
 * touching knob belongs to one of their point pairs and false for any other contact. The
 * connections pointer must be set before contacts arrive.
 */
#include "bricklib/CanConnectPhysicsCollisionCallback.h"

#include "bricklib/PrimitiveElement.h"

namespace BRIK
{

bool CanConnectPhysicsCollisionCallback::OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA,
                                                   PhysicsPrimitiveElement* elementB, uint32_t shapeIndexB)
{
    const PrimitiveElement* a = PrimitiveElement::FromPhysics(elementA);
    const PrimitiveElement* b = PrimitiveElement::FromPhysics(elementB);
    ConnectionField* field = nullptr;
    uint32_t feature = 0;
    // Side A is asked first, so when both shapes are knobs only A's is looked up.
    if (!(a && a->FindKnobFeature(shapeIndexA, field, feature)) &&
        !(b && b->FindKnobFeature(shapeIndexB, field, feature)))
        return false;
    for (const PrimitiveConnectionInfo& info : *connections)
    {
        if (field == info.fieldA)
        {
            // Pairs keep fieldA's feature first and fieldB's second, so the side the knob is on
            // picks the member to compare.
            for (const PointPair& pair : info.pairs)
                if (pair.first == feature)
                    return true;
        }
        else if (field == info.fieldB)
        {
            for (const PointPair& pair : info.pairs)
                if (pair.second == feature)
                    return true;
        }
    }
    return false;
}

} // namespace BRIK
