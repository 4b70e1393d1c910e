#include "bricklib/TestPhysicsScene.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"
#include "bricklib/TestPhysicsRigidElement.h"

namespace BRIK::Testing
{

TestPhysicsScene::TestPhysicsScene(std::shared_ptr<int32_t> ledger, TestPhysicsWorld* world_)
    : TestPhysicsCounted(std::move(ledger), {&PhysicsSceneInterfaceId()}), world(world_)
{
}

TestPhysicsScene::~TestPhysicsScene()
{
    for (TestPhysicsRigidElement* body : bodies)
        body->scene = nullptr;
}

void TestPhysicsScene::BeginModify()
{
    ++modifyDepth;
}

void TestPhysicsScene::EndModify()
{
    if (--modifyDepth == 0)
        ++modifyBrackets;
}

void TestPhysicsScene::AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform)
{
    auto* body = static_cast<TestPhysicsRigidElement*>(element);
    body->scene = this;
    body->transform = transform;
    bodies.push_back(body);
}

void TestPhysicsScene::RemoveRigidElement(PhysicsRigidElement* element)
{
    auto* body = static_cast<TestPhysicsRigidElement*>(element);
    auto it = bodies.Find(body);
    if (it == bodies.end())
        return;
    body->scene = nullptr;
    bodies.erase(it);
}

bool TestPhysicsScene::HasBody(const PhysicsRigidElement* element) const
{
    for (const TestPhysicsRigidElement* body : bodies)
        if (body == element)
            return true;
    return false;
}

bool TestPhysicsScene::ReportContacts(const BasicArray<TestPhysicsPrimitiveElement*>& tested,
                                      PhysicsCollisionCallback* collision) const
{
    for (const Contact& contact : contacts)
    {
        if (tested.Find(contact.elementA) == tested.end() && tested.Find(contact.elementB) == tested.end())
            continue;
        if (!contact.elementA->solids[contact.shapeA].included ||
            !contact.elementB->solids[contact.shapeB].included ||
            contact.elementA->IsPairedWith(contact.elementB))
            continue;
        if (!collision ||
            !collision->OnContact(contact.elementA, contact.shapeA, contact.elementB, contact.shapeB))
            return false;
    }
    return true;
}

bool TestPhysicsScene::TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                                   const Matrix3D* const*,
                                                   PhysicsCollisionCallback* collision,
                                                   PhysicsProgressCallback* progress)
{
    ++insertTests;
    for (uint32_t i = 0; i < count; ++i)
    {
        BasicArray<TestPhysicsPrimitiveElement*> tested{
            static_cast<TestPhysicsPrimitiveElement*>(elements[i])};
        if (!ReportContacts(tested, collision))
            return false;
        if (progress && !progress->OnProgress(i, count))
            return false;
    }
    return true;
}

bool TestPhysicsScene::TestSceneCollision(PhysicsScene* other, const Matrix3D&,
                                          PhysicsCollisionCallback* collision)
{
    BasicArray<TestPhysicsPrimitiveElement*> tested;
    for (TestPhysicsRigidElement* body : static_cast<TestPhysicsScene*>(other)->bodies)
        tested.insert(tested.end(), body->elements.begin(), body->elements.end());
    return !tested.empty() && ReportContacts(tested, collision);
}

bool TestPhysicsScene::CreateProbe(PhysicsScene* other)
{
    hasProbe = !static_cast<TestPhysicsScene*>(other)->bodies.empty();
    return hasProbe;
}

bool TestPhysicsScene::HitTest(const Matrix3D&, PhysicsCollisionCallback*)
{
    ++hitTests;
    return hasProbe;
}

bool TestPhysicsScene::DestroyProbe()
{
    hasProbe = false;
    return true;
}

bool TestPhysicsScene::CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3&,
                                            PhysicsCollisionCallback* collision)
{
    BasicArray<TestPhysicsPrimitiveElement*> tested{static_cast<TestPhysicsPrimitiveElement*>(element)};
    return ReportContacts(tested, collision);
}

} // namespace BRIK::Testing
