#include "bricklib/HavokConnectionConstraint.h"

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"

#include <cstdint>

#include "platform/physics/hkpConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

namespace BRIK
{

namespace
{
hkpRigidBody* KitBodyOf(BaseBrickPhysicsRigidElement* element)
{
    auto* havok = dynamic_cast<HavokPhysicsRigidElement*>(element);
    return havok != nullptr ? havok->GetBody() : nullptr;
}
} // namespace

bool HavokConnectionConstraint::Build(BaseBrickPhysicsConnectionHelper& owner, hkpConstraintData* data)
{
    Remove();
    auto* scene = dynamic_cast<HavokPhysicsScene*>(owner.GetScene());
    hkpRigidBody* a = KitBodyOf(owner.GetSide(true));
    hkpRigidBody* b = KitBodyOf(owner.GetSide(false));
    // An element without primitive elements has no body: there is nothing to join yet.
    if (scene == nullptr || scene->GetWorld() == nullptr || a == nullptr || b == nullptr)
    {
        data->removeReference();
        return false;
    }
    auto* instance = new hkpConstraintInstance(a, b, data, hkpConstraintInstance::PRIORITY_PSI);
    data->removeReference();
    instance->setUserData(reinterpret_cast<uint64_t>(&owner));
    if (scene->GetWorld()->addConstraint(instance) == nullptr)
    {
        instance->removeReference();
        return false;
    }
    m_instance = instance;
    return true;
}

bool HavokConnectionConstraint::IsBuilt() const
{
    return m_instance != nullptr && m_instance->getOwner() != nullptr;
}

void HavokConnectionConstraint::Remove()
{
    if (m_instance == nullptr)
        return;
    if (hkpWorld* world = m_instance->getOwner())
        world->removeConstraint(m_instance);
    m_instance->removeReference();
    m_instance = nullptr;
}

} // namespace BRIK
