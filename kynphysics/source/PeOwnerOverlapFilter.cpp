/*
 * Rejects a collidable as it is added if its user record carries the owner's id, or if its whole
 * filter info equals the ghost group, each test having its own switch. Otherwise the event's
 * verdict is left as it came.
 */
#include "kynphysics/PeOwnerOverlapFilter.h"

#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUserData.h"
#include "platform/physics/hkpCollidable.h"

namespace
{
constexpr uint32_t kGhostGroup = 8;
} // namespace

void PeOwnerOverlapFilter::collidableAddedCallback(const hkpCollidableAddedEvent& event)
{
    const PeUserData* record = PePhantomBaseListener::FindUserData(*event.m_collidable);
    if ((m_rejectOwner && record != nullptr && record->objectID == m_ownerId) ||
        (m_rejectGhosts && event.m_collidable->getCollisionFilterInfo() == kGhostGroup))
        event.m_collidableAccept = hkpCollidableAccept::HK_COLLIDABLE_REJECT;
}
