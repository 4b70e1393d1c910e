/*
 * Asks the physics interface for world 0 at construction and keeps the pointer found in the
 * message afterwards.
 */
#include "kynphysics/PeLookAhead.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

PeLookAhead::PeLookAhead()
{
    PhysicsGetWorldMsg get;
    get.worldIndex = 0;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &get, KYN_MSG_SITE);
    m_world = get.world;
}
