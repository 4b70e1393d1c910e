#pragma once

#include "kynphysics/PeContactReporter.h"
#include "platform/physics/hkpCdPointCollector.h"

#include <vector>

// The point collector of a controller's casts: it decides which touched objects stop the controller (those
// its owner's ShouldCollideWith accepts) and records every touched object of a game object, so the owner can
// tell which contacts began and ended. The owner's own object and collidables of filter info 8 (ghosts) are
// neither collided nor recorded; collidables without a record are collided and never recorded.
class PeContactCollector : public hkpAllCdPointCollector
{
public:
    explicit PeContactCollector(PeContactReporter& owner) : m_owner(owner) {}

    void addCdPoint(const hkpCdPoint& point) override;

    // Each appends to the list and answers how many it appended.
    int32_t GetNewContacts(std::vector<PeContactRecord>& out);
    int32_t GetLostContacts(std::vector<PeContactRecord>& out);
    int32_t GetAllContacts(std::vector<PeContactRecord>& out) const;

    // Takes the owner's contacts as this step's so far.
    void Begin();
    // The owner's contacts become the previous step's; the step's points are dropped.
    void EndOfStep();
    // Both sets emptied (the owner let go of everything).
    void Clear();

    PeContactReporter& GetOwner() const { return m_owner; }

private:
    PeContactReporter& m_owner;
    bool m_needsBegin = true;
    PeContactReporter::Contacts m_currentContacts;
    PeContactReporter::Contacts m_previousContacts;
};
