#pragma once

#include "gamemessages/GameIds.h"
#include "platform/physics/hkpPhantomOverlapListener.h"

#include <cstdint>

struct PeUserData;

// Turns a phantom's overlaps into CollisionPhantom and OffCollisionPhantom for the objects involved.
class PePhantomBaseListener : public hkpPhantomOverlapListener
{
public:
    // The reference that reports only marked collidables (one-sided bit set).
    static constexpr uint32_t kMarkedOnlyReference = 26;

    PePhantomBaseListener(KYNOBJID owner, bool notifyOwner, uint32_t filterReference)
        : m_owner(owner), m_notifyOwner(notifyOwner), m_filterReference(filterReference)
    {
    }

    void collidableAddedCallback(const hkpCollidableAddedEvent& event) override;
    void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) override;

    uint32_t GetFilterReference() const { return m_filterReference; }
    int32_t GetEnterCount() const { return m_enterCount; }

    // CollisionPhantom (or, with off, OffCollisionPhantom) for the target, naming the reported object and the
    // record's kind and index; the function names the sending site.
    static void SendPhantomMessage(bool off, KYNOBJID target, KYNOBJID reported, const PeUserData& record,
                                   const char* function);
    // The game object's record of a collidable, or null when it is no game object's.
    static const PeUserData* FindUserData(const hkpCollidable& collidable);

private:
    // The record when the collidable counts for this listener; null otherwise. Sets reject when the
    // collidable must stay off the phantom's list.
    const PeUserData* Judge(const hkpCollidable& collidable, bool& reject) const;
    void Send(bool off, const PeUserData& record) const;

    KYNOBJID m_owner;
    bool m_notifyOwner;
    uint32_t m_filterReference;
    int32_t m_enterCount = 0;
};
