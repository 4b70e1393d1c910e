/*
 * Groups primitive elements into one body and keeps the link between them in both directions. Each
 * element stores its placement relative to the body, and the scene multiplies that by the body's
 * own transform to find where the element stands.
 */
#include "bricklib/TestPhysicsRigidElement.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"

namespace BRIK::Testing
{

TestPhysicsRigidElement::TestPhysicsRigidElement(std::shared_ptr<int32_t> ledger)
    : TestPhysicsCounted(std::move(ledger), {&PhysicsRigidElementInterfaceId()})
{
}

TestPhysicsRigidElement::~TestPhysicsRigidElement()
{
    // Elements can outlive the body, so their link back to it is cleared.
    for (TestPhysicsPrimitiveElement* element : elements)
        element->rigidElement = nullptr;
}

void TestPhysicsRigidElement::AddPrimitiveElement(PhysicsPrimitiveElement* element, const Matrix3D& placement)
{
    auto* own = static_cast<TestPhysicsPrimitiveElement*>(element);
    elements.push_back(own);
    own->rigidElement = this;
    own->transform = placement;
}

// Does nothing for an element that isn't in this body. A removed element keeps its last transform.
void TestPhysicsRigidElement::RemovePrimitiveElement(PhysicsPrimitiveElement* element)
{
    auto* own = static_cast<TestPhysicsPrimitiveElement*>(element);
    auto it = elements.Find(own);
    if (it == elements.end())
        return;
    own->rigidElement = nullptr;
    elements.erase(it);
}

} // namespace BRIK::Testing
