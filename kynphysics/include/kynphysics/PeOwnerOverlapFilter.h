#pragma once

#include "gamemessages/GameIds.h"
#include "platform/physics/hkpPhantomOverlapListener.h"

// Keeps a controller's phantom from listing its owner's own bodies and ghost-group collidables.
class PeOwnerOverlapFilter : public hkpPhantomOverlapListener
{
public:
    explicit PeOwnerOverlapFilter(KYNOBJID ownerId) : m_ownerId(ownerId) {}

    void collidableAddedCallback(const hkpCollidableAddedEvent& event) override;
    void collidableRemovedCallback(const hkpCollidableRemovedEvent&) override {}

private:
    KYNOBJID m_ownerId;
    bool m_rejectOwner = true;
    bool m_rejectGhosts = true;
};
