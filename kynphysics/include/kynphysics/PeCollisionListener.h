#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeCollisionPoint.h"
#include "platform/physics/hkpCollisionListener.h"

#include <cstdint>
#include <map>
#include <vector>

class hkpRigidBody;

// Listens to the contact points of one body (a vehicle's chassis) and tells its owner of each point that
// came and went since the last report: CollisionPointAdded and CollisionPointRemoved, once per step.
class PeCollisionListener : public hkpCollisionListener
{
public:
    // Registers with the body; a null body is logged and nothing is ever reported.
    PeCollisionListener(hkpRigidBody* body, KYNOBJID ownerId);
    ~PeCollisionListener() override;
    PeCollisionListener(const PeCollisionListener&) = delete;
    PeCollisionListener& operator=(const PeCollisionListener&) = delete;

    void contactPointAddedCallback(hkpContactPointAddedEvent& event) override;
    void contactPointRemovedCallback(hkpContactPointRemovedEvent& event) override;
    // Sends what came (by ascending id) and then what went (in order), and forgets both.
    void sendCollisionMessages();

    const std::map<uint32_t, PeCollisionPoint>& GetPoints() const { return m_points; }
    const std::vector<uint32_t>& GetRemovedPoints() const { return m_removedPoints; }

private:
    KYNOBJID m_ownerId;
    uint32_t m_lastPointId = 0;
    hkpRigidBody* m_body;
    std::map<uint32_t, PeCollisionPoint> m_points;
    std::vector<uint32_t> m_removedPoints;
};
