/*
 * Samples physics memory by message: the physics interface is asked for statistics and the
 * allocated amount is converted.
 */
#include "kynrender/PhysicsMemUsage.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetMemoryStatsMsg.h"

float PhysicsMemUsage::TakeSample()
{
    PhysicsGetMemoryStatsMsg stats;
    m_table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &stats, KYN_MSG_SITE);
    return ToSample(stats.allocated);
}
