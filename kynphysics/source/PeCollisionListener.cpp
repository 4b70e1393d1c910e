/*
 * Gathers the contact points that the physics engine reports for one rigid body and hands them to
 * the owning game object as messages. The two callbacks only fill m_points and m_removedPoints;
 * sendCollisionMessages later drains both. An id kept in the contact point's user data ties the
 * added message to the removed one. The constructor registers with the body and the destructor
 * unregisters, so a non-null body must still exist at that time.
 */
#include "kynphysics/PeCollisionListener.h"

#include "gamemessages/CollisionPointAdded.h"
#include "gamemessages/CollisionPointRemoved.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynutil/KynLogger.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpContactPointProperties.h"
#include "platform/physics/hkpRigidBody.h"

#include <cmath>

// With a null body the listener stays idle: it is registered nowhere, gets no callbacks, and the
// destructor has nothing to undo.
PeCollisionListener::PeCollisionListener(hkpRigidBody* body, KYNOBJID ownerId)
    : m_ownerId(ownerId), m_body(body)
{
    if (m_body == nullptr)
    {
        GetKynLogger().LogF(
            3, u"Attempting to initialize PeCollisionListener with NULL rigid body (objID: %I64d)", ownerId);
        return;
    }
    m_body->addCollisionListener(this);
}

PeCollisionListener::~PeCollisionListener()
{
    if (m_body != nullptr)
        m_body->removeCollisionListener(this);
    m_removedPoints.clear();
    m_points.clear();
}

// The id is given out before the early returns below, so a point that is skipped here still has
// one and is still listed when it is removed.
void PeCollisionListener::contactPointAddedCallback(hkpContactPointAddedEvent& event)
{
    hkpContactPointProperties& properties = *event.m_contactPointProperties;
    // The id lives in the point itself, so a point seen again keeps the one it was given.
    if (properties.getUserData() == 0)
        properties.setUserData(++m_lastPointId);
    const uint32_t id = properties.getUserData();

    const PeUserData* touched =
        event.m_bodyB != nullptr ? PePhantomBaseListener::FindUserData(*event.m_bodyB) : nullptr;
    if (touched == nullptr)
        return;
    if (touched->kind == PeUserData::kTriggerVolume)
    {
        // Bodies pass through trigger volumes: the contact gets no response and is no collision.
        properties.m_flags |= hkpContactPointProperties::CONTACT_IS_DISABLED;
        return;
    }
    if (touched->objectID == 0)
        return;
    const auto* body =
        event.m_bodyA != nullptr ? dynamic_cast<const hkpRigidBody*>(event.m_bodyA->getOwner()) : nullptr;
    if (body == nullptr)
    {
        GetKynLogger().Log(u"Can not add collision point without rigid body!", 3);
        return;
    }
    // A point added again before the next send overwrites its entry, so the message carries the
    // latest values.
    PeCollisionPoint& point = m_points[id];
    point.objectHitID = touched->objectID;
    point.position = PeUtilities::ConvertHkVector4ToNiPoint3(event.m_contactPoint->m_position);
    point.normal = PeUtilities::ConvertHkVector4ToNiPoint3(event.m_contactPoint->m_normal);
    point.velocity = PeUtilities::ConvertHkVector4ToNiPoint3(body->getLinearVelocity());
    // The sign is dropped, so a projected velocity of -3.5 is sent as 3.5.
    point.closingSpeed = std::fabs(event.m_projectedVelocity);
    point.removedSameFrame = false;
}

// A point that came and went between two sends stays in m_points, only flagged. Id 7 then yields
// an added message with removedSameFrame set, followed by a removed message. An id of 0 means the
// point was given none by the added callback.
void PeCollisionListener::contactPointRemovedCallback(hkpContactPointRemovedEvent& event)
{
    const uint32_t id = event.m_contactPointProperties->getUserData();
    if (id == 0)
        return;
    m_removedPoints.push_back(id);
    const auto found = m_points.find(id);
    if (found != m_points.end())
        found->second.removedSameFrame = true;
}

// Added messages go out before removed ones, so a short-lived point is announced before it is
// withdrawn. Both lists are emptied afterwards, so nothing is sent twice.
void PeCollisionListener::sendCollisionMessages()
{
    for (const auto& [id, point] : m_points)
    {
        GameMsgWrapper<CollisionPointAdded> added(m_ownerId);
        added.msg.pointUniqueID = id;
        added.msg.position = point.position;
        added.msg.normal = point.normal;
        added.msg.velocity = point.velocity;
        added.msg.objectHitID = point.objectHitID;
        added.msg.closingSpeed = point.closingSpeed;
        added.msg.removedSameFrame = point.removedSameFrame;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &added, __FILE__, __LINE__,
                                                    "PeCollisionListener::sendCollisionMessages");
    }
    for (const uint32_t id : m_removedPoints)
    {
        GameMsgWrapper<CollisionPointRemoved> removed(m_ownerId);
        removed.msg.pointUniqueID = id;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &removed, __FILE__, __LINE__,
                                                    "PeCollisionListener::sendCollisionMessages");
    }
    m_points.clear();
    m_removedPoints.clear();
}
